/*
 * Drives the two music modules, music_sdl_module and music_fl_module, and judges them by what they
 * return, what they print and how many loud samples reach a raw audio file. The module calls run
 * inside InFreshProcess, since the modules and settings such as fsynth_gain are globals that would
 * carry over from one test to the next. A song goes from a byte buffer to RegisterSong; the handle
 * it gives is played, stopped and unregistered before the module shuts down. A null handle means
 * the song was refused.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "config/config_file.h"
#include "sound/sound.h"
#include "sound/sound.h"
#include "support/config_table_reset.h"
#include "support/config_text.h"
#include "support/disk_audio.h"
#include "support/fresh_process.h"
#include "support/music_builder.h"
#include "support/run_program.h"

using fixture::Bytes;

namespace {

// Instrument 0 at full volume, key 60 held for half a second (70 ticks at
// 140 Hz), released.
Bytes AudibleMus()
{
    // The top bit of 0x90 marks the last event before a delay, so the 70 after the note is read as
    // ticks. The top bit on the key says a velocity byte (127) follows it.
    return fixture::MusSong({0x40, 0, 0, 0x40, 3, 127, 0x90, 0x80 | 60, 127, 70, 0x00, 60, 0x60});
}

struct PlaybackCase
{
    const char *what;
    bool synthesiser;
    Bytes song;
};

}  // namespace

TEST(MixerMusic, SongsPlayAudiblyThroughTheMixerAndTheSynthesiser)
{
    const PlaybackCase cases[] = {
        {"MUS through the mixer", false, AudibleMus()},
        {"MIDI through the mixer", false, fixture::ShortMidiSong()},
        {"MUS through the synthesiser", true, AudibleMus()},
        {"MIDI through the synthesiser", true, fixture::ShortMidiSong()},
    };
    for (const PlaybackCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir;
        const std::string out = dir.File("audio.raw");
        fixture::InFreshProcess([&] {
            fixture::EnsureZone();
            fixture::UseDiskAudio(out);
            // A synthesiser case needs both modules up before the song is registered, so
            // music_sdl_module gets its own Init below. In a mixer case it is already the module
            // under test and must not be started twice.
            const MusicModule *module = c.synthesiser ? &music_fl_module : &music_sdl_module;
            testing::internal::CaptureStdout();
            ASSERT_TRUE(module->Init());
            testing::internal::GetCapturedStdout();
            if (c.synthesiser)
            {
                ASSERT_TRUE(music_sdl_module.Init());
            }
            module->SetMusicVolume(127);
            // RegisterSong takes a writable pointer and the case is const, so it gets a copy. The
            // copy lives until after UnRegisterSong.
            Bytes song = c.song;
            void *handle = module->RegisterSong(song.data(), int(song.size()));
            ASSERT_NE(handle, nullptr);
            module->PlaySong(handle, false);
            EXPECT_TRUE(module->MusicIsPlaying());
            // 900 ms outlasts the half-second note, so the whole note can reach the output file
            // before StopSong.
            SDL_Delay(900);
            module->StopSong();
            module->UnRegisterSong(handle);
            if (c.synthesiser)
                module->Shutdown();
            music_sdl_module.Shutdown();
            EXPECT_GT(fixture::LoudSamples(out), 1000u);
        });
    }
}

TEST(MixerMusic, PauseKeepsTheSongSilentUntilResumed)
{
    fixture::TempDir dir;
    const std::string out = dir.File("audio.raw");
    fixture::InFreshProcess([&] {
        fixture::EnsureZone();
        fixture::UseDiskAudio(out);
        ASSERT_TRUE(music_sdl_module.Init());
        music_sdl_module.SetMusicVolume(127);
        Bytes song = AudibleMus();
        void *handle = music_sdl_module.RegisterSong(song.data(), int(song.size()));
        ASSERT_NE(handle, nullptr);
        // The pause comes before any song plays, so it has to hold through both the volume change
        // and PlaySong. If either one lifted it, the zero count of loud samples below would fail.
        music_sdl_module.PauseMusic();
        music_sdl_module.SetMusicVolume(100);
        // The song lasts 500 ms, less than the 600 ms wait. It is started with true so that it is
        // still running at the check and can be heard after the resume.
        music_sdl_module.PlaySong(handle, true);
        SDL_Delay(600);
        // Paused: the song runs on silently.
        EXPECT_TRUE(music_sdl_module.MusicIsPlaying());
        EXPECT_EQ(fixture::LoudSamples(out), 0u);
        music_sdl_module.ResumeMusic();
        SDL_Delay(900);
        music_sdl_module.StopSong();
        EXPECT_FALSE(music_sdl_module.MusicIsPlaying());
        music_sdl_module.UnRegisterSong(handle);
        music_sdl_module.Shutdown();
        EXPECT_GT(fixture::LoudSamples(out), 1000u);
    });
}

TEST(MixerMusic, RefusedSongsGiveNone)
{
    fixture::InFreshProcess([&] {
        fixture::EnsureZone();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Not started: none, quietly.
        Bytes song = fixture::ShortMidiSong();
        EXPECT_EQ(music_sdl_module.RegisterSong(song.data(), int(song.size())), nullptr);
        ASSERT_TRUE(music_sdl_module.Init());
        ASSERT_TRUE(music_fl_module.Init());
        // Event kind 5 is not a valid MUS event and a bare MThd has no header body, so both songs
        // fail to load. The modules word the failure differently, and music_fl_module speaks of
        // MUS even for the MIDI bytes.
        const struct
        {
            const MusicModule *module;
            Bytes song;
            const char *message;
        } cases[] = {
            {&music_sdl_module, fixture::MusSong({0x50}), "Error converting MUS to MIDI.\n"},
            {&music_fl_module, Bytes{'M', 'T', 'h', 'd'}, "I_FL_RegisterSong: FluidSynth failed to load MUS.\n"},
            {&music_fl_module, fixture::MusSong({0x50}), "I_FL_RegisterSong: FluidSynth failed to load MUS.\n"},
        };
        for (const auto &c : cases)
        {
            SCOPED_TRACE(c.message);
            Bytes data = c.song;
            testing::internal::CaptureStderr();
            EXPECT_EQ(c.module->RegisterSong(data.data(), int(data.size())), nullptr);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
            // A refused song must leave the module idle, not half started.
            EXPECT_FALSE(c.module->MusicIsPlaying());
        }
        // Sixty-four bytes of 0x33 match neither the MUS nor the MIDI identifier. The rfind from
        // position 0 tests how the message begins and leaves the rest of its text open.
        Bytes junk(64, 0x33);
        testing::internal::CaptureStderr();
        EXPECT_EQ(music_sdl_module.RegisterSong(junk.data(), int(junk.size())), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Error loading music: ", 0), 0u);
        music_fl_module.Shutdown();
        music_sdl_module.Shutdown();
    });
}

TEST(MixerMusic, SynthesiserGainIsClampedAndSavedAndTheDefaultFontStored)
{
    fixture::TempDir dir;
    const std::string path = dir.File("merid-karn.ini");
    fixture::WriteTextFile(path, "fsynth_gain 12\nfsynth_sf_path \"\"\n");
    fixture::InFreshProcess([&] {
        fixture::EnsureZone();
        fixture::ResetConfigTable();
        // The settings are bound before the load so that the names in the file find their
        // variables.
        I_BindSoundSettings();
        config_collection.file_name = const_cast<char *>(path.c_str());
        M_LoadConfigFile();
        // Loading keeps the 12 as written. The cut to 10 happens in Init, which is why the gain is
        // checked on both sides of it.
        EXPECT_FLOAT_EQ(fsynth_gain, 12.0f);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(music_fl_module.Init());
        const std::string out = testing::internal::GetCapturedStdout();
        // The expected text is built from fsynth_sf_path after Init, so the printed path and the
        // stored one must agree. The check on the saved file then pins the path itself.
        EXPECT_EQ(out, std::string("I_FL_InitMusic: Using '") + fsynth_sf_path + "' (config file).\n");
        EXPECT_FLOAT_EQ(fsynth_gain, 10.0f);
        music_fl_module.Shutdown();
        // Saving after Shutdown shows that stopping the module does not bring back the old gain or
        // path.
        M_SaveConfigFile();
        const std::string saved = fixture::ReadTextFile(path);
        EXPECT_EQ(fixture::ConfigValue(saved, "fsynth_gain"), "10.000000");
        EXPECT_EQ(fixture::ConfigValue(saved, "fsynth_sf_path"), "\"/usr/share/sounds/sf2/default-GM.sf2\"");
        fixture::ResetConfigTable();
    });
}

TEST(MixerMusic, MissingSoundFontFailsTheSynthesiser)
{
    fixture::InFreshProcess([&] {
        fsynth_sf_path = "/nonexistent/font.sf2";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(music_fl_module.Init());
        const std::string err = testing::internal::GetCapturedStderr();
        // The message is searched for anywhere in the captured text, so other lines on stderr do
        // not fail the test.
        EXPECT_NE(err.find("I_FL_InitMusic: Error loading FluidSynth soundfont: '/nonexistent/font.sf2'.\n"),
                  std::string::npos)
            << err;
        // Shut down: the slots do nothing.
        Bytes song = fixture::ShortMidiSong();
        EXPECT_EQ(music_fl_module.RegisterSong(song.data(), int(song.size())), nullptr);
    });
}
