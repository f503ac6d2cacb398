// What the second game's frame display lays over the level view, through
// the real program in a window on a virtual display: the player's weapon,
// the crosshair and the player's message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/drawing_fixture.h"
#include "display/neighbour_services.h"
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
// screen) covers x 141..180 and, above a status bar, rows 121..150; and the
// silver shield lying on the floor.
std::string WriteGameData(const TempDir &folder, const LevelData &level)
{
    std::vector<fixture::Lump> sprites;
    for (const char *frame : {"GWNDA0", "GWNDB0", "GWNDC0", "GWNDD0"})
        sprites.push_back({frame, fixture::SolidPicture(40, 30, kWandColour, -140, -110)});
    sprites.push_back({"SHLDA0", fixture::SolidPicture(8, 8, 5, 4, 8)});
    return velmora_run::WriteGameData(folder, {{"E1M1", level}}, {}, {}, sprites);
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

// A silver shield just ahead is taken at the first step forward: its
// message shows at the top of the frame, in the small font, centred; the
// dot crosshair marks the middle of the view in the colour of full health;
// the frame count's label ends at the right margin.
TEST(VelmoraFrameDisplayProgram, ThePickupMessageAndTheCrosshair)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    LevelData level = LitRooms();
    level.things.push_back({90, 64, 0, 85, 7});
    const Played played = velmora_run::Play(WriteGameData(home, level),
                                            {"-warp", "1", "1", "-skill", "3", "-nomouse"},
                                            {fixture::Pause("1"), fixture::HoldKey("w"), fixture::Pause("0.3"),
                                             fixture::TakeShot()},
                                            "xhair_draw 7\nxhair_color 1\nmsg_fade 0\nwidget_enable 1\n"
                                            "widget_font 0\nvid_showfps 1\n");
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 1u) << result.out << result.err;
    const fixture::Image &shot = played.shots[0];

    // "SILVER SHIELD": 13 glyph advances (the space 5), centred on 160.
    int width = 5;
    for (char c : std::string("SILVERSHIELD"))
        width += fixture::VelmoraFontGlyphWidth(c) - 1;
    const int left = 160 - width / 2;
    const uint32_t glyph = Shown(fixture::kVelmoraSmallFontColour);
    EXPECT_EQ(FramePixel(shot, left, 1), glyph);
    EXPECT_EQ(FramePixel(shot, left, 7), glyph);
    EXPECT_NE(FramePixel(shot, left - 1, 4), glyph);
    EXPECT_NE(FramePixel(shot, left, 8), glyph);
    int glyph_columns = 0;
    for (int x = 0; x < 320; ++x)
        glyph_columns += FramePixel(shot, x, 4) == glyph;
    EXPECT_GE(glyph_columns, width - 10) << result.out << result.err;

    // The dot: one pixel of palette index 31 through colour translation 12
    // (health 67 and above) at the view's middle (a reduced view puts it 20
    // units higher).
    fixture::AddGameData({}, fixture::LumpData(fixture::VelmoraMainData(), "PLAYPAL"));
    R_InitTextTranslations();
    const uint32_t dot = Shown(text_translations[12][31]);
    EXPECT_EQ(FramePixel(shot, 160, 80), dot);
    EXPECT_NE(FramePixel(shot, 161, 80), dot);
    EXPECT_NE(FramePixel(shot, 160, 100), dot);

    // The frame count's label "FPS" in the small font (widget_font 0) in
    // translation 34, its last column at x 313, row 10 its top.
    const uint32_t fps = Shown(text_translations[34][fixture::kVelmoraSmallFontColour]);
    EXPECT_EQ(FramePixel(shot, 313, 10), fps);
    EXPECT_EQ(FramePixel(shot, 313, 16), fps);
    EXPECT_NE(FramePixel(shot, 314, 10), fps);
    EXPECT_NE(FramePixel(shot, 313, 9), fps);
}

namespace {

// The rows of the view, below the player's message, in which the two shots
// differ.
int DifferingViewRows(const fixture::Image &a, const fixture::Image &b)
{
    int rows = 0;
    for (int y = 20; y < 158; ++y)
        for (int x = 0; x < 320; ++x)
            if (FramePixel(a, x, y) != FramePixel(b, x, y))
            {
                ++rows;
                break;
            }
    return rows;
}

// Where a text centred on x 160 in the small font begins.
int CentredLeft(const std::string &text)
{
    return 160 - velmora_run::SmallTextWidth(text) / 2;
}

}  // namespace

// The messages key (F8) runs the display page's messages switch: the player
// is told "MESSAGES OFF" even as messages go off, then "MESSAGES ON".
TEST(VelmoraFrameDisplayProgram, TheMessagesKeySaysWhatItDid)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const Played played = velmora_run::Play(
        fixture::VelmoraTestIwadPath(), {"-warp", "1", "1", "-nomouse"},
        {fixture::Pause("0.5"), fixture::TakeShot(), fixture::PressKey("F8"), fixture::Pause("0.3"), fixture::TakeShot(),
         fixture::PressKey("F8"), fixture::Pause("0.3"), fixture::TakeShot()},
        "msg_fade 0\n");
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 3u) << result.out << result.err;
    EXPECT_EQ(velmora_run::FirstFontPixel(played.shots[0], 4), -1) << "no message yet";
    EXPECT_EQ(velmora_run::FirstFontPixel(played.shots[1], 4), CentredLeft("MESSAGES OFF"));
    EXPECT_EQ(velmora_run::FirstFontPixel(played.shots[2], 4), CentredLeft("MESSAGES ON"));
}

// With the automap open the level name is written at (20, 146), where the
// status bar's left stone top (0, 148) reaches up: the whole name shows,
// its first letter at x 20, over the stone.
TEST(VelmoraFrameDisplayProgram, TheAutomapsLevelNameShowsWhole)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const Played played =
        velmora_run::Play(fixture::VelmoraTestIwadPath(), {"-warp", "1", "1", "-nomouse"},
                          {fixture::Pause("0.5"), fixture::PressKey("Tab"), fixture::Pause("0.3"), fixture::TakeShot()},
                          "msg_text_shadows 0\n");
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 1u) << result.out << result.err;
    const fixture::Image &shot = played.shots[0];
    for (int y : {146, 150, 152})
        EXPECT_EQ(velmora_run::FirstFontPixel(shot, y), 20) << "row " << y;
    EXPECT_EQ(FramePixel(shot, 5, 150), Shown(fixture::VelmoraStatusBarColour("LTFCTOP"))) << "the stone top";
}

// Spectating, the view is the free camera's: it starts 48 units above the
// player's feet (the eyes are 41 up) and looks up and down with the mouse
// ("i" the spectator key, a letter no cheat begins with, stored by its scan
// code; whole frames, so each frame shows the camera itself).
TEST(VelmoraFrameDisplayProgram, SpectatingShowsTheFreeCamerasView)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    std::vector<fixture::WindowStep> steps = {fixture::Pause("1"), fixture::TakeShot(), fixture::PressKey("i"),
                                              fixture::Pause("0.3"), fixture::TakeShot()};
    for (int i = 0; i < 4; ++i)
        steps.insert(steps.end(), {fixture::MoveMouse(0, -60), fixture::Pause("0.1")});
    steps.insert(steps.end(), {fixture::Pause("0.3"), fixture::TakeShot()});
    // The mouse-look key (M, scan code 50) switches mouse look off, which
    // centres the look; the tic command reads the key while it is down, so
    // it is held over a few tics.
    steps.insert(steps.end(), {fixture::HoldKey("m"), fixture::Pause("0.3"), fixture::TakeShot()});
    const Played played = velmora_run::Play(WriteGameData(home, LitRooms()), {"-warp", "1", "1", "-skill", "3"},
                                            steps,
                                            "vid_uncapped_fps 0\nmouse_look 1\nkey_spectator 23\n"
                                            "key_mouse_look 50\n");
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 4u) << result.out << result.err;
    const std::vector<fixture::Image> &shot = played.shots;
    EXPECT_GT(DifferingViewRows(shot[0], shot[1]), 0) << "the camera stands higher than the eyes";
    EXPECT_GT(DifferingViewRows(shot[1], shot[2]), 20) << "the camera looked with the mouse";
    // Centred is a pitch of -8 eighths, one look unit below level, so the
    // view comes back near the first one rather than onto it.
    const int from_looked = DifferingViewRows(shot[2], shot[3]);
    EXPECT_GT(from_looked, 20) << "the look came back to the centre";
    EXPECT_LT(DifferingViewRows(shot[1], shot[3]), from_looked / 2) << "the look came back to the centre";
}

// A secret notice of the player's own words, in a small font of even
// 8-pixel glyphs (a 7-unit advance, the space 5) as wide as the game's own,
// is wider than the screen: it is broken at the last space that fits, each
// line centred, the second 10 units below the first. "BLACK PLAGUE ...
// OF THE" is 313 units wide and starts at 160 - 156; "SECRET IS
// REVEALED" is 122 and starts at 160 - 61.
TEST(VelmoraFrameDisplayProgram, ANoticeWiderThanTheScreenIsBrokenOntoCentredLines)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    LevelData level = LitRooms();
    for (fixture::LevelSector &sector : level.sectors)
        sector.special = 9;  // secret
    std::vector<fixture::Lump> font = {{"FONTA_S", {}}};
    for (int c = 33; c <= 91; ++c)
    {
        char name[9];
        snprintf(name, sizeof(name), "FONTA%02d", c - 32);
        font.push_back({name, fixture::SolidPicture(8, 7, fixture::kVelmoraSmallFontColour)});
    }
    font.push_back({"FONTA_E", {}});
    const Played played = velmora_run::Play(
        velmora_run::WriteGameData(home, {{"E1M1", level}}, {}, font),
        {"-warp", "1", "1", "-skill", "3", "-nomouse"}, {fixture::Pause("1"), fixture::TakeShot()},
        "msg_fade 0\nmsg_text_shadows 0\ngp_revealed_secrets 2\n"
        "gp_revealed_secrets_msg \"BLACK PLAGUE POSSESSES THEE AND THE ROOM OF THE SECRET IS REVEALED\"\n");
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 1u) << result.out << result.err;
    const fixture::Image &shot = played.shots[0];
    fixture::AddGameData({}, fixture::LumpData(fixture::VelmoraMainData(), "PLAYPAL"));
    R_InitTextTranslations();
    const uint32_t glyph = Shown(text_translations[23][fixture::kVelmoraSmallFontColour]);
    struct Line
    {
        int top, left, width;
    };
    for (const Line &line : {Line{60, 4, 313}, Line{70, 99, 122}})
    {
        const int row = line.top + 3;
        int first = -1, last = -1;
        for (int x = 0; x < 320; ++x)
            if (FramePixel(shot, x, row) == glyph)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        EXPECT_EQ(first, line.left) << "line at " << line.top;
        EXPECT_EQ(last, line.left + line.width) << "line at " << line.top;
        EXPECT_EQ(FramePixel(shot, line.left, line.top), glyph) << "line at " << line.top;
        EXPECT_EQ(FramePixel(shot, line.left, line.top + 6), glyph) << "line at " << line.top;
    }
    EXPECT_NE(FramePixel(shot, 99, 80 + 3), glyph) << "two lines";
}
