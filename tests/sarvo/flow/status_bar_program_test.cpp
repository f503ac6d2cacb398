// End to end: the third game's program shows each class's status bar under
// a reduced view (the class's weapon slot and life gem, health 100, the
// class's armour class, both manas empty with their dim icons and vials)
// and, over a full view, the full-screen layout's manas and class armour.
// Every frame is saved by SDL's dummy video driver.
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

// Runs the program on the main data until it presents a frame that the
// test accepts; that frame, or an empty picture after the deadline.
Image FirstFrameWhere(const std::string &config, const std::vector<std::string> &options,
                      const std::function<bool(const Image &)> &accept, std::string *log)
{
    TempDir home, cwd;
    SarvoMainData().WriteTo(cwd.File("sarvo.wad"));
    WriteTextFile(home.File("s.ini"), config);
    std::vector<std::string> args = {"-nogui", "-iwad", cwd.File("sarvo.wad"), "-config", home.File("s.ini"),
                                     "-noautoload", "-warp", "1"};
    args.insert(args.end(), options.begin(), options.end());
    StartedProgram program("merid-sarvo", args,
                           {{"HOME", home.path()},
                            {"KARNWADDIR", home.path()},
                            {"KARNWADPATH", home.path()},
                            {"SDL_VIDEODRIVER", "dummy"},
                            {"SDL_VIDEO_DUMMY_SAVE_FRAMES", "1"}},
                           cwd.path());
    // A frame is complete once the next one has been started.
    Image frame;
    int next = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && program.Running())
    {
        if (!FileExists(FramePath(cwd.path(), next + 1)))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        frame = ReadBmp(FramePath(cwd.path(), next));
        ++next;
        if (frame.width == 640 && frame.height == 400 && accept(frame))
            break;
        frame = Image();
    }
    const RunResult run = program.Stop();
    *log = "frames " + std::to_string(next - 1) + "\n" + run.out + run.err;
    return frame;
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

std::string Config(int screen_size)
{
    return ScreenTestConfig(2, screen_size) + "vid_truecolor 1\nvid_uncapped_fps 0\nrewind_enable 0\n";
}

struct Spot
{
    const char *what;
    int x, y, index;
};

}  // namespace

class SarvoStatusBarProgram : public testing::TestWithParam<int>
{
};

TEST_P(SarvoStatusBarProgram, EachClassSeesItsBarWithHealthArmourAndMana)
{
    const int cls = GetParam();
    // The health marker climbs from 0 to the player's 100 at most 6 a tic:
    // the bar is complete once its hundreds digit shows.
    std::string log;
    const Image frame = FirstFrameWhere(
        Config(10), {"-class", std::to_string(cls)},
        [](const Image &f) { return At(f, 43, 180) == Shown(kSarvoBarDigitColour + 1); }, &log);
    ASSERT_EQ(frame.width, 640) << "no bar with full health: " << log;
    // The automatic armour of the class in fifths: 15, 10, 5 give 3, 2, 1.
    const int armour_class = 3 - cls;
    const Spot spots[] = {
        {"bar's back", 5, 170, 101},
        {"main bar", 130, 190, 106},
        {"health hundreds", 43, 180, kSarvoBarDigitColour + 1},
        {"health tens", 51, 180, kSarvoBarDigitColour + 0},
        {"health units", 59, 180, kSarvoBarDigitColour + 0},
        {"armour class", 269, 180, kSarvoBarDigitColour + armour_class},
        {"no armour tens", 261, 180, 110},
        {"dim first mana", 80, 168, 116},
        {"dim second mana", 113, 168, 117},
        {"first vial, dim", 94, 170, 114},
        {"second vial, dim", 102, 170, 115},
        {"class's weapon slot", 200, 170, kSarvoClassColour + cls},
        {"class's life gem", 229, 195, kSarvoClassColour + cls},
    };
    for (const Spot &s : spots)
        EXPECT_EQ(At(frame, s.x, s.y), Shown(s.index)) << s.what << " at " << s.x << "," << s.y;
    // No mana: the small digits draw nothing over the mana boxes.
    EXPECT_EQ(At(frame, 88, 183), Shown(111));
    // The empty part of a vial is painted over in the contrast's grey.
    EXPECT_EQ(At(frame, 96, 170), 0u);
}

INSTANTIATE_TEST_SUITE_P(Classes, SarvoStatusBarProgram, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int> &i) {
                             return std::string(i.param == 0 ? "Fighter" : i.param == 1 ? "Cleric" : "Mage");
                         });

TEST(SarvoStatusBarProgram, TheFullViewShowsTheFullScreenLayout)
{
    std::string log;
    // Layout 0: the manas' numbers (0) end at 274 + 16, the mana icons at 302.
    const Image frame = FirstFrameWhere(
        Config(11), {"-class", "2"},
        [](const Image &f) { return At(f, 277 + 16, 174) == Shown(kSarvoBarDigitColour); }, &log);
    ASSERT_EQ(frame.width, 640) << "no full-screen layout: " << log;
    const Spot spots[] = {
        {"first mana 0", 293, 174, kSarvoBarDigitColour},
        {"second mana 0", 293, 188, kSarvoBarDigitColour},
        {"first mana icon", 305, 174, 116},
        {"second mana icon", 305, 188, 117},
        // The mage's armour picture from its corner at (82, 168), its offsets ignored.
        {"mage's armour", 84, 170, kSarvoClassColour + 18},
        {"potion", 41, 178, 161},
    };
    for (const Spot &s : spots)
        EXPECT_EQ(At(frame, s.x, s.y), Shown(s.index)) << s.what << " at " << s.x << "," << s.y;
}
