// The second game's switch list from its built-in pairs or a SWITCHES lump
// (outside input), the flip of a side's switch textures with the sound from
// the middle of the switch, and the buttons that flip back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "velmora/play/doors.h"
#include "velmora/play/line_activation.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/specials_fixture.h"

namespace {

using namespace vspecials;

fixture::Bytes Record(const std::string &first, const std::string &second, int16_t episode)
{
    fixture::Bytes b(20, 0);
    memcpy(b.data(), first.data(), std::min<size_t>(first.size(), 9));
    memcpy(b.data() + 9, second.data(), std::min<size_t>(second.size(), 9));
    b[18] = uint8_t(episode & 0xFF);
    b[19] = uint8_t(uint16_t(episode) >> 8);
    return b;
}

fixture::Bytes Join(std::initializer_list<fixture::Bytes> parts)
{
    fixture::Bytes all;
    for (const fixture::Bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<int32_t> SwitchList()
{
    std::vector<int32_t> list;
    for (int i = 0; list.empty() || list.back() != -1; ++i)
        list.push_back(switch_list[i]);
    return list;
}

// Adds an archive holding only the SWITCHES lump (hidden again when the test
// ends).
void AddSwitchesLump(const fixture::Bytes &lump)
{
    static fixture::TempDir dir;
    static int serial = 0;
    fixture::WadBuilder wad(false);
    wad.Add("SWITCHES", lump);
    const std::string path = wad.WriteTo(dir.File("switches" + std::to_string(serial++) + ".wad"));
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
    W_BuildHashTable();
}

void LoadRow()
{
    Load({{0, 128}, {32, 96, "FLOOR2", 0, 5}, {8, 200}});
    lines[0].tag = 5;
}

class VelmoraSwitches : public SpecialsTest
{
};

TEST_F(VelmoraSwitches, TheBuiltInPairs)
{
    LoadRow();
    EXPECT_EQ(SwitchList(), (std::vector<int32_t>{kSw1Off, kSw1On, kSw2Off, kSw2On, -1}));
    EXPECT_EQ(switch_pair_count, 2);
    EXPECT_EQ(button_count, 16);
}

// Whole records only, names of at most 8 characters, reading stops at the
// end record or the lump's end, episodes above 2 are skipped, an unknown
// texture is reported and its pair skipped.
TEST_F(VelmoraSwitches, SwitchesLumpRecords)
{
    const fixture::Bytes one = Record("SW1OFF", "SW1ON", 1);
    const fixture::Bytes two = Record("SW2OFF", "SW2ON", 2);
    const fixture::Bytes end = Record("", "", 0);
    struct Case
    {
        const char *what;
        fixture::Bytes lump;
        std::vector<int32_t> list;
        std::string err;
    };
    const Case cases[] = {
        {"empty", {}, {-1}, ""},
        {"shorter than a record", fixture::Bytes(one.begin(), one.begin() + 19), {-1}, ""},
        {"one record without an end record", one, {kSw1Off, kSw1On, -1}, ""},
        {"a record and a torn one", Join({one, fixture::Bytes(two.begin(), two.begin() + 19)}),
         {kSw1Off, kSw1On, -1}, ""},
        {"reading stops at the end record", Join({one, end, two}), {kSw1Off, kSw1On, -1}, ""},
        {"episode 2 is taken", Join({two, one, end}), {kSw2Off, kSw2On, kSw1Off, kSw1On, -1}, ""},
        {"episode 3 is skipped", Join({Record("SW1OFF", "SW1ON", 3), two, end}), {kSw2Off, kSw2On, -1}, ""},
        {"a negative episode is below the limit", Record("SW1OFF", "SW1ON", -4), {kSw1Off, kSw1On, -1}, ""},
        {"names fill all nine bytes", Record("SW1OFFXYZ", "SW1ONXXXX", 1), {-1},
         "P_InitSwitchList: could not add SW1OFFXY(-1)/SW1ONXXX(-1)\n"},
        {"an unknown texture is reported", Join({Record("SW9OFF", "SW1ON", 1), two, end}), {kSw2Off, kSw2On, -1},
         "P_InitSwitchList: could not add SW9OFF(-1)/SW1ON(3)\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadRow();
        AddSwitchesLump(c.lump);
        testing::internal::CaptureStderr();
        P_InitSwitchList();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(SwitchList(), c.list);
        EXPECT_EQ(switch_pair_count, int32_t(c.list.size() / 2));
        HideLumps("SWITCHES");
    }
}

// Upper and lower both switch textures: one use flips both, a repeatable
// switch starts a button for each; after 35 tics both flip back with one
// switch sound each.
TEST_F(VelmoraSwitches, BothTexturesOfASideFlip)
{
    LoadRow();
    Side *side = FrontSide(&lines[0]);
    side->top_texture = int16_t(kSw1Off);
    side->bottom_texture = int16_t(kSw2On);
    side->mid_texture = int16_t(kWall);
    P_FlipSwitchTextures(&lines[0], 1);
    EXPECT_EQ(side->top_texture, kSw1On);
    EXPECT_EQ(side->bottom_texture, kSw2Off);
    EXPECT_EQ(side->mid_texture, kWall);
    EXPECT_EQ(buttons[0].position, SWITCH_TOP);
    EXPECT_EQ(buttons[0].texture, kSw1Off);
    EXPECT_EQ(buttons[1].position, SWITCH_BOTTOM);
    EXPECT_EQ(buttons[1].texture, kSw2On);
    EXPECT_EQ(buttons[2].timer, 0);
    ASSERT_EQ(sounds.size(), 1u);
    Tics(34);
    EXPECT_EQ(side->top_texture, kSw1On);
    Tic();
    EXPECT_EQ(side->top_texture, kSw1Off);
    EXPECT_EQ(side->bottom_texture, kSw2On);
    EXPECT_EQ(buttons[0].timer, 0);
    EXPECT_EQ(buttons[0].line, nullptr);
    const std::vector<SoundCall> expected = {{0, &lines[0].sound_origin, sfx_switch, -1},
                                             {35, &lines[0].sound_origin, sfx_switch, -1},
                                             {35, &lines[0].sound_origin, sfx_switch, -1}};
    EXPECT_EQ(sounds, expected);
}

// A texture listed twice is flipped at each of its positions, comparing with
// the side as it was: the later position wins, and a repeatable switch
// starts a button for each.
TEST_F(VelmoraSwitches, ATextureListedTwiceFlipsTwice)
{
    LoadRow();
    AddSwitchesLump(Join({Record("SW1OFF", "SW1ON", 1), Record("SW1OFF", "SW2ON", 1), Record("", "", 0)}));
    P_InitSwitchList();
    FrontSide(&lines[0])->top_texture = int16_t(kSw1Off);
    P_FlipSwitchTextures(&lines[0], 1);
    EXPECT_EQ(FrontSide(&lines[0])->top_texture, kSw2On);
    EXPECT_EQ(buttons[0].texture, kSw1Off);
    EXPECT_EQ(buttons[1].texture, kSw1Off);
    EXPECT_EQ(buttons[1].timer, 35);
    EXPECT_EQ(sounds.size(), 1u);
}

// The switch sound comes from the middle of the wall part the switch can be
// on: between the floors where the back floor is higher, else between the
// ceilings where the back ceiling is lower, else the front room's middle.
TEST_F(VelmoraSwitches, TheSoundComesFromTheMiddleOfTheSwitch)
{
    struct Case
    {
        const char *what;
        int16_t back_floor, back_ceiling;
        int line;
        fixed_t z;
    };
    const Case cases[] = {
        {"a step up", 32, 96, 0, 16 * U},
        {"a lower ceiling", -8, 97, 0, fixed_t(112.5 * U)},
        {"a higher back", -8, 200, 0, 64 * U},
        {"a one-sided wall", 32, 96, 2, 64 * U},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Load({{0, 128}, {c.back_floor, c.back_ceiling}});
        FrontSide(&lines[c.line])->mid_texture = int16_t(kSw2Off);
        P_FlipSwitchTextures(&lines[c.line], 0);
        EXPECT_EQ(lines[c.line].sound_origin.z, c.z);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].origin, &lines[c.line].sound_origin);
        // Nothing to flip: no sound, the special still goes.
        lines[c.line].special = 63;
        FrontSide(&lines[c.line])->mid_texture = int16_t(kWall);
        P_FlipSwitchTextures(&lines[c.line], 0);
        EXPECT_EQ(sounds.size(), 1u);
        EXPECT_EQ(lines[c.line].special, 0);
    }
}

// A button whose door still moves behind it flips back without a sound.
TEST_F(VelmoraSwitches, AButtonBeforeAMovingDoorFlipsBackSilently)
{
    LoadRow();
    FrontSide(&lines[0])->top_texture = int16_t(kSw1Off);
    lines[0].special = 63;  // its door is room 1, the line's back sector
    ASSERT_EQ(P_ActivateUsedLine(body, &lines[0]), 1);
    ASSERT_NE(sectors[1].special_data, nullptr);
    Tics(35);
    EXPECT_EQ(FrontSide(&lines[0])->top_texture, kSw1Off);
    for (const SoundCall &c : sounds)
        EXPECT_FALSE(c.sound == sfx_switch && c.tic == 35);
}

// More running buttons than records: the list doubles, the new half free.
TEST_F(VelmoraSwitches, TheButtonListGrows)
{
    LoadRow();
    for (int i = 0; i < 17; ++i)
        P_StartSwitchTimer(&lines[0], SWITCH_MIDDLE, kSw1Off);
    EXPECT_EQ(button_count, 32);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(buttons[i].timer, 35) << i;
    for (int i = 17; i < 32; ++i)
        EXPECT_EQ(buttons[i].timer, 0) << i;
    // A new switch list starts again with 16 free records.
    P_InitSwitchList();
    EXPECT_EQ(button_count, 16);
    EXPECT_EQ(buttons[0].timer, 0);
}

}  // namespace
