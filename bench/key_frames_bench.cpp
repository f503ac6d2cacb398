// Rewind key frames of the generated level of 3,000 lines (750 rooms) with
// 1,000 things: taking one (the ticker's rewind timeout allows 10 ms by
// default; the aim is under 2 ms) and restoring one (the level started again
// and the world read back; the aim is under 10 ms).
#include <benchmark/benchmark.h>

#include "grid_level.h"

#include "karn/flow/key_frames.h"
#include "karn/flow/new_game.h"
#include "engine/play/level_data.h"
#include "karn/play/mobj_life.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "engine/play/thinker.h"

constexpr int kThings = 1000;

// The grid with 1,000 things, two a room at most: a quarter of them zombies
// walking towards the player, the rest items and barrels; a few hundred tics
// run so that the things are in mid-move and the world is not the load's.
static void LoadPopulatedGrid()
{
    bench::PrepareGridGame();
    game_skill = 2;
    G_StartNewGame(2, 1, 1);
    static const int32_t resting[] = {MT_STIMPACK, MT_CLIP, MT_BARREL, MT_MEDIKIT};
    const int rooms = bench::kGridColumns * bench::kGridRows;
    for (int i = 0; i < kThings; ++i)
    {
        const int room = (i * 7) % rooms;
        const int x = (room % bench::kGridColumns) * 160 + (i % 2 == 0 ? 40 : 88);
        const int y = (room / bench::kGridColumns) * 160 + (i % 2 == 0 ? 40 : 88);
        const bool walking = i % 4 == 0;
        MapObject *mo = P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, walking ? MT_ZOMBIE : resting[i % 4], false);
        if (walking)
        {
            mo->target = players[0].mo;
            P_SetMobjState(mo, mo->info->see_state);
        }
    }
    for (int t = 0; t < 300; ++t)
        P_RunTic();
}

static void Count(benchmark::State &state, const KeyFrame *frame)
{
    state.counters["lines"] = numlines;
    state.counters["things"] = kThings;
    state.counters["frame_bytes"] = double(frame->size);
}

static void BM_TakeKeyFrame(benchmark::State &state)
{
    LoadPopulatedGrid();
    KeyFrame *last = nullptr;
    for (auto _ : state)
    {
        KeyFrame *frame = G_TakeKeyFrame();
        benchmark::DoNotOptimize(frame);
        if (last != nullptr)
            G_FreeKeyFrame(last);
        last = frame;
    }
    Count(state, last);
    G_FreeKeyFrame(last);
}
BENCHMARK(BM_TakeKeyFrame)->Unit(benchmark::kMillisecond);

static void BM_RestoreKeyFrame(benchmark::State &state)
{
    LoadPopulatedGrid();
    KeyFrame *frame = G_TakeKeyFrame();
    for (auto _ : state)
    {
        if (!G_RestoreKeyFrame(frame))
        {
            state.SkipWithError("the frame was refused");
            break;
        }
    }
    int32_t objects = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        objects += th->function == P_MobjThinker;
    state.counters["objects_restored"] = objects;
    Count(state, frame);
    G_FreeKeyFrame(frame);
}
BENCHMARK(BM_RestoreKeyFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
