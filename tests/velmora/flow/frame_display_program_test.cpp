// What the second game's frame display lays over the level view, through
// the real program in a window on a virtual display: the player's weapon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/flow/program_run.h"

namespace {

using fixture::LevelData;
using fixture::TempDir;
using fixture::WadBuilder;
using velmora_run::FramePixel;
using velmora_run::Played;
using velmora_run::Shown;

constexpr int16_t kFullLight = 255;
constexpr uint8_t kWandColour = 231;

// VelmoraMainData with the wand's four frames in the sprite section: 40 x
// 30 pictures of one colour, offset so that the ready wand (at 1, 32 of the
// screen) covers x 141..180 and, above a status bar, rows 121..150.
std::string WriteGameData(const TempDir &folder, const LevelData &level)
{
    WadBuilder data(true);
    const WadBuilder main_data = fixture::VelmoraMainData();
    for (const fixture::Lump &lump : main_data.lumps())
    {
        if (lump.name == "S_END")
            for (const char *frame : {"GWNDA0", "GWNDB0", "GWNDC0", "GWNDD0"})
                data.Add(frame, fixture::SolidPicture(40, 30, kWandColour, -140, -110));
        if (lump.name == "E1M1")
            break;
        data.Add(lump.name, lump.data);
    }
    fixture::AddLevel(data, "E1M1", level);
    return data.WriteTo(folder.File("velmora.wad"));
}

LevelData LitRooms()
{
    LevelData level = fixture::TwoRooms();
    for (fixture::LevelSector &sector : level.sectors)
        sector.light = kFullLight;
    level.things[0] = {64, 64, 0, 1, 7};
    return level;
}

// Whether a shown pixel is the colour in full light: the light tables'
// nearest step of a sector's full light is a shade (a few steps of a
// channel) under the palette colour itself.
bool Near(uint32_t pixel, uint32_t colour)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int a = int(pixel >> shift & 0xFF), b = int(colour >> shift & 0xFF);
        if (a - b > 1 || b - a > 4)
            return false;
    }
    return true;
}

}  // namespace

TEST(VelmoraFrameDisplayProgram, TheReadyWeaponShowsOverTheView)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    const Played played =
        velmora_run::Play(WriteGameData(home, LitRooms()), {"-warp", "1", "1", "-skill", "3", "-nomouse"},
                          {fixture::TakeShot(), fixture::Pause("1"), fixture::TakeShot()});
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 2u) << result.out << result.err;
    const fixture::Image &shot = played.shots[1];
    const uint32_t wand = Shown(kWandColour);
    EXPECT_TRUE(Near(FramePixel(shot, 160, 135), wand)) << std::hex << FramePixel(shot, 160, 135) << " " << wand;
    EXPECT_TRUE(Near(FramePixel(shot, 142, 122), wand));
    EXPECT_TRUE(Near(FramePixel(shot, 179, 149), wand));
    EXPECT_FALSE(Near(FramePixel(shot, 139, 135), wand));
    EXPECT_FALSE(Near(FramePixel(shot, 182, 135), wand));
    EXPECT_FALSE(Near(FramePixel(shot, 160, 118), wand));
}
