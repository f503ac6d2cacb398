// The menu drawn into the drawing fixture's frame, compared with frames
// composed by hand from the fixture pictures' rectangles.
#include "karn/flow/status_bar.h"
#include "karn/menus/menu_fixture.h"

#include "karn/menus/main_pages.h"
#include "support/fresh_process.h"

namespace {

using fixture::MenuTest;
using fixture::Screen;

const uint32_t kBackground = 0xFF102030u;

uint32_t Colour(int index)
{
    return palette_colors[index] | 0xFF000000u;
}

const fixture::MenuPicture &Picture(const std::string &name)
{
    for (const fixture::MenuPicture &p : fixture::MenuPictures())
    {
        if (name == p.name)
            return p;
    }
    static fixture::MenuPicture none{"", 0, 0, 0};
    ADD_FAILURE() << name;
    return none;
}

// A frame of the background colour with rectangles filled in by hand.
struct Frame
{
    int n;
    std::vector<uint32_t> pixels;
    explicit Frame(int scale) : n(scale), pixels(size_t(320 * scale) * size_t(200 * scale), kBackground) {}
    void Fill(int x, int y, int w, int h, uint32_t colour)
    {
        for (int px = n * x; px < n * (x + w); ++px)
            for (int py = n * y; py < n * (y + h); ++py)
                pixels[size_t(px) * size_t(200 * n) + size_t(py)] = colour;
    }
    void Put(int x, int y, const std::string &name) { Put(x, y, name, Colour(Picture(name).colour)); }
    void Put(int x, int y, const std::string &name, uint32_t colour)
    {
        const fixture::MenuPicture &p = Picture(name);
        Fill(x, y, p.width, p.height, colour);
    }
    void Glyph(int x, int y, char ch) { Fill(x, y, fixture::kGlyphWidth, fixture::kGlyphHeight, Colour(fixture::GlyphColour(ch))); }
};

void ExpectSameFrame(const std::vector<uint32_t> &got, const Frame &want)
{
    ASSERT_EQ(got.size(), want.pixels.size());
    const int height = 200 * want.n;
    for (size_t i = 0; i < got.size(); ++i)
    {
        if (got[i] != want.pixels[i])
        {
            ADD_FAILURE() << "first difference at x " << i / size_t(height) << ", y " << i % size_t(height) << ": "
                          << std::hex << got[i] << " instead of " << want.pixels[i];
            return;
        }
    }
}

// The main page with the skull on row 2 (LOAD GAME) and that row fully lit.
TEST_F(MenuTest, MainPageAtOneAndTwoTimes)
{
    for (int n : {1, 2})
    {
        SCOPED_TRACE(n);
        system_variables.vid_resolution = n;
        Screen screen(n);
        menu_open = 1;
        current_menu = &main_menu;
        current_item = 2;
        cursor_phase = 0;
        for (int i = 0; i < main_menu.item_count; ++i)
            main_menu.items[i].glow = i == 2 ? 5 : 0;
        M_DrawMenu();

        Frame want(n);
        want.Put(94, 2, "M_KARN");
        want.Put(65, 91, "M_SKULL1");
        const char *rows[6] = {"M_NGAME", "M_OPTION", "M_LOADG", "M_SAVEG", "M_RDTHIS", "M_QUITG"};
        for (int i = 0; i < 6; ++i)
        {
            const int colour = Picture(rows[i]).colour;
            want.Put(97, 64 + 16 * i, rows[i], i == 2 ? Colour(text_translations[0][colour]) : Colour(colour));
        }
        ExpectSameFrame(screen.pixels, want);
        EXPECT_EQ(st_full_redraw, 1);
    }
}

// A three-line message with 7-unit lines starts at y 90 and uses rows 90,
// 97 and 104, each line centred; the page is not drawn under it.
TEST_F(MenuTest, ThreeLineMessageBoxAtOneAndTwoTimes)
{
    for (int n : {1, 2})
    {
        SCOPED_TRACE(n);
        system_variables.vid_resolution = n;
        Screen screen(n);
        menu_open = 0;
        M_OpenMessageBox("AB\nc\nDE", nullptr, 0);
        current_item = 2;
        M_DrawMenu();
        message_shown = 0;
        menu_open = 0;

        Frame want(n);
        want.Glyph(155, 90, 'A');
        want.Glyph(160, 90, 'B');
        want.Glyph(158, 97, 'C');
        want.Glyph(155, 104, 'D');
        want.Glyph(160, 104, 'E');
        ExpectSameFrame(screen.pixels, want);
    }
}

// Characters without a glyph advance 4 units; lower case draws upper case.
TEST_F(MenuTest, TextWritersAdvanceOverMissingGlyphs)
{
    Screen screen(1);
    M_DrawText(10, 10, "a~b", kNoTranslation);
    Frame want(1);
    want.Glyph(10, 10, 'A');
    want.Glyph(19, 10, 'B');
    ExpectSameFrame(screen.pixels, want);
    EXPECT_EQ(M_TextWidth("a~b"), 14);
    // Bytes above 127 are characters without a glyph, never table indexes.
    EXPECT_EQ(M_TextWidth("\xe1\xff"), 8);
}

// A line longer than 79 characters is cut there.
TEST_F(MenuTest, MessageLinesStopAtSeventyNineCharacters)
{
    Screen screen(1);
    // 79 spaces then a glyph: the glyph is the 80th character and never drawn.
    std::string text(79, ' ');
    text += "Z";
    menu_open = 0;
    M_OpenMessageBox(text.c_str(), nullptr, 0);
    M_DrawMenu();
    message_shown = 0;
    menu_open = 0;
    Frame want(1);
    ExpectSameFrame(screen.pixels, want);
}

// A slider of 16 segments with value 20 has its knob on the last segment.
TEST_F(MenuTest, SliderKnobStopsOnTheLastSegment)
{
    Screen screen(1);
    current_item = -1;
    M_DrawSlider(80, 80, 16, 20, 0);
    Frame want(1);
    want.Put(80, 80, "M_THERML");
    for (int i = 1; i <= 16; ++i)
        want.Put(80 + 8 * i, 80, "M_THERMM");
    want.Put(80 + 8 * 17, 80, "M_THERMR");
    want.Put(80 + 8 + 8 * 15, 80, "M_THERMO");
    ExpectSameFrame(screen.pixels, want);
}

// A click at the very right end of the SFX slider gives 15, never 16.
TEST_F(MenuTest, SliderClickAtTheRightEnd)
{
    Screen screen(1);
    menu_open = 1;
    current_menu = &sound_volume_menu;
    current_item = 0;
    slider_click_pending = 1;
    MenuPointerX = 86 + 132;
    MenuPointerY = 85;
    M_DrawMenu();
    EXPECT_EQ(sfx_volume, 15);
    EXPECT_EQ(slider_click_pending, 0);
    EXPECT_EQ(Calls(), "sound 22\n");
    menu_open = 0;
}

}  // namespace

namespace {

// Menu pictures and font glyphs stored as PNG are used as their converted
// pictures, never as the PNG's own bytes.
TEST_F(MenuTest, PngMenuPictureAndGlyphAreConverted)
{
    // In a fresh process: the PNG glyph would replace the fixture's "A" for
    // the menu tests that follow in this one.
    fixture::InFreshProcess([] {
        const fixture::Bytes png = fixture::Png(3, 2, 8, 3, {1, 2, 3, 4, 5, 6}, fixture::Palette());
        fixture::AddGameData({{"M_PNGPIC", png}, {"STCFN065", png}});
        const PatchHeader *picture = M_OptionalMenuPicture("M_PNGPIC");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(PatchWidth(picture), 3);
        EXPECT_EQ(PatchHeight(picture), 2);
        M_CacheSmallFont();
        ASSERT_NE(small_font['A' - 33], nullptr);
        EXPECT_EQ(PatchWidth(small_font['A' - 33]), 3);
    });
}

// Menu pictures are only shown: one the data lacks, or a lump that fails the
// picture check, is left out with one warning, and the page still draws.
TEST_F(MenuTest, MissingOrBrokenMenuPicturesAreSkippedWithOneWarning)
{
    fixture::InFreshProcess([] {
        // A header that claims a 200-row post in a 12-byte lump.
        const fixture::Bytes broken = {1, 0, 200, 0, 0, 0, 0, 0, 8, 0, 0, 0};
        fixture::AddGameData({{"M_BROKEN", broken}});
        testing::internal::CaptureStderr();
        EXPECT_EQ(M_MenuPicture("M_BROKEN"), nullptr);
        EXPECT_EQ(M_MenuPicture("M_BROKEN"), nullptr);
        EXPECT_EQ(M_MenuPicture("M_NOSUCH"), nullptr);
        M_DrawPicturePlain(10, 10, "M_NOSUCH");
        M_DrawPictureShadow(10, 10, "M_BROKEN");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "M_DrawMenu: M_BROKEN is not a usable picture\n"
                  "M_DrawMenu: M_NOSUCH not found; it is not drawn\n");
    });
}

}  // namespace
