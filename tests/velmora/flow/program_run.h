// Running the second game's program in a window on a virtual display and
// reading its screenshots: shared by the program tests of its game flow,
// screens and menus.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "support/png_image.h"
#include "support/run_program.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace velmora_run {

struct Played
{
    fixture::WindowRun run;
    std::vector<fixture::Image> shots;
};

// The program on the game data `iwad` with `options`, 320 x 200 frames
// (resolution 1) in a 640 x 400 window, a full-width view (screen size 10),
// no wipe, and `more_config` added to its configuration; screenshots in a
// folder of the run's own, and saves too unless `save_folder` names one
// that outlives the run.
inline Played Play(const std::string &iwad, const std::vector<std::string> &options,
                   const std::vector<fixture::WindowStep> &steps, const std::string &more_config = "",
                   const std::string &save_folder = "")
{
    fixture::TempDir home, shots;
    const std::string ini = home.File("v.ini");
    fixture::WriteTextFile(ini, fixture::ScreenTestConfig(1, 10) + more_config);
    const std::string saves = save_folder.empty() ? home.File("saves") : save_folder;
    std::vector<std::string> args = {"-nogui", "-nosound", "-config", ini, "-iwad", iwad,
                                     "-noautoload", "-savedir", saves, "-shotdir", shots.path()};
    args.insert(args.end(), options.begin(), options.end());
    Played played;
    played.run = fixture::RunInWindow("merid-velmora", args, steps, shots.path(),
                                      {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}});
    for (const std::string &shot : played.run.shots)
        played.shots.push_back(fixture::ReadPng(shot));
    return played;
}

// The shown colour of a palette index of the fixture's palette.
inline uint32_t Shown(int index)
{
    static const fixture::Bytes playpal = fixture::LumpData(fixture::VelmoraMainData(), "PLAYPAL");
    return fixture::ShownColour(fixture::PaletteColour(playpal, index));
}

// The frame's pixel (x, y) of 320 x 200 in a screenshot of the window (each
// pixel shown as a square block).
inline uint32_t FramePixel(const fixture::Image &shot, int x, int y)
{
    const int scale = shot.width / 320;
    return shot.At(x * scale + scale / 2, y * scale + scale / 2);
}

}  // namespace velmora_run
