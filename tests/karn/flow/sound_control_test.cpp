/*
 * Checks how sound control picks channels, works out volume, separation and pitch, chooses a
 * level's song and starts, pauses and swaps songs. Fake sound and music modules stand behind the
 * real code and write the calls they get as text into one shared log, so most tests compare that
 * text, where order and handle numbers matter. The fixture empties the channels and resets the
 * global settings before each of its tests, because sound control keeps its state in globals.
 * Calls that end the program and tests that load an archive run in a child process, whose changes
 * to globals do not come back; only its text, exit code and error output do.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/system_variables.h"
#include "game_data/game_data_search.h"
#include "config/game_variables.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_main.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/main_loop.h"
#include "karn/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/play/player.h"
#include "karn/play/random.h"
#include "sound/sound.h"
#include "display/game_hooks.h"
#include "core/fixed_math.h"
#include "karn/flow/game_responder.h"
#include "karn/flow/new_game.h"
#include "core/string_helpers.h"
#include "support/child_process.h"
#include "support/lump_directory_reset.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "core/zone.h"

namespace {

// One map unit in fixed point; positions and distances in the tables are given in whole units and
// scaled by this.
constexpr fixed_t kUnit = FRACUNIT;

// What the fake modules were asked, one line a call.
std::string &Log()
{
    // A local static is built on first use, so the captureless lambdas of the fake modules can
    // reach it without capturing anything and without depending on initialisation order.
    static std::string log;
    return log;
}
// Adds one line to the log. All four numbers are passed on whatever the format uses, since
// printf-style formatting ignores surplus arguments.
void Note(const char *format, int a = 0, int b = 0, int c = 0, int d = 0)
{
    char line[96];
    M_snprintf(line, sizeof(line), format, a, b, c, d);
    Log() += line;
    Log() += "\n";
}

// Counts up with each start, so "stop 3" in a log names the third sound started since SetUp.
// Starting at 1 keeps these handles apart from the 0 a channel holds when there is no module.
int next_handle = 1;
// The fake's answer for every handle at once; setting it to false makes all sounds count as ended
// at the next S_UpdateSounds.
bool sounds_playing = true;

// Filled by position, so the entries must stay in the order of SoundModule's members. Starts,
// stops and parameter changes are logged, the other calls leave no trace.
const SoundModule kFakeSound = {
    nullptr,
    0,
    [](int32_t) { return true; },
    [] {},
    [](SfxInfo *) { return 7; },
    [] {},
    [](int handle, int vol, int sep) { Note("params %d %d %d", handle, vol, sep); },
    [](SfxInfo *sfx, int channel, int vol, int sep, int pitch) {
        // The pointer difference gives the row in sound_table. Pitch stays out of the log because
        // it is partly random; the pitch test reads it from sound_channels instead.
        Note("start %d ch%d %d %d", int(sfx - sound_table), channel, vol, sep);
        (void)pitch;
        return next_handle++;
    },
    [](int handle) { Note("stop %d", handle); },
    [](int) { return sounds_playing; },
    nullptr,
};

// Only its address is used: a non-null song handle for the register call to return.
int fake_song_token;
// Also filled by position. The song handle is not logged, so a log shows which song plays only
// through the register line.
const MusicModule kFakeMusic = {
    nullptr,
    0,
    [] { return true; },
    [] {},
    [](int volume) { Note("volume %d", volume); },
    [] { Note("pause"); },
    [] { Note("resume"); },
    [](const void *data, int len) -> void * {
        // Byte 4 is the tag that Song() puts behind the four-byte signature, so the line tells
        // which lump was handed over, not just its length.
        Note("register %d %d", len, static_cast<const uint8_t *>(data)[4]);
        return &fake_song_token;
    },
    [](void *) { Note("unregister"); },
    [](void *, bool looping) { Note("play %d", looping); },
    [] { Note("stop song"); },
    [] { return true; },
    nullptr,
};

// Builds a zeroed object at whole map units. Angle 0 faces along +x, so for a listener at the
// origin At(100, 0) is ahead, At(0, 100) left and At(0, -100) right.
MapObject At(int x_units, int y_units, int z_units = 0, uint32_t angle = 0)
{
    MapObject mo{};
    mo.x = x_units * kUnit;
    mo.y = y_units * kUnit;
    mo.z = z_units * kUnit;
    mo.angle = angle;
    return mo;
}

class SoundControl : public testing::Test
{
  protected:
    // Two separate objects because the player has two origins of its own: the body and the one
    // weapon sounds start from. SetUp hooks both into players[display_player].
    MapObject listener = At(0, 0);
    MapObject weapon = At(0, 0);

    void SetUp() override
    {
        // The channels are emptied while no module is set, so no stop call for a sound of an
        // earlier test reaches the fake.
        sound_module = nullptr;
        S_StopAllChannels();
        sound_module = &kFakeSound;
        Log().clear();
        next_handle = 1;
        sounds_playing = true;
        system_variables.snd_channels = 8;
        system_variables.snd_monosfx = 0;
        system_variables.gp_flip_levels = 0;
        system_variables.aud_z_axis_sfx = 0;
        // Has to follow changes to the mono and flip settings; the table test calls it again for
        // each row for the same reason.
        S_UpdateStereoSwing();
        // The full volume that the expected numbers are worked out from: for example 60 at 700
        // units, half way through the fade.
        sfx_effects_volume = 120;
        game_mode = mode_retail;
        game_episode = 1;
        game_map = 1;
        spectating = 0;
        no_drawing = 0;
        DemoWarpTarget = 0;
        players[display_player].mo = &listener;
        players[display_player].sound_origin = reinterpret_cast<SoundOrigin *>(&weapon);
    }
    // Frees the channels and clears the player's pointers, since both may point at objects that
    // live only as long as the test or its fixture.
    void TearDown() override
    {
        sound_module = nullptr;
        S_StopAllChannels();
        players[display_player].mo = nullptr;
        players[display_player].sound_origin = nullptr;
        system_variables.snd_channels = 8;
        game_mode = mode_shareware;
    }
};

// One row of settings and a source position with the result expected from S_AdjustSoundParams. A
// separation of 0 means that it is not compared, as in the diagonal rows, which are about
// distance.
struct AdjustCase
{
    const char *what;
    int mode, episode, map;
    int monosfx, flip, z_axis;
    MapObject source;
    bool audible;
    int volume, separation;  // checked only when audible
};

// Up to 200 units the volume is full, then it falls in a straight line to nothing at 1200: (1200 -
// distance) * 120 / 1000, rounded down, so 1190 units give 1. On map 8 of episodes 1 and 3 the
// fade ends at 15 instead of 0 and goes on at 15 beyond 1200 units. A source dead ahead gives
// separation 129, while 128 shows that no direction was used.
TEST_F(SoundControl, AdjustSoundParamsTable)
{
    // 32767 units, close to the largest coordinate a fixed_t holds.
    const fixed_t far = 0x7FFF0000;
    const AdjustCase cases[] = {
        {"left", mode_retail, 1, 1, 0, 0, 0, At(0, 100), true, 120, 33},
        {"right", mode_retail, 1, 1, 0, 0, 0, At(0, -100), true, 120, 224},
        {"ahead", mode_retail, 1, 1, 0, 0, 0, At(100, 0), true, 120, 129},
        {"left flipped", mode_retail, 1, 1, 0, 1, 0, At(0, 100), true, 120, 224},
        {"right flipped", mode_retail, 1, 1, 0, 1, 0, At(0, -100), true, 120, 33},
        {"left mono", mode_retail, 1, 1, 1, 0, 0, At(0, 100), true, 120, 128},
        {"right mono", mode_retail, 1, 1, 1, 1, 0, At(0, -100), true, 120, 128},
        {"199 units", mode_retail, 1, 1, 0, 0, 0, At(199, 0), true, 120, 129},
        {"200 units", mode_retail, 1, 1, 0, 0, 0, At(200, 0), true, 120, 129},
        {"700 units", mode_retail, 1, 1, 0, 0, 0, At(700, 0), true, 60, 129},
        {"1199 units", mode_retail, 1, 1, 0, 0, 0, At(1199, 0), false, 0, 0},  // 1 x 120 / 1000 = 0
        {"1190 units", mode_retail, 1, 1, 0, 0, 0, At(1190, 0), true, 1, 129},
        {"1200 units", mode_retail, 1, 1, 0, 0, 0, At(1200, 0), false, 0, 0},
        {"1201 units", mode_retail, 1, 1, 0, 0, 0, At(1201, 0), false, 0, 0},
        // adx + ady - min / 2: 300 + 400 - 150 = 550 units.
        {"diagonal", mode_retail, 1, 1, 0, 0, 0, At(-300, 400), true, 650 * 120 / 1000, 0},
        // max + min / 2: 400 + 150, then with no height 550 again.
        {"diagonal z", mode_retail, 1, 1, 0, 0, 1, At(-300, 400), true, 78, 0},
        {"height ignored", mode_retail, 1, 1, 0, 0, 0, At(0, 0, 700), true, 120, 129},
        {"height counted", mode_retail, 1, 1, 0, 0, 1, At(0, 0, 700), true, 60, 129},
        {"boss map far", mode_retail, 1, 8, 0, 0, 0, At(5000, 0), true, 15, 129},
        {"boss map 700", mode_retail, 3, 8, 0, 0, 0, At(700, 0), true, 500 * 105 / 1000 + 15, 129},
        {"episode 4 map 8", mode_retail, 4, 8, 0, 0, 0, At(1201, 0), false, 0, 0},
        {"commercial map 8", mode_commercial, 1, 8, 0, 0, 0, At(1201, 0), false, 0, 0},
        // 32-bit differences would wrap to two units.
        {"wide apart", mode_retail, 1, 1, 0, 0, 0, MapObject{}, false, 0, 0},
    };
    for (const AdjustCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        game_mode = c.mode;
        game_episode = c.episode;
        game_map = c.map;
        system_variables.snd_monosfx = c.monosfx;
        system_variables.gp_flip_levels = c.flip;
        system_variables.aud_z_axis_sfx = c.z_axis;
        S_UpdateStereoSwing();
        // Copies, so the "wide apart" row can move both ends without changing the table or the
        // fixture's listener.
        MapObject source = c.source;
        MapObject from = listener;
        if (std::string(c.what) == "wide apart")
        {
            // The one row that also moves the listener. The ends lie 65532 units apart, a distance
            // that does not fit in a 32-bit fixed_t, and the source must still count as out of
            // range.
            from.x = -far;
            source.x = far - 2 * kUnit;
        }
        // No row expects -5, so an output that was never written shows up as a wrong value.
        int volume = -5, separation = -5;
        EXPECT_EQ(S_AdjustSoundParams(&from, &source, &volume, &separation), c.audible);
        if (c.audible)
        {
            EXPECT_EQ(volume, c.volume);
            if (c.separation != 0)
            {
                EXPECT_EQ(separation, c.separation);
            }
        }
    }
}

// With only two channels, each further sound must replace one or be dropped. The log shows which,
// because a stop line names the handle of the sound that gave way.
TEST_F(SoundControl, ChannelsOriginsAndPriorities)
{
    MapObject imp = At(10, 0), other = At(20, 0), third = At(30, 0);
    system_variables.snd_channels = 2;

    // Without origin: the second stops the first.
    S_StartObjectSound(nullptr, 1);
    // A null origin matches another null origin, so sounds without origin share one channel.
    S_StartObjectSound(nullptr, 2);
    // The same origin replaces its sound; another origin takes a free channel.
    S_StartObjectSound(&imp, 36);
    S_StartObjectSound(&imp, 39);
    // Handles run 1, 2, 3, 4 for sounds 1, 2, 36 and 39. "stop 1" thus ends sound 1 and "stop 3"
    // ends sound 36, each before its successor starts on the same channel.
    EXPECT_EQ(Log(), "start 1 ch0 120 128\nstop 1\nstart 2 ch0 120 128\nstart 36 ch1 120 129\nstop 3\n"
                     "start 39 ch1 120 129\n");
    Log().clear();

    // No channel free: the first whose priority number is not below the new
    // sound's is taken (35 has 32, the shotgun 64, 39 has 98).
    MapObject fourth = At(40, 0);
    S_StartObjectSound(&other, 35);  // 64 >= 32: channel 0
    S_StartObjectSound(&third, 35);  // 32 >= 32: channel 0 again
    S_StartObjectSound(&fourth, 2);  // 32 < 64, 98 >= 64: channel 1
    // Channel 0 held handle 2, then handle 5 from the first start here; channel 1 still held
    // handle 4. The stops therefore come as 2, 5, 4.
    EXPECT_EQ(Log(), "stop 2\nstart 35 ch0 120 129\nstop 5\nstart 35 ch0 120 129\nstop 4\nstart 2 ch1 120 129\n");
    Log().clear();
    MapObject fifth = At(50, 0);
    S_StartObjectSound(&fifth, 36);  // 32 and 64 are both below 98: dropped
    EXPECT_EQ(Log(), "");
    // The dropped sound must leave both channels with their owners, not merely stay silent.
    EXPECT_EQ(sound_channels[0].origin, &third);
    EXPECT_EQ(sound_channels[1].origin, &fourth);

    // The listener's own sounds and weapon sounds stay centred.
    S_StopAllChannels();
    Log().clear();
    // Moves the listener but not the weapon. By position the weapon's sound would be 750 units
    // away and play at 450 * 120 / 1000 = 54, off centre; 120 and 128 in the log prove that the
    // position is not used for it.
    listener = At(500, 500);
    S_StartObjectSound(&listener, 34);
    S_StartObjectSound(&weapon, 1);
    EXPECT_EQ(Log(), "start 34 ch0 120 128\nstart 1 ch1 120 128\n");
}

TEST_F(SoundControl, LinksVolumesAndUsefulness)
{
    SfxInfo &chgun = sound_table[86];
    ASSERT_EQ(chgun.link, &sound_table[1]);
    // sound_table is shared by all tests in the process, so the row's volume is put back
    // afterwards.
    const int saved_volume = chgun.volume;
    chgun.volume = -100;
    S_StartObjectSound(nullptr, 86);
    chgun.volume = -120;  // 120 - 120 < 1: not played
    S_StartObjectSound(nullptr, 86);
    chgun.volume = 50;  // never above the effects volume
    S_StartObjectSound(nullptr, 86);
    chgun.volume = saved_volume;
    // The dropped middle call leaves no line at all: it does not even stop the sound before it,
    // which ends only when the third call takes its channel.
    EXPECT_EQ(Log(), "start 86 ch0 20 128\nstop 1\nstart 86 ch0 120 128\n");

    // Effects volume 0, frames not drawn, demo warp: nothing starts.
    Log().clear();
    // Each of the three conditions is switched on alone and off again before the next, so one
    // cannot hide that another has stopped working.
    sfx_effects_volume = 0;
    S_StartObjectSound(nullptr, 1);
    sfx_effects_volume = 120;
    no_drawing = 1;
    S_StartObjectSound(nullptr, 1);
    no_drawing = 0;
    DemoWarpTarget = 3;
    S_StartObjectSound(nullptr, 1);
    DemoWarpTarget = 0;
    EXPECT_EQ(Log(), "");
}

// Pitch variation has a random index of its own. If starting a sound moved the play index, the
// same input would lead to a different game depending on what was heard.
TEST_F(SoundControl, PitchDrawsOnlyFromTheSoundIndex)
{
    const int play = play_random_index, cosmetic = cosmetic_random_index;
    MapObject imp = At(50, 0);
    for (int i = 0; i < 1000; ++i)
        S_StartObjectSound(i % 2 ? &imp : nullptr, 1 + i % 108);
    EXPECT_EQ(play_random_index, play);
    EXPECT_EQ(cosmetic_random_index, cosmetic);

    // 10..13 vary by 8 - (r & 15), 32 and 87 not at all, others 16 - (r & 31).
    struct PitchCase
    {
        // A mask of 0 marks a sound that draws no number. Sound 10 can reach 127 + 8 - 15 = 120 up
        // to 135, sound 1 can reach 112 up to 143, and the linked row 86 starts from 150 instead
        // of 127.
        int sound, base, mask, offset;
    } cases[] = {{10, 127, 15, 8}, {13, 127, 15, 8}, {32, 127, 0, 0}, {87, 127, 0, 0}, {1, 127, 31, 16}, {86, 150, 31, 16}};
    for (const PitchCase &c : cases)
    {
        SCOPED_TRACE(c.sound);
        const int before = sound_random_index;
        // The index moves on before the table is read and wraps after 255, so the number to expect
        // is the one behind the current index.
        const int r = random_table[(before + 1) & 255];
        S_StartObjectSound(nullptr, c.sound);
        EXPECT_EQ(sound_random_index, c.mask != 0 ? (before + 1) & 255 : before);
        const int expected = c.mask != 0 ? c.base + c.offset - (r & c.mask) : c.base;
        bool found = false;
        // Looks the sound up by its row, so the check does not depend on which channel it was
        // given.
        for (int i = 0; i < S_ChannelCount(); ++i)
            if (sound_channels[i].sound == &sound_table[c.sound])
            {
                EXPECT_EQ(sound_channels[i].pitch, expected);
                found = true;
            }
        EXPECT_TRUE(found);
    }
}

// The three sounds get handles 1, 2 and 3 on channels 0, 1 and 2. An update sends new parameters
// for one still in range, stops one that has moved out of range and leaves the one without origin
// alone.
TEST_F(SoundControl, UpdateMovesStopsAndReleases)
{
    MapObject imp = At(0, 100), gone = At(300, 0);
    S_StartObjectSound(&imp, 36);
    S_StartObjectSound(&gone, 37);
    S_StartObjectSound(nullptr, 1);
    Log().clear();
    gone.x = 1500 * kUnit;  // moved out of range
    S_UpdateSounds(&listener);
    // Handle 1 is 100 units to the left, hence 33. No line for handle 3: without an origin there
    // is no position to follow.
    EXPECT_EQ(Log(), "params 1 120 33\nstop 2\n");
    EXPECT_EQ(sound_channels[1].sound, nullptr);
    EXPECT_EQ(sound_table[37].usefulness, 0);

    Log().clear();
    // The channels are not freed when a sound ends by itself but at the next update, which asks
    // the module about each handle.
    sounds_playing = false;  // every sound ended
    S_UpdateSounds(&listener);
    for (int i = 0; i < S_ChannelCount(); ++i)
        EXPECT_EQ(sound_channels[i].sound, nullptr);
}

// The count is held to 1..16 whatever the setting says, so it can bound loops over sound_channels.
TEST_F(SoundControl, ChannelCountHeldInRange)
{
    const int cases[][2] = {{-3, 1}, {0, 1}, {1, 1}, {8, 8}, {16, 16}, {17, 16}, {1000, 16}};
    for (const auto &c : cases)
    {
        system_variables.snd_channels = c[0];
        EXPECT_EQ(S_ChannelCount(), c[1]) << c[0];
    }
}

// Without a module the channel is still filled, with handle 0, and the next update frees it.
TEST_F(SoundControl, NoModuleStillTakesChannels)
{
    sound_module = nullptr;
    S_StartObjectSound(nullptr, 1);
    EXPECT_EQ(sound_channels[0].sound, &sound_table[1]);
    EXPECT_EQ(sound_channels[0].handle, 0);
    S_UpdateSounds(&listener);
    EXPECT_EQ(sound_channels[0].sound, nullptr);
}

// The switch buttons ask whether a click still plays for their origin: only
// a channel in use that holds that very row for that very origin counts.
TEST_F(SoundControl, PlayingFromScansTheChannelsInUse)
{
    MapObject button = At(10, 0), other = At(20, 0);
    S_StartObjectSound(nullptr, 1);
    S_StartObjectSound(&button, 23);
    // The sound without origin has taken channel 0. The check further down relies on the button
    // being on channel 1, so the test ends here if it is not.
    ASSERT_EQ(sound_channels[1].origin, &button);
    struct Case
    {
        const char *what;
        const void *origin;
        int32_t sound;
        int32_t playing;
    };
    // Rows 0, 700 and -1 must simply give 0, whereas S_StartObjectSound ends the program for the
    // numbers 0 and 700.
    const Case cases[] = {
        {"the button's click", &button, 23, 1},
        {"another origin", &other, 23, 0},
        {"another sound of the button", &button, 24, 0},
        {"the sound without origin", nullptr, 1, 1},
        {"no origin, the button's sound", nullptr, 23, 0},
        {"row 0", &button, 0, 0},
        {"past the table", &button, 700, 0},
        {"a negative number", &button, -1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(S_SoundPlayingFrom(c.origin, c.sound), c.playing) << c.what;

    // A channel past snd_channels is not in use.
    system_variables.snd_channels = 1;
    EXPECT_EQ(S_SoundPlayingFrom(&button, 23), 0);
    // Channel 1 has to be in use again, or the last check would give 0 without the sound having
    // ended.
    system_variables.snd_channels = 8;

    // Once the click has ended and the update freed its channel, it is over.
    sounds_playing = false;
    S_UpdateSounds(&listener);
    EXPECT_EQ(S_SoundPlayingFrom(&button, 23), 0);
}

// The secret's sound is chosen by what the sound module finds: a lump number
// of 0 is a lump, -1 is none; without a module nothing is found.
TEST_F(SoundControl, LumpFoundAsksTheModule)
{
    // Static because the module's function is a plain function pointer, whose lambda cannot
    // capture a local.
    static std::vector<int> asked;
    // A copy of the fake with one function replaced: row 114 has no lump, row 93 has lump 0 and
    // other rows have some positive number.
    static const SoundModule finder = [] {
        SoundModule m = kFakeSound;
        m.GetSfxLumpNum = [](SfxInfo *sfx) {
            const int row = int(sfx - sound_table);
            asked.push_back(row);
            return row == 114 ? -1 : row == 93 ? 0 : 40 + row;
        };
        return m;
    }();
    struct Case
    {
        const SoundModule *module;
        int32_t sound;
        int32_t found;
        bool asks;
    };
    // Rows outside the table, and row 0, are turned down before the module is asked; asks records
    // that, since a found value of 0 alone would not tell it from a missing lump.
    const Case cases[] = {
        {&finder, 114, 0, true}, {&finder, 93, 1, true},  {&finder, 1, 1, true},    {&finder, 0, 0, false},
        {&finder, 700, 0, false}, {&finder, -5, 0, false}, {nullptr, 93, 0, false},
    };
    for (const Case &c : cases)
    {
        asked.clear();
        sound_module = c.module;
        EXPECT_EQ(S_SoundLumpFound(c.sound), c.found) << c.sound;
        EXPECT_EQ(asked, c.asks ? std::vector<int>{c.sound} : std::vector<int>{}) << c.sound;
    }
}

// Each bad number must end the program with its message, so each call gets a child process of its
// own.
TEST(SoundControlFatal, BadNumbersAndVolumes)
{
    struct Case
    {
        void (*call)();
        const char *message;
    } cases[] = {
        {[] { S_StartObjectSound(nullptr, 0); }, "Bad sfx #: 0"},
        {[] { S_StartObjectSound(nullptr, 700); }, "Bad sfx #: 700"},
        {[] { S_StartSong(0, 0); }, "Bad music number 0"},
        {[] { S_StartSong(113, 0); }, "Bad music number 113"},
        {[] { S_SetSfxVolume(128); }, "Attempt to set sfx volume at 128"},
        {[] { S_SetMusicVolume(128); }, "Attempt to set music volume at 128"},
        {[] { S_SetMusicVolume(-1); }, "Attempt to set music volume at -1"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.message);
        // Capturing starts before the child does, so that the child's error output goes to the
        // captured stream.
        testing::internal::CaptureStderr();
        auto r = fixture::RunInChild([&] {
            // At effects volume 0 no sound starts, so a volume above 0 is set to keep that
            // condition out of the test.
            sfx_effects_volume = 64;
            c.call();
            return std::string("returned");
        });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.exit_code, 255);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

// The inputs of S_LevelMusicNumber and the row of music_table it should pick. An override_number
// of -1 means no override.
struct MusicCase
{
    int mode, mission, episode, map;
    int alt_sets, remaster, tendon, override_number;
    int own_episode4;  // row 28..36 found by S_Init
    int expected;
};

TEST(LevelMusic, Tables)
{
    // Plain episodes use (episode - 1) * 9 + map: E2M3 is 9 + 3 = 12. Episode 4 does so only if
    // its own rows are found, otherwise it borrows (E4M1 gives 22), and episode 7 takes the same
    // songs as episode 4. Commercial maps use 61 + map, so map 18 is 79. The alternative sets, the
    // remaster setting and tendon_loaded replace single entries; where they have none the plain
    // rule holds, as for krumb map 2 with 63.
    const MusicCase cases[] = {
        // Episodes without the alternative sets.
        {mode_retail, mission_karn, 1, 1, 0, 0, 0, -1, 0, 1},
        {mode_retail, mission_karn, 2, 3, 0, 0, 0, -1, 0, 12},
        {mode_retail, mission_karn, 3, 9, 0, 0, 0, -1, 0, 27},
        {mode_retail, mission_karn, 4, 1, 0, 0, 0, -1, 1, 28},
        {mode_retail, mission_karn, 4, 1, 0, 0, 0, -1, 0, 22},
        {mode_retail, mission_karn, 4, 8, 0, 0, 0, -1, 0, 14},
        {mode_retail, mission_karn, 5, 2, 0, 0, 0, -1, 0, 38},
        {mode_retail, mission_karn, 6, 9, 0, 0, 0, -1, 0, 54},
        {mode_retail, mission_karn, 7, 2, 0, 0, 0, -1, 0, 20},
        {mode_retail, mission_karn, 7, 2, 0, 0, 0, -1, 1, 29},
        // Table X.
        {mode_retail, mission_karn, 1, 1, 1, 0, 0, -1, 0, 1},
        {mode_retail, mission_karn, 2, 5, 1, 0, 0, -1, 0, 7},
        {mode_retail, mission_karn, 3, 4, 1, 0, 0, -1, 0, 8},
        {mode_retail, mission_karn, 4, 8, 1, 0, 0, -1, 0, 7},
        {mode_retail, mission_karn, 5, 4, 1, 0, 0, -1, 0, 41},
        {mode_retail, mission_karn, 6, 9, 1, 2, 0, -1, 0, 54},
        // Beyond X: the rule without the alternative sets.
        {mode_retail, mission_karn, 7, 1, 1, 0, 0, -1, 0, 22},
        {mode_retail, mission_karn, 1, 10, 1, 0, 0, -1, 0, 10},
        // Second edition.
        {mode_commercial, mission_karn2, 1, 1, 0, 0, 0, -1, 0, 62},
        {mode_commercial, mission_karn2, 1, 32, 0, 0, 0, -1, 0, 93},
        {mode_commercial, mission_karn2, 1, 18, 1, 1, 0, -1, 0, 79},
        {mode_commercial, mission_karn2, 1, 18, 1, 0, 0, -1, 0, 79},
        {mode_commercial, mission_karn2, 1, 11, 1, 1, 0, -1, 0, 63},
        {mode_commercial, mission_karn2, 1, 11, 1, 0, 0, -1, 0, 72},
        {mode_commercial, mission_karn2, 1, 11, 0, 1, 0, -1, 0, 72},
        {mode_commercial, mission_zyber, 1, 30, 1, 2, 0, -1, 0, 91},
        {mode_commercial, mission_krumb, 1, 2, 1, 1, 0, -1, 0, 63},
        {mode_commercial, mission_qrn, 1, 1, 1, 1, 0, -1, 0, 97},
        {mode_commercial, mission_qrn, 1, 9, 1, 1, 0, -1, 0, 97},
        {mode_commercial, mission_qrn, 1, 9, 0, 1, 0, -1, 0, 70},
        {mode_commercial, mission_calvoria, 1, 11, 1, 1, 0, -1, 0, 59},
        {mode_commercial, mission_calvoria, 1, 32, 1, 2, 0, -1, 0, 17},
        {mode_commercial, mission_calvoria, 1, 33, 1, 2, 0, -1, 0, 94},
        // Tendon maps 1 to 9.
        {mode_commercial, mission_karn2, 1, 8, 1, 1, 1, -1, 0, 68},
        {mode_commercial, mission_karn2, 1, 8, 0, 1, 1, -1, 0, 80},
        {mode_commercial, mission_karn2, 1, 9, 1, 0, 1, -1, 0, 75},
        {mode_commercial, mission_karn2, 1, 10, 0, 0, 1, -1, 0, 71},
        // The override wins.
        {mode_commercial, mission_karn2, 1, 8, 1, 1, 1, 5, 0, 5},
        {mode_retail, mission_karn, 2, 2, 0, 0, 0, 40, 0, 40},
    };
    // A setting rather than game state, so its value is kept and put back; the other globals are
    // reset to fixed values below.
    const int saved_remaster = system_variables.snd_remaster_ost;
    for (const MusicCase &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.mission << " E" << c.episode << "M" << c.map << " alt "
                                        << c.alt_sets << " ost " << c.remaster << " tendon " << c.tendon);
        game_mode = c.mode;
        game_mission = c.mission;
        game_episode = c.episode;
        game_map = c.map;
        alt_music_sets = c.alt_sets;
        system_variables.snd_remaster_ost = c.remaster;
        tendon_loaded = c.tendon;
        music_override = c.override_number;
        for (int i = 28; i <= 36; ++i)
            music_table[i].lumpnum = c.own_episode4 ? 100 + i : -1;
        EXPECT_EQ(S_LevelMusicNumber(), c.expected);
    }
    // These globals outlive the test in this process, so later tests must not inherit the last
    // row's mode, map or override.
    system_variables.snd_remaster_ost = saved_remaster;
    alt_music_sets = tendon_loaded = 0;
    music_override = -1;
    game_mode = mode_shareware;
    game_mission = mission_karn;
    game_episode = game_map = 1;
    for (int i = 28; i <= 36; ++i)
        music_table[i].lumpnum = 0;
}

// A song lump: signature, then one byte telling the lumps apart.
fixture::Bytes Song(const char *signature, uint8_t tag)
{
    fixture::Bytes b(signature, signature + 4);
    b.push_back(tag);
    // The fixed length is what the logs show as "register 16".
    b.resize(16, 0);
    return b;
}

// Runs body in a child with a WAD holding the title songs and E1M1.
std::string WithSongs(const std::function<void()> &body)
{
    fixture::TempDir dir;
    fixture::WadBuilder wad(true);
    wad.Add("PLAYPAL", fixture::PlayPal(1));
    wad.Add("D_INTRO", Song("MUS\x1a", 58));
    wad.Add("D_INTROA", Song("MUS\x1a", 61));
    wad.Add("D_E1M1", Song("MThd", 1));
    wad.Add("D_E1M2", Song("MThd", 2));
    const std::string path = wad.WriteTo(dir.File("songs.wad"));
    // The child works on its own copy of the log, so the text has to come back as the child's
    // result; the parent's Log() does not see these lines.
    auto r = fixture::RunInChild([&] {
        Z_Init();
        W_AddArchive(path.c_str());
        music_module = &kFakeMusic;
        // With no music pack in play the song lump goes to kFakeMusic, and with no sound module
        // there are no sound lines between the music lines.
        music_packs_active = false;
        sound_module = nullptr;
        music_volume = 8;
        Log().clear();
        body();
        return Log();
    });
    EXPECT_EQ(r.exit_code, 0);
    return r.text;
}

// Asking for song 58 on device 2 or 3 gives 61 unless the alternative sets are on. Both the tag in
// the register line and current_music_number are checked, so the lump played and the number
// remembered must agree.
TEST(SongStart, TitleSongOnOplDevicesAndNoRestart)
{
    struct Case
    {
        int device, alt_sets;
        int expected_number, expected_tag;
    } cases[] = {{2, 0, 61, 61}, {3, 0, 61, 61}, {3, 1, 58, 58}, {5, 0, 58, 58}, {1, 0, 58, 58}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.device);
        std::string log = WithSongs([&] {
            snd_musicdevice = c.device;
            alt_music_sets = c.alt_sets;
            game_episode = 9;  // the alternative sets are not searched
            S_StartSong(58, 0);
            Note("number %d", current_music_number);
            // The request is again for 58 although 61 may be playing. It must be recognised as the
            // same song, so the replacement has to come before the comparison with the current
            // number.
            S_StartSong(58, 1);  // already playing: nothing
        });
        EXPECT_EQ(log, "register 16 " + std::to_string(c.expected_tag) + "\nplay 0\nnumber " +
                           std::to_string(c.expected_number) + "\n");
    }
}

// Follows one song after another through level changes and a volume of 0. The old song is stopped
// and unregistered before the new one is registered.
TEST(SongStart, LevelSongsPauseAndVolume)
{
    std::string log = WithSongs([] {
        game_mode = mode_retail;
        game_episode = 1;
        game_map = 1;
        S_StartLevelSounds();
        game_map = 2;
        S_StartLevelSounds();
        // music_volume and the value given to S_SetMusicVolume are set separately, so both go to 0
        // here and both rise again below.
        music_volume = 0;
        S_SetMusicVolume(0);
        Note("paused %d", music_paused);
        game_map = 1;
        S_StartLevelSounds();  // left paused
        Note("paused %d", music_paused);
        music_volume = 8;
        S_SetMusicVolume(64);
        Note("paused %d", music_paused);
    });
    // Volume 0 pauses the song before the volume is passed on. At the next level the paused song
    // is resumed just to be stopped, and music_paused is still 1 after the new song's play line;
    // only the volume of 64 resumes it and clears the flag.
    EXPECT_EQ(log,
              "register 16 1\nplay 1\n"
              "stop song\nunregister\nregister 16 2\nplay 1\n"
              "pause\nvolume 0\npaused 1\n"
              "resume\nstop song\nunregister\nregister 16 1\nplay 1\npaused 1\n"
              "resume\nvolume 64\npaused 0\n");
}

// Data without the level's song: nothing plays, with one warning, and the
// game goes on.
TEST(SongStart, MissingLevelSongIsSkippedWithOneWarning)
{
    testing::internal::CaptureStderr();
    WithSongs([] {});
    fixture::TempDir dir;
    fixture::WadBuilder wad(true);
    wad.Add("PLAYPAL", fixture::PlayPal(1));
    const std::string path = wad.WriteTo(dir.File("empty.wad"));
    auto r = fixture::RunInChild([&] {
        // Only this archive: earlier tests' songs must not be found.
        fixture::EmptyLumpDirectory();
        Z_Init();
        W_AddArchive(path.c_str());
        W_BuildHashTable();
        game_mode = mode_retail;
        game_episode = 1;
        game_map = 3;
        music_override = -1;
        // The second start looks for the same missing song again and must not repeat the warning.
        S_StartLevelSounds();
        S_StartLevelSounds();
        return std::string(playing_song == nullptr ? "returned" : "played");
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.exit_code, 0) << err;
    const std::string line = "S_StartSong: d_e1m3 not found; the song is not played\n";
    ASSERT_NE(err.find(line), std::string::npos) << err;
    // Searching on from one character past the first match must find nothing, which makes it
    // exactly one warning.
    EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << err;
}

}  // namespace
