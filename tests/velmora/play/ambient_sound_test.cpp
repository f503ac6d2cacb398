// The second game's ambient sound player on a fixture level: each built-in
// sequence plays its sounds at the tics and volumes its commands give, the
// next sequence is picked at random after each end, and a random delay that
// comes out 0 waits one tic and hands the player to the cosmetic numbers.
// The random table is the ramp (draw value = index), the first draw 100.
#include <gtest/gtest.h>

#include "velmora/play/sound_table.h"
#include "velmora/play/spawning.h"
#include "velmora/play/specials_fixture.h"

namespace {

using namespace vspecials;

class VelmoraAmbientSound : public SpecialsTest
{
};

std::vector<SoundCall> RunLevel(std::initializer_list<int32_t> things, int32_t first_draw, int tics)
{
    Load({{0, 128}});
    random_table = fixture::RampRandomTable();
    play_random_index = first_draw - 1;
    for (int32_t thing : things)
    {
        const MapThing spot = {64, 64, 0, int16_t(thing), 7};
        P_SpawnMapThing(&spot);
    }
    Tics(tics);
    return sounds;
}

// The first step is 350 tics after the level starts: an end command, 210 +
// 100 tics, then the sequence (101 % count). Volumes are draws / 4 (the
// draws go on from 102), then steps by the relative commands.
TEST_F(VelmoraAmbientSound, EverySequencePlaysAtItsTics)
{
    struct Case
    {
        int32_t thing;
        std::vector<SoundCall> sounds;
    };
    auto at = [](int32_t tic, int32_t sound, int32_t volume) { return SoundCall{tic, nullptr, sound, volume}; };
    // Each case runs to its last sound.
    const Case cases[] = {
        // One play, end (210 + 103), again.
        {1200, {at(660, sfx_amb1, 25), at(973, sfx_amb1, 26)}},
        {1201, {at(660, sfx_amb2, 25), at(973, sfx_amb2, 26)}},
        {1206, {at(660, sfx_bstsit, 25), at(973, sfx_bstsit, 26)}},
        {1207, {at(660, sfx_amb8, 25), at(973, sfx_amb8, 26)}},
        // Three times 16 + a random delay of draw & 31 (7, 9, 11, 13, 15, 17)
        // between amb3 and amb7; the end draws 114 and 115.
        {1202,
         {at(660, sfx_amb3, 25), at(683, sfx_amb7, 26), at(708, sfx_amb3, 26), at(735, sfx_amb7, 27),
          at(764, sfx_amb3, 27), at(795, sfx_amb7, 28), at(1152, sfx_amb3, 29)}},
        // Seven drops 15 tics apart, each 3 quieter.
        {1203,
         {at(660, sfx_amb4, 25), at(675, sfx_amb11, 22), at(690, sfx_amb4, 19), at(705, sfx_amb11, 16),
          at(720, sfx_amb4, 13), at(735, sfx_amb11, 10), at(750, sfx_amb4, 7), at(765, sfx_amb11, 4),
          at(1078, sfx_amb4, 26)}},
        // Four plays 35 tics apart, each at its own draw.
        {1204,
         {at(660, sfx_amb5, 25), at(695, sfx_amb5, 25), at(730, sfx_amb5, 26), at(765, sfx_amb5, 26),
          at(1081, sfx_amb5, 27)}},
        // Then three 17 tics apart, each 8 quieter.
        {1205,
         {at(660, sfx_amb6, 25), at(677, sfx_amb6, 17), at(694, sfx_amb6, 9), at(711, sfx_amb6, 1),
          at(1024, sfx_amb6, 26)}},
        // Five 16 tics apart, each 4 quieter.
        {1208,
         {at(660, sfx_amb9, 25), at(676, sfx_amb9, 21), at(692, sfx_amb9, 17), at(708, sfx_amb10, 13),
          at(724, sfx_amb10, 9), at(740, sfx_amb10, 5), at(1053, sfx_amb9, 26)}},
        // As 1203 with 8 tics between.
        {1209,
         {at(660, sfx_amb4, 25), at(668, sfx_amb11, 22), at(676, sfx_amb4, 19), at(684, sfx_amb11, 16),
          at(692, sfx_amb4, 13), at(700, sfx_amb11, 10), at(708, sfx_amb4, 7), at(716, sfx_amb11, 4),
          at(1029, sfx_amb4, 26)}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.thing);
        EXPECT_EQ(RunLevel({c.thing}, 100, c.sounds.back().tic), c.sounds);
    }
}

// With two sequences each end picks by the draw: 101 % 2 = 1 (1201), then
// 104 % 2 = 0 (1200), then 107 % 2 = 1.
TEST_F(VelmoraAmbientSound, EachEndPicksTheNextSequence)
{
    const std::vector<SoundCall> expected = {
        {660, nullptr, sfx_amb2, 25}, {973, nullptr, sfx_amb1, 26}, {1289, nullptr, sfx_amb2, 27}};
    EXPECT_EQ(RunLevel({1200, 1201}, 100, 1300), expected);
}

// From draw 125: the end waits 335 tics, amb3 plays on tic 685; the random
// delay on tic 701 draws 128, & 31 = 0: one tic, and from then on the
// cosmetic numbers (1, 2, ...) drive the player: amb7 on tic 702 at 1 / 4,
// a delay of 16, then 2 & 31 = 2 tics to amb3 at 3 / 4.
TEST_F(VelmoraAmbientSound, ARandomDelayOfZeroWaitsOneTicAndSwitchesTheNumbers)
{
    const std::vector<SoundCall> expected = {
        {685, nullptr, sfx_amb3, 31}, {702, nullptr, sfx_amb7, 0}, {720, nullptr, sfx_amb3, 0}};
    EXPECT_EQ(RunLevel({1202}, 125, 720), expected);
    EXPECT_EQ(play_random_index, 128);
    EXPECT_EQ(cosmetic_random_index, 3);

    // The next level starts with the play numbers again.
    P_FreeLevelAmbientSequences();
    P_InitAmbientSound();
    const MapThing spot = {64, 64, 0, 1200, 7};
    P_SpawnMapThing(&spot);
    Tics(350);
    EXPECT_EQ(play_random_index, 130);
}

// A level without sequences plays nothing and draws nothing; a sequence
// number past the built-in ten is not added.
TEST_F(VelmoraAmbientSound, NoSequencesNoSounds)
{
    EXPECT_TRUE(RunLevel({}, 100, 2000).empty());
    EXPECT_EQ(play_random_index, 99);
    EXPECT_TRUE(RunLevel({1210, 1299}, 100, 2000).empty());
    EXPECT_EQ(play_random_index, 99);
}

}  // namespace
