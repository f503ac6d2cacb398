// The second game's ticker: one game tic in the fixed order every program of
// a network game and every demo replay runs (players who left, the title
// sequence, rebirth, the game actions, the tic commands, consistency, the
// special buttons), then the ticker of the current game state; and the play
// tic it runs in a level.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/flow/game_states.h"
#include "velmora/play/play_services.h"  // what play reads of the ticker
#include "velmora/play/player.h"

// Game actions: one pending at a time; the action loop runs until none.
constexpr int32_t GA_NOTHING = 0;
constexpr int32_t GA_LOADLEVEL = 1;
constexpr int32_t GA_NEWGAME = 2;
// GA_LOADGAME (3) and GA_COMPLETED (6) are play's too (play_services.h).
constexpr int32_t GA_SAVEGAME = 4;
constexpr int32_t GA_PLAYDEMO = 5;
constexpr int32_t GA_VICTORY = 7;
constexpr int32_t GA_WORLDDONE = 8;
constexpr int32_t GA_SCREENSHOT = 9;
constexpr int32_t GA_REWIND = 10;

// The pause state: bit 0 the players' pause, bit 1 the pause of demos and
// intermissions (`paused`, play_services.h).
constexpr int32_t PAUSE_PLAYERS = 1;
constexpr int32_t PAUSE_SHOWN = 2;

// The total of the finished levels' times of this game, each rounded down to
// whole seconds (tics).
extern int32_t total_level_time;
// The level left was the secret one's predecessor: the map to come back to.
extern int32_t map_before_secret;
// The map the last level completed left (the intermission marks it).
extern int32_t previous_map;
// The episode's last map was left; the intermission ends the episode.
extern int32_t episode_end;

// The title sequence: the step (-1 before the first), the advance request,
// the page shown and its countdown in tics.
extern int32_t demo_sequence;
extern int32_t advance_title;
extern char title_page_name[16];
extern int32_t title_page_tics;
// Starts the title sequence at its first step.
void D_BeginTitleLoop();
// The title sequence's next step.
void D_AdvanceTitleLoop();

// The tics run while a demo plays or records are demos.h's demo_tics_played
// (the consistency bytes are net_players.h's).
// play_tic_count at the start of the last game tic is kept in
// interp_frame_tic (play_services.h) for the frame interpolation.

// The status bar's values: the chain wiggle and the health marker with
// their values of the tic before.
struct StatusBarTicker
{
    int32_t chain_wiggle;
    int32_t old_chain_wiggle;
    int32_t health_marker;
    int32_t old_health_marker;
};
extern StatusBarTicker status_bar_ticker;

// The HUD information widgets' values.
struct HudValues
{
    int32_t kills, total_kills;
    int32_t items, total_items;
    int32_t secrets, total_secrets;
    int32_t x, y, z;  // whole units
    int32_t angle;    // degrees
    int32_t frags[MAXPLAYERS];
};
extern HudValues hud_values;
// The level-time, total-time and clock texts of the HUD.
extern char hud_level_time[64];
extern char hud_total_time[64];
extern char hud_clock_text[64];

// The palette the flash applied last, and the strengths of the smooth
// flash (red for damage, gold for bonus).
extern int32_t flash_palette;
extern int32_t flash_red_strength;
extern int32_t flash_bonus_strength;
// The palette number of the non-smooth flash for damage D and bonus B with
// the accessibility setting (0-3); the smooth flash's strength caps.
int32_t G_FlashPalette(int32_t damage, int32_t bonus, int32_t setting);
int32_t G_SmoothFlashCap(int32_t damage_flash, int32_t setting);

// What the crosshair trace found (null: nothing).
extern MapObject *crosshair_target;

// One game tic with the players' commands and in-game flags of the tic loop.
void G_RunTic(TicCommand *commands, int32_t *in_game);
// One play tic.
void P_RunTic();
// The game actions until none is pending.
void G_RunGameActions();

// The next map after leaving map of episode (1-based) through the secret
// exit or not; sets the episode end at its last map.
int32_t G_NextMapAfter(int32_t episode, int32_t map, int32_t secret);
void G_WriteLevelStat();
#include "engine/flow/level_stat.h"  // the line's time format and the file

// Start-of-run state (for tests).
void G_ResetTicker();
