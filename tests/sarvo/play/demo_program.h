// Made demos of the third game played by the program on a fixture level:
// every frame SDL's dummy video driver saves, the demo trace's world tic by
// tic and the loud samples of the disk audio driver, for the program tests
// of weapons and items; and made demos played as timed demos for their
// traces alone.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/disk_audio.h"
#include "support/net_game.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/text_lines.h"
#include "support/sound_effects.h"
#include "support/wad_builder.h"

namespace demo_program {

using fixture::Bytes;
using fixture::TempDir;

// A demo record: forward, side, turn (short), buttons, look/fly, artifact.
struct Tic
{
    int8_t forward = 0;
    uint8_t buttons = 0;
    uint8_t artifact = 0;  // the artifact used, by its number
};

inline Bytes Demo(int player_class, const std::vector<Tic> &tics)
{
    Bytes demo = {2, 1, 1, 1, uint8_t(player_class)};
    demo.resize(19, 0);
    for (const Tic &t : tics)
        demo.insert(demo.end(), {uint8_t(t.forward), 0, 0, t.buttons, 0, t.artifact});
    demo.push_back(0x80);
    return demo;
}

inline void Add(std::vector<Tic> &tics, int count, Tic tic)
{
    tics.insert(tics.end(), size_t(count), tic);
}

inline bool FileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The value of `name=` in a trace line, or INT64_MIN.
inline int64_t Field(const std::string &line, const std::string &name)
{
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos)
        return INT64_MIN;
    return std::stoll(line.substr(at + name.size() + 2));
}

// The lines of a tic that start with `head`.
inline std::vector<std::string> Lines(const std::string &tic, const std::string &head)
{
    std::vector<std::string> out;
    for (const std::string &line : fixture::TextLines(tic))
        if (line.compare(0, head.size(), head) == 0)
            out.push_back(line);
    return out;
}

inline std::vector<std::string> OfType(const std::string &tic, int type)
{
    std::vector<std::string> out;
    for (const std::string &line : Lines(tic, "mobj "))
        if (Field(line, "type") == type)
            out.push_back(line);
    return out;
}

struct DemoRun
{
    fixture::RunResult result;
    std::vector<std::string> tics;
    std::vector<fixture::Image> frames;
    size_t loud = 0;
};

// Plays the demo on the level with the sprite pictures and flats given (see
// SarvoMainDataWith) and the sound information text given, the sound lumps
// WEAPSND and ITEMSND holding effects; every frame, the trace and the loud
// samples.
inline DemoRun Play(const fixture::SarvoLevel &level, const Bytes &demo, std::vector<fixture::Lump> sprites,
                    const std::string &sndinfo, const std::vector<fixture::Lump> &flats = {})
{
    TempDir home, cwd;
    // The data holds frames A to D of every sprite; the ettin's, the
    // bodies', the puffs' and the blood's later frames come up too.
    for (const char *other : {"ETTN", "ETTB", "PLAY", "CLER", "MAGE", "BSKL", "FHFX", "CFFX", "SPIR", "BLOD"})
        for (char frame = 'E'; frame <= 'Z'; ++frame)
            sprites.push_back({std::string(other) + frame + "0", fixture::SolidPicture(16, 16, 50)});
    fixture::WadBuilder data = fixture::SarvoMainDataWith(level, flats, sprites);
    data.Add("SNDINFO", sndinfo);
    data.Add("WEAPSND", fixture::EffectLump(2));
    data.Add("ITEMSND", fixture::EffectLump(3));
    const std::string iwad = data.WriteTo(cwd.File("sarvo.wad"));
    FILE *f = fopen(cwd.File("play.lmp").c_str(), "wb");
    fwrite(demo.data(), 1, demo.size(), f);
    fclose(f);
    // No palette flashes: the frames' colours are read exactly.
    fixture::WriteTextFile(home.File("s.ini"), fixture::ScreenTestConfig(1, 10) +
                                                   "vid_truecolor 1\nvid_uncapped_fps 0\nrewind_enable 0\n"
                                                   "a11y_pal_flash 3\n"
                                                   "snd_musicdevice 0\nsnd_sfxdevice 3\nsnd_samplerate 44100\n"
                                                   "sfx_volume 15\n");
    const std::string audio = cwd.File("audio.raw");
    const std::string trace = cwd.File("play.trace");
    DemoRun run;
    run.result = fixture::RunProgram("merid-sarvo",
                                     {"-nogui", "-iwad", iwad, "-config", home.File("s.ini"), "-noautoload",
                                      "-savedir", home.File("saves"), "-playdemo", cwd.File("play.lmp"),
                                      "-tracedemo", trace},
                                     {{"HOME", home.path()},
                                      {"KARNWADDIR", home.path()},
                                      {"KARNWADPATH", home.path()},
                                      {"SDL_VIDEODRIVER", "dummy"},
                                      {"SDL_VIDEO_DUMMY_SAVE_FRAMES", "1"},
                                      {"SDL_AUDIODRIVER", "disk"},
                                      {"SDL_DISKAUDIOFILE", audio}},
                                     cwd.path(), 60);
    if (FileExists(trace))
        run.tics = fixture::WholeTics(fixture::ReadTextFile(trace));
    for (int n = 1;; ++n)
    {
        char name[64];
        snprintf(name, sizeof(name), "/SDL_window1-%08d.bmp", n);
        if (!FileExists(cwd.path() + name))
            break;
        run.frames.push_back(fixture::ReadBmp(cwd.path() + name));
        remove((cwd.path() + name).c_str());
    }
    run.loud = fixture::LoudSamples(audio);
    return run;
}

// The demo played as fast as it runs (a timed demo, nothing drawn, no
// sound) on the level as MAP01 with the common game data; the trace's tics
// (the first is the world after the demo's first tic). The log holds the
// exit code and the program's output.
inline std::vector<std::string> TimedTrace(const fixture::SarvoLevel &level, const Bytes &demo, std::string *log)
{
    TempDir home;
    fixture::WadBuilder pwad(false);
    fixture::AddSarvoLevel(pwad, "MAP01", level);
    const std::string pwad_path = pwad.WriteTo(home.File("level.wad"));
    fixture::WriteTextFile(home.File("timed.lmp"), std::string(demo.begin(), demo.end()));
    fixture::WriteTextFile(home.File("s.ini"), "rewind_enable 0\n");
    const std::string trace = home.File("timed.trace");
    const fixture::RunResult run = fixture::RunProgram(
        "merid-sarvo",
        fixture::WithSarvoGameData({"-nogui", "-nosound", "-nomouse", "-nodraw", "-config", home.File("s.ini"),
                                    "-file", pwad_path, "-timedemo", home.File("timed"), "-tracedemo", trace}),
        {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}}, home.path());
    *log = "exit " + std::to_string(run.exit_code) + "\n" + run.out + run.err;
    if (!FileExists(trace))
        return {};
    return fixture::WholeTics(fixture::ReadTextFile(trace));
}

// A flat of one colour.
inline Bytes SolidFlat(uint8_t index)
{
    return Bytes(64 * 64, index);
}

inline uint32_t Shown(int index)
{
    static const Bytes playpal = fixture::PlayPal(1);
    return fixture::ShownColour(fixture::PaletteColour(playpal, index)) & 0xFFFFFF;
}

inline int Count(const fixture::Image &frame, int index)
{
    int n = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            n += (frame.At(x, y) & 0xFFFFFF) == Shown(index);
    return n;
}

}  // namespace demo_program
