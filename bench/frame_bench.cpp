// The first game's whole frame at vid_resolution 6 (1920 x 1200): the 3D
// view of the corridor of walls_bench above the classic status bar, the
// HUD widgets, and the presentation through SDL's software renderer on the
// dummy video driver (the upload of the column-major frame, straight into
// the window surface when the picture covers the window, and SDL's present),
// on the program's frame workers. The arguments are the window's
// size: 1920 x 1440 shows the frame at 240-line proportions, 1024 x 768 is
// the dummy driver's whole display (where a desktop-fullscreen window goes).
// BM_ProgramTimeDemo runs the programs themselves on the real-size fixture
// level and sets their frame against the whole frame here and against a
// plain copy of the frame, timed in turns.
#include <benchmark/benchmark.h>

#include "corridor_view.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "display/frame_workers.h"
#include "display/game_hooks.h"
#include "display/neighbour_services.h"
#include "display/video_options.h"
#include "display/window.h"
#include "karn/flow/hud_widgets.h"
#include "karn/flow/status_bar.h"
#include "support/sarvo_data.h"

namespace {

std::vector<uint32_t> unused_frame;

void Setup(int window_w, int window_h, int resolution = 6, int fullscreen = 0)
{
    static bool loaded = false;
    if (!loaded)
    {
        loaded = true;
        fixture::WadBuilder b = bench::StartCorridorArchive();
        fixture::AddLevelRendererLumps(b);
        fixture::AddStatusBarLumps(b);
        b.Add("FLOOR7_2", fixture::Flat(4));
        bench::LoadCorridor(b, false);
    }
    if (GraphicsInitialised)
        I_ShutdownGraphics();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    vid_resolution = resolution;
    vid_fullscreen = fullscreen;
    vid_window_width = window_w;
    vid_window_height = window_h;
    GameDescription = "frame bench";
    bench::SetCorridorView(resolution, unused_frame);
    I_InitGraphics();
    PendingResize = 0;
    // The view above the bar, drawn into the frame surface.
    FrameBuffer = DrawTarget = CopySource = static_cast<uint32_t *>(FrameSurface->pixels);
    system_variables.dp_screen_size = 10;
    R_SetViewSize(10, 0);
    R_ApplyViewSize();
    V_UpdateScaleFactors();
    ST_Init();
    Player &p = players[0];
    p = Player{};
    p.health = 87, p.armor_points = 143, p.armor_type = 2, p.ready_weapon = 3;
    p.ammo[0] = 187, p.max_ammo[0] = 400, p.max_ammo[1] = 100, p.max_ammo[2] = 600, p.max_ammo[3] = 100;
    p.weapon_owned[1] = p.weapon_owned[3] = 1;
    display_player = 0;
    ST_RequestFullRedraw();
}

double Median(std::vector<double> &v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Times of the drawing (view, bar, widgets) and of the presentation, each
// a median over the iterations; the benchmark's own time is the whole frame.
void WholeFrames(benchmark::State &state)
{
    std::vector<double> draw_ms, present_ms;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        R_DrawView();
        ST_DrawStatusBar(false);
        HU_DrawWidgets();
        const auto t1 = std::chrono::steady_clock::now();
        I_PresentFrame();
        const auto t2 = std::chrono::steady_clock::now();
        draw_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        present_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    state.counters["draw_ms"] = Median(draw_ms);
    state.counters["present_ms"] = Median(present_ms);
    state.counters["parts"] = I_FrameParts();
    state.counters["prescaled"] = I_FramePrescaled();
}
void BM_WholeFrame6(benchmark::State &state)
{
    Setup(int(state.range(0)), int(state.range(1)));
    WholeFrames(state);
}
BENCHMARK(BM_WholeFrame6)->Args({1920, 1440})->Args({1024, 768})->UseRealTime()->Unit(benchmark::kMillisecond);

// The same scene at vid_resolution 1, full screen on the dummy driver's
// 1024 x 768 display, as BM_ProgramTimeDemo/size:1 shows it.
void BM_WholeFrame1(benchmark::State &state)
{
    Setup(1024, 768, 1, 1);
    WholeFrames(state);
}
BENCHMARK(BM_WholeFrame1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The upload alone (the frame turned upright at its shown size) with the
// parts capped (the third argument; 0: the program's own), after one whole
// frame drawn; with one part the CPU time is the upload's whole cost.
void BM_Upload6(benchmark::State &state)
{
    Setup(int(state.range(0)), int(state.range(1)));
    R_DrawView();
    ST_DrawStatusBar(false);
    HU_DrawWidgets();
    I_PresentFrame();
    I_LimitFrameParts(int32_t(state.range(2)));
    for (auto _ : state)
    {
        I_UploadFrameBuffer();
        benchmark::ClobberMemory();
    }
    I_LimitFrameParts(0);
    state.counters["prescaled"] = I_FramePrescaled();
}
BENCHMARK(BM_Upload6)
    ->Args({1920, 1440, 1})
    ->Args({1920, 1440, 0})
    ->Args({1024, 768, 1})
    ->Args({1024, 768, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One whole frame as BM_WholeFrame6 draws and presents it; its drawing and
// presenting times are added to the lists.
void WholeFrame(std::vector<double> &draw_ms, std::vector<double> &present_ms)
{
    const auto t0 = std::chrono::steady_clock::now();
    R_DrawView();
    ST_DrawStatusBar(false);
    HU_DrawWidgets();
    const auto t1 = std::chrono::steady_clock::now();
    I_PresentFrame();
    const auto t2 = std::chrono::steady_clock::now();
    draw_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    present_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
}

// A plain copy of `bytes` on the calling thread, in milliseconds.
double CopyMs(std::vector<uint8_t> &from, std::vector<uint8_t> &to, size_t bytes)
{
    const auto t0 = std::chrono::steady_clock::now();
    memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// The hand-off to SDL alone (the presentation of a drawn frame: the upload,
// pre-scaled or not, and SDL's part) against a plain copy on one core of the
// picture as shown (its width by height of 32-bit pixels), in turns; the
// medians and their ratio (`handoff_per_copy`). Arguments: window width and
// height, resolution, full screen.
void BM_HandOff(benchmark::State &state)
{
    Setup(int(state.range(0)), int(state.range(1)), int(state.range(2)), int(state.range(3)));
    std::vector<double> draw_ms, present_ms, copy_ms;
    WholeFrame(draw_ms, present_ms);
    present_ms.clear();
    int32_t shown_w = 0, shown_h = 0;
    I_ShownPictureSize(&shown_w, &shown_h);
    const size_t bytes = size_t(shown_w) * size_t(shown_h) * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes, 2);
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        I_PresentFrame();
        const auto t1 = std::chrono::steady_clock::now();
        present_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        copy_ms.push_back(CopyMs(from, to, bytes));
    }
    const double handoff = Median(present_ms), copy = Median(copy_ms);
    state.counters["handoff_ms"] = handoff;
    state.counters["copy_ms"] = copy;
    state.counters["handoff_per_copy"] = copy > 0 ? handoff / copy : 0;
    state.counters["shown_w"] = shown_w;
    state.counters["shown_h"] = shown_h;
    state.counters["prescaled"] = I_FramePrescaled();
}
BENCHMARK(BM_HandOff)
    ->ArgNames({"w", "h", "res", "fs"})
    ->Args({1920, 1200, 6, 0})
    ->Args({1920, 1440, 6, 0})
    ->Args({1024, 768, 1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The programs' time demo on the real-size level, written once with the
// demos for the three games.
struct DemoFiles
{
    fixture::TempDir dir;
    std::string karn_data, velmora_data, sarvo_data;
};

// Tics of the demos: a few seconds of play at each size.
constexpr int kDemoTics[2] = {1050, 3500};

const DemoFiles &Demos()
{
    static DemoFiles *files = [] {
        DemoFiles *f = new DemoFiles;
        f->karn_data = fixture::RealSizeKarnData().WriteTo(f->dir.File("karn2.wad"));
        f->velmora_data = fixture::RealSizeVelmoraData().WriteTo(f->dir.File("velmora.wad"));
        f->sarvo_data = fixture::RealSizeSarvoData().WriteTo(f->dir.File("sarvo.wad"));
        for (int c = 0; c < 2; ++c)
        {
            const fixture::Bytes k = fixture::RealSizeKarnDemo(kDemoTics[c]);
            const fixture::Bytes v = fixture::RealSizeVelmoraDemo(kDemoTics[c]);
            const fixture::Bytes s = fixture::RealSizeSarvoDemo(kDemoTics[c]);
            fixture::WriteBytes(f->dir.File("karn" + std::to_string(c) + ".lmp"), k);
            fixture::WriteBytes(f->dir.File("velmora" + std::to_string(c) + ".lmp"), v);
            fixture::WriteBytes(f->dir.File("sarvo" + std::to_string(c) + ".lmp"), s);
        }
        // No screen wipe: the first game's melt into the level runs for about
        // a second of real time whatever the frame costs, and the second
        // game has none.
        fixture::WriteTextFile(f->dir.File("size0.ini"), "vid_resolution 6\nvid_fullscreen 0\nvid_screenwipe 0\n"
                                                         "vid_window_width 1920\nvid_window_height 1200\n");
        fixture::WriteTextFile(f->dir.File("size1.ini"), "vid_resolution 1\nvid_fullscreen 1\nvid_screenwipe 0\n");
        return f;
    }();
    return *files;
}

// Frames a second of one time demo of the program, or 0 when it printed no
// report (what it printed goes to the error stream then).
double ProgramFps(int game, int size)
{
    const DemoFiles &f = Demos();
    static const char *const names[3] = {"karn", "velmora", "sarvo"};
    const std::string name = names[game];
    const std::string *data[3] = {&f.karn_data, &f.velmora_data, &f.sarvo_data};
    const std::string ini = f.dir.File("run.ini");
    // The program writes its settings back; each run starts from the same.
    fixture::WriteTextFile(ini, fixture::ReadTextFile(f.dir.File("size" + std::to_string(size) + ".ini")));
    const std::vector<std::string> args = {
        "-nogui", "-iwad", *data[game], "-config", ini, "-nosound", "-noautoload",
        "-savedir", f.dir.File("saves"), "-timedemo", f.dir.File(name + std::to_string(size) + ".lmp")};
    const std::map<std::string, std::string> env = {{"KARNWADDIR", f.dir.path()}, {"KARNWADPATH", f.dir.path()},
                                                    {"HOME", f.dir.path()}, {"SDL_VIDEODRIVER", "dummy"},
                                                    {"SDL_AUDIODRIVER", "dummy"}};
    const fixture::RunResult r = fixture::RunProgram("merid-" + name, args, env, f.dir.path(), 120);
    static const std::regex report("Timed ([0-9]+) gametics in ([0-9]+) realtics");
    std::smatch m;
    const std::string text = r.out + r.err;
    if (!std::regex_search(text, m, report) || std::stoi(m[2]) <= 0)
    {
        fprintf(stderr, "%s printed no report:\n%s\n", name.c_str(), text.c_str());
        return 0;
    }
    return std::stod(m[1]) * 35.0 / std::stod(m[2]);
}

// Each iteration: one time demo of each program in turn (the argument is
// the size: 0 for vid_resolution 6 in a 1920 x 1200 window, 1 for
// resolution 1 full screen on the dummy driver's 1024 x 768 display), then,
// on the same machine a moment later, 60 whole frames of BM_WholeFrame6 at
// the same size (drawing and presenting) and 60 plain copies of the frame
// (1920 x 1200 or 320 x 200 pixels) on one core, in turns. Reported, as
// medians: each program's frames a second (`karn_fps`, `velmora_fps`,
// `sarvo_fps`), the second's and the third's median against the first's
// (`second_per_first`, `third_per_first`), each program's frame time against
// the copy (`karn_per_copy`, `velmora_per_copy`, `sarvo_per_copy`) and against
// the whole frame here (`karn_per_bench`), and the whole frame's drawing and
// presenting times and the copy's.
void BM_ProgramTimeDemo(benchmark::State &state)
{
    const int size = int(state.range(0));
    std::vector<double> fps[3], draw_ms, present_ms, copy_ms;
    for (auto _ : state)
    {
        for (int game = 0; game < 3; ++game)
            fps[game].push_back(ProgramFps(game, size));
        state.PauseTiming();
        if (size == 0)
            Setup(1920, 1200, 6, 0);
        else
            Setup(1024, 768, 1, 1);
        const size_t bytes = size_t(ScreenArea) * 4;
        std::vector<uint8_t> from(bytes, 1), to(bytes, 2);
        for (int i = 0; i < 60; ++i)
        {
            WholeFrame(draw_ms, present_ms);
            copy_ms.push_back(CopyMs(from, to, bytes));
        }
        state.ResumeTiming();
    }
    std::vector<double> whole;
    for (size_t i = 0; i < draw_ms.size(); ++i)
        whole.push_back(draw_ms[i] + present_ms[i]);
    const double bench_ms = Median(whole), copy = Median(copy_ms);
    const char *names[3] = {"karn", "velmora", "sarvo"};
    for (int game = 0; game < 3; ++game)
    {
        const double f = Median(fps[game]);
        const double ms = f > 0 ? 1000.0 / f : 0;
        const std::string name = names[game];
        state.counters[name + "_fps"] = f;
        state.counters[name + "_per_copy"] = copy > 0 ? ms / copy : 0;
        if (game == 0)
            state.counters["karn_per_bench"] = bench_ms > 0 ? ms / bench_ms : 0;
    }
    const double first = Median(fps[0]);
    state.counters["second_per_first"] = first > 0 ? Median(fps[1]) / first : 0;
    state.counters["third_per_first"] = first > 0 ? Median(fps[2]) / first : 0;
    state.counters["bench_ms"] = bench_ms;
    state.counters["draw_ms"] = Median(draw_ms);
    state.counters["present_ms"] = Median(present_ms);
    state.counters["copy_ms"] = copy;
}
BENCHMARK(BM_ProgramTimeDemo)->ArgName("size")->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
