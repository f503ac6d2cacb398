// What the tic loop and the game ticker add to each game tic on a loaded
// level: one tic of time passes, TryRunTics builds the command and runs
// G_RunTic, whose level state runs P_RunTic. The same level's P_RunTic alone
// is timed beside it, batch by batch, so that both see the same load; the
// difference per tic is what the loop adds, against a target of 2 us.
// The ticker's rewind key frames are part of what it adds: run with and
// without them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "bench_archive.h"
#include "config/system_variables.h"
#include "display/timer.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "karn/flow/new_game.h"
#include "karn/play/tic_command.h"
#include "karn/play/level_data.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "net/tic_loop.h"
#include "karn/flow/rewind.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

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
    command->angle_turn = 256;
}
void NoMenu()
{
}

// E1M1, the two rooms of the fixture with only the player in them.
void LoadEmptyLevel()
{
    static bool added = false;
    if (!added)
    {
        added = true;
        static fixture::TempDir dir;
        Z_Init();
        fixture::SetArgs({"merid-karn", "-nodraw"});
        fixture::WadBuilder b(true);
        fixture::AddLevelRendererLumps(b);
        fixture::LevelData level = fixture::TwoRooms();
        level.things = {{64, 64, 0, 1, 7}};
        fixture::AddLevel(b, "E1M1", level);
        const std::string path = b.WriteTo(dir.File("rooms.wad"));
        bench::OpenArchive(path);
        bench::PrepareFirstGame();
    }
    G_StartNewGame(2, 1, 1);
    game_action = ga_nothing;
}

using Clock = std::chrono::steady_clock;

void BM_TicLoopOverPlayTic(benchmark::State &state)
{
    constexpr int kBatch = 350;
    LoadEmptyLevel();
    // Argument 1: the ticker also keeps its rewind key frames (a saved-game
    // image every few seconds), as with the default settings.
    system_variables.rewind_enable = int32_t(state.range(0));
    I_SetCounterSource(&fake_clock);
    D_ResetTicLoop();
    static const LoopInterface game = {NoEvents, Build, G_RunTic, NoMenu};
    D_RegisterLoopCallbacks(&game);
    I_SetGameSpeed(100);
    I_GetTime();
    last_loop_time = D_GetLoopTime();
    game_state = gs_level;

    double loop_ns = 0, play_ns = 0;
    int64_t loop_tics = 0, play_tics = 0;
    for (auto _ : state)
    {
        const int32_t before = gametic;
        const auto loop_start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
        {
            fake_now += 1000000000ull / 35 + 1;
            TryRunTics();
        }
        const auto loop_end = Clock::now();
        // The stand-ins record their calls; keep the record from filling.
        loop_tics += gametic - before;

        players[console_player].command.forward_move = 25;
        players[console_player].command.angle_turn = 256;
        const auto play_start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            P_RunTic();
        const auto play_end = Clock::now();
        play_tics += kBatch;

        const double loop = std::chrono::duration<double, std::nano>(loop_end - loop_start).count();
        const double play = std::chrono::duration<double, std::nano>(play_end - play_start).count();
        loop_ns += loop;
        play_ns += play;
        state.SetIterationTime(loop * 1e-9);
    }
    const double per_loop_tic = loop_tics > 0 ? loop_ns / double(loop_tics) : 0;
    const double per_play_tic = play_tics > 0 ? play_ns / double(play_tics) : 0;
    state.counters["loop_ns_per_tic"] = per_loop_tic;
    state.counters["play_tic_ns"] = per_play_tic;
    state.counters["added_ns_per_tic"] = per_loop_tic - per_play_tic;
    state.counters["target_added_ns"] = 2000;
    state.counters["tics_per_batch"] =
        benchmark::Counter(double(loop_tics), benchmark::Counter::kAvgIterations);
    I_SetCounterSource(nullptr);
}
BENCHMARK(BM_TicLoopOverPlayTic)->Arg(0)->Arg(1)->ArgName("rewind")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
