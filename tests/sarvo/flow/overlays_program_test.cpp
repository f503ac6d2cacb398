// End to end: the third game's program draws each frame overlay that its
// configuration switches on (the crosshair, the frame counter, the
// information widgets, the corner map, the level name) and nothing of it
// when the setting is off; it tints the frame red while the player stands
// on lava and gold when a pick-up is taken. Every frame is saved by SDL's
// dummy video driver; a run with the setting on and one with it off are
// compared at the same settled frame of a level without creatures.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "support/png_image.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"

using namespace fixture;

namespace {

bool FileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FramePath(const std::string &folder, int n)
{
    char name[64];
    snprintf(name, sizeof(name), "/SDL_window1-%08d.bmp", n);
    return folder + name;
}

uint32_t Shown(int index)
{
    static const Bytes playpal = LumpData(SarvoMainData(), "PLAYPAL");
    return ShownColour(PaletteColour(playpal, index)) & 0xFFFFFF;
}

// The pixel at the middle of 320 x 200 unit (x, y) of a frame at resolution 2.
uint32_t At(const Image &frame, int x, int y)
{
    return frame.At(2 * x + 1, 2 * y + 1) & 0xFFFFFF;
}

// The bar is complete once the health marker has reached 100.
bool BarComplete(const Image &f)
{
    return At(f, 43, 180) == Shown(kSarvoBarDigitColour + 1);
}

// Runs the program on `data` until `accept` takes a frame; then every frame
// goes to `seen` until it returns true or `more` frames have passed. The
// accepted frame (or the last one seen), or an empty picture at the deadline.
Image RunFrames(const WadBuilder &data, const std::string &config, const std::function<bool(const Image &)> &accept,
                int more, const std::function<bool(const Image &)> &seen, std::string *log)
{
    TempDir home, cwd;
    data.WriteTo(cwd.File("sarvo.wad"));
    WriteTextFile(home.File("s.ini"), config);
    const std::vector<std::string> args = {"-nogui", "-iwad",  cwd.File("sarvo.wad"), "-config", home.File("s.ini"),
                                           "-noautoload", "-warp", "1", "-nosound"};
    StartedProgram program("merid-sarvo", args,
                           {{"HOME", home.path()},
                            {"KARNWADDIR", home.path()},
                            {"KARNWADPATH", home.path()},
                            {"SDL_VIDEODRIVER", "dummy"},
                            {"SDL_VIDEO_DUMMY_SAVE_FRAMES", "1"}},
                           cwd.path());
    Image frame;
    int next = 1, left = -1;
    bool done = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (std::chrono::steady_clock::now() < deadline && program.Running())
    {
        // A frame is complete once the next one has been started.
        if (!FileExists(FramePath(cwd.path(), next + 1)))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        Image f = ReadBmp(FramePath(cwd.path(), next));
        ++next;
        if (f.width != 640 || f.height != 400)
            continue;
        if (left < 0)
        {
            if (!accept(f))
                continue;
            left = more;
        }
        frame = f;
        if (seen(f) || left-- == 0)
        {
            done = true;
            break;
        }
    }
    const RunResult run = program.Stop();
    if (!done)
        frame = Image();
    *log = "frames " + std::to_string(next - 1) + "\n" + run.out + run.err;
    return frame;
}

std::string Config(const std::string &more)
{
    return ScreenTestConfig(2, 10) + "vid_truecolor 1\nvid_uncapped_fps 0\nrewind_enable 0\n" + more;
}

// The settled frame 20 frames after the bar is complete.
Image Settled(const WadBuilder &data, const std::string &more, std::string *log)
{
    return RunFrames(data, Config(more), BarComplete, 20, [](const Image &) { return false; }, log);
}

struct Region
{
    int x0, y0, x1, y1;  // 320 x 200 units, inclusive
    bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct Difference
{
    int inside = 0, outside = 0;
};

Difference Compare(const Image &a, const Image &b, const Region &r)
{
    Difference d;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (At(a, x, y) != At(b, x, y))
                ++(r.Holds(x, y) ? d.inside : d.outside);
    return d;
}

struct OverlayCase
{
    const char *name;
    const char *on;   // configuration lines that show it
    const char *off;  // the same with its own setting off
    Region region;
};

}  // namespace

class SarvoOverlaysProgram : public testing::TestWithParam<OverlayCase>
{
};

TEST_P(SarvoOverlaysProgram, TheSettingShowsItsOverlayAndNothingElse)
{
    const OverlayCase &c = GetParam();
    const WadBuilder data = SarvoMainDataWith(SarvoTwoRooms());
    std::string log_on, log_off;
    const Image on = Settled(data, c.on, &log_on);
    const Image off = Settled(data, c.off, &log_off);
    ASSERT_EQ(on.width, 640) << log_on;
    ASSERT_EQ(off.width, 640) << log_off;
    const Difference d = Compare(on, off, c.region);
    EXPECT_GE(d.inside, 3) << c.name << " does not show in its place";
    EXPECT_EQ(d.outside, 0) << c.name << " changed the frame elsewhere";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SarvoOverlaysProgram,
    testing::Values(
        // Shape 1 at (157, 77) over the reduced view, 7 x 7.
        OverlayCase{"Crosshair", "xhair_draw 1\n", "xhair_draw 0\n", {157, 77, 163, 83}},
        // The frame rate and "FPS" right-aligned at 313 on row 10.
        OverlayCase{"FrameCounter", "widget_enable 1\nvid_showfps 1\n", "widget_enable 1\nvid_showfps 0\n",
                    {240, 10, 319, 18}},
        // The local time on the same row.
        OverlayCase{"LocalTime", "widget_enable 1\nmsg_local_time 2\n", "widget_enable 1\nmsg_local_time 0\n",
                    {240, 10, 319, 18}},
        // The top layout's coordinates at rows 50, 60 and 70 from the left edge.
        OverlayCase{"Coordinates", "widget_enable 1\nwidget_location 1\nwidget_kis 0\nwidget_coords 1\n",
                    "widget_enable 1\nwidget_location 1\nwidget_kis 0\nwidget_coords 0\n", {0, 50, 100, 78}},
        // The kills "K: 0" on row 10 of the top layout.
        OverlayCase{"Kills", "widget_enable 1\nwidget_location 1\nwidget_kis 1\n",
                    "widget_enable 1\nwidget_location 1\nwidget_kis 0\n", {0, 10, 60, 18}},
        // The renderer's counters from row 90.
        OverlayCase{"RenderCounters", "widget_enable 1\nwidget_location 1\nwidget_kis 0\nwidget_render 1\n",
                    "widget_enable 1\nwidget_location 1\nwidget_kis 0\nwidget_render 0\n", {0, 90, 100, 128}},
        // The corner box of size 1: 48 x 36 from the right edge, row 10.
        OverlayCase{"Minimap", "automap_mini 1\nautomap_mini_size 1\nautomap_mini_shading 13\n", "automap_mini 0\n",
                    {272, 10, 319, 45}},
        // The same drawn with anti-aliased lines turning with the player.
        OverlayCase{"SmoothTurningMinimap",
                    "automap_mini 1\nautomap_mini_size 3\nautomap_smooth 1\nautomap_rotate 1\n"
                    "automap_mini_shading 6\n",
                    "automap_mini 0\n", {256, 10, 319, 61}},
        // The level's name at (38, 144) over the reduced view.
        OverlayCase{"LevelName", "widget_enable 1\nwidget_levelname 1\n", "widget_enable 1\nwidget_levelname 0\n",
                    {38, 144, 200, 152}}),
    [](const testing::TestParamInfo<OverlayCase> &i) { return std::string(i.param.name); });

namespace {

// The shown pixel is under the red pane of the damage tints, or the gold of
// the pick-up tints, rather than in its own colour.
bool Reddened(uint32_t pixel, uint32_t own)
{
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    const int r0 = int(own >> 16 & 0xFF), g0 = int(own >> 8 & 0xFF), b0 = int(own & 0xFF);
    return pixel != own && r >= r0 && g <= g0 && b <= b0 && r - g > r0 - g0;
}

bool Gilded(uint32_t pixel, uint32_t own)
{
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    const int r0 = int(own >> 16 & 0xFF), g0 = int(own >> 8 & 0xFF), b0 = int(own & 0xFF);
    return pixel != own && r + g - 2 * b > r0 + g0 - 2 * b0;
}

// The status bar's back at (5, 170) is palette index 101 untinted.
constexpr int kBackX = 5, kBackY = 170;

// The level's frames: the bar's back is drawn, tinted or not (the screen is
// black before).
bool LevelShown(const Image &f)
{
    return At(f, kBackX, kBackY) != 0;
}

}  // namespace

// The lava flat (terrain 4) burns a standing player by 10 every 32 tics:
// the damage count 10 gives tint 3 of the red pane, which then fades.
TEST(SarvoPaletteFlashProgram, LavaUnderfootTintsTheFrameRed)
{
    SarvoLevel level = SarvoTwoRooms();
    level.geometry.sectors[0].floor_flat = "X_001";
    const WadBuilder data = SarvoMainDataWith(level, {{"X_001", Flat(7)}});
    std::string log;
    bool red = false;
    const Image frame = RunFrames(
        data, Config(""), LevelShown, 400,
        [&](const Image &f) {
            red = Reddened(At(f, kBackX, kBackY), Shown(101));
            return red;
        },
        &log);
    ASSERT_EQ(frame.width, 640) << log;
    EXPECT_TRUE(red) << "no red frame: " << std::hex << At(frame, kBackX, kBackY) << "\n" << log;
}

// A flask at the player's start is taken as the floor's push first moves
// the player: the bonus count tints the frame gold for a few tics; with the
// tints off (a11y_pal_flash 3) no frame is tinted.
TEST(SarvoPaletteFlashProgram, APickUpTintsTheFrameGoldUnlessTintsAreOff)
{
    SarvoLevel level = SarvoTwoRooms();
    level.things.push_back({0, 64, 64, 0, 0, 82, 0x7E7, 0, {0, 0, 0, 0, 0}});
    // The floor's push moves the player, who then touches the flask.
    level.geometry.sectors[0].special = 201;
    const WadBuilder data = SarvoMainDataWith(level);
    for (const bool tints : {true, false})
    {
        std::string log;
        bool gold = false;
        const Image frame = RunFrames(
            data, Config(tints ? "" : "a11y_pal_flash 3\n"), LevelShown, 120,
            [&](const Image &f) {
                gold = Gilded(At(f, kBackX, kBackY), Shown(101));
                return gold;
            },
            &log);
        ASSERT_EQ(frame.width, 640) << log;
        EXPECT_EQ(gold, tints) << std::hex << At(frame, kBackX, kBackY) << "\n" << log;
    }
}

namespace {

// Each channel of `pixel` at most that of `own`, one of them lower.
bool Darker(uint32_t pixel, uint32_t own)
{
    bool lower = false;
    for (int shift : {16, 8, 0})
    {
        const uint32_t a = pixel >> shift & 0xFF, b = own >> shift & 0xFF;
        if (a > b)
            return false;
        lower = lower || a < b;
    }
    return lower;
}

}  // namespace

// The vignette is one of the effects applied to the level's view after the
// weapon: with it on the view's corners are darker than with it off, and
// no pixel of the view is lighter.
TEST(SarvoViewEffectsProgram, TheVignetteDarkensTheViewsCorners)
{
    const WadBuilder data = SarvoMainDataWith(SarvoTwoRooms());
    std::string log_on, log_off;
    const Image on = Settled(data, "post_vignette 4\n", &log_on);
    const Image off = Settled(data, "post_vignette 0\n", &log_off);
    ASSERT_EQ(on.width, 640) << log_on;
    ASSERT_EQ(off.width, 640) << log_off;
    const Region corners[] = {{0, 0, 31, 19}, {288, 0, 319, 19}};
    for (const Region &r : corners)
    {
        int darker = 0;
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                darker += Darker(At(on, x, y), At(off, x, y)) ? 1 : 0;
        EXPECT_GE(darker, (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) / 2) << "corner at " << r.x0 << ", " << r.y0;
    }
    // Above the bar's top edge, which the full redraw of the bar that the
    // effects ask for shows over the view's last rows.
    int lighter = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 320; ++x)
            if (At(on, x, y) != At(off, x, y) && !Darker(At(on, x, y), At(off, x, y)))
            {
                if (lighter++ == 0)
                    first_x = x, first_y = y;
            }
    EXPECT_EQ(lighter, 0) << "first at " << first_x << ", " << first_y << std::hex << " " << At(on, first_x, first_y)
                          << " against " << At(off, first_x, first_y);
}
