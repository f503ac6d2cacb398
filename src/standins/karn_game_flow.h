// Stand-in for the first game's game flow beyond its start-up until those
// modules land: the network and demo flags the play simulation reads, and
// the calls the start-up, the responder and the ticker make into demos, the
// automap and the main loop.
#pragma once
#include <cstdint>

#include "karn/render/view_border.h"
#include "display/game_hooks.h"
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

/* ---- Services the menus call until the game flow lands. Each call is
 * recorded so that tests can see what the menus asked for. ---- */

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
extern int32_t frozen_tic;
extern int32_t automap_was_active;


// The saved game to load (255 characters at most), cleared by a new game.
extern char save_name[256];

/* ---- Services the options pages call until the game flow, renderer and
 * automap land. ---- */

// The console player's vertical look.
extern int32_t console_player_look;

/* ---- Services the cheats, intermission and finale call until the play
 * simulation, sound control, automap and messages land; each records
 * itself in standin_calls. ---- */
struct MapObject;
struct MapThing;
struct Player;

/* ---- Later subsystems the game ticker and game actions call. Each call is
 * recorded in standin_calls. ---- */

struct IntermissionInfo;
struct MapThing;
// Whether the player may spawn at the start; the start's free flag for each
// player number is kept here for tests (all free at first).
extern int32_t spot_blocked[4];
// Spawns the player the start's type names (recorded with the start's x).

/* ---- Drawing the main loop calls (recorded). ---- */

