#include <gtest/gtest.h>

#include "display/drawing_fixture.h"
#include "display/video_options.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "core/zone.h"

using fixture::Bytes;

TEST(ColourHelpers, FindNearestColor)
{
    Bytes palette = fixture::Palette();
    // Index 40 is (40, 215, 24); make index 90 the same colour.
    palette[3 * 90] = 40, palette[3 * 90 + 1] = 215, palette[3 * 90 + 2] = 24;
    EXPECT_EQ(V_FindNearestColor(palette.data(), 40, 215, 24), 40);
    EXPECT_EQ(V_FindNearestColor(palette.data(), 3, 252, 21), 3);
    // Outside 0..255 the distance is taken as given: from red 300, (255, 40,
    // 0) is nearer than (230, 0, 0), which would win for red 255.
    palette[3 * 10] = 255, palette[3 * 10 + 1] = 40, palette[3 * 10 + 2] = 0;
    palette[3 * 11] = 230, palette[3 * 11 + 1] = 0, palette[3 * 11 + 2] = 0;
    EXPECT_EQ(V_FindNearestColor(palette.data(), 300, 0, 0), 10);
    EXPECT_EQ(V_FindNearestColor(palette.data(), 255, 0, 0), 11);
    EXPECT_EQ(V_FindNearestColor(palette.data(), -1000, 2000, 0), 0);
}

// The nearest entry is the first of least squared distance, one not
// nearer than 2^31 - 1 never counting: checked against that rule for inputs
// around the palette, far outside it and at the edges of exact float sums, with
// ties and with the palette changed in place between searches.
TEST(ColourHelpers, FindNearestColorIsTheFirstOfLeastDistance)
{
    auto expected = [](const Bytes &p, int64_t r, int64_t g, int64_t b) {
        int32_t best = 0;
        int64_t best_distance = 2147483647;
        for (int i = 0; i < 256; ++i)
        {
            const int64_t d = (r - p[3 * i]) * (r - p[3 * i]) + (g - p[3 * i + 1]) * (g - p[3 * i + 1]) +
                              (b - p[3 * i + 2]) * (b - p[3 * i + 2]);
            if (d < best_distance)
                best = i, best_distance = d;
        }
        return best;
    };
    Bytes palette = fixture::Palette();
    // Repeated colours: a tie goes to the lower index.
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            palette[3 * (240 + i) + c] = palette[3 * (16 * i) + c];
    const int32_t values[] = {-30000, -20001, -20000, -300, -1, 0, 1, 17, 100, 128, 200, 254, 255, 256, 400,
                              1999, 2000, 2001, 19999, 20000, 20001, 26755, 40000, 2000000000, -2000000000};
    for (int round = 0; round < 2; ++round)
    {
        for (int32_t r : values)
            for (int32_t g : values)
                for (int32_t b : {-2001, -2000, 0, 100, 255, 2000, 2001, 30000})
                    ASSERT_EQ(V_FindNearestColor(palette.data(), r, g, b), expected(palette, r, g, b))
                        << round << ": " << r << " " << g << " " << b;
        for (int r = 0; r < 256; r += 5)
            for (int g = 0; g < 256; g += 7)
                for (int b = 0; b < 256; b += 11)
                    ASSERT_EQ(V_FindNearestColor(palette.data(), r, g, b), expected(palette, r, g, b))
                        << round << ": " << r << " " << g << " " << b;
        // The same buffer with other colours: the search follows them.
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = uint8_t(palette[i] * 5 + i / 3);
    }
}

TEST(ColourHelpers, TranslateColorHSV)
{
    // Greys at 0..127 (value 2i), colours above.
    Bytes palette = fixture::Palette();
    for (int i = 0; i < 128; ++i)
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = uint8_t(2 * i);
    palette[3 * 200] = 51, palette[3 * 200 + 1] = 5, palette[3 * 200 + 2] = 0;

    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ(V_TranslateColorHSV(palette.data(), 41, i, 0), i);
        // Translation 29 gives the nearest grey of the same value.
        const int v = std::max({palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
        const int grey = V_TranslateColorHSV(palette.data(), 29, i, 0);
        ASSERT_LT(grey, 128) << i;
        EXPECT_LE(abs(2 * grey - v), 2) << i;
    }
    EXPECT_EQ(V_TranslateColorHSV(palette.data(), 5, 109, 1), 109);
    EXPECT_NE(V_TranslateColorHSV(palette.data(), 0, 109, 0), 109);

    // Black stays black unless a row gives it value and saturation: row 23
    // makes value 0.2 with hue 7 degrees and full saturation, (51, 5, 0).
    EXPECT_EQ(V_TranslateColorHSV(palette.data(), 0, 0, 0), 0);
    EXPECT_EQ(V_TranslateColorHSV(palette.data(), 9, 0, 0), 0);
    EXPECT_EQ(V_TranslateColorHSV(palette.data(), 23, 0, 0), 200);

    // Row 9 (hue 0, full saturation) turns grey 100, value 200, into (200, 0, 0).
    const int red = V_TranslateColorHSV(palette.data(), 9, 100, 0);
    EXPECT_EQ(red, V_FindNearestColor(palette.data(), 200, 0, 0));
}

TEST(ColourHelpers, DiskIcon)
{
    fixture::SetArgs({"prog"});
    fixture::AddGameData({{"STDISK", fixture::SolidPicture(16, 16, 4)}});
    struct Case
    {
        int diskicon, delta;
        const char *arg;
        int x, y;
        const char *name;
    };
    for (Case c : {Case{1, 0, nullptr, 304, 184, "STDISK"}, Case{2, 0, nullptr, 304, 0, "STDISK"},
                   Case{1, 53, nullptr, 357, 184, "STDISK"}, Case{1, 0, "-cdrom", 304, 184, "STCDROM"}})
    {
        fixture::SetArgs(c.arg ? std::vector<std::string>{"prog", c.arg} : std::vector<std::string>{"prog"});
        vid_diskicon = c.diskicon;
        WidescreenDelta = c.delta;
        V_InitDiskIcon();
        EXPECT_EQ(DiskIconX, c.x);
        EXPECT_EQ(DiskIconY, c.y);
        EXPECT_STREQ(DiskIconName, c.name);
        // Only STDISK exists in the fixture data.
        EXPECT_EQ(DiskIconPicture != nullptr, std::string(c.name) == "STDISK");
    }
    WidescreenDelta = 0;
    vid_diskicon = 1;

    // A disk icon whose post runs past its lump is refused with a warning.
    Bytes runaway;
    fixture::PutLE16(runaway, 1);
    fixture::PutLE16(runaway, 200);
    fixture::PutLE32(runaway, 0);
    fixture::PutLE32(runaway, 12);
    runaway.insert(runaway.end(), {0, 200, 0, 1, 2, 3});
    fixture::SetArgs({"prog"});
    fixture::AddGameData({{"STDISK", runaway}});
    testing::internal::CaptureStderr();
    V_InitDiskIcon();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "V_CachePatchNum: STDISK is not a usable picture\n");
    EXPECT_EQ(DiskIconPicture, nullptr);
    fixture::SetArgs({"prog"});
}

// The disk icon is only shown: data without it runs on, with one warning
// however often the icon is set up again.
TEST(ColourHelpers, MissingDiskIconWarnsOnce)
{
    // A fresh copy of the program: its lump directory holds only this data.
    fixture::InFreshProcess([] {
        fixture::TempDir dir;
        std::string wad = fixture::WadBuilder().Add("OTHER", std::string("x")).WriteTo(dir.File("data.wad"));
        Z_Init();
        fixture::SetArgs({"prog"});
        W_AddArchive(wad.c_str());
        vid_diskicon = 1;
        testing::internal::CaptureStdout();
        V_InitDiskIcon();
        V_InitDiskIcon();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "V_InitDiskIcon: disk icon lump STDISK not found; no disk icon is shown.\n");
        EXPECT_EQ(DiskIconPicture, nullptr);
    });
}
