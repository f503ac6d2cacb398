// What the tic loop and the game ticker add to each game tic: one tic of time
// passes, TryRunTics builds the command and runs G_RunTic in the level state.
// The play simulation's own tic is not part of the figure.
#include <benchmark/benchmark.h>

#include <cstring>

#include "display/timer.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_ticker.h"
#include "karn/flow/tic_command.h"
#include "net/tic_loop.h"
#include "standins/karn_game_flow.h"

namespace {

uint64_t fake_now = 1000000000000ull;
uint64_t Counter()
{
    return fake_now;
}
uint64_t Frequency()
{
    return 1000000000ull;
}
uint64_t Milliseconds()
{
    return fake_now / 1000000;
}
void Delay(uint32_t ms)
{
    fake_now += uint64_t(ms) * 1000000;
}
const CounterSource fake_clock = {Counter, Frequency, Milliseconds, Delay};

void NoEvents()
{
}
void Build(TicCommand *command, int)
{
    command->forward_move = 25;
}
void NoMenu()
{
}

void BM_TicLoopAndTicker(benchmark::State &state)
{
    I_SetCounterSource(&fake_clock);
    D_ResetTicLoop();
    static const LoopInterface game = {NoEvents, Build, G_RunTic, NoMenu};
    D_RegisterLoopCallbacks(&game);
    I_SetGameSpeed(100);
    I_GetTime();
    last_loop_time = D_GetLoopTime();
    game_state = gs_level;
    for (auto _ : state)
    {
        fake_now += 1000000000ull / 35 + 1;
        // The stand-ins record their calls; keep the record from filling.
        standin_calls[0] = '\0';
        TryRunTics();
    }
    state.counters["tics"] = benchmark::Counter(double(gametic), benchmark::Counter::kAvgIterations);
    I_SetCounterSource(nullptr);
}
BENCHMARK(BM_TicLoopAndTicker);

}  // namespace

BENCHMARK_MAIN();
