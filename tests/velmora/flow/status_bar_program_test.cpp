// The second game's program draws its status bar below the level's view,
// the full-screen display over a full-height view, and each picture effect
// on its frame: the real program on the fixture data (its one-colour
// status-bar pictures), read off its screenshots and compared with a run
// without effects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "velmora/flow/program_run.h"

namespace {

using velmora_run::FramePixel;
using velmora_run::Played;
using velmora_run::Shown;

constexpr int kViewRows = 158;  // above the 42-row bar

uint32_t Bar(const char *picture)
{
    return Shown(fixture::VelmoraStatusBarColour(picture));
}

// The level at once, one frame shown for half a second, then `shots` more
// half a second apart.
Played PlayLevel(const std::string &config, int shots = 1)
{
    std::vector<fixture::WindowStep> steps = {fixture::TakeShot()};
    for (int i = 0; i < shots; ++i)
    {
        steps.push_back(fixture::Pause("0.5"));
        steps.push_back(fixture::TakeShot());
    }
    Played played = velmora_run::Play(fixture::VelmoraTestIwadPath(), {"-warp", "1", "1", "-nomouse"}, steps, config);
    EXPECT_EQ(played.run.result.exit_code, 0) << played.run.result.out << played.run.result.err;
    EXPECT_EQ(played.shots.size(), size_t(shots + 1)) << played.run.result.err;
    for (const fixture::Image &shot : played.shots)
        EXPECT_EQ(shot.width * 200, shot.height * 320);
    return played;
}

int Channel(uint32_t c, int shift)
{
    return int((c >> shift) & 255);
}

// The largest channel difference between the two pictures at (x, y).
int Difference(const fixture::Image &a, const fixture::Image &b, int x, int y)
{
    const uint32_t p = FramePixel(a, x, y), q = FramePixel(b, x, y);
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(Channel(p, shift) - Channel(q, shift)));
    return most;
}

// Rows of the picture that differ from the other anywhere.
std::vector<int> DifferingRows(const fixture::Image &a, const fixture::Image &b)
{
    std::vector<int> rows;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (FramePixel(a, x, y) != FramePixel(b, x, y))
            {
                rows.push_back(y);
                break;
            }
    return rows;
}

// The run without effects every effect is compared with, made once.
const fixture::Image &Plain()
{
    static const fixture::Image shot = [] {
        Played played = PlayLevel("");
        return played.shots.empty() ? fixture::Image{} : played.shots.back();
    }();
    return shot;
}

}  // namespace

TEST(VelmoraStatusBarProgram, TheBarShowsTheStartingPlayer)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const fixture::Image &shot = Plain();
    ASSERT_GT(shot.width, 0);
    // Health 100, 50 wand crystals, no armour, the gem at the chain's end
    // (the layout worked out in status_bar_test.cpp).
    struct Probe
    {
        int x, y;
        const char *picture;
    } probes[] = {
        {5, 150, "LTFCTOP"}, {300, 150, "RTFCTOP"}, {10, 165, "BARBACK"}, {40, 165, "LIFEBAR"},
        {62, 175, "IN1"},    {71, 175, "IN0"},      {80, 175, "IN0"},     {69, 175, "ARMCLEAR"},
        {119, 165, "IN5"},   {128, 165, "IN0"},     {112, 175, "INAMGLD"}, {247, 175, "IN0"},
        {185, 165, "BLACKSQ"}, {100, 192, "CHAIN"}, {274, 193, "LIFEGEM2"}, {10, 195, "LTFACE"},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(FramePixel(shot, p.x, p.y), Bar(p.picture)) << p.picture << " at " << p.x << "," << p.y;
}

TEST(VelmoraStatusBarProgram, AFullHeightViewShowsTheFullScreenDisplay)
{
    MERID_RUN_TEST_UNDER_XVFB();
    Played played = PlayLevel("dp_screen_size 11\n");
    ASSERT_FALSE(played.shots.empty());
    const fixture::Image &shot = played.shots.back();
    // Health 100 in the big digits at -1: '1' (5 wide) from 3, '0' (4
    // wide) from 15 and 27, rows 175..186; the flask from 39, 176; the
    // crystals' 50 from 278 and 290, their icon at 297, 177.
    const uint32_t big = Shown(fixture::kVelmoraBigFontColour);
    EXPECT_EQ(FramePixel(shot, 4, 176), big);
    EXPECT_EQ(FramePixel(shot, 16, 186), big);
    EXPECT_EQ(FramePixel(shot, 28, 180), big);
    EXPECT_EQ(FramePixel(shot, 40, 177), Bar("PTN1A0"));
    EXPECT_EQ(FramePixel(shot, 279, 176), big);
    EXPECT_EQ(FramePixel(shot, 291, 176), big);
    EXPECT_EQ(FramePixel(shot, 300, 180), Bar("INAMGLD"));
    EXPECT_NE(FramePixel(shot, 40, 165), Bar("LIFEBAR")) << "no status bar";
}

TEST(VelmoraStatusBarProgram, ScreenEffectsChangeTheWholeFrame)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const fixture::Image &plain = Plain();
    ASSERT_GT(plain.width, 0);

    // RGB drift 1: red from the left neighbour, blue from the right one.
    // Where the back picture meets the main bar (columns 33 and 34):
    {
        Played played = PlayLevel("post_rgbdrift 1\n");
        ASSERT_FALSE(played.shots.empty());
        const fixture::Image &shot = played.shots.back();
        const uint32_t back = Bar("BARBACK"), bar = Bar("LIFEBAR");
        EXPECT_EQ(FramePixel(shot, 33, 165), (back & 0xFFFF00u) | (bar & 0xFFu));
        EXPECT_EQ(FramePixel(shot, 34, 165), (back & 0xFF0000u) | (bar & 0xFFFFu));
        EXPECT_EQ(FramePixel(shot, 40, 165), bar) << "inside one colour nothing moves";
    }
    // Overglow: every channel raised by the recent frames' average, the bar
    // (drawn whole each frame) included.
    {
        Played played = PlayLevel("post_overglow 1\n");
        ASSERT_FALSE(played.shots.empty());
        const uint32_t got = FramePixel(played.shots.back(), 40, 165), was = Bar("LIFEBAR");
        for (int shift : {0, 8, 16})
            EXPECT_GE(Channel(got, shift), Channel(was, shift)) << shift;
        EXPECT_GT(Channel(got, 16), Channel(was, 16)) << "red 113 is raised";
    }
    // VHS distortion: in some of three frames a band of 4 to 6 rows moves
    // sideways (a shift of 0 leaves a frame as it is); nothing else changes.
    {
        Played played = PlayLevel("post_vhsdist 1\n", 3);
        int shifted = 0;
        for (size_t i = 1; i < played.shots.size(); ++i)
        {
            const std::vector<int> rows = DifferingRows(played.shots[i], plain);
            if (rows.empty())
                continue;
            std::string list;
            for (int r : rows)
                list += std::to_string(r) + " ";
            SCOPED_TRACE("rows " + list);
            ++shifted;
            EXPECT_LE(rows.size(), 6u);
            EXPECT_EQ(rows.back() - rows.front() + 1, int(rows.size())) << "one band";
        }
        EXPECT_GT(shifted, 0);
    }
}

TEST(VelmoraStatusBarProgram, ViewEffectsChangeTheViewOnly)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const fixture::Image &plain = Plain();
    ASSERT_GT(plain.width, 0);
    // The view effects run before the bar is drawn: the bar stays as it is.
    auto bar_unchanged = [&](const fixture::Image &shot) {
        for (int y = kViewRows; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (FramePixel(shot, x, y) != FramePixel(plain, x, y))
                {
                    ADD_FAILURE() << "the bar differs at " << x << "," << y << ": " << std::hex
                                  << FramePixel(shot, x, y) << " not " << FramePixel(plain, x, y);
                    return false;
                }
        return true;
    };
    // Vignette 4: black at the corners (the half-diagonal), the centre as it
    // was.
    {
        Played played = PlayLevel("post_vignette 4\n");
        ASSERT_FALSE(played.shots.empty());
        const fixture::Image &shot = played.shots.back();
        EXPECT_EQ(FramePixel(shot, 0, 0), 0u);
        EXPECT_EQ(FramePixel(shot, 160, 100), FramePixel(plain, 160, 100));
        EXPECT_NE(FramePixel(shot, 20, 20), FramePixel(plain, 20, 20)) << "darker towards the corner";
        EXPECT_TRUE(bar_unchanged(shot));
    }
    // Film grain 1: each channel moves by at most 2, most pixels move.
    {
        Played played = PlayLevel("post_filmgrain 1\n");
        ASSERT_FALSE(played.shots.empty());
        const fixture::Image &shot = played.shots.back();
        int moved = 0, too_far = 0;
        for (int y = 0; y < kViewRows; ++y)
            for (int x = 0; x < 320; ++x)
            {
                const int d = Difference(shot, plain, x, y);
                moved += d > 0;
                too_far += d > 2;
            }
        EXPECT_EQ(too_far, 0);
        EXPECT_GT(moved, 320 * kViewRows / 2);
        EXPECT_TRUE(bar_unchanged(shot));
    }
    // Motion blur 5: the history starts black and keeps 230/256 of itself,
    // so a still view stays darker than it is.
    {
        Played played = PlayLevel("post_motionblur 5\n");
        ASSERT_FALSE(played.shots.empty());
        const fixture::Image &shot = played.shots.back();
        const uint32_t got = FramePixel(shot, 160, 20), was = FramePixel(plain, 160, 20);
        EXPECT_LT(Channel(got, 0) + Channel(got, 8) + Channel(got, 16), Channel(was, 0) + Channel(was, 8) + Channel(was, 16));
        EXPECT_TRUE(bar_unchanged(shot));
    }
    // Supersampling 1: 2 x 2 blocks of one colour, above the bar only.
    {
        Played played = PlayLevel("post_supersample 1\n");
        ASSERT_FALSE(played.shots.empty());
        const fixture::Image &shot = played.shots.back();
        int uneven = 0;
        for (int y = 0; y < kViewRows; y += 2)
            for (int x = 0; x < 320; x += 2)
            {
                const uint32_t c = FramePixel(shot, x, y);
                uneven += FramePixel(shot, x + 1, y) != c || FramePixel(shot, x, y + 1) != c ||
                          FramePixel(shot, x + 1, y + 1) != c;
            }
        EXPECT_EQ(uneven, 0);
        EXPECT_NE(DifferingRows(shot, plain).size(), 0u);
        EXPECT_TRUE(bar_unchanged(shot));
    }
}

// Bloom and depth-of-field blur need a bright view with edges: a wall of
// one-texel stripes in full light filling the view, every other stripe of
// a palette colour bright enough for bloom (index 36: red 36, green 219,
// blue 252) and the others dim (index 200).
TEST(VelmoraStatusBarProgram, BloomAndDepthOfFieldOnABrightWall)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::LevelData level = fixture::TwoRooms();
    for (fixture::LevelSector &sector : level.sectors)
        sector.light = 255;
    level.things[0] = {200, 64, 0, 1, 7};  // 56 units from the east wall, facing it
    std::vector<std::vector<int>> stripes(64, std::vector<int>(128));
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 128; ++y)
            stripes[x][y] = x % 2 ? 36 : 200;
    fixture::TempDir home;
    const std::string iwad =
        velmora_run::WriteGameData(home, {{"E1M1", level}}, {}, {{"WALLPAT", fixture::Picture(stripes)}});
    auto play = [&](const std::string &config) {
        Played played = velmora_run::Play(iwad, {"-warp", "1", "1", "-nomouse"},
                                          {fixture::TakeShot(), fixture::Pause("0.5"), fixture::TakeShot()}, config);
        EXPECT_EQ(played.run.result.exit_code, 0) << played.run.result.out << played.run.result.err;
        EXPECT_EQ(played.shots.size(), 2u) << played.run.result.err;
        return played.shots.empty() ? fixture::Image{} : played.shots.back();
    };
    const fixture::Image plain = play(""), bloom = play("post_bloom 1\n"), blur = play("post_dofblur 1\n");
    ASSERT_GT(plain.width, 0);
    ASSERT_GT(bloom.width, 0);
    ASSERT_GT(blur.width, 0);
    EXPECT_NE(FramePixel(plain, 100, 50), FramePixel(plain, 101, 50)) << "stripes across the view";

    // Bloom adds the blurred bright blocks to the view: no channel darker
    // anywhere, most pixels brighter; the bar, drawn after, as it was.
    int brighter = 0, darker = 0;
    for (int y = 0; y < kViewRows; ++y)
        for (int x = 0; x < 320; ++x)
        {
            const uint32_t p = FramePixel(bloom, x, y), q = FramePixel(plain, x, y);
            for (int shift : {0, 8, 16})
                darker += Channel(p, shift) < Channel(q, shift);
            brighter += p != q;
        }
    EXPECT_EQ(darker, 0);
    EXPECT_GT(brighter, 320 * kViewRows / 2);
    EXPECT_EQ(DifferingRows(bloom, plain).back(), kViewRows - 1) << "nothing below the view";

    // The depth-of-field blur leaves the middle sharp and blurs the rest:
    // the stripes' edges run together outside a circle about the centre.
    int blurred_corner = 0, blurred_middle = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            blurred_corner += FramePixel(blur, x, y) != FramePixel(plain, x, y);
    for (int y = 60; y < 100; ++y)
        for (int x = 120; x < 200; ++x)
            blurred_middle += FramePixel(blur, x, y) != FramePixel(plain, x, y);
    EXPECT_GT(blurred_corner, 40 * 30 / 2);
    EXPECT_EQ(blurred_middle, 0);
    const uint32_t c = FramePixel(blur, 10, 10);
    const uint32_t a = FramePixel(plain, 10, 10);
    EXPECT_NE(c, a) << "a stripe's colour mixed with its neighbours'";
}

// The selection box hangs below the inventory bar into the chain's first
// row (the fixture's box is 29 x 2 at row 189). With every artifact given,
// "]" opens the bar and moves the box two places right; Enter closes it.
// Where the box has been, the chain's back shows again: no outline stays
// after a move or after the bar closes, though the chain itself (the health
// unchanged) is never due for drawing.
TEST(VelmoraStatusBarProgram, TheSelectionBoxLeavesNoTrailOnTheChain)
{
    MERID_RUN_TEST_UNDER_XVFB();
    std::vector<fixture::WindowStep> steps = {fixture::Pause("0.5")};
    velmora_run::Append(steps, velmora_run::Keys({"p", "e", "l", "w", "u", "x", "a"}));
    velmora_run::Append(steps, velmora_run::Keys({"bracketright"}));
    steps.push_back(fixture::TakeShot());  // 0: the bar open, the box on place 0
    velmora_run::Append(steps, velmora_run::Keys({"bracketright", "bracketright"}));
    steps.push_back(fixture::TakeShot());  // 1: the box on place 2
    steps.push_back(fixture::HoldKey("Return"));
    steps.push_back(fixture::Pause("0.3"));
    steps.push_back(fixture::TakeShot());  // 2: the bar closed
    Played played =
        velmora_run::Play(fixture::VelmoraTestIwadPath(), {"-warp", "1", "1", "-nomouse"}, steps);
    EXPECT_EQ(played.run.result.exit_code, 0) << played.run.result.out << played.run.result.err;
    ASSERT_EQ(played.shots.size(), 3u) << played.run.result.err;
    const uint32_t box = Bar("SELECTBOX"), back = Bar("CHAINBACK");
    const auto place = [](int i) { return 50 + 31 * i + 14; };  // the middle of the box's place
    EXPECT_EQ(FramePixel(played.shots[0], 40, 165), Bar("INVBAR"));
    EXPECT_EQ(FramePixel(played.shots[0], place(0), 190), box);
    EXPECT_EQ(FramePixel(played.shots[0], place(2), 190), back);
    EXPECT_EQ(FramePixel(played.shots[1], place(2), 190), box) << "moved";
    for (int i : {0, 1})
        EXPECT_EQ(FramePixel(played.shots[1], place(i), 190), back) << "no trail at place " << i;
    EXPECT_NE(FramePixel(played.shots[2], 40, 165), Bar("INVBAR")) << "closed";
    for (int i : {0, 1, 2})
        EXPECT_EQ(FramePixel(played.shots[2], place(i), 190), back) << "nothing left at place " << i;
}
