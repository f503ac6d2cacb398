// The second game's view border, its wipe buffers and its coloured sector
// light: the back screen around a reduced view (a picture compared with its
// reference in tests/velmora/render/reference/, written when missing), where
// its pieces lie, when it is allocated and freed; the buffers' growth; the
// COLLIGHT forms as this program reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "display/colour_tables.h"
#include "display/window.h"
#include "engine/play/sector_colors.h"
#include "engine/render/view_border.h"
#include "engine/render/wipes.h"
#include "patch/patch_strings.h"
#include "support/fresh_process.h"
#include "velmora/render/view_fixture.h"

using namespace velmora_view;

namespace {

// The background flat and the border pieces, each its own hue, with a dark
// first column and row so that every tile's start shows.
int Piece(int hue, int c, int r) { return c == 0 || r == 0 ? Colour(hue, 6) : Colour(hue, 30); }

void BorderLumps(fixture::WadBuilder &b)
{
    b.Add("FLOOR04", Checker(4, Colour(kGrey, 10), Colour(kGrey, 16)));
    b.Add("bordt", PatternPicture(16, 4, [](int c, int r) { return Piece(kRed, c, r); }))
        .Add("bordb", PatternPicture(16, 4, [](int c, int r) { return Piece(kGreen, c, r); }))
        .Add("bordl", PatternPicture(4, 16, [](int c, int r) { return Piece(kBlue, c, r); }))
        .Add("bordr", PatternPicture(4, 16, [](int c, int r) { return Piece(kYellow, c, r); }))
        .Add("bordtl", PatternPicture(4, 4, [](int c, int r) { return Piece(kCyan, c, r); }))
        .Add("bordtr", PatternPicture(4, 4, [](int c, int r) { return Piece(kMagenta, c, r); }))
        .Add("bordbl", PatternPicture(4, 4, [](int c, int r) { return Piece(kOrange, c, r); }))
        .Add("bordbr", PatternPicture(4, 4, [](int c, int r) { return Piece(kGrey, c, r); }))
        .Add("BORDX", PatternPicture(16, 4, [](int c, int r) { return Piece(kOrange, c, r); }));
}

uint32_t BackPixel(int x, int y) { return back_screen[size_t(x) * size_t(ScreenHeight) + size_t(y)] & 0xFFFFFFu; }

uint32_t PaletteColour(uint8_t index) { return palette_colors[index] & 0xFFFFFFu; }

// The main loop's per-frame copy of the border around the view.
void CopyBorder()
{
    const int32_t S = system_variables.vid_resolution;
    const int32_t t = (ScreenHeight - 42 * S - view_height) / 2;
    const int32_t w = (ScreenWidth - scaled_view_width) / 2;
    if (t >= 1)
    {
        R_CopyBackScreen(0, 0, ScreenWidth, t);
        R_CopyBackScreen(0, t + view_height, ScreenWidth, t + 1);
    }
    if (w >= 1)
    {
        R_CopyBackScreen(0, t, w, view_height + 1);
        R_CopyBackScreen(ScreenWidth - w, t, w, view_height + 1);
    }
}

std::string ReferencePath(const char *name)
{
    return std::string(MERID_SOURCE_DIR) + "/tests/velmora/render/reference/" + name + ".png";
}

bool FileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void MatchReference(const char *name, const fixture::Image &picture)
{
    const std::string path = ReferencePath(name);
    if (!FileExists(path))
    {
        ASSERT_TRUE(WritePng(picture, path)) << path;
        printf("wrote the reference picture %s\n", path.c_str());
        return;
    }
    const fixture::Image want = fixture::ReadPng(path);
    ASSERT_EQ(want.width, picture.width) << path;
    ASSERT_EQ(want.height, picture.height) << path;
    const fixture::ImageDifference d = fixture::CompareImages(picture, want);
    EXPECT_EQ(d.count, 0) << path << "\n" << d.first;
}

}  // namespace

// A reduced view framed by its border, at resolution 1 (screen size 7) and
// 2 (screen size 5, the top pieces a row lower), as the main loop shows it.
TEST(VelmoraViewBorder, MatchesTheReferencePictures)
{
    fixture::InFreshProcess([] {
        StartLevel(TwoRoomsWithSky(), BorderLumps);
        for (const auto &[name, mode] : {std::pair{"border_res1_size7", ViewMode{1, 0, 7}},
                                         std::pair{"border_res2_size5", ViewMode{2, 0, 5}}})
        {
            SCOPED_TRACE(name);
            StartMode(mode);
            ASSERT_NE(back_screen, nullptr);
            R_RenderPlayerView(NearRoomView(0));
            CopyBorder();
            MatchReference(name, FrameImage());
        }
    });
}

// The pieces lie where the view window puts them: the top row of tiles 4
// virtual rows above the view (3 with screen size 5), the tiles 16 apart
// from the window's left column, the left pieces 4 columns left of it.
TEST(VelmoraViewBorder, PiecesFrameTheWindow)
{
    fixture::InFreshProcess([] {
        StartLevel(TwoRoomsWithSky(), BorderLumps);
        const uint32_t top_dark = PaletteColour(Colour(kRed, 6)), top_bright = PaletteColour(Colour(kRed, 30));
        const uint32_t left_bright = PaletteColour(Colour(kBlue, 30));
        const uint32_t corner_dark = PaletteColour(Colour(kCyan, 6));
        for (int size : {5, 6, 9})
            for (int m : {1, 2})
            {
                SCOPED_TRACE(testing::Message() << "size " << size << " at " << m);
                StartMode({m, 0, size});
                const int left = (view_window_x + m - 1) / m, top = view_window_y / m;
                const int pieces = top - (size < 6 ? 3 : 4);
                // Each tile's dark first column and row.
                EXPECT_EQ(BackPixel(left * m, pieces * m), top_dark);
                EXPECT_EQ(BackPixel((left + 16) * m, pieces * m), top_dark);
                EXPECT_EQ(BackPixel((left + 1) * m, (pieces + 1) * m), top_bright);
                EXPECT_EQ(BackPixel((left - 4) * m, pieces * m), corner_dark);
                EXPECT_EQ(BackPixel((left - 3) * m, (top + 1) * m), left_bright);
                // The row above the top pieces is the background flat.
                EXPECT_NE(BackPixel((left + 1) * m, (pieces - 1) * m), top_dark);
                EXPECT_NE(BackPixel((left + 1) * m, (pieces - 1) * m), top_bright);
            }
    });
}

// A view as wide as the screen has no border and allocates none; changing
// the size frees the back screen and the next reduced size gets a new one.
TEST(VelmoraViewBorder, AllocatedOnlyForNarrowViews)
{
    fixture::InFreshProcess([] {
        StartLevel(TwoRoomsWithSky(), BorderLumps);
        for (int size : {10, 11, 12})
        {
            StartMode({1, 0, size});
            R_FillBackScreen();
            EXPECT_EQ(back_screen, nullptr) << size;
        }
        StartMode({1, 0, 8});
        EXPECT_NE(back_screen, nullptr);
        R_SetViewSize(11, 0);
        R_ApplyViewSize();
        EXPECT_EQ(back_screen, nullptr);
        R_SetViewSize(6, 0);
        R_ApplyViewSize();
        EXPECT_NE(back_screen, nullptr);
    });
}

// A patch file's replacement of a piece's name draws the replacement lump.
TEST(VelmoraViewBorder, ReplacedPieceNamesAreDrawn)
{
    fixture::InFreshProcess([] {
        StartLevel(TwoRoomsWithSky(), BorderLumps);
        DEH_AddStringReplacement("bordt", "BORDX");
        StartMode({1, 0, 7});
        const int left = view_window_x, pieces = view_window_y - 4;
        EXPECT_EQ(BackPixel(left + 1, pieces + 1), PaletteColour(Colour(kOrange, 30)));
    });
}

// The wipe buffers grow to the screen, never shrink, and stay as they are
// for a screen of no pixels.
TEST(VelmoraWipeBuffers, GrowWithTheScreenAndNeverShrink)
{
    fixture::InFreshProcess([] {
        fixture::EnsureZone();
        auto screen1 = std::make_unique<fixture::Screen>(1);
        wipe_ReserveBuffers();
        ASSERT_NE(wipe_start_screen, nullptr);
        ASSERT_NE(wipe_end_screen, nullptr);
        screen1.reset();
        auto screen3 = std::make_unique<fixture::Screen>(3, 40);
        wipe_ReserveBuffers();
        const size_t area = size_t(ScreenWidth) * size_t(ScreenHeight);
        // The whole of both blocks is there to write.
        wipe_start_screen[area - 1] = 1;
        wipe_end_screen[area - 1] = 2;
        uint32_t *start = wipe_start_screen, *end = wipe_end_screen;
        screen3.reset();
        auto screen2 = std::make_unique<fixture::Screen>(2);
        wipe_ReserveBuffers();
        EXPECT_EQ(wipe_start_screen, start);
        EXPECT_EQ(wipe_end_screen, end);
        ScreenWidth = 0;
        wipe_ReserveBuffers();
        EXPECT_EQ(wipe_start_screen, start);
        EXPECT_EQ(wipe_end_screen, end);
        wipe_FreeBuffers();
    });
}

namespace {

struct CollightCase
{
    const char *name;
    const char *lump;
    int32_t colour0, colour1;  // of sectors 0 and 1; 0xFFFFFF untinted
};

const CollightCase kCollightCases[] = {
    {"sector and colour", "1 #ff0000\n", 0xFFFFFF, 0xFF0000},
    {"this map", "E1M1, 1, #ff0000\n", 0xFFFFFF, 0xFF0000},
    {"another map", "E1M2 1 #ff0000\n", 0xFFFFFF, 0xFFFFFF},
    {"this game", "VELMORA E1M1 0 0x00ff00\n", 0x00FF00, 0xFFFFFF},
    {"this game, short", "vlmr e1m1 0 0X00ff00\n", 0x00FF00, 0xFFFFFF},
    {"every game", "* * 1 00ff00\n", 0xFFFFFF, 0x00FF00},
    {"the first game", "KARN E1M1 1 #ff0000\n", 0xFFFFFF, 0xFFFFFF},
    {"another game", "QRN E1M1 1 #ff0000\nSARVO E1M1 1 #ff0000\n", 0xFFFFFF, 0xFFFFFF},
    {"no game word", "MAPX E1M1 1 #ff0000\n", 0xFFFFFF, 0xFFFFFF},
    {"block with ALL", "E1M1 {\n 1, ALL #0000ff\n}\n", 0x0000FF, 0x0000FF},
    {"block for another game", "KARN * {\n0-1 #0000ff\n}\n", 0xFFFFFF, 0xFFFFFF},
    {"header on its own line", "VELMORA E1M1\n{\n5-0 #0000ff\n}\n", 0x0000FF, 0x0000FF},
    {"matching block clears", "0 #ff0000\n1 #ff0000\n* E1M1 {\n1 #00ff00\n}\n", 0xFFFFFF, 0x00FF00},
    {"white is no tint", "1 #ffffff\n", 0xFFFFFF, 0xFFFFFF},
    {"seven digits", "1 #ff00001\n0 #fff\n", 0xFFFFFF, 0xFFFFFF},
    {"comments", "1 #ff0000 ; 0 #00ff00\n0 #00ff00 // x\n# 1 #0000ff\n", 0x00FF00, 0xFF0000},
};

}  // namespace

// The COLLIGHT forms as the second game reads them at a level load; only
// "*", "VELMORA" and "VLMR" name this game.
TEST(VelmoraColouredLight, LumpFormsOfThisGame)
{
    for (const CollightCase &c : kCollightCases)
    {
        SCOPED_TRACE(c.name);
        static const CollightCase *current;
        current = &c;
        fixture::InFreshProcess([] {
            StartLevel(TwoRoomsWithSky(), [](fixture::WadBuilder &b) {
                const std::string text = current->lump;
                b.Add("COLLIGHT", fixture::Bytes(text.begin(), text.end()));
            });
            const int32_t want[2] = {current->colour0, current->colour1};
            for (int s = 0; s < 2; ++s)
            {
                const int32_t index = sectors[s].color_index;
                ASSERT_GE(index, 0);
                ASSERT_LT(index, sector_color_count);
                EXPECT_EQ(sector_colors[index].color, want[s]) << "sector " << s;
            }
        });
    }
}

// The far room tinted red draws every colour of it through the red light
// table: green and blue channels gone, red kept.
TEST(VelmoraColouredLight, TintedSectorIsDrawnThroughItsTable)
{
    fixture::InFreshProcess([] {
        StartLevel(TwoRoomsWithSky(), [](fixture::WadBuilder &b) {
            const std::string text = "E1M1 1 #ff0000\n";
            b.Add("COLLIGHT", fixture::Bytes(text.begin(), text.end()));
        });
        StartMode({1, 0, 11});
        R_RenderPlayerView(NearRoomView(-40));
        const fixture::Image picture = FrameImage();
        MatchReference("collight_res1_down", picture);
        // The far room's green floor, seen through the opening: red only.
        const uint32_t floor = picture.At(160, 88);
        EXPECT_EQ(floor & 0x00FFFF, 0u) << std::hex << floor;
        // The near room's floor keeps its orange.
        EXPECT_NE(picture.At(160, 195) & 0x00FF00, 0u);
    });
}
