// Stand-in for the first game's game flow beyond its start-up until those
// modules land: the network and demo flags the play simulation reads, the
// tic-command builder's move speeds, and the calls the start-up makes into
// the ticker, demos, messages, status bar, sound control and main loop.
#pragma once
#include <cstdint>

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

// Walk and run speeds of the tic-command builder: forward {25, 50}, side {24, 40}.
extern int32_t forward_move_speeds[2];
extern int32_t side_move_speeds[2];

// 0 none, 3 load game (the start-up tests for a pending load).
extern int32_t game_action;
// The title sequence: its page counter and the request to advance it.
extern int32_t demo_sequence;
extern int32_t advance_demo;
// 0 level, 1 intermission, 2 finale, 3 title pages.
extern int32_t game_state;
// A clean screenshot was requested (the main loop's flag).
extern int32_t clean_shot_pending;
// Set when the main loop has started.
extern int32_t main_loop_entered;

void S_Init(int32_t sfx_volume, int32_t music_volume);
void CT_Init();
void ST_Init();
// The status bar is drawn whole on the next frame (after a view-size change).
void ST_RequestFullRedraw();
void G_StartDemoRecording(const char *name);
void G_RequestPlayDemo(const char *lump_name);
void G_StartTimeDemo(const char *lump_name);
void G_SelectSideMoveSpeeds();
void G_RequestLoadGame(const char *path);
void G_FinishDemo();
void G_BuildTicCommand(TicCommand *command, int tic);
void G_Ticker(TicCommand *commands, int32_t *in_game);
int G_HandleEvent(InputEvent *event);
void D_StatDumpReport();
// The stand-in main loop ends the program cleanly at once.
[[noreturn]] void D_MainLoop();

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
// While set only the players' bodies move.
extern int32_t freeze_mode;
// The status bar and the HUD start again for the display player (recorded).
void ST_Start();
void HU_Start();
void S_SetMusicVolume(int32_t volume);
extern int32_t sfx_effects_volume;

// The path of the pending load, and the restart of a recorded demo.
const char *G_LoadRequestPath();
void G_StartDemoPlayback();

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
extern int32_t game_tic;      // game tic counter
extern int32_t game_skill;    // 0..4
extern int32_t game_episode;  // 1..
extern int32_t game_map;      // 1..
extern int32_t chat_active;
extern int32_t timing_demo;
extern int32_t demo_warp_set;     // the playback was started with a warp target
extern int32_t record_start_map;  // map on which the demo recording began
extern int32_t demo_skip_request;
extern int32_t demo_fast_forward;
extern int32_t frame_skipping;
extern int32_t palette_number;
// While set, system messages do not replace the console player's message.
extern int32_t message_lock;

// The console player's two message slots: text (or null) and time in tics.
struct PlayerMessage
{
    const char *text;
    int32_t tics;
};
extern PlayerMessage player_messages[2];

// The next frame redraws the whole status bar.
extern int32_t st_full_redraw;
// The border around a reduced view is drawn again (counted).
void R_FillBackScreen();
extern int32_t back_screen_fills;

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
extern int32_t wipe_game_state;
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
// The recorded demo, or null when none is kept.
extern uint8_t *demo_buffer;
// -1 none.
extern int32_t music_override;
extern int32_t frozen_tic;
extern int32_t automap_was_active;

// The tic-command builder's input state, cleared at each level load.
extern int32_t game_keys[256];
extern int32_t mouse_buttons[9];
extern int32_t joy_buttons[21];
extern int32_t mouse_x, mouse_y;
void G_ClearInputState();

// The level's name from the level-name tables ("UNKNOWN LEVEL" without one).
const char *G_LevelName(int32_t mission, int32_t episode, int32_t map);

// Stops all sounds and starts the level's music (counted here).
void S_StartLevelSounds();
extern int32_t level_sounds_started;

// The saved game to load (255 characters at most), cleared by a new game.
extern char save_name[256];
// Ends the demo being recorded and starts the next one.
void G_NextDemoRecording();
void S_ResumeMusic();
