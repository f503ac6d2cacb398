// What the simulation asks of the rest of the game: the values owned by the
// rooms above play that play reads, and the services it calls on them. Each
// is defined by its owner above (render, flow, menus), so play depends on
// nothing above it but this list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/fixed_math.h"
#include "engine/play/map_record_services.h"  // view origin, flat and texture numbers
#include "karn/play/game_sound_table.h"  // the sound numbers play starts

// ----------------------------------------------------------------------
// Owned by the renderer's view (view_frame.cpp)
// ----------------------------------------------------------------------

// view_x and view_y: see map_record_services.h. The rest of the view a
// player's tic moves (the height, the pitch) and reads (the fixed
// colour map).
extern fixed_t view_z;
extern int32_t view_pitch;  // -110..90
extern const uint32_t *fixed_colormap;

// ----------------------------------------------------------------------
// Owned by the game identity (game_identity.cpp)
// ----------------------------------------------------------------------

enum GameVersion : int32_t
{
    version_1_2 = 0,
    version_1_5 = 1,
    version_1_666 = 2,
    version_1_7 = 3,
    version_1_8 = 4,
    version_1_9 = 5,
    version_zyber = 6,
    version_ultimate = 7,
    version_final = 8,
    version_final2 = 9,
    version_krumb = 10,
};
// The executable the game emulates; set by D_SetGameVersion.
extern int32_t game_version;

// ----------------------------------------------------------------------
// Owned by the game main (game_main.cpp)
// ----------------------------------------------------------------------

extern int32_t no_monsters_option;
extern int32_t coop_spawns;
extern int32_t deathmatch_mode;  // 0 co-operative, 1 -deathmatch, 2 -altdeath, 3 -dm3
extern int32_t time_limit;       // minutes, 0 none
extern int32_t net_game;
// The game's flags besides the network-game flag and the deathmatch mode.
struct NetGameFlagsRecord
{
    int32_t netdemo;
    int32_t demorecording;
    int32_t demoplayback;
    int32_t paused;    // bit 0 the pause command, bit 1 the local pause key
    int32_t usergame;  // a game the player started, not a demo
};
extern NetGameFlagsRecord NetGameFlags;
// Players in the game, the one whose commands this program builds and the
// one whose view is drawn.
extern int32_t player_in_game[4];
extern int32_t console_player;
extern int32_t display_player;
extern int32_t single_demo;  // the "-playdemo" demo is played once, then the program quits
extern int32_t test_controls;
extern int32_t modified_game;  // a data file was added besides the game data
extern int32_t runex_episode5;
extern int32_t runex_episode6;
extern int32_t tendon_loaded;
extern int32_t double_barrel_available;
extern char *save_dir;  // folder of saved games, ending with "/"; owned by the game main
// The demo's fast-forward target (demo_warp_map), read by the display code
// under the name it gives the value; 0 none.
extern int32_t DemoWarpTarget;

// ----------------------------------------------------------------------
// Owned by the game actions (game_actions.cpp)
// ----------------------------------------------------------------------

enum GameActionValue : int32_t
{
    ga_nothing = 0,
    ga_loadlevel = 1,
    ga_newgame = 2,
    ga_loadgame = 3,
    ga_savegame = 4,
    ga_playdemo = 5,
    ga_completed = 6,
    ga_victory = 7,
    ga_worlddone = 8,
    ga_screenshot = 9,
    ga_rewind = 10,
};

enum GameStateValue : int32_t
{
    gs_level = 0,
    gs_intermission = 1,
    gs_finale = 2,
    gs_title = 3,
};
extern int32_t game_action;
extern int32_t game_state;
// Tics of the finished levels, whole seconds only.
extern int32_t finished_levels_time;
// The level's totals of counted monsters, items and secrets, and the kills.
struct LevelTotals
{
    int32_t kills, items, secrets;
    int32_t kill_count;  // raised by damage, lowered when a corpse rises
};
extern LevelTotals level_totals;
struct IntermissionPlayer
{
    int32_t in_game;
    int32_t kills, items, secrets;
    int32_t time;  // level time in tics
    int32_t frags[4];
    int32_t unused;
};

// The end-of-level record: filled by the level-completed action, read by the
// intermission; 204 bytes kept whole by the statistics capture. The level
// loader resets its maximum frags and par time.
struct IntermissionInfo
{
    int32_t episode;  // 0-based
    int32_t did_secret;
    int32_t last, next;  // 0-based maps
    int32_t max_kills, max_items, max_secrets;
    int32_t max_frags;
    int32_t par_time;  // tics
    int32_t player_number;
    IntermissionPlayer players[4];
    int32_t total_time;  // tics, whole seconds
};
static_assert(sizeof(IntermissionInfo) == 204, "the end-of-level record is 51 integers");
static_assert(offsetof(IntermissionInfo, players) == 40);

extern IntermissionInfo intermission_info;
void G_SecretExitLevel();
void G_ExitLevel();

// ----------------------------------------------------------------------
// Owned by the new-game flow (new_game.cpp)
// ----------------------------------------------------------------------

// Whether monsters respawn and move fast in the current game.
extern int32_t respawn_monsters;
extern int32_t fast_monsters;
// The current skill (0..4), episode and map (both from 1).
extern int32_t game_skill;
extern int32_t game_episode;
extern int32_t game_map;

// ----------------------------------------------------------------------
// Owned by the sound control (sound_control.cpp)
// ----------------------------------------------------------------------

extern int32_t music_override;   // -1 none
// An origin is a map object or a SoundOrigin (they share the head x, y, z).
void S_StartObjectSound(void *origin, int32_t sound);
void S_StopSound(void *origin);
// 1 while one of the channels in use plays the sound-table row for the
// origin (the switch buttons stay quiet rather than click twice).
int32_t S_SoundPlayingFrom(const void *origin, int32_t sound);
// 1 when the chosen sound module finds a lump for the row; 0 without a
// module or for a number outside the table.
int32_t S_SoundLumpFound(int32_t sound);
void S_StartLevelSounds();

// ----------------------------------------------------------------------
// Owned by the messages (messages.cpp)
// ----------------------------------------------------------------------

// Set while a chat line or a revealed-secret notice shows: routine messages
// do not replace it. The ticker clears it when the displayed player's
// message runs out, and spawning the player clears it.
extern int32_t message_lock;
// The console player's message becomes text for 140 tics with the default
// colour, only when msg_show is on and no locked message is showing.
void show_message(const char *text);
// The same, regardless of msg_show and of a locked message; the message is
// locked until its time runs out (chat lines and the like).
void show_locked_message(const char *text);
// The revealed-secret notice is drawn gold, in the message line and in the
// centre alike; null until the text translations are built.
constexpr int32_t kSecretMessageTranslation = 23;
const uint8_t *secret_message_color();

// ----------------------------------------------------------------------
// Owned by the responder (game_responder.cpp)
// ----------------------------------------------------------------------

// Spectator mode: the view is a free camera.
extern int32_t spectating;
// While set only the players' bodies move.
extern int32_t freeze_mode;

// ----------------------------------------------------------------------
// Owned by the renderer's textures (textures.cpp)
// ----------------------------------------------------------------------

extern int32_t tex_count;
extern std::vector<fixed_t> tex_height;
extern std::vector<int32_t> tex_translation;  // tex_count + 1 entries
extern int32_t flat_count;
extern std::vector<int32_t> flat_translation;  // flat_count + 1 entries
// The flat number of F_SKY1; the level loader sets it.
extern int32_t sky_flat;
void R_BuildCompositeTexture(int32_t texture);

// ----------------------------------------------------------------------
// Owned by the automap (automap.cpp)
// ----------------------------------------------------------------------

extern int32_t automap_active;
// Closes the map: big state off, automap_active 0.
void AM_Stop();
size_t AM_SavedBlockSize();
// Writes AM_SavedBlockSize() bytes.
void AM_WriteSavedBlock(uint8_t *out);
// Reads a block of at most `size` bytes; returns the bytes used, or 0 when
// the block is cut short (nothing is changed then).
size_t AM_ReadSavedBlock(const uint8_t *data, size_t size);

// ----------------------------------------------------------------------
// Owned by the drawers (drawers.cpp)
// ----------------------------------------------------------------------

extern int32_t fuzz_position;

// ----------------------------------------------------------------------
// Owned by the planes (planes.cpp)
// ----------------------------------------------------------------------

// The level's sky texture (-1 none) and the texture row at the horizon.
extern int32_t sky_texture;
void R_InitSkyMap();

// ----------------------------------------------------------------------
// Owned by the sector light tables (sector_light_tables.cpp)
// ----------------------------------------------------------------------

// R_RefreshSectorColorTables: see map_record_services.h.

// ----------------------------------------------------------------------
// Owned by the level precache (level_precache.cpp)
// ----------------------------------------------------------------------

// Every sector's flats; every side's textures and the sky with the other
// pictures of their animations, built; the sprites of every map object.
void R_PrecacheLevel();
// The same with the skies given and the game's own rule for marking every
// picture of a texture animation one of whose pictures is marked (the
// third game has two skies and animations of listed frames).
void R_PrecacheLevelWith(const int32_t *skies, int32_t sky_count,
                         void (*extend_animations)(uint8_t *marked, int32_t texture_count));
// Caches the pictures of every rotation of every frame of the sprite, so the
// level's first frames do not stall on the disc.
void R_PrecacheSprite(int32_t sprite);

// ----------------------------------------------------------------------
// Owned by the demos (demos.cpp)
// ----------------------------------------------------------------------

// The demo buffer: one zone block while recording (it doubles as it fills),
// the cached lump while playing. cursor and end point into it.
extern uint8_t *demo_buffer;
extern int32_t timing_demo;
// The playback's skip to the next level: requested until the next player
// spawn ends it (frames are not drawn meanwhile, fast_forward_no_draw).
extern int32_t demo_skip_request;
// Frames are not drawn while a demo is fast-forwarded (to a warp target or
// the next level).
extern int32_t fast_forward_no_draw;
// Precaching is on unless a demo starts playing.
extern int32_t precache;

// ----------------------------------------------------------------------
// Owned by the game ticker (game_ticker.cpp)
// ----------------------------------------------------------------------

// Tics in which the game was frozen and applied no command.
extern int32_t frozen_tic_count;
extern int32_t turbo_marks[4];
// The play simulation's tic count (play_tic_count) as the ticker last saw
// it, before the tic's game-state work; the renderer interpolates while it
// is below that count.
extern int32_t play_tic_seen;

// ----------------------------------------------------------------------
// Owned by the key frames (key_frames.cpp)
// ----------------------------------------------------------------------

// A key-frame restore or demo jump reloads the level without the load report.
extern int32_t quiet_reload;

// ----------------------------------------------------------------------
// Owned by the level names (level_names.cpp)
// ----------------------------------------------------------------------

// The title of the map before replacement: the first game's episode table
// for missions 0 and 4 (episodes 1-4, maps 1-9); the second edition's
// table for missions 1 and 5, with the Tendon titles in place of maps 1-9
// while the Tendon levels are loaded (tendon_loaded); the QRN table for
// mission 2 and the Calvoria table for mission 3 (maps 1-32).
// "UNKNOWN LEVEL" for any other mission, a map or episode outside its
// table, or a map the table has no title for.
const char *G_LevelName(int32_t mission, int32_t episode, int32_t map);

// ----------------------------------------------------------------------
// Owned by the main loop (main_loop.cpp)
// ----------------------------------------------------------------------

// The game state at the end of the previous frame (-1 forces a wipe) and the
// one the previous frame drew (-1 refills the border).
extern int32_t wipe_game_state;

// ----------------------------------------------------------------------
// Owned by the player spawn (player_spawn.cpp)
// ----------------------------------------------------------------------

extern int32_t body_queue_slot;
void G_DeathMatchSpawnPlayer(int32_t player);

// ----------------------------------------------------------------------
// Owned by the status bar (status_bar.cpp)
// ----------------------------------------------------------------------

// Set by view-size and option changes, level starts and player spawns: the
// next classic bar rebuilds its background buffer.
extern int32_t st_full_redraw;
// The status bar is drawn whole on the next frame (after a view-size change).
void ST_RequestFullRedraw();

// ----------------------------------------------------------------------
// Owned by the HUD widgets (hud_widgets.cpp)
// ----------------------------------------------------------------------

// The console player's body was spawned: the HUD forgets the body it
// measured, so the jump to the start is not shown as speed.
void HU_Start();

// ----------------------------------------------------------------------
// Owned by the status face (status_face.cpp)
// ----------------------------------------------------------------------

// The console player's body was spawned: the bar shows that player again.
void ST_Start();

// ----------------------------------------------------------------------
// Owned by the saved games (save_game.cpp)
// ----------------------------------------------------------------------

// The saved game to load (255 characters at most), cleared by a new game.
extern char save_name[256];

// ----------------------------------------------------------------------
// Owned by the save pages (save_pages.cpp)
// ----------------------------------------------------------------------

extern int32_t save_page;  // 0..15

// ----------------------------------------------------------------------
// Owned by the tic command builder (tic_command_builder.cpp)
// ----------------------------------------------------------------------

int G_SpeedKeyDown();
// Clears keys, buttons, latches, motion and axes (at each level load).
void G_ClearInputState();
// The console player's local view angle and its value at the start of the
// tic; the player think folds pending_view_turn into it.
struct LocalView
{
    uint32_t angle;
    uint32_t old_angle;
};
extern LocalView local_view;
// The key and gamepad part of the command's turn, not yet in the local view.
extern int16_t pending_view_turn;
// The free camera of spectator mode (16.16 map units, 32-bit angle); the
// player think keeps it at the body's eyes while spectating is off.
struct SpectatorCamera
{
    int32_t x, y, z;
    uint32_t angle;
    int32_t pitch;      // the camera's look, which the player think shows
    int32_t old_pitch;  // the view's pitch at the start of the tic
};
extern SpectatorCamera spectator_camera;

// ----------------------------------------------------------------------
// Owned by the menu engine (menu_engine.cpp)
// ----------------------------------------------------------------------

// The display code's MenuActive under the menus' name: set while a menu is open.
extern int32_t &menu_open;
