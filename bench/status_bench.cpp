// The first game's sound control and status bar: one position update of 16
// busy positioned channels, and the classic bar drawn at 6X.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/neighbour_services.h"
#include "display/window.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/status_bar.h"
#include "karn/flow/status_face.h"
#include "karn/play/map_object.h"
#include "sound/sound.h"
#include "karn/flow/game_main.h"
#include "karn/play/player.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace {

// Times two jobs: updating the sounds of 16 sources around a turning listener, and drawing the
// status bar. The sound run installs a table of stub callbacks, and params_calls shows whether the
// positioning stub was reached. Both bar runs go through DrawBar, which loads the lumps and colour
// tables once, points the drawing globals at its own frame and draws once untimed before the loop.
int params_calls = 0;
// The stubs do no audio work, so only the control code is timed. The start stub returns channel +
// 1, so channel 0 gives 1, not 0.
const SoundModule kBusyModule = {
    nullptr,
    0,
    [](int32_t) { return true; },
    [] {},
    [](SfxInfo *) { return 1; },
    [] {},
    [](int, int, int) { ++params_calls; },
    [](SfxInfo *, int channel, int, int, int) { return channel + 1; },
    [](int) {},
    [](int) { return true; },
    nullptr,
};

void BM_UpdateSounds16(benchmark::State &state)
{
    // Static, because players[0].mo still points at the listener after the function returns.
    static MapObject listener{}, sources[16];
    system_variables.snd_channels = 16;
    sfx_effects_volume = 120;
    sound_module = &kBusyModule;
    players[0].mo = &listener;
    display_player = 0;
    for (int i = 0; i < 16; ++i)
    {
        sources[i] = MapObject{};
        sources[i].x = (100 + 37 * i) << 16;
        sources[i].y = (-300 + 41 * i) << 16;
        // Sound numbers run from 36 to 45, so sources 10 to 15 repeat 36 to 41.
        S_StartObjectSound(&sources[i], 36 + i % 10);
    }
    int turn = 0;
    for (auto _ : state)
    {
        // Each step is 1/1024 of a circle, so the listener faces a new way at every update and the
        // angle wraps to 0 after 1,024.
        listener.angle = uint32_t(turn++) << 22;
        S_UpdateSounds(&listener);
    }
    if (params_calls == 0)
        state.SkipWithError("no channel was positioned");
    sound_module = nullptr;
    S_StopAllChannels();
}
BENCHMARK(BM_UpdateSounds16)->Unit(benchmark::kMicrosecond);

void SetUpBar()
{
    // The benchmark functions can be entered several times, but the archive must be added only
    // once.
    static bool done = false;
    if (done)
        return;
    done = true;
    Z_Init();
    static fixture::TempDir dir;
    fixture::WadBuilder wad(false);
    wad.Add("PLAYPAL", fixture::PlayPal(1));
    wad.Add("COLORMAP", fixture::Colormap());
    fixture::AddStatusBarLumps(wad);
    wad.Add("FLOOR7_2", fixture::Flat(4));
    const std::string path = wad.WriteTo(dir.File("bar.wad"));
    W_AddArchive(path.c_str());
    W_BuildHashTable();
    R_InitColormaps();
    I_InitColorTables();
    R_InitTextTranslations();
}

void DrawBar(benchmark::State &state, bool whole)
{
    SetUpBar();
    NonWideWidth = ScreenWidth = 1920;
    ScreenHeight = 1200;
    ScreenArea = ScreenWidth * ScreenHeight;
    WidescreenDelta = 0;
    static std::vector<uint32_t> frame;
    frame.assign(size_t(ScreenArea), 0xFF204060u);
    // Taken after assign, which may move the buffer.
    FrameBuffer = DrawTarget = CopySource = frame.data();
    system_variables.vid_resolution = 6;
    system_variables.dp_screen_size = 10;
    V_UpdateScaleFactors();
    ST_Init();
    Player &p = players[0];
    // Clears what an earlier run left, including the pointer to the sound run's listener.
    p = Player{};
    p.health = 87, p.armor_points = 143, p.armor_type = 2, p.ready_weapon = 3;
    p.ammo[0] = 187, p.max_ammo[0] = 400, p.max_ammo[1] = 100, p.max_ammo[2] = 600, p.max_ammo[3] = 100;
    p.weapon_owned[1] = p.weapon_owned[3] = 1;
    p.cards[0] = p.cards[4] = 1;
    display_player = 0;
    ST_DrawStatusBar(false);
    for (auto _ : state)
    {
        // Without this request the loop redraws a bar whose player values have not changed.
        if (whole)
            ST_RequestFullRedraw();
        ST_DrawStatusBar(false);
        benchmark::ClobberMemory();
    }
}

void BM_ClassicBarFrame6X(benchmark::State &state)
{
    DrawBar(state, false);
}
BENCHMARK(BM_ClassicBarFrame6X)->Unit(benchmark::kMillisecond);

void BM_ClassicBarWhole6X(benchmark::State &state)
{
    DrawBar(state, true);
}
BENCHMARK(BM_ClassicBarWhole6X)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
