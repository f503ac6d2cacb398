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

// The hall: 1024 x 512 units, floor 0, ceiling 128, light 255; the player
// starts at (64, 256) looking east along it.
constexpr int kHallLength = 1024, kHallWidth = 512, kCeiling = 128;
constexpr int kEyeX = 64, kEyeY = 256;
// The eye's height over the floor.
constexpr int kViewHeight = 48;
constexpr uint8_t kWallIndex = 5;  // WALLPAT's colour
constexpr uint8_t kFloorIndex = 100, kCeilingIndex = 200;

// A picture one column wide whose column holds no posts.
Bytes EmptyPicture()
{
    return {1, 0, 1, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0xFF};
}

SarvoLevel Hall(const char *ceiling_flat = "CEILSOL", int16_t special = 0)
{
    SarvoLevel level;
    LevelData &l = level.geometry;
    l.vertices = {{0, 0}, {kHallLength, 0}, {kHallLength, kHallWidth}, {0, kHallWidth}};
    // Each line's right side faces the inside.
    l.lines = {{0, 3, 1, 0, 0, 0, 0xFFFF}, {3, 2, 1, 0, 0, 1, 0xFFFF}, {2, 1, 1, 0, 0, 2, 0xFFFF},
               {1, 0, 1, 0, 0, 3, 0xFFFF}};
    for (int i = 0; i < 4; ++i)
        l.sides.push_back({0, 0, "-", "-", "WALL", 0});
    l.sectors = {{0, kCeiling, "FLOORSOL", ceiling_flat, 255, special, 0}};
    l.segs = {{0, 3, 0, 0}, {3, 2, 1, 0}, {2, 1, 2, 0}, {1, 0, 3, 0}};
    l.subsectors = {{4, 0}};
    for (const LevelLine &line : l.lines)
        level.lines.push_back({line.v1, line.v2, line.flags, 0, {0, 0, 0, 0, 0}, line.front, line.back});
    level.things.push_back({0, kEyeX, kEyeY, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}});
    level.behavior = EmptyBehavior();
    return level;
}

Bytes SolidFlat(uint8_t index)
{
    return Bytes(4096, index);
}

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

// The colour index of pixel (x, y) of a 320m x 200m view from the eye, as
// the geometry gives it, or -1 within a row and a half of the boundary
// between two surfaces (where the renderer's rounding decides).
int ReferenceIndex(int x, int y, int m)
{
    const double centre_x = 160.0 * m, centre_y = 100.0 * m, projection = 160.0 * m;
    // The ray through the middle of the column: lateral units per unit ahead.
    const double slope = (centre_x - (x + 0.5)) / projection;
    const double half = kHallWidth / 2.0;
    double ahead = kHallLength - kEyeX;
    if (std::fabs(slope) * ahead > half)
        ahead = half / std::fabs(slope);
    const double top = centre_y - (kCeiling - kViewHeight) * projection / ahead;
    const double bottom = centre_y + kViewHeight * projection / ahead;
    const double row = y + 0.5;
    if (std::fabs(row - top) < 1.5 || std::fabs(row - bottom) < 1.5)
        return -1;
    return row < top ? kCeilingIndex : row > bottom ? kFloorIndex : kWallIndex;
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

}  // namespace
