#include <gtest/gtest.h>

#include "support/fresh_process.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/events.h"
#include "display/neighbour_services.h"
#include "display/drawing_fixture.h"
#include "display/timer.h"
#include "karn/play/random.h"
#include "karn/flow/game_flow_fixture.h"
#include "karn/flow/finale.h"
#include "karn/flow/finale.h"
#include "karn/flow/intermission.h"
#include "karn/flow/main_loop.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/status_bar.h"
#include "karn/render/post_effects.h"
#include "karn/render/view_setup.h"
#include "config/game_variables.h"
#include "sound/sound.h"
#include "display/window.h"
#include "support/wad_builder.h"
#include "w_wad/lump_directory.h"
#include "support/recorded_calls.h"

namespace {

// The title page: every pixel's palette index follows from its position, so
// the drawn frame can be checked pixel by pixel against the page itself.
int PageIndex(int x, int y)
{
    return (x * 3 + y) & 255;
}

void AddTitleData()
{
    // Added for every test: other tests in the same process may have emptied
    // the lump directory, or added a title page of their own, since.
    std::vector<std::vector<int>> columns(320, std::vector<int>(200));
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < 200; ++y)
            columns[size_t(x)][size_t(y)] = PageIndex(x, y);
    std::vector<fixture::Lump> lumps = {{"TITLEPIC", fixture::Picture(columns)}, {"FLOOR4_8", fixture::Flat(3)}};
    lumps.push_back({"FLOOR7_2", fixture::Flat(4)});
    lumps.push_back({"BOSSBACK", fixture::SolidPicture(320, 200, 6)});
    for (const fixture::StatusBarLump &l : fixture::StatusBarLumps())
        lumps.push_back({l.name, fixture::SolidPicture(l.width, l.height, uint8_t(l.colour))});
    fixture::AddGameData(lumps);
}

// A clock that stands still until the program sleeps: every sleep moves it
// on by its milliseconds, and the frame on show then is noted, so a wipe's
// frames can be told apart by the tic at which they were on show.
struct SleepClock
{
    static uint64_t &Ms()
    {
        static uint64_t ms = 0;
        return ms;
    }
    // The frame on show at each tic the program waited through.
    static std::vector<std::vector<uint32_t>> &Frames()
    {
        static std::vector<std::vector<uint32_t>> frames;
        return frames;
    }
    static uint64_t Read() { return Ms(); }
    static uint64_t Frequency() { return 1000; }
    static void Delay(uint32_t ms)
    {
        const uint64_t tic = Ms() * 35 / 1000;
        Ms() += ms;
        if (Ms() * 35 / 1000 != tic && FrameBuffer != nullptr)
            Frames().emplace_back(FrameBuffer, FrameBuffer + ScreenArea);
    }
    static int32_t Tic() { return int32_t(Ms() * 35 / 1000); }

    SleepClock()
    {
        static const CounterSource source = {Read, Frequency, Read, Delay};
        Ms() = 0;
        Frames().clear();
        I_SetCounterSource(&source);
    }
    ~SleepClock()
    {
        I_SetCounterSource(nullptr);
        Frames().clear();
    }
};

// Tics until every melt column of the seed's pattern is past the last of the
// 200 rows, at 8 x speed rows a tic once a column is below row 15.
int32_t MeltTics(uint32_t seed, int32_t columns, int32_t speed)
{
    std::vector<int32_t> y(static_cast<size_t>(columns));
    seed = seed * 214013u + 2531011u;
    y[0] = -int32_t((seed >> 17) & 15);
    for (int32_t i = 1; i < columns; ++i)
    {
        seed = seed * 214013u + 2531011u;
        int32_t v = y[size_t(i) - 1] + int32_t((seed >> 17) % 3) - 1;
        y[size_t(i)] = v > 0 ? 0 : v == -16 ? -15 : v;
    }
    int32_t tics = 0;
    for (;;)
    {
        bool over = true;
        for (int32_t v : y)
            over = over && v >= 200;
        if (over)
            return tics;
        for (int32_t &v : y)
            v = v < 0 ? v + 1 : v >= 200 ? 200 : v <= 15 ? (2 * v < 199 ? 2 * v + 1 : 200) : std::min(v + 8 * speed, 200);
        ++tics;
    }
}

class MainLoopTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        AddTitleData();
        fixture::ResetGameFlow();
        ST_Init();
        system_variables.vid_resolution = 1;
        system_variables.vid_screenwipe = 0;
        system_variables.vid_uncapped_fps = 0;
        single_tic_mode = 1;  // the frame's network pump does nothing
        view_size_changed = 0;
        frame_callback = nullptr;
        CleanScreenshot = 0;
        // A finale test earlier in the run may leave the cast call on.
        finale.stage = 0;
    }
    void TearDown() override
    {
        single_tic_mode = 0;
        fixture::ResetGameFlow();
    }
};

TEST_F(MainLoopTest, TitlePageIsDrawnFullScreen)
{
    fixture::Screen screen(1);
    game_state = gs_title;
    wipe_game_state = gs_title;
    strcpy(title_page_name, "TITLEPIC");
    D_DrawFrame();
    int wrong = 0;
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < 200; ++y)
            wrong += screen.At(x, y) != palette_colors[PageIndex(x, y)];
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(drawn_game_state, gs_title);
}

// The screen effects run over the finished frame, before it is shown, and
// ask for the whole status bar next frame: the title page with the RGB drift
// takes its red from one column to the left and its blue from one to the
// right.
TEST_F(MainLoopTest, ScreenEffectsRunOverTheFinishedFrame)
{
    fixture::Screen screen(1);
    I_CreateFrameSurface();
    CopySource = FrameBuffer;
    R_ResetPostEffects();
    game_state = gs_title;
    wipe_game_state = gs_title;
    strcpy(title_page_name, "TITLEPIC");
    system_variables.post_rgbdrift = 1;
    st_full_redraw = 0;
    D_DrawFrame();
    system_variables.post_rgbdrift = 0;
    int wrong = 0;
    for (int x = 1; x < 319; ++x)
        for (int y = 0; y < 200; ++y)
        {
            const uint32_t want = 0xFF000000u | (palette_colors[PageIndex(x - 1, y)] & 0xFF0000) |
                                  (palette_colors[PageIndex(x, y)] & 0xFF00) |
                                  (palette_colors[PageIndex(x + 1, y)] & 0xFF);
            wrong += FrameBuffer[size_t(x) * 200 + size_t(y)] != want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(screen_effects_on, 1);
    EXPECT_EQ(st_full_redraw, 1);
    R_ResetPostEffects();
    SDL_FreeSurface(FrameSurface);
    FrameSurface = nullptr;
}

TEST_F(MainLoopTest, MissingPageIsSkippedWithOneWarning)
{
    fixture::Screen screen(1);
    game_state = gs_title;
    wipe_game_state = gs_title;
    strcpy(title_page_name, "CREDIT");
    testing::internal::CaptureStderr();
    D_DrawFrame();
    D_DrawFrame();
    std::string err = testing::internal::GetCapturedStderr();
    // The warning is given once for the run of the program: a repeated test
    // finds it given already.
    static bool warned_before = false;
    EXPECT_EQ(err, warned_before ? "" : "Warning: picture CREDIT not found; it is not shown.\n");
    warned_before = true;
    EXPECT_EQ(screen.At(5, 5), 0xFF102030u);
}

TEST_F(MainLoopTest, ScreenOfEachState)
{
    // In a fresh process: the level view is drawn from whatever level the
    // process holds, and an earlier test's level is not this test's.
    fixture::InFreshProcess([] {
        struct Case
        {
            int32_t state;
            int32_t tic;
            int32_t wipe_setting;
            int32_t previous;
            const char *calls;
            bool status_bar;  // the classic bar's background (colour 10) fills the bottom rows
        } cases[] = {
            {gs_level, 0, 0, gs_level, "", false},
            {gs_level, 5, 0, gs_level, "", true},
            {gs_level, 5, 0, gs_title, "", true},
            {gs_level, 5, 1, gs_title, "", true},
            // The intermission and finale draw through their own modules.
            {gs_intermission, 5, 1, gs_intermission, "", false},
            {gs_finale, 5, 0, gs_level, "", false},
        };
        // The intermission draws the game's own record, not one an earlier test
        // left behind; the finale draws its cast call, whatever stage was left.
        intermission_info.next = 1;
        WI_BeginIntermission(&intermission_info);
        finale.stage = 2;
        finale.cast_number = 0;
        finale.cast_state = 0;
        // The wipe waits for tics on a clock that moves only while it sleeps.
        SleepClock clock;
        for (const auto &c : cases)
        {
            fixture::Screen screen(1);
            ClearRecordedCalls();
            game_state = c.state;
            gametic = c.tic;
            system_variables.vid_screenwipe = c.wipe_setting;
            wipe_game_state = drawn_game_state = c.previous;
            // Each case's screen is new, as after a level start.
            ST_RequestFullRedraw();
            D_DrawFrame();
            EXPECT_STREQ(recorded_calls, c.calls) << c.state << " " << c.tic << " " << c.previous;
            EXPECT_EQ(screen.At(0, 199) == palette_colors[10], c.status_bar) << c.state << " " << c.tic << " ";
            EXPECT_EQ(wipe_game_state, c.state);
        }
        WI_ReleasePictures();
    });
}

/* ---------------------------------------------------------------------------
 * The sound step: inactive-window muting and the once-per-tic update
 * ------------------------------------------------------------------------- */

// The music volumes handed to the music module, one line each.
std::string &MusicVolumes()
{
    static std::string log;
    return log;
}

const MusicModule &VolumeRecordingMusic()
{
    static const MusicModule module = [] {
        MusicModule m = fixture::RecordingMusicModule();
        m.SetMusicVolume = [](int volume) { MusicVolumes() += "music volume " + std::to_string(volume) + "\n"; };
        return m;
    }();
    return module;
}

class MainLoopSound : public testing::Test
{
  protected:
    void SetUp() override
    {
        fixture::ResetGameFlow();
        music_module = &VolumeRecordingMusic();
        MusicVolumes().clear();
        sfx_volume = 10;
        music_volume = 6;
        sfx_effects_volume = 64;
        system_variables.snd_channels = 8;
        WindowFocused = 1;
        FocusChanged = 0;
        gametic = 5;
        last_sound_tic = 4;
    }
    void TearDown() override
    {
        system_variables.snd_mute_inactive = 0;
        WindowFocused = 1;
        FocusChanged = 0;
        sfx_volume = music_volume = 8;
        fixture::ResetGameFlow();
        fixture::StopRecordingSound();
    }
};

TEST_F(MainLoopSound, InactiveWindowMutesOncePerTic)
{
    struct Case
    {
        const char *what;
        int32_t mute, focused, changed, last_tic;
        bool channel_kept;
        int32_t effects;
        const char *music;
        int32_t changed_after, last_tic_after;
    };
    const Case cases[] = {
        {"focus lost", 1, 0, 1, 4, false, 0, "music volume 0\n", 0, 5},
        {"focus regained", 1, 1, 1, 4, true, 80, "music volume 48\n", 0, 5},
        {"muting off", 0, 0, 1, 4, true, 64, "", 1, 5},
        {"no focus event", 1, 0, 0, 4, true, 64, "", 0, 5},
        // The change waits for the next tic, like the channel update.
        {"no new tic", 1, 0, 1, 5, true, 64, "", 1, 5},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        S_StopAllChannels();
        sfx_effects_volume = 64;
        S_StartObjectSound(nullptr, 1);
        ASSERT_EQ(sound_channels[0].sound, &sound_table[1]);
        MusicVolumes().clear();
        system_variables.snd_mute_inactive = c.mute;
        WindowFocused = c.focused;
        FocusChanged = c.changed;
        last_sound_tic = c.last_tic;
        D_UpdateSound();
        EXPECT_EQ(sound_channels[0].sound != nullptr, c.channel_kept);
        EXPECT_EQ(sfx_effects_volume, c.effects);
        EXPECT_EQ(MusicVolumes(), c.music);
        EXPECT_EQ(FocusChanged, c.changed_after);
        EXPECT_EQ(last_sound_tic, c.last_tic_after);
    }
}

// While the window is away nothing is heard; back in front, both volumes
// return and the next sound plays.
TEST_F(MainLoopSound, MutedWhileAwayAndRestoredOnReturn)
{
    system_variables.snd_mute_inactive = 1;
    S_StartObjectSound(nullptr, 1);
    WindowFocused = 0;
    FocusChanged = 1;
    D_UpdateSound();
    ClearRecordedCalls();
    S_StartObjectSound(nullptr, 2);
    EXPECT_STREQ(recorded_calls, "") << "nothing starts while muted";
    EXPECT_EQ(sound_channels[0].sound, nullptr);

    WindowFocused = 1;
    FocusChanged = 1;
    gametic = 6;
    D_UpdateSound();
    EXPECT_EQ(sfx_effects_volume, 80);
    EXPECT_EQ(MusicVolumes(), "music volume 0\nmusic volume 48\n");
    S_StartObjectSound(nullptr, 2);
    EXPECT_STREQ(recorded_calls, "sound 2\n");
}

TEST(MainLoopSoundFatal, RestoredEffectsVolumeAbove127)
{
    fixture::UseFreshProcesses();
    EXPECT_EXIT(
        {
            fixture::ResetGameFlow();
            system_variables.snd_mute_inactive = 1;
            sfx_volume = 16;
            WindowFocused = 1;
            FocusChanged = 1;
            gametic = 1;
            last_sound_tic = 0;
            D_UpdateSound();
        },
        testing::ExitedWithCode(255), "Attempt to set sfx volume at 128");
}

// A change of game state melts the old frame into the new one over one frame
// a tic, as many tics as the melt pattern needs, without running a tic; the
// fast melt needs fewer; the cross-fade and the dissolve take 32 steps, 31
// tics apart, the cross-fade at tic pace even with uncapped frames; with the
// wipe off the new screen is shown at once.
TEST_F(MainLoopTest, StateChangeRunsTheChosenWipeToItsEnd)
{
    struct Case
    {
        int32_t setting, uncapped;
        int32_t tics;  // -1: the melt pattern's count
    } cases[] = {
        {1, 0, -1}, {2, 0, -1}, {3, 0, 31}, {3, 1, 31}, {4, 0, 31}, {0, 0, 0},
    };
    const uint32_t old_colour = 0xFF102030u;
    for (const Case &c : cases)
    {
        SleepClock clock;
        fixture::Screen screen(1, 0, old_colour);
        // The cast call's background (colour 6) is the new screen.
        game_state = gs_finale;
        finale.stage = 2;
        finale.cast_number = 0;
        finale.cast_state = 0;
        wipe_game_state = drawn_game_state = gs_title;
        system_variables.vid_screenwipe = c.setting;
        system_variables.vid_uncapped_fps = c.uncapped;
        effect_seed = 77;
        const int32_t tic = gametic;
        D_DrawFrame();
        const int32_t expected = c.tics >= 0 ? c.tics : MeltTics(77, 160, c.setting);
        EXPECT_EQ(SleepClock::Tic(), expected) << c.setting;
        EXPECT_EQ(int32_t(SleepClock::Frames().size()), expected) << c.setting;
        EXPECT_EQ(gametic, tic);
        EXPECT_EQ(wipe_running, 0);
        EXPECT_EQ(wipe_game_state, gs_finale);
        const std::vector<std::vector<uint32_t>> &frames = SleepClock::Frames();
        if (c.setting == 3)
        {
            // Every pixel is a blend of both pictures, a different one each
            // step; the last step leaves a thirty-second of the old picture,
            // and the next frame draws the new one whole.
            ASSERT_FALSE(frames.empty());
            EXPECT_NE(frames.front(), frames.back());
        }
        else
        {
            // Frame by frame the old picture gives way and never comes back.
            size_t previous = size_t(ScreenArea);
            for (const std::vector<uint32_t> &frame : frames)
            {
                const size_t old_left = size_t(std::count(frame.begin(), frame.end(), old_colour));
                EXPECT_LE(old_left, previous) << c.setting;
                previous = old_left;
            }
            if (!frames.empty())
            {
                EXPECT_GT(std::count(frames.front().begin(), frames.front().end(), old_colour), ScreenArea / 2)
                    << c.setting;
            }
            EXPECT_EQ(screen.At(0, 0), palette_colors[6]) << c.setting;
            EXPECT_EQ(screen.At(319, 199), palette_colors[6]) << c.setting;
            EXPECT_EQ(std::count(screen.pixels.begin(), screen.pixels.end(), old_colour), 0) << c.setting;
        }
        system_variables.vid_uncapped_fps = 0;
    }
    // The melt of this pattern takes several tics.
    EXPECT_GT(MeltTics(77, 160, 1), 20);
    EXPECT_LT(MeltTics(77, 160, 2), MeltTics(77, 160, 1));
    finale.stage = 0;
}

}  // namespace
