// Running the third game's program in a window on a virtual display and
// reading its screenshots: shared by the program tests of its menus and
// game flow.
#pragma once
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace sarvo_run {

// The shown colour of a palette index of the fixture's palette.
inline uint32_t Shown(int index)
{
    static const fixture::Bytes playpal = fixture::PlayPal(1);
    return fixture::ShownColour(fixture::PaletteColour(playpal, index));
}

// The frame's pixel (x, y) of 320 x 200 in a screenshot of the window.
inline uint32_t FramePixel(const fixture::Image &shot, int x, int y)
{
    const int scale = shot.width / 320;
    return shot.At(x * scale + scale / 2, y * scale + scale / 2);
}

// Each key pressed, with 0.15 seconds after it for the program to take it.
inline std::vector<fixture::WindowStep> Keys(std::initializer_list<const char *> names)
{
    std::vector<fixture::WindowStep> steps;
    for (const char *name : names)
    {
        steps.push_back(fixture::PressKey(name));
        steps.push_back(fixture::Pause("0.15"));
    }
    return steps;
}

inline void Append(std::vector<fixture::WindowStep> &steps, const std::vector<fixture::WindowStep> &more)
{
    steps.insert(steps.end(), more.begin(), more.end());
}

struct Played
{
    fixture::WindowRun run;
    std::vector<fixture::Image> shots;
};

// The program on the fixture's main data with `options`, 320 x 200 frames
// in a 640 x 400 window, no title demos and `more_config` added to its
// configuration; screenshots and saves in folders of the run's own.
// GrabScreen steps need the test run under a screen file. `iwad` names
// other main data than the fixture's.
inline Played Play(const std::vector<std::string> &options, const std::vector<fixture::WindowStep> &steps,
                   const std::string &more_config = "", const std::string &iwad = "")
{
    fixture::TempDir home, shots;
    const std::string ini = home.File("s.ini");
    fixture::WriteTextFile(ini, fixture::ScreenTestConfig(1, 10) + "demo_internal 0\n" + more_config);
    std::vector<std::string> args = {"-nogui", "-nosound", "-config", ini, "-iwad",
                                     iwad.empty() ? fixture::SarvoTestIwadPath() : iwad,
                                     "-noautoload", "-savedir", home.File("saves"), "-shotdir", shots.path()};
    args.insert(args.end(), options.begin(), options.end());
    const std::map<std::string, std::string> env = {
        {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
    Played played;
    played.run = fixture::RunInWindow("merid-sarvo", args, steps, shots.path(), env);
    for (const std::string &shot : played.run.shots)
    {
        const bool grab = shot.size() > 4 && shot.compare(shot.size() - 4, 4, ".xwd") == 0;
        played.shots.push_back(grab ? fixture::ReadWindowGrab(shot) : fixture::ReadPng(shot));
    }
    return played;
}

}  // namespace sarvo_run
