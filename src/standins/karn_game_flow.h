// Stand-in for the first game's game flow beyond its start-up until those
// modules land: the network and demo flags the play simulation reads, and
// the calls the start-up, the responder and the ticker make into demos, the
// status bar, the automap, sound control and the main loop.
#pragma once
#include <cstdint>

#include "karn/render/view_border.h"
#include "net/tic_loop.h"

#include "karn/flow/game_actions.h"
#include "karn/flow/chat.h"
#include "karn/flow/game_responder.h"
#include "karn/flow/messages.h"
#include "karn/flow/tic_command_builder.h"
// Real modules that took over declarations callers still reach through here.
#include "karn/flow/sound_control.h"
#include "karn/flow/status_bar.h"
#include "karn/play/sector_specials.h"
#include "karn/render/automap.h"
#include "karn/flow/save_game.h"

struct InputEvent;
struct TicCommand;

struct NetGameFlagsRecord
{
    int32_t deathmatch;
    int32_t netgame;
    int32_t netdemo;
    int32_t demorecording;
    int32_t demoplayback;
    int32_t paused;
    int32_t usergame;
};
extern NetGameFlagsRecord NetGameFlags;

// A clean screenshot was requested (the main loop's flag).
extern int32_t clean_shot_pending;
// Set when the main loop has started.
extern int32_t main_loop_entered;

void S_Init(int32_t sfx_volume, int32_t music_volume);
void ST_Init();
// The status bar is drawn whole on the next frame (after a view-size change).
void ST_RequestFullRedraw();

/* ---- Services the menus call until the game flow lands. Each call is
 * recorded so that tests can see what the menus asked for. ---- */

// The sound control: sounds started with no origin, the effects volume
// (0..127, 8 x sfx_volume) and the music volume.
// A sound number outside 1..699 is fatal ("Bad sfx #: %d").
void S_StartObjectSound(void *origin, int32_t sound);
// Stops the sound playing from the origin (recorded).
void S_StopObjectSound(void *origin);

// Players in the game and the one this program controls.
extern int32_t player_in_game[4];
extern int32_t console_player;
// Spectator mode: the view is a free camera.
extern int32_t spectating;
// The console player's local view angle and its value at the start of the
// tic; the player think folds the tic-command builder's pending_view_turn
// into it.
struct LocalView
{
    uint32_t angle;
    uint32_t old_angle;
};
extern LocalView local_view;
// While set only the players' bodies move.
extern int32_t freeze_mode;
// The status bar and the HUD start again for the display player (recorded).
void ST_Start();
void HU_Start();
void S_SetMusicVolume(int32_t volume);
extern int32_t sfx_effects_volume;

// The path of the pending load.
const char *G_LoadRequestPath();

// The save the next tic command carries.
struct SaveRequest
{
    int32_t slot;
    char description[32];
    int32_t flags;  // nonzero while a save waits
};
extern SaveRequest save_request;
// The next load skips its data-file check.
extern int32_t load_anyway;

// The game flow's values the menus read and set.
extern int32_t game_skill;    // 0..4
extern int32_t game_episode;  // 1..
extern int32_t game_map;      // 1..
extern int32_t demo_warp_set;     // the playback was started with a warp target
extern int32_t record_start_map;  // map on which the demo recording began
extern int32_t demo_skip_request;
extern int32_t demo_fast_forward;
extern int32_t frame_skipping;
extern int32_t palette_number;


// The next frame redraws the whole status bar.
extern int32_t st_full_redraw;

// Routine the main loop runs once before its next frame; then cleared.
extern void (*pending_frame_action)();

// Every call above, in order, one line each ("sound 23", "new game 2 1 1").
extern char standin_calls[4096];
void StandinClearCalls();

// What the load-game code keeps for its data-file question: the two file
// names it allocated (the second, when set, is a substitute to restore from)
// and the map name; M_ConfirmRestore frees and empties them.
extern char *restore_file_names[2];
extern char restore_map_name[16];

// The tic loop reads the gamepad only when the time is past this tic.
extern int32_t gamepad_event_wait;
// ----------------------------------------------------------------------
// Game-state values of the level load and new games
// ----------------------------------------------------------------------

// The player whose view is drawn.
extern int32_t display_player;
// The game state the frame display last drew; -1 forces a wipe.
#include "karn/flow/main_loop.h"
extern int32_t player_turbo_detected[4];

struct LevelTotals
{
    int32_t kills, items, secrets;
    int32_t kill_count;  // raised by damage, lowered when a corpse rises
};
extern LevelTotals level_totals;
extern int32_t intermission_max_frags;
extern int32_t intermission_par_time;
// The further per-level counter the load resets with the totals.
extern int32_t level_extra_count;
// The demo fast-forward flags cleared when its target map loads.
extern int32_t fast_forward_skip;
extern int32_t fast_forward_no_draw;
// Precaching is on unless a demo starts playing.
extern int32_t precache;
// A rewind or demo jump reloads the level without the load report.
extern int32_t quiet_reload;
// -1 none.
extern int32_t music_override;
extern int32_t frozen_tic;
extern int32_t automap_was_active;


// Stops all sounds and starts the level's music (counted here).
void S_StartLevelSounds();
extern int32_t level_sounds_started;

// The saved game to load (255 characters at most), cleared by a new game.
extern char save_name[256];
void S_ResumeMusic();

/* ---- Services the options pages call until the game flow, renderer and
 * automap land; each records itself in standin_calls. ---- */

// The sound control: stop the music, make every channel forget its sound
// and mark every effect uncached, shut the modules down as S_Shutdown
// does, cache the sound table with the new module, the effects volume
// (0..127), start a song.
void S_StopMusic();
void S_ForgetSounds();
void S_Shutdown();
void S_CacheGameSounds();
void S_SetSfxVolume(int32_t volume);
void S_StartSong(int32_t song, int32_t looping);
// The song S_StartLevelSounds would choose for the level being played.
int32_t S_LevelSong(int32_t remastered);
// 16.16 distance by which stereo effects swing to one side.
extern int32_t stereo_swing;
// What the game flow tells the soundtrack choice: the remastered lumps
// are present; the screen (0 level, 1 title pages, 2 intermission,
// 3 finale text, 4 final scene); the level music override (-1 none); the
// current song and whether it loops.
extern int32_t music_screen;
extern int32_t level_music_override;
extern int32_t current_song;
extern int32_t current_song_loops;
void ST_UpdateLayout();
// The console player's vertical look.
extern int32_t console_player_look;

/* ---- Services the cheats, intermission and finale call until the play
 * simulation, sound control, automap and messages land; each records
 * itself in standin_calls. ---- */
struct MapObject;
struct MapThing;
struct Player;
MapObject *P_SpawnMobj(int32_t x, int32_t y, int32_t z, int32_t type);
// 1 when the sound table's music row has a lump (all rows have one here
// unless listed in standin_missing_music).
int32_t S_MusicLumpExists(int32_t music);
extern int32_t standin_missing_music;
extern int32_t freeze_mode;
// The intermission is over: next level, finale or victory ("intermission done").
// The end-of-episode part of G_IntermissionDone ("episode end").
void G_FinishEpisode();
// The music situation of the sound control (2 intermission, 3 finale text,
// 4 cast call).
extern int32_t music_situation;
extern int32_t snd_remaster_ost;
// The game state the frame display last drew; -1 asks for a wipe.
// The lump of a sprite frame at rotation 0 and whether it is drawn
// mirrored; -1 until the sprite definitions land.
int32_t R_SpriteFrameLump(int32_t sprite, int32_t frame, int32_t *flipped);

/* ---- Later subsystems the game ticker and game actions call. Each call is
 * recorded in standin_calls. ---- */

struct IntermissionInfo;
// The play simulation's tic.
void ST_Ticker();
void G_ReenableRewind();
struct MapThing;
// Whether the player may spawn at the start; the start's free flag for each
// player number is kept here for tests (all free at first).
extern int32_t spot_blocked[4];
// Spawns the player the start's type names (recorded with the start's x).
void S_StartTitleMusic(const char *name);
void S_PauseMusic();
// The status bar's palette of the previous tic.
extern int32_t last_palette;

/* ---- Drawing and sound the main loop calls (recorded). ---- */

void ST_Drawer();
// The wipes finish at once.
void wipe_StartScreen();
void wipe_EndScreen();
int wipe_Step();
void S_UpdateSounds();
void S_MuteForInactiveWindow();
void S_RestoreForActiveWindow();
/* ---- The sound control and message colours the specials use. ---- */

// Whether a channel plays the sound from the origin (the channel scan of
// the switch buttons); the stand-in reports the one pair a test sets.
int32_t S_SoundPlayingFrom(const void *origin, int32_t sound);
extern const void *standin_playing_origin;
extern int32_t standin_playing_sound;
// Whether the active sound module finds a lump for the sound-table row;
// every row has one here except the two a test may name.
int32_t S_SoundLumpFound(int32_t sound);
extern int32_t standin_missing_sounds[2];
// The colour translation of the secret message (none yet).
extern const uint8_t *secret_message_color;
// The stereo direction follows gp_flip_levels and snd_monosfx (recorded).
void S_UpdateStereoSwing();
