// Running the second game's program in a window on a virtual display and
// reading its screenshots: shared by the program tests of its game flow,
// screens and menus.
#pragma once
#include <map>
#include <initializer_list>
#include <set>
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
// no wipe, no demos in the title loop, and `more_config` added to its configuration; screenshots in a
// folder of the run's own, and saves too unless `save_folder` names one
// that outlives the run. GrabScreen steps need the test run under
// MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE.
// With `audio_file` named, the sound effects play (the SDL effects device,
// no music) through SDL's disk driver into that file instead of -nosound.
inline Played Play(const std::string &iwad, const std::vector<std::string> &options,
                   const std::vector<fixture::WindowStep> &steps, const std::string &more_config = "",
                   const std::string &save_folder = "", const std::string &audio_file = "")
{
    fixture::TempDir home, shots;
    const std::string ini = home.File("v.ini");
    const std::string sound = audio_file.empty() ? ""
                                                 : "snd_sfxdevice 3\nsnd_musicdevice 0\nsnd_samplerate 44100\n"
                                                   "sfx_volume 8\n";
    // The title loop plays no demo: the fixtures have none, and a run that
    // stays on the title pages longer than they last would ask for one.
    fixture::WriteTextFile(ini, fixture::ScreenTestConfig(1, 10) + "demo_internal 0\n" + sound + more_config);
    const std::string saves = save_folder.empty() ? home.File("saves") : save_folder;
    std::vector<std::string> args = {"-nogui", "-config", ini, "-iwad", iwad,
                                     "-noautoload", "-savedir", saves, "-shotdir", shots.path()};
    if (audio_file.empty())
        args.insert(args.begin() + 1, "-nosound");
    args.insert(args.end(), options.begin(), options.end());
    std::map<std::string, std::string> env = {
        {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
    if (!audio_file.empty())
    {
        env["SDL_AUDIODRIVER"] = "disk";
        env["SDL_DISKAUDIOFILE"] = audio_file;
    }
    Played played;
    played.run = fixture::RunInWindow("merid-velmora", args, steps, shots.path(), env);
    // A screenshot, or a copy of the X screen (a GrabScreen step, for
    // screens that take every key, the screenshot key too).
    for (const std::string &shot : played.run.shots)
    {
        const bool grab = shot.size() > 4 && shot.compare(shot.size() - 4, 4, ".xwd") == 0;
        played.shots.push_back(grab ? fixture::ReadWindowGrab(shot) : fixture::ReadPng(shot));
    }
    return played;
}

// VelmoraMainData with its E1M1 replaced by `levels` (each under its map
// name), `flats` and `sprites` added at the ends of its flat and sprite
// sections and `more` lumps at its end, written into the folder as "velmora.wad": its path.
inline std::string WriteGameData(const fixture::TempDir &folder,
                                 const std::vector<std::pair<std::string, fixture::LevelData>> &levels,
                                 const std::vector<fixture::Lump> &flats = {},
                                 const std::vector<fixture::Lump> &more = {},
                                 const std::vector<fixture::Lump> &sprites = {})
{
    static const std::set<std::string> level_lumps = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                                      "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};
    fixture::WadBuilder data(true);
    const fixture::WadBuilder main_data = fixture::VelmoraMainData();
    const std::vector<fixture::Lump> &lumps = main_data.lumps();
    for (size_t i = 0; i < lumps.size(); ++i)
    {
        const fixture::Lump &lump = lumps[i];
        if (lump.name == "E1M1")
        {
            while (i + 1 < lumps.size() && level_lumps.count(lumps[i + 1].name))
                ++i;
            continue;
        }
        if (lump.name == "F_END")
            for (const fixture::Lump &flat : flats)
                data.Add(flat.name, flat.data);
        if (lump.name == "S_END")
            for (const fixture::Lump &sprite : sprites)
                data.Add(sprite.name, sprite.data);
        data.Add(lump.name, lump.data);
    }
    for (const fixture::Lump &lump : more)
        data.Add(lump.name, lump.data);
    for (const auto &level : levels)
        fixture::AddLevel(data, level.first, level.second);
    return data.WriteTo(folder.File("velmora.wad"));
}

// The same with `levels` as E1M1, E1M2, ... in order.
inline std::string WriteGameData(const fixture::TempDir &folder, const std::vector<fixture::LevelData> &levels,
                                 const std::vector<fixture::Lump> &flats = {})
{
    std::vector<std::pair<std::string, fixture::LevelData>> named;
    for (size_t i = 0; i < levels.size(); ++i)
        named.push_back({"E1M" + std::to_string(i + 1), levels[i]});
    return WriteGameData(folder, named, flats);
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

// How many times the output reports the level loaded.
inline int LoadsOf(const std::string &out, const std::string &level)
{
    const std::string line = "P_SetupLevel: " + level + ",";
    int count = 0;
    for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
        ++count;
    return count;
}

// The advance of the small font's text as the fixture's glyphs give it.
inline int SmallTextWidth(const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c >= 33 && c <= 91 ? fixture::VelmoraFontGlyphWidth(c) - 1 : 5;
    return width;
}

// The leftmost pixel of the row in the small font's untranslated colour, or -1.
inline int FirstFontPixel(const fixture::Image &shot, int y)
{
    for (int x = 0; x < 320; ++x)
        if (FramePixel(shot, x, y) == Shown(fixture::kVelmoraSmallFontColour))
            return x;
    return -1;
}

}  // namespace velmora_run
