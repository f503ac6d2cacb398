// End to end: the third game's program, started on a long lit hall, draws
// the view its player start sees; every frame it presents is saved by SDL's
// dummy video driver, and the level frame must be the picture this test
// works out from the hall's geometry: for each column the ray from the eye
// meets the far wall or a side wall, and the rows between the wall's top
// and bottom there show the wall, those above the ceiling, those below the
// floor, each in its solid colour at full light. A level whose fade table
// is the fog map is drawn through it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "support/png_image.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"
#include "sarvo/render/hall_fixture.h"

using namespace fixture;
using namespace sarvo_hall;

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

struct ViewCase
{
    const char *name;
    int truecolor;
    uint32_t mask;  // the palette look keeps six bits of each channel
    bool fogged;    // the map's fade table is FOGMAP, which shows every index as the fog's
};

constexpr uint8_t kFogIndex = 7;

class SarvoViewProgram : public testing::TestWithParam<ViewCase>
{
};

// Runs the program on the data with that configuration until it presents
// a frame whose pixel (x, y) has the colour given (the level's first frames
// may come before its first tic, black); that frame, or an empty picture
// after the deadline.
Image LevelFrame(const WadBuilder &data, const std::string &config, int x, int y, uint32_t colour, std::string *log)
{
    TempDir home, cwd;
    data.WriteTo(cwd.File("sarvo.wad"));
    WriteTextFile(home.File("s.ini"), config);
    StartedProgram program("merid-sarvo",
                           {"-nogui", "-iwad", cwd.File("sarvo.wad"), "-config", home.File("s.ini"), "-noautoload",
                            "-warp", "1"},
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
        if (frame.width == 640 && frame.height == 400 && frame.At(x, y) == colour)
            break;
        frame = Image();
    }
    const RunResult run = program.Stop();
    *log = "frames " + std::to_string(next - 1) + "\n" + run.out + run.err;
    return frame;
}

// The full view without the status bar's layouts over it (size 13), and no
// key frames for a rewind, whose refusal would post a message over the view.
std::string ViewConfig(int truecolor, int screen_size = 13)
{
    // The eye stays at its height: no breathing sway.
    return ScreenTestConfig(2, screen_size) + "vid_truecolor " + std::to_string(truecolor) +
           "\nvid_uncapped_fps 0\nphys_breathing 0\nrewind_enable 0\n";
}

TEST_P(SarvoViewProgram, LevelFrameIsTheHallsGeometry)
{
    const ViewCase &c = GetParam();
    // The fighter's fists come up over the view: their picture here has
    // no pixels, so only the hall shows.
    WadBuilder data = SarvoMainDataWith(Hall(), {{"FLOORSOL", SolidFlat(kFloorIndex)},
                                                 {"CEILSOL", SolidFlat(kCeilingIndex)}},
                                        {{"FPCHA0", EmptyPicture()}});
    if (c.fogged)
        data.Add("MAPINFO", std::string("MAP 1 \"HALL\"\nFADETABLE FOGMAP\n")).Add("FOGMAP", Bytes(32 * 256, kFogIndex));
    const Bytes playpal = LumpData(data, "PLAYPAL");
    const uint32_t floor_colour = ShownColour(PaletteColour(playpal, c.fogged ? kFogIndex : kFloorIndex)) & c.mask;
    std::string log;
    const Image frame = LevelFrame(data, ViewConfig(c.truecolor), 320, 399, floor_colour, &log);
    ASSERT_EQ(frame.width, 640) << "no level frame: " << log;

    int64_t compared = 0, differing = 0;
    std::string first;
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 400; ++y)
        {
            int index = ReferenceIndex(x, y, 2);
            if (index < 0)
                continue;
            if (c.fogged)
                index = kFogIndex;
            ++compared;
            const uint32_t want = ShownColour(PaletteColour(playpal, index)) & c.mask;
            if (frame.At(x, y) != want && differing++ < 5)
                first += std::to_string(x) + "," + std::to_string(y) + " got " + std::to_string(frame.At(x, y)) +
                         " want " + std::to_string(want) + "\n";
        }
    EXPECT_GT(compared, 640 * 400 * 9 / 10);
    EXPECT_EQ(differing, 0) << first;
}

const ViewCase kViewCases[] = {
    {"PaletteLook", 0, 0xFCFCFC, false},
    {"TrueColour", 1, 0xFFFFFF, false},
    {"FoggedLevel", 1, 0xFFFFFF, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, SarvoViewProgram, testing::ValuesIn(kViewCases),
                         [](const testing::TestParamInfo<ViewCase> &i) { return std::string(i.param.name); });


// The hall under the sky: SKYA shows index 0 in its upper half and 40 in
// its lower; SKYB is all 60. Sky rows are never lit: the palette's own
// colours. At resolution 2 the sky's texel row of screen row y is
// (200 + (y - 200) / 2) wrapped at 128.
constexpr uint8_t kSkyAIndex = 40, kSkyBIndex = 60;

struct SkyCase
{
    const char *name;
    const char *map_info;
    int16_t special;
    // The palette index of texel row r of the sky drawn.
    int (*index)(int r);
};

class SarvoSkyProgram : public testing::TestWithParam<SkyCase>
{
};

TEST_P(SarvoSkyProgram, SkyAboveTheWalls)
{
    const SkyCase &c = GetParam();
    std::vector<std::vector<int>> sky_a(256, std::vector<int>(128));
    for (auto &column : sky_a)
        for (int r = 0; r < 128; ++r)
            column[size_t(r)] = r < 64 ? 0 : kSkyAIndex;
    WadBuilder data = SarvoMainDataWith(Hall("F_SKY", c.special), {{"FLOORSOL", SolidFlat(kFloorIndex)}});
    data.Add("PNAMES", PatchNames({"WALLPAT", "SKYAPAT", "SKYBPAT"}))
        .Add("TEXTURE2", TextureLump({{"SKYA", 256, 128, {{0, 0, 1}}}, {"SKYB", 256, 128, {{0, 0, 2}}}}))
        .Add("SKYAPAT", Picture(sky_a))
        .Add("SKYBPAT", SolidPicture(256, 128, kSkyBIndex))
        .Add("MAPINFO", std::string(c.map_info));
    const Bytes playpal = LumpData(data, "PLAYPAL");
    const uint32_t floor_colour = ShownColour(PaletteColour(playpal, kFloorIndex));
    std::string log;
    const Image frame = LevelFrame(data, ViewConfig(1), 320, 399, floor_colour, &log);
    ASSERT_EQ(frame.width, 640) << "no level frame: " << log;

    int64_t compared = 0, differing = 0;
    std::string first;
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 400; ++y)
        {
            if (ReferenceIndex(x, y, 2) != kCeilingIndex)
                continue;
            const int r = ((400 + y - 200) / 2) % 128;
            const uint32_t want = ShownColour(PaletteColour(playpal, c.index(r)));
            ++compared;
            if (frame.At(x, y) != want && differing++ < 5)
                first += std::to_string(x) + "," + std::to_string(y) + " got " + std::to_string(frame.At(x, y)) +
                         " want " + std::to_string(want) + "\n";
        }
    EXPECT_GT(compared, 640 * 20);
    EXPECT_EQ(differing, 0) << first;
}

const SkyCase kSkyCases[] = {
    {"SingleSky", "MAP 1 \"HALL\"\nSKY1 SKYA 0\nSKY2 SKYB 0\n", 0,
     [](int r) { return r < 64 ? 0 : int(kSkyAIndex); }},
    {"SecondSkyOverSpecial200", "MAP 1 \"HALL\"\nSKY1 SKYA 0\nSKY2 SKYB 0\n", 200,
     [](int) { return int(kSkyBIndex); }},
    {"DoubleSky", "MAP 1 \"HALL\"\nSKY1 SKYA 0\nSKY2 SKYB 0\nDOUBLESKY\n", 200,
     [](int r) { return r < 64 ? int(kSkyBIndex) : int(kSkyAIndex); }},
};
INSTANTIATE_TEST_SUITE_P(Cases, SarvoSkyProgram, testing::ValuesIn(kSkyCases),
                         [](const testing::TestParamInfo<SkyCase> &i) { return std::string(i.param.name); });


// A reduced view (size 9 at resolution 2: 576 x 288 at (32, 16), in 320 x
// 200 units 288 x 144 at (16, 8)) is framed by the tiled border flat and
// the border pictures, restored around the window every frame: the top
// pieces 4 units above the window, the left ones 4 units left of it.
TEST(SarvoBorderProgram, ReducedViewIsFramed)
{
    WadBuilder data = SarvoMainDataWith(Hall(), {{"FLOORSOL", SolidFlat(kFloorIndex)},
                                                 {"CEILSOL", SolidFlat(kCeilingIndex)},
                                                 {"F_022", SolidFlat(150)}});
    const char *const pieces[8] = {"bordt", "bordb", "bordl", "bordr", "bordtl", "bordtr", "bordbl", "bordbr"};
    for (int i = 0; i < 8; ++i)
    {
        const int w = i == 0 || i == 1 ? 16 : 4, h = i == 2 || i == 3 ? 16 : 4;
        data.Add(pieces[i], SolidPicture(w, h, uint8_t(151 + i)));
    }
    const Bytes playpal = LumpData(data, "PLAYPAL");
    auto shown = [&](int index) { return ShownColour(PaletteColour(playpal, index)); };
    std::string log;
    const Image frame = LevelFrame(data, ViewConfig(1, 9), 2, 2, shown(150), &log);
    ASSERT_EQ(frame.width, 640) << "no framed frame: " << log;
    struct Spot
    {
        int x, y, index;
    };
    const Spot spots[] = {
        {2, 2, 150},    {630, 300, 150}, {40, 10, 151},  {600, 10, 151}, {40, 305, 152}, {26, 40, 153},
        {612, 200, 154}, {26, 10, 155},  {612, 10, 156}, {26, 305, 157}, {612, 305, 158},
        // Inside the window: the hall's floor below the horizon.
        {320, 300, kFloorIndex},
    };
    for (const Spot &s : spots)
        EXPECT_EQ(frame.At(s.x, s.y), shown(s.index)) << s.x << "," << s.y;
}


// A creature standing in the hall, 448 units ahead of the eye on its line
// of sight: its picture (32 x 64 units, left offset 16, top offset 64, so it
// stands on the floor) covers, at resolution 2 (projection 320, scale
// 320 / 448), columns 320 -+ 11.4 and rows 200 - 16 x 320 / 448 (188.6) to
// 200 + 48 x 320 / 448 (234.3); around it the hall shows as before.
TEST(SarvoSpriteProgram, ThingStandsWhereTheLevelPutsIt)
{
    constexpr uint8_t kThingIndex = 77;
    constexpr int kThingX = kEyeX + 448;
    SarvoLevel level = Hall();
    level.things.push_back({0, kThingX, kEyeY, 0, 180, 10030, 0x7E7, 0, {0, 0, 0, 0, 0}});
    const Bytes picture = SolidPicture(32, 64, kThingIndex, 16, 64);
    WadBuilder data = SarvoMainDataWith(level, {{"FLOORSOL", SolidFlat(kFloorIndex)}, {"CEILSOL", SolidFlat(kCeilingIndex)}},
                                        {{"ETTNA0", picture}, {"ETTNB0", picture}});
    const Bytes playpal = LumpData(data, "PLAYPAL");
    auto shown = [&](int index) { return ShownColour(PaletteColour(playpal, index)); };
    std::string log;
    const Image frame =
        LevelFrame(data, ViewConfig(1) + "vis_sprite_shadows 0\n", 320, 210, shown(kThingIndex), &log);
    ASSERT_EQ(frame.width, 640) << "no frame with the thing: " << log;

    const double scale = 320.0 / 448.0;
    const double left = 320 - 16 * scale, right = 320 + 16 * scale;
    const double top = 200 - (64 - kViewHeight) * scale, bottom = 200 + kViewHeight * scale;
    int64_t inside = 0, differing = 0;
    std::string first;
    for (int x = 280; x < 360; ++x)
        for (int y = 170; y < 250; ++y)
        {
            const double cx = x + 0.5, cy = y + 0.5;
            const bool near_edge = std::fabs(cx - left) < 1.5 || std::fabs(cx - right) < 1.5 ||
                                   std::fabs(cy - top) < 1.5 || std::fabs(cy - bottom) < 1.5;
            if (near_edge)
                continue;
            const bool covered = cx > left && cx < right && cy > top && cy < bottom;
            const int index = covered ? kThingIndex : ReferenceIndex(x, y, 2);
            if (index < 0)
                continue;
            inside += covered;
            if (frame.At(x, y) != shown(index) && differing++ < 5)
                first += std::to_string(x) + "," + std::to_string(y) + " got " + std::to_string(frame.At(x, y)) +
                         " want " + std::to_string(shown(index)) + "\n";
        }
    EXPECT_GT(inside, 18 * 40);
    EXPECT_EQ(differing, 0) << first;
}

// Data without a creature's sprite still plays: the start-up names the
// sprite, and the creature standing in view is left out of every frame with
// one warning, however many frames show its place.
TEST(SarvoSpriteProgram, ASpriteWithoutLumpsIsNamedOnceAndNotDrawn)
{
    SarvoLevel level = Hall();
    level.things.push_back({0, kEyeX + 448, kEyeY, 0, 180, 10030, 0x7E7, 0, {0, 0, 0, 0, 0}});
    const WadBuilder full =
        SarvoMainDataWith(level, {{"FLOORSOL", SolidFlat(kFloorIndex)}, {"CEILSOL", SolidFlat(kCeilingIndex)}},
                          {{"FPCHA0", EmptyPicture()}});
    WadBuilder data(true);
    for (const Lump &lump : full.lumps())
        if (lump.name.compare(0, 4, "ETTN") != 0)
            data.Add(lump.name, lump.data);
    TempDir home, cwd;
    data.WriteTo(cwd.File("sarvo.wad"));
    WriteTextFile(home.File("s.ini"), ViewConfig(1));
    StartedProgram program("merid-sarvo",
                           {"-nogui", "-iwad", cwd.File("sarvo.wad"), "-config", home.File("s.ini"), "-noautoload",
                            "-warp", "1"},
                           {{"HOME", home.path()},
                            {"KARNWADDIR", home.path()},
                            {"KARNWADPATH", home.path()},
                            {"SDL_VIDEODRIVER", "dummy"},
                            {"SDL_VIDEO_DUMMY_SAVE_FRAMES", "1"}},
                           cwd.path());
    // Ten level frames seen whole (the hall's floor at the bottom of the
    // view), each with the floor where the creature would stand.
    const Bytes playpal = LumpData(data, "PLAYPAL");
    const uint32_t floor = ShownColour(PaletteColour(playpal, kFloorIndex));
    int level_frames = 0, next = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (level_frames < 10 && std::chrono::steady_clock::now() < deadline && program.Running())
    {
        if (!FileExists(FramePath(cwd.path(), next + 1)))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        const Image frame = ReadBmp(FramePath(cwd.path(), next));
        ++next;
        if (frame.width != 640 || frame.height != 400 || frame.At(320, 399) != floor)
            continue;
        ++level_frames;
        EXPECT_EQ(frame.At(320, 225), floor) << "frame " << next - 1;
    }
    ASSERT_TRUE(program.Running()) << program.Out() << program.Err();
    const RunResult run = program.Stop();
    EXPECT_EQ(level_frames, 10) << run.out << run.err;
    auto count = [&](const std::string &text) {
        int n = 0;
        for (size_t at = run.err.find(text); at != std::string::npos; at = run.err.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("R_InitSprites: No lumps found for sprite ETTN\n"), 1) << run.err;
    EXPECT_EQ(count("R_ProjectSprite: sprite ETTN has no frames; its things are not drawn\n"), 1) << run.err;
}

}  // namespace

namespace {

// Every reduced view size: the window of size s at resolution 2 is 32s
// units wide and (168s / 10 rounded down to eights) high, centred over the
// 161 rows above the status bar; its frame as in the test above.
class SarvoBorderSizes : public testing::TestWithParam<int>
{
};

TEST_P(SarvoBorderSizes, EachReducedSizeIsFramed)
{
    const int s = GetParam();
    const int w = 32 * s, h = (168 * s / 10) & ~7;
    const int x = (320 - w) / 2, y = (161 - h) / 2;
    WadBuilder data = SarvoMainDataWith(Hall(),
                                        {{"FLOORSOL", SolidFlat(kFloorIndex)},
                                         {"CEILSOL", SolidFlat(kCeilingIndex)},
                                         {"F_022", SolidFlat(150)}},
                                        {{"FPCHA0", EmptyPicture()}});
    const char *const pieces[8] = {"bordt", "bordb", "bordl", "bordr", "bordtl", "bordtr", "bordbl", "bordbr"};
    for (int i = 0; i < 8; ++i)
    {
        const int pw = i == 0 || i == 1 ? 16 : 4, ph = i == 2 || i == 3 ? 16 : 4;
        data.Add(pieces[i], SolidPicture(pw, ph, uint8_t(151 + i)));
    }
    const Bytes playpal = LumpData(data, "PLAYPAL");
    auto shown = [&](int index) { return ShownColour(PaletteColour(playpal, index)); };
    std::string log;
    const Image frame = LevelFrame(data, ViewConfig(1, s), 2, 2, shown(150), &log);
    ASSERT_EQ(frame.width, 640) << "no framed frame: " << log;
    // (u, v) in 320 x 200 units, read at the middle of its 2 x 2 pixels.
    auto at = [&](int u, int v) { return frame.At(2 * u + 1, 2 * v + 1); };
    EXPECT_EQ(at(1, 1), shown(150));
    EXPECT_EQ(at(x + w / 2, y - 2), shown(151)) << "top";
    EXPECT_EQ(at(x + w / 2, y + h + 2), shown(152)) << "bottom";
    EXPECT_EQ(at(x - 2, y + h / 2), shown(153)) << "left";
    EXPECT_EQ(at(x + w + 2, y + h / 2), shown(154)) << "right";
    EXPECT_EQ(at(x - 2, y - 2), shown(155)) << "top left";
    EXPECT_EQ(at(x + w + 2, y + h + 2), shown(158)) << "bottom right";
    EXPECT_EQ(at(x + w / 2, y + h - 2), shown(kFloorIndex)) << "the view's floor";
    EXPECT_NE(at(x + w / 2, y + 1), shown(150)) << "the view's top";
}

INSTANTIATE_TEST_SUITE_P(Sizes, SarvoBorderSizes, testing::Range(3, 10),
                         [](const testing::TestParamInfo<int> &i) { return "Size" + std::to_string(i.param); });

}  // namespace

namespace {

// Starts the program on cwd's "sarvo.wad" with home's "s.ini" and `options`
// and hands every saved frame of the window's size (640 x 400) to `see`, in
// order, each deleted once read, as there can be a few hundred; until `see`
// returns false, the program ends by itself (its last frame read too) or 40
// seconds pass. Then the program is stopped, or waited for when it ended.
RunResult WatchFrames(const TempDir &home, const TempDir &cwd, std::vector<std::string> options,
                      const std::function<bool(const Image &)> &see)
{
    options.insert(options.begin(), {"-nogui", "-iwad", cwd.File("sarvo.wad"), "-config", home.File("s.ini"),
                                     "-noautoload"});
    StartedProgram program("merid-sarvo", options,
                           {{"HOME", home.path()},
                            {"KARNWADDIR", home.path()},
                            {"KARNWADPATH", home.path()},
                            {"SDL_VIDEODRIVER", "dummy"},
                            {"SDL_VIDEO_DUMMY_SAVE_FRAMES", "1"}},
                           cwd.path());
    int next = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (std::chrono::steady_clock::now() < deadline)
    {
        const bool running = program.Running();
        // A frame is whole once the next one has been started.
        if (!FileExists(FramePath(cwd.path(), next + 1)) && running)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (!FileExists(FramePath(cwd.path(), next)))
            break;
        const Image frame = ReadBmp(FramePath(cwd.path(), next));
        unlink(FramePath(cwd.path(), next).c_str());
        ++next;
        if (frame.width == 640 && frame.height == 400 && !see(frame))
            break;
    }
    return program.Running() ? program.Stop() : program.Wait(30);
}

}  // namespace

// An earthquake in the program shakes the view: an open script starts one
// (special 120: intensity 4, 70 tics, no damage, tremor within 8 cells of
// 64 units) round the key with thing ID 7 lying behind the player. The
// player stands still, so every frame before it is the same; the frames of
// the quake move; after it the view is back where it was.
TEST(SarvoQuakeProgram, AnEarthquakeShakesTheViewAndThenStops)
{
    SarvoLevel level = Hall();
    level.things.push_back({7, 24, kEyeY, 0, 0, 8030, 0x7E7, 0, {0, 0, 0, 0, 0}});
    level.behavior = AssembleScripts("script 1 open\n linespecial5direct 120 4 70 0 8 7\n terminate\n");
    WadBuilder data =
        SarvoMainDataWith(level, {{"FLOORSOL", SolidFlat(kFloorIndex)}, {"CEILSOL", SolidFlat(kCeilingIndex)}},
                          {{"FPCHA0", EmptyPicture()}});
    TempDir home, cwd;
    data.WriteTo(cwd.File("sarvo.wad"));
    WriteTextFile(home.File("s.ini"), ViewConfig(1));
    const uint32_t floor = ShownColour(PaletteColour(LumpData(data, "PLAYPAL"), kFloorIndex));
    // The level frames, each told from the first by whether it equals it.
    std::vector<bool> same;
    Image first;
    const RunResult run = WatchFrames(home, cwd, {"-warp", "1"}, [&](const Image &frame) {
        if (first.width == 0 && frame.At(320, 399) != floor)
            return true;
        if (first.width == 0)
            first = frame;
        same.push_back(frame.rgb == first.rgb);
        return same.size() < 170;
    });
    ASSERT_EQ(same.size(), 170u) << run.out << run.err;
    // Quiet, shaking, quiet again.
    size_t t = 0;
    while (t < same.size() && same[t])
        ++t;
    EXPECT_GE(t, 10u) << "the view moved before the quake";
    size_t moved = 0, last_moved = t;
    for (size_t i = t; i < same.size(); ++i)
        if (!same[i])
        {
            ++moved;
            last_moved = i;
        }
    EXPECT_GE(moved, 20u);
    EXPECT_LE(last_moved - t, 75u) << "the quake lasted longer than its 70 tics";
    ASSERT_LT(last_moved + 10, same.size());
    for (size_t i = last_moved + 1; i < same.size(); ++i)
        EXPECT_TRUE(same[i]) << "frame " << i;
}

// Between tics the view is interpolated: with the frame rate uncapped but
// held to 105 frames a second and the game at half speed (six frames a
// tic, so that a loaded machine still shows several), a demo walking
// forward along the hall for 40 tics shows the view move in nearly every
// frame, not only in the one frame of each tic.
TEST(SarvoInterpolationProgram, FramesBetweenTicsShowTheViewMoving)
{
    TempDir home, cwd;
    WadBuilder data =
        SarvoMainDataWith(Hall(), {{"FLOORSOL", SolidFlat(kFloorIndex)}, {"CEILSOL", SolidFlat(kCeilingIndex)}},
                          {{"FPCHA0", EmptyPicture()}});
    data.WriteTo(cwd.File("sarvo.wad"));
    Bytes demo = {2, 1, 1, 1, 0};
    demo.resize(19, 0);
    for (int t = 0; t < 40; ++t)
        demo.insert(demo.end(), {25, 0, 0, 0, 0, 0});
    demo.push_back(0x80);
    WriteBytes(home.File("walk.lmp"), demo);
    WriteTextFile(home.File("s.ini"), ScreenTestConfig(2, 13) +
                                          "vid_truecolor 1\nvid_uncapped_fps 1\nvid_fpslimit 105\nphys_breathing 0\n"
                                          "rewind_enable 0\ngame_speed 50\n");
    const uint32_t floor = ShownColour(PaletteColour(LumpData(data, "PLAYPAL"), kFloorIndex));
    int level_frames = 0, moved = 0;
    Image previous;
    // The demo's end ends the program.
    const RunResult run = WatchFrames(home, cwd, {"-nosound", "-playdemo", home.File("walk")}, [&](const Image &frame) {
        if (frame.At(320, 399) != floor)
            return true;
        ++level_frames;
        moved += previous.width != 0 && frame.rgb != previous.rgb;
        previous = frame;
        return true;
    });
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    // Without interpolation at most one frame a tic could move: 40.
    EXPECT_GE(moved, 45) << "of " << level_frames << " frames\n" << run.out << run.err;
}

// A polyobject moves between tics too: an open script slides a 32-unit
// pillar standing in the hall ahead of the still player 64 units north at
// 2 units a tic (32 tics); at 105 frames a second and half the game's
// speed its frames move about six times a tic. The view is drawn at
// 320 x 200 here.
TEST(SarvoInterpolationProgram, APolyobjectMovesBetweenTics)
{
    TempDir home, cwd;
    SarvoLevel level = Hall();
    AddSarvoPoly(level, 1600, 64, 448, kEyeY - 40, 5, 0);
    // A node parts the hall from the polyobject's outline far east of it.
    level.geometry.nodes = {{1200, 0, 0, 512, {{80, 48, 1584, 1616}, {512, 0, 0, 1024}}, {0x80000001u, 0x80000000u}}};
    level.behavior = AssembleScripts("script 1 open\n linespecial4direct 4 5 16 64 64\n terminate\n");
    WadBuilder data =
        SarvoMainDataWith(level, {{"FLOORSOL", SolidFlat(kFloorIndex)}, {"CEILSOL", SolidFlat(kCeilingIndex)}},
                          {{"FPCHA0", EmptyPicture()}});
    data.WriteTo(cwd.File("sarvo.wad"));
    WriteTextFile(home.File("s.ini"), ScreenTestConfig(1, 13) +
                                          "vid_truecolor 1\nvid_uncapped_fps 1\nvid_fpslimit 105\nphys_breathing 0\n"
                                          "rewind_enable 0\ngame_speed 50\n");
    const uint32_t floor = ShownColour(PaletteColour(LumpData(data, "PLAYPAL"), kFloorIndex));
    int level_frames = 0, moved = 0, still_after_moving = 0;
    Image previous;
    // Until the pillar has stood still for 40 frames after moving.
    const RunResult run = WatchFrames(home, cwd, {"-nosound", "-warp", "1"}, [&](const Image &frame) {
        if (frame.At(320, 399) != floor)
            return true;
        ++level_frames;
        const bool differs = previous.width != 0 && frame.rgb != previous.rgb;
        moved += differs;
        still_after_moving = moved > 0 && !differs ? still_after_moving + 1 : 0;
        previous = frame;
        return still_after_moving < 40;
    });
    ASSERT_EQ(still_after_moving, 40) << run.out << run.err;
    // Without the frames between tics at most one frame a tic could move: 32.
    EXPECT_GE(moved, 45) << "of " << level_frames << " frames\n" << run.out << run.err;
    EXPECT_LE(moved, 33 * 7) << "it moved for longer than its 32 tics";
}

// A scrolling wall moves between tics too: the hall's south wall, striped
// every 8 units and scrolling 255 / 64 units a tic (special 100), seen
// along its length from the still player; at 105 frames a second nearly
// every frame shows the stripes moved, not only one frame a tic.
TEST(SarvoInterpolationProgram, AScrollingWallMovesBetweenTics)
{
    TempDir home, cwd;
    SarvoLevel level = Hall();
    level.geometry.sides[3].mid = "STRIPES";
    level.lines[3].special = 100;
    level.lines[3].args = {255, 0, 0, 0, 0};
    WadBuilder data =
        SarvoMainDataWith(level, {{"FLOORSOL", SolidFlat(kFloorIndex)}, {"CEILSOL", SolidFlat(kCeilingIndex)}},
                          {{"FPCHA0", EmptyPicture()}});
    std::vector<std::vector<int>> stripes(64, std::vector<int>(128));
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 128; ++y)
            stripes[size_t(x)][size_t(y)] = (x / 8) % 2 == 0 ? 30 : 90;
    data.Add("PNAMES", PatchNames({"WALLPAT", "STRIPAT"}))
        .Add("TEXTURE2", TextureLump({{"STRIPES", 64, 128, {{0, 0, 1}}}}))
        .Add("STRIPAT", Picture(stripes));
    data.WriteTo(cwd.File("sarvo.wad"));
    WriteTextFile(home.File("s.ini"), ScreenTestConfig(1, 13) +
                                          "vid_truecolor 1\nvid_uncapped_fps 1\nvid_fpslimit 105\nphys_breathing 0\n"
                                          "rewind_enable 0\n");
    const uint32_t floor = ShownColour(PaletteColour(LumpData(data, "PLAYPAL"), kFloorIndex));
    int level_frames = 0, moved = 0;
    Image previous;
    const RunResult run = WatchFrames(home, cwd, {"-nosound", "-warp", "1"}, [&](const Image &frame) {
        if (frame.At(320, 399) != floor)
            return true;
        ++level_frames;
        moved += previous.width != 0 && frame.rgb != previous.rgb;
        previous = frame;
        return level_frames < 90;
    });
    ASSERT_EQ(level_frames, 90) << run.out << run.err;
    // 90 frames at three a tic are some 30 tics: one moving frame a tic
    // would give 30.
    EXPECT_GE(moved, 60) << run.out << run.err;
}
