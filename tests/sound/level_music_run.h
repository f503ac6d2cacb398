// Runs the first game's program on second-edition fixture data whose MAP01
// song is the one given: a demo of standing still enters the level and its
// end ends the run, so the song plays for a known time, and the audio goes
// to SDL's disk driver, whose file is then measured.
#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "support/disk_audio.h"
#include "support/music_builder.h"
#include "support/opl_music_fixture.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace fixture {

// A copy of the program in a folder of its own, so the music-pack folder it
// makes beside itself lands there; the folder goes when the tests end.
inline const std::string &KarnCopy()
{
    static TempDir dir;
    static const std::string copy = [] {
        std::string path = dir.File("merid-karn");
        std::filesystem::copy_file(ProgramPath("merid-karn"), path);
        return path;
    }();
    return copy;
}

struct LevelMusicRun
{
    RunResult result;
    size_t loud = 0;     // samples above the floor in the disk audio file
    size_t samples = 0;  // 16-bit samples in the file
};

// `tics` of standing still on MAP01 at skill 3 with the music device and
// volume given; the GENMIDI bank the OPL device needs is added when asked.
inline LevelMusicRun PlayLevelMusic(const Bytes &song, int device, int music_volume, int tics, bool with_genmidi)
{
    WadBuilder data = MinimalMainData();
    // Added after the built-in song rows, so the level finds this one.
    data.Add("D_RUNNIN", song);
    Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < tics; ++i)
        demo.insert(demo.end(), {0, 0, 0, 0});
    demo.push_back(0x80);
    data.Add("STILDEMO", demo);
    if (with_genmidi)
        data.Add("GENMIDI", GenmidiBank());
    TempDir cwd, home, empty, config;
    data.WriteTo(cwd.File("karn2.wad"));
    WriteTextFile(config.File("k.ini"), "snd_musicdevice " + std::to_string(device) +
                                            "\nsnd_sfxdevice 0\nsnd_samplerate 44100\nmusic_volume " +
                                            std::to_string(music_volume) + "\n");
    const std::string out = cwd.File("audio.raw");
    const std::map<std::string, std::string> env{{"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()},
                                                 {"HOME", home.path()}, {"SDL_AUDIODRIVER", "disk"},
                                                 {"SDL_DISKAUDIOFILE", out}};
    LevelMusicRun run;
    run.result = RunProgram(KarnCopy(),
                            {"-nogui", "-iwad", "karn2.wad", "-config", config.File("k.ini"), "-noautoload",
                             "-playdemo", "STILDEMO"},
                            env, cwd.path(), 60);
    run.loud = LoudSamples(out);
    run.samples = size_t(std::filesystem::exists(out) ? std::filesystem::file_size(out) / 2 : 0);
    return run;
}

}  // namespace fixture
