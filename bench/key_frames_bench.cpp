// Rewind key frames of a generated level of 3,000 lines (750 closed square
// rooms) with 1,000 things: taking a frame and restoring it. A frame is
// taken every interval during play, so it must stay well under a tic.
#include <benchmark/benchmark.h>

#include <string>

#include "game_data_search.h"
#include "iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/key_frames.h"
#include "karn/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/play/mobj_life.h"
#include "karn/render/view_setup.h"
#include "standins/karn_game_flow.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "zone.h"

constexpr int kColumns = 30;
constexpr int kRows = 25;  // 750 rooms, 3,000 lines
constexpr int kThings = 1000;

static void LoadPopulatedGrid()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    static fixture::TempDir dir;
    Z_Init();
    fixture::SetArgs({"merid-karn"});
    fixture::WadBuilder b(true);
    fixture::AddLevelRendererLumps(b);
    fixture::AddLevel(b, "E1M1", fixture::GridOfRooms(kColumns, kRows), fixture::NodeForm::None);
    const std::string path = b.WriteTo(dir.File("grid.wad"));
    W_AddArchive(path.c_str());
    W_BuildHashTable();
    R_Init();
    game_mode = mode_registered;
    game_version = version_1_9;
    game_skill = 2;
    game_episode = game_map = 1;
    player_in_game[0] = 1;
    quiet_reload = 1;
    precache = 0;
    G_LoadLevel();
    static const int32_t types[] = {MT_ZOMBIE, MT_STIMPACK, MT_CLIP, MT_BARREL, MT_IMP};
    for (int i = 0; i < kThings; ++i)
    {
        const int room = (i * 7) % (kRows * kColumns);
        const int x = (room % kColumns) * 160 + (i % 2 == 0 ? 32 : 96);
        const int y = (room / kColumns) * 160 + (i % 2 == 0 ? 32 : 96);
        P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, types[i % 5], false);
    }
}

static void BM_TakeKeyFrame(benchmark::State &state)
{
    LoadPopulatedGrid();
    size_t size = 0;
    for (auto _ : state)
    {
        KeyFrame *frame = G_TakeKeyFrame();
        if (frame == nullptr)
        {
            state.SkipWithError("no key frame");
            return;
        }
        size = size_t(frame->size);
        G_FreeKeyFrame(frame);
    }
    state.counters["frame_bytes"] = double(size);
}
BENCHMARK(BM_TakeKeyFrame)->Unit(benchmark::kMicrosecond);

static void BM_RestoreKeyFrame(benchmark::State &state)
{
    LoadPopulatedGrid();
    KeyFrame *frame = G_TakeKeyFrame();
    for (auto _ : state)
    {
        if (!G_RestoreKeyFrame(frame))
        {
            state.SkipWithError("refused");
            break;
        }
        // The recording stand-ins are emptied so the record never fills.
        standin_calls[0] = '\0';
    }
    G_FreeKeyFrame(frame);
}
BENCHMARK(BM_RestoreKeyFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
