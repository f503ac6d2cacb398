// What the second game's simulation asks of the rooms above it: the game
// flow's values that play reads, the renderer's texture heights and the
// sound services it calls. Each is defined by its owner above play, so play
// depends on nothing above it but this list.
#pragma once
#include <cstdint>
#include <vector>

#include "core/fixed_math.h"
#include "engine/play/automap_saved.h"

// ----------------------------------------------------------------------
// Owned by the game flow
// ----------------------------------------------------------------------

// Tics since the level started.
extern int32_t level_time;
// 0 to 4.
extern int32_t game_skill;
// A network game runs, demos are being recorded or played back: the world
// must come out the same on every computer.
extern int32_t net_game;
extern int32_t demo_recording;
extern int32_t demo_playback;
// The terrain of each flat by its number: 0 solid, 1 water, 2 lava, 3
// sludge. Flats past the count are solid.
constexpr int32_t TERRAIN_SOLID = 0;
constexpr int32_t TERRAIN_WATER = 1;
constexpr int32_t TERRAIN_LAVA = 2;
constexpr int32_t TERRAIN_SLUDGE = 3;
extern const uint8_t *flat_terrain_types;
extern int32_t flat_terrain_count;
// Only the players move; the world's random effects hold still.
extern int32_t freeze_mode;
// The pending game action (6: the level is completed) and, with it, whether
// the exit leads to the secret level.
constexpr int32_t GA_COMPLETED = 6;
extern int32_t game_action;
extern int32_t secret_exit;
// The flat number of the sky (ceilings with it are open to the sky).
extern int32_t sky_flat;
// The player this program plays (an index into players[]) and the
// deathmatch mode (0 off).
extern int32_t console_player;
extern int32_t deathmatch_mode;
// The game tics the tic loop has run (its own count, net/tic_loop.h);
// unlike level_time it also counts in freeze mode. The bobs take their
// phase from it.
extern int32_t gametic;
// The free camera is on: sounds are heard from the player think's
// spectator listener position instead of the console player's body.
extern int32_t spectator_mode;
// The console player's inventory bar: the selected slot and its place on
// the seven visible places of the bar (0 to 6). The player think and the
// inventory move them.
extern int32_t inventory_cursor;
extern int32_t inventory_bar_pos;
// The status bar flashes the used artifact while this counts down.
extern int32_t artifact_flash;
// The console player's local turning: the tic command builder's turn not
// yet in the local angle, the local angle the frame display turns the view
// by between tics, and its value at the start of the tic. The player think
// folds the pending turn in and keeps the previous angle.
struct LocalViewAngle
{
    int16_t pending_turn;
    uint32_t angle;
    uint32_t old_angle;
};
extern LocalViewAngle local_view_angle;
// The saved game the dead player's use key loads (empty: none).
extern char last_save_name[256];
constexpr int32_t GA_LOADGAME = 3;
// Back to the normal palette (the respawn of the console player); nothing
// while a demo is being skipped ahead.
void G_ResetPalette();

// The game's mode and place: no monsters, the multiplayer things placed in
// single play too ("-coop_spawns"), the displayed player, the level.
extern int32_t no_monsters_option;
extern int32_t coop_spawns;
extern int32_t display_player;
extern int32_t game_episode;
extern int32_t game_map;
// A game started from the menu: set with the menu's MenuActive and paused,
// cleared when its first player body spawns.
extern int32_t pending_start;
extern int32_t paused;
extern int32_t timing_demo;
// The status bar's key mask (bit per key), its redraw request, and the
// message refresh a new body clears.
extern int32_t st_key_mask;
void ST_RequestFullRedraw();
extern int32_t message_refresh;
// What the level placed (monsters, items, secrets) and the monsters killed
// (by all players together; the boss rise and the summon take one back).
extern int32_t total_kills;
extern int32_t total_items;
extern int32_t total_secrets;
extern int32_t killed_monsters;
// Dead monsters come back at their spawn points (set by a new game).
extern int32_t respawn_monsters;
// The loaded archives are the add-on data set (set at start-up).
extern int32_t addon_data_set;

// What the level start reads and resets: the screen-wipe and game states
// (0: in a level), the music override (-1 none), the demo and user-game
// flags, the demo buffer (null when none), the warp target of demo playback
// with its two fast-playback flags, the precache and quiet-load flags, the
// deathmatch time limit (tics, 0 none), the test-controls flag, whether a
// menu message is showing, and the second index of the view interpolation.
extern int32_t wipe_game_state;
extern int32_t game_state;
extern int32_t music_override;
extern int32_t net_demo;
extern int32_t user_game;
extern uint8_t *demo_buffer;
extern int32_t DemoWarpTarget;
extern int32_t single_tic_mode;
extern int32_t fast_forward_no_draw;
// The playback's skip ahead to the next level (the menus' next-level key):
// set until the next level's start ends it.
extern int32_t demo_skip_request;
extern int32_t precache;
extern int32_t quiet_load;
extern int32_t deathmatch_time_limit;
extern int32_t test_controls;
// Set while the game flow or the menus show a message of their own: the
// play simulation's messages do not replace it.
extern int32_t message_lock;
extern int32_t replacement_episode_data;
extern int32_t play_tic_count;
extern int32_t interp_frame_tic;
// Places a player in deathmatch at a random deathmatch start.
void G_DeathMatchSpawnPlayer(int32_t player);
// Forgets held keys, mouse and gamepad motion, the command builder's
// pending requests and the pause.
void G_ClearInputState();
// The run key, mouse button or gamepad button is held.
int G_SpeedKeyDown();

// The automap forgets where it saw the key of that kind (a key taken by the
// console player; the automap defines it).
void AM_ForgetKeyPosition(int32_t key);


// What saved games and key frames read and write of the game flow: the
// save folder (ending in "/") and the save menu's page, the total time of
// the levels finished in this game, the start options and whether monsters
// come back (the saves carry both), and the start of a game on a level (it
// loads the level).
extern char *save_dir;
extern int32_t save_page;
extern int32_t total_level_time;
extern int32_t fast_option;
extern int32_t respawn_option;
extern int32_t respawn_monsters;
void G_StartNewGame(int32_t skill, int32_t episode, int32_t map);

// ----------------------------------------------------------------------
// Owned by the renderer's textures
// ----------------------------------------------------------------------

extern int32_t tex_count;
extern int32_t flat_count;
// A view-size change waits for the next frame; a restored game applies it
// at once and redraws the border around the view.
extern int32_t view_size_changed;
void R_ApplyViewSize();
void R_FillBackScreen();
extern std::vector<fixed_t> tex_height;  // tex_count entries

// ----------------------------------------------------------------------
// Owned by the sound code
// ----------------------------------------------------------------------

// Starts a sound of the second game's sound table (sound_table.h) from a
// map object or a line's or sector's sound origin; null: no origin.
void S_StartObjectSound(void *origin, int32_t sound);
// Stops every channel playing for that origin (a map object, or a line's or
// sector's sound origin).
void S_StopObjectSound(void *origin);
// The continuous sound of a wind or waterfall thing: on the first channel
// without an origin, outside the priority rules of S_StartObjectSound.
void S_StartAmbientThingSound(void *source, int32_t sound);
// Starts a sound of the game's sound table with no origin at the ambient
// player's volume (ambient_volume, specials.h).
void S_StartAmbientSound(int32_t sound);
// Starts song number (0 to 50) of the song table, looping or once; the
// level start and the title, intermission and finale call it.
void S_StartSong(int32_t song, bool looping);
void S_ClearChannels();
void S_ResumeMusic();
