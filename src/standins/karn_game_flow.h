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

// ----------------------------------------------------------------------
// Game-state values of the level load and new games
// ----------------------------------------------------------------------

// The current game: skill 0-4, episode and map.
extern int32_t game_skill;
extern int32_t game_episode;
extern int32_t game_map;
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
extern int32_t body_queue_slot;
// Precaching is on unless a demo starts playing.
extern int32_t precache;
// A rewind or demo jump reloads the level without the load report.
extern int32_t quiet_reload;
// While set, ordinary messages do not replace the one shown.
extern int32_t message_hold;
extern int32_t status_bar_full_redraw;
// The recorded demo, or null when none is kept.
extern uint8_t *demo_buffer;
// -1 none.
extern int32_t music_override;
extern int32_t game_tic;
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

// Spawns the player at a random deathmatch start (recorded here).
void G_DeathMatchSpawnPlayer(int32_t player);
extern int32_t deathmatch_spawns;
// Stops all sounds and starts the level's music (counted here).
void S_StartLevelSounds();
extern int32_t level_sounds_started;

// The saved game to load (255 characters at most), cleared by a new game.
extern char save_name[256];
// Ends the demo being recorded and starts the next one.
void G_NextDemoRecording();
void S_ResumeMusic();
