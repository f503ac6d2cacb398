// The third game's level frame in the running program on a virtual display
// (the X driver, not the dummy one), read off its screenshots: the hall
// under a double sky with a door key standing in it, above the status bar,
// each surface where the level puts it; and the spectator's free camera,
// which its keys move while the player stays where he stood.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sarvo/flow/program_run.h"
#include "sarvo/render/hall_fixture.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::WindowStep;
using namespace sarvo_hall;

// SKYA shows index 0 (the front sky's see-through index) in its upper half
// and 40 in its lower; SKYB, the sky behind it, is all 60.
constexpr uint8_t kSkyAIndex = 40, kSkyBIndex = 60;
constexpr uint8_t kKeyIndex = 77;
// The view's 161 rows above the status bar, its middle row 80.
constexpr int kViewRows = 161, kCentreRow = 80;

fixture::WadBuilder SkyHallData(const fixture::SarvoLevel &level)
{
    std::vector<std::vector<int>> sky_a(256, std::vector<int>(128));
    for (auto &column : sky_a)
        for (int r = 0; r < 128; ++r)
            column[size_t(r)] = r < 64 ? 0 : kSkyAIndex;
    // The key's one frame, a solid 32 x 64 standing on the floor at its
    // middle.
    const fixture::Bytes key = fixture::SolidPicture(32, 64, kKeyIndex, 16, 64);
    fixture::WadBuilder data =
        fixture::SarvoMainDataWith(level, {{"FLOORSOL", SolidFlat(kFloorIndex)}},
                                   {{"KEY1A0", key}, {"FPCHA0", EmptyPicture()}});
    data.Add("PNAMES", fixture::PatchNames({"WALLPAT", "SKYAPAT", "SKYBPAT"}))
        .Add("TEXTURE2", fixture::TextureLump({{"SKYA", 256, 128, {{0, 0, 1}}}, {"SKYB", 256, 128, {{0, 0, 2}}}}))
        .Add("SKYAPAT", fixture::Picture(sky_a))
        .Add("SKYBPAT", fixture::SolidPicture(256, 128, kSkyBIndex))
        .Add("MAPINFO", std::string("MAP 1 \"HALL\"\nSKY1 SKYA 0\nSKY2 SKYB 0\nDOUBLESKY\n"));
    return data;
}

struct Colours
{
    fixture::Bytes playpal;
    uint32_t operator()(int index) const { return fixture::ShownColour(fixture::PaletteColour(playpal, index)); }
};

std::string ViewConfig()
{
    return "vid_truecolor 1\nvid_uncapped_fps 0\nphys_breathing 0\nrewind_enable 0\nvis_sprite_shadows 0\n";
}

}  // namespace

// The hall's ceiling is the sky (special 200 shows the second sky, and the
// map's double sky lays the first over it): rows of the first sky's
// see-through half show the second. At 320 x 200 the sky's texel row of
// screen row y is (200 + y - 80) wrapped at 128. The door key (its sprite
// made 32 x 64 here, not bobbing like the other pickups) stands 448 units
// ahead: columns 160 -+ 16 x 160 / 448, rows 80 - 16 x 160 / 448 to 80 +
// 48 x 160 / 448. Below row 161 lies the status bar, its back picture
// showing left of the bar's middle.
TEST(SarvoFrameProgram, TheHallUnderADoubleSkyWithAKeyAboveTheStatusBar)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::SarvoLevel level = Hall("F_SKY", 200);
    level.things.push_back({0, kEyeX + 448, kEyeY, 0, 0, 8030, 0x7E7, 0, {0, 0, 0, 0, 0}});
    const fixture::WadBuilder data = SkyHallData(level);
    fixture::TempDir folder;
    const std::string iwad = data.WriteTo(folder.File("sky.wad"));
    const sarvo_run::Played played = sarvo_run::Play({"-warp", "1"}, fixture::ShotsOfAShownFrame(), ViewConfig(), iwad);
    const fixture::RunResult &r = played.run.result;
    ASSERT_EQ(played.shots.size(), 2u) << r.out << r.err;
    const fixture::Image &shot = played.shots[1];
    ASSERT_GE(shot.width, 320) << r.out << r.err;
    const Colours shown{fixture::LumpData(data, "PLAYPAL")};

    const double scale = 160.0 / 448;
    const double left = 160 - 16 * scale, right = 160 + 16 * scale;
    const double top = kCentreRow - (64 - kViewHeight) * scale, bottom = kCentreRow + kViewHeight * scale;
    int64_t compared = 0, differing = 0, sky = 0, key = 0, wall = 0, floor = 0;
    std::string first;
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < kViewRows - 1; ++y)
        {
            const double cx = x + 0.5, cy = y + 0.5;
            if (std::fabs(cx - left) < 1.5 || std::fabs(cx - right) < 1.5 || std::fabs(cy - top) < 1.5 ||
                std::fabs(cy - bottom) < 1.5)
                continue;
            int index =
                cx > left && cx < right && cy > top && cy < bottom ? kKeyIndex : ReferenceIndex(x, y, 1, kCentreRow);
            if (index == kCeilingIndex)
            {
                const int texel = (200 + y - kCentreRow) % 128;
                if (texel == 63 || texel == 64 || texel == 127 || texel == 0)
                    continue;
                index = texel < 64 ? kSkyBIndex : kSkyAIndex;
            }
            if (index < 0)
                continue;
            ++compared;
            sky += index == kSkyAIndex || index == kSkyBIndex;
            key += index == kKeyIndex;
            wall += index == kWallIndex;
            floor += index == kFloorIndex;
            const uint32_t got = sarvo_run::FramePixel(shot, x, y);
            if (got != shown(index) && differing++ < 5)
                first += std::to_string(x) + "," + std::to_string(y) + " got " + std::to_string(got) + " want " +
                         std::to_string(shown(index)) + "\n";
        }
    EXPECT_EQ(differing, 0) << first;
    EXPECT_GT(compared, 320 * 140);
    EXPECT_GT(sky, 320 * 20);
    EXPECT_GT(key, 6 * 18);
    EXPECT_GT(wall, 320 * 5);
    EXPECT_GT(floor, 320 * 20);
    // Both skies show: the second's rows and the first's.
    int second_sky = 0, first_sky = 0;
    for (int y = 0; y < 40; ++y)
    {
        second_sky += sarvo_run::FramePixel(shot, 4, y) == shown(kSkyBIndex);
        first_sky += sarvo_run::FramePixel(shot, 4, y) == shown(kSkyAIndex);
    }
    EXPECT_GT(second_sky, 0);
    EXPECT_GT(first_sky, 0);
    // The status bar's space: its back picture, no view.
    for (int y = kViewRows; y < 192; ++y)
        ASSERT_EQ(sarvo_run::FramePixel(shot, 10, y), shown(101)) << "row " << y;
    for (int y = kViewRows; y < 200; ++y)
        ASSERT_NE(sarvo_run::FramePixel(shot, 160, y), shown(kFloorIndex)) << "row " << y;
}

namespace {

// The first row of the floor in column 160 of the view, or -1.
int FirstFloorRow(const fixture::Image &shot, const Colours &shown)
{
    for (int y = kCentreRow; y < kViewRows; ++y)
        if (sarvo_run::FramePixel(shot, 160, y) == shown(kFloorIndex))
            return y;
    return -1;
}

}  // namespace

// The spectator key (bound to K here, scan code 37) switches the view to the
// free camera, which starts at the player's eye: the frame is the player's.
// Held forward then moves the camera, not the player, toward the far wall,
// whose foot sinks in the view; the key again gives the player's view back,
// from where he stood all along.
TEST(SarvoFrameProgram, TheSpectatorsCameraMovesAndThePlayerStays)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const fixture::WadBuilder data = fixture::SarvoMainDataWith(
        Hall(), {{"FLOORSOL", SolidFlat(kFloorIndex)}, {"CEILSOL", SolidFlat(kCeilingIndex)}});
    fixture::TempDir folder;
    const std::string iwad = data.WriteTo(folder.File("hall.wad"));
    std::vector<WindowStep> steps = fixture::ShotsOfAShownFrame();  // 1: the player's view
    steps.push_back(fixture::PressKey("k"));
    steps.push_back(fixture::Pause("0.3"));
    steps.push_back(fixture::TakeShot());  // 2: the camera at the player's eye
    steps.push_back(fixture::KeyDown("w"));
    steps.push_back(fixture::Pause("0.6"));
    steps.push_back(fixture::KeyUp("w"));
    steps.push_back(fixture::Pause("0.3"));
    steps.push_back(fixture::TakeShot());  // 3: the camera moved
    steps.push_back(fixture::PressKey("k"));
    steps.push_back(fixture::Pause("0.3"));
    steps.push_back(fixture::TakeShot());  // 4: the player's view again
    const sarvo_run::Played played = sarvo_run::Play({"-warp", "1"}, steps, ViewConfig() + "key_spectator 37\n", iwad);
    const fixture::RunResult &r = played.run.result;
    ASSERT_EQ(played.shots.size(), 5u) << r.out << r.err;
    const Colours shown{fixture::LumpData(data, "PLAYPAL")};
    const std::vector<fixture::Image> &shot = played.shots;

    const int standing = FirstFloorRow(shot[1], shown);
    EXPECT_NEAR(standing, kCentreRow + kViewHeight * 160.0 / (kHallLength - kEyeX), 1.0) << r.out;
    EXPECT_EQ(FirstFloorRow(shot[2], shown), standing);
    const int moved = FirstFloorRow(shot[3], shown);
    EXPECT_GT(moved, standing + 1) << "the camera did not move";
    EXPECT_EQ(FirstFloorRow(shot[4], shown), standing) << "the player moved";
    // The player's own view before and after: the same picture below the
    // message line.
    int differing = 0;
    for (int y = 10; y < kViewRows; ++y)
        for (int x = 0; x < 320; ++x)
            differing += sarvo_run::FramePixel(shot[1], x, y) != sarvo_run::FramePixel(shot[4], x, y);
    EXPECT_EQ(differing, 0);
}
