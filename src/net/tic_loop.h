// The tic loop shared by every game program: wall-clock time becomes 35 Hz
// tics, the game builds one local tic command per tic into a ring of tic sets,
// and a game tic runs only once every player's command for it is present.
#pragma once
#include <cstdint>

#include "net/packet_structs.h"

struct TicCommand;

// The game's tic commands are copied as opaque bytes (kTicCommandBytes).
constexpr int kTicRingSize = 128;

struct TicSet
{
    alignas(4) uint8_t commands[kMaxNetPlayers][kTicCommandBytes];
    int32_t in_game[kMaxNetPlayers];
};
static_assert(sizeof(TicSet) == 8 * 24 + 8 * 4);

// The game's four operations, in slot order.
struct LoopInterface
{
    void (*ProcessEvents)();
    void (*BuildTicCommand)(TicCommand *command, int tic);
    void (*RunTic)(TicCommand *commands, int32_t *in_game);
    void (*RunMenu)();
};

extern int32_t gametic;
extern int32_t ticdup;
extern int32_t built_tics;
extern int32_t received_tics;
extern int32_t skip_tics;
extern int32_t last_loop_time;
extern int32_t local_player;
extern int32_t local_in_game[kMaxNetPlayers];
extern int32_t clock_offset;  // milliseconds, 16.16
extern int32_t new_sync;
extern int32_t extratics;
extern TicSet tic_ring[kTicRingSize];

// Owned by the game flow: one tic is built and run per frame (demo playback,
// time demos, the menu).
extern int32_t single_tic_mode;
// The level time and its value at the start of the last game tic; the loop
// lets uncapped frames through while the first moved past the second.
extern int32_t *loop_level_time;
extern int32_t *loop_level_time_at_tic;

void D_RegisterLoopCallbacks(const LoopInterface *callbacks);
int32_t D_GetLoopTime();
int D_MakeLocalTic();
void D_PumpNetwork();
void D_StoreReceivedTic(const TicCommand *commands, const int32_t *in_game);
void TryRunTics();
int D_InitNetGame(ConnectData *connect_data);
void D_StartNetGame(GameSettings *settings);
void D_LeaveNetGame();
int D_StrictDemos();
// 1 when a demo's extension `flag` is honoured: set, no "-strictdemos", and
// the lump comes from a file whose name ends in ".lmp" (any case). A demo
// inside a WAD is played without its extensions. Each refusal and use of a
// set flag is told on standard output with `feature`.
int D_AllowDemoExtension(int32_t flag, int32_t lump, const char *feature);

// Back to the state before any game (for tests and a restart of the loop).
void D_ResetTicLoop();

// The tic loop polls the gamepad only once the time is past this tic (a
// control that toggles a screen holds it off for a few tics).
extern int32_t gamepad_event_wait;
