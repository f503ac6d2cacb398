// The ACCESSIBILITY page driven through the menu's event handler: a table of
// rows stepped by keys with the value text, colours and sounds each gives,
// the hint lines and footer drawn into the fixture frame for each selected
// row, and the misc ring's page turn.
#include "karn/menus/menu_fixture.h"

#include "display/option_rules.h"
#include "game_data/game_folders.h"
#include "karn/menus/features_pages.h"
#include "karn/menus/misc_pages.h"
#include "karn/menus/options_pages.h"
#include "support/recorded_calls.h"

namespace {

using fixture::MenuTest;

constexpr int32_t kLeft = 172;
constexpr int32_t kRight = 174;
constexpr int32_t kEnter = 13;

// A reference to the live settings: what a test assigns through it is what the menu code reads,
// which is why SetUp keeps a copy.
SystemVariables &sv = system_variables;
// One sound start as the recorder writes it. Whole strings are compared, so a second sound or a
// missing one fails the case.
const char *const kMoved = "sound 22\n";

// Every setting is put back after each test.
class AccessibilityTest : public MenuTest
{
  protected:
    void SetUp() override
    {
        // Copied before the base class sets up and put back after it tears down, so changes the
        // fixture itself makes to the settings are undone as well.
        saved = system_variables;
        // These two settings are globals outside system_variables and need copies of their own.
        saved_organize_saves = organize_savefiles;
        saved_organize_shots = organize_screenshots;
        MenuTest::SetUp();
        // Starts with no deferred work waiting, so a callback found later was left by the test
        // itself.
        frame_callback = nullptr;
        misc_last_page = 0;
    }
    void TearDown() override
    {
        MenuTest::TearDown();
        system_variables = saved;
        organize_savefiles = saved_organize_saves;
        organize_screenshots = saved_organize_shots;
        frame_callback = nullptr;
        misc_last_page = 0;
    }
    // Puts the cursor on a row of the first misc page. The row is set after M_SetNextMenu, because
    // that call moves the cursor to the page's remembered row, and the recorder is emptied last.
    // Row -1 stands for no selection.
    static void OpenAt(int row)
    {
        menu_open = 1;
        M_SetNextMenu(&misc_menus[0]);
        current_item = int16_t(row);
        ClearRecordedCalls();
    }
    SystemVariables saved{};
    int32_t saved_organize_saves = 0;
    int32_t saved_organize_shots = 0;
};

struct RowCase
{
    const char *what;
    int row;
    // Stores the value the row starts from. It is a plain function pointer, so the lambdas in the
    // tables capture nothing and reach the settings through globals.
    void (*prepare)();
    // With no keys the case checks how a stored value is shown, including one out of range.
    std::vector<int32_t> keys;
    const char *text;
    ValueColours colours;
    const char *calls;  // the recorded calls the keys leave
};

TEST_F(AccessibilityTest, RowsSteppedByKeys)
{
    // Bobbing is stored in steps of 5%: 11 shows as 55% and 20 as 100%. A stored 25 is shown as it
    // is, 125%, and its first step down lands on the limit of 100% rather than on 120%. Arrow keys
    // on rows 0, 9, 12 and 13 change the value silently, while Enter on rows 8 and 12 gives sound
    // 22.
    static const RowCase cases[] = {
        {"bobbing 11 is 55%", 2, [] { sv.a11y_move_bob = 11; }, {}, "55%", kColourGold, ""},
        {"bobbing stays at 100%, silently", 2, [] { sv.a11y_move_bob = 20; }, {kRight}, "100%", kColourOff, ""},
        {"bobbing down to OFF", 2, [] { sv.a11y_move_bob = 1; }, {kLeft}, "OFF", kColourRed, kMoved},
        {"bobbing 5%", 2, [] { sv.a11y_move_bob = 0; }, {kRight}, "5%", kColourGold, kMoved},
        {"a stored bobbing above the range", 2, [] { sv.a11y_move_bob = 25; }, {}, "125%", kColourGold, ""},
        {"and its first step", 2, [] { sv.a11y_move_bob = 25; }, {kLeft}, "100%", kColourOff, kMoved},
        {"a stored negative bobbing", 3, [] { sv.a11y_weapon_bob = -2; }, {kRight}, "OFF", kColourRed, kMoved},
        {"weapon bobbing 95%", 3, [] { sv.a11y_weapon_bob = 20; }, {kLeft}, "95%", kColourGold, kMoved},
        {"palette flash up from OFF", 1, [] { sv.a11y_pal_flash = 3; }, {kRight}, "DEFAULT", kColourOff, kMoved},
        {"palette flash HALVED", 1, [] { sv.a11y_pal_flash = 0; }, {kRight}, "HALVED", kColourGold, kMoved},
        {"palette flash QUARTERED", 1, [] { sv.a11y_pal_flash = 3; }, {kLeft}, "QUARTERED", kColourOrange, kMoved},
        {"invulnerability effect", 0, [] { sv.a11y_invul = 0; }, {kRight}, "GRAYSCALE", kColourOn, ""},
        {"colorblind down from NONE", 4, [] { sv.a11y_colorblind = 0; }, {kLeft}, "ACHROMATOMALY", kColourOn,
         kMoved},
        {"a stored filter outside the table", 4, [] { sv.a11y_colorblind = 12; }, {}, "UNKNOWN", kColourOn, ""},
        {"and its first step", 4, [] { sv.a11y_colorblind = 12; }, {kRight}, "NONE", kColourOff, kMoved},
        {"a negative stored filter", 4, [] { sv.a11y_colorblind = -1; }, {}, "UNKNOWN", kColourOn, ""},
        {"autoload wad up from OFF", 6, [] { sv.autoload_wad = 0; }, {kRight}, "IWAD ONLY", kColourGold, kMoved},
        {"autoload wad up to both", 6, [] { sv.autoload_wad = 1; }, {kRight}, "IWAD AND PWAD", kColourOn, kMoved},
        {"autoload deh wraps to OFF", 7, [] { sv.autoload_deh = 2; }, {kRight}, "OFF", kColourOff, kMoved},
        {"organize save files", 8, [] { organize_savefiles = 0; }, {kEnter}, "ON", kColourOn, "sound 22\n"},
        {"organize screenshots", 9, [] { organize_screenshots = 1; }, {kLeft}, "OFF", kColourOff, ""},
        {"highlighting wraps to OFF", 11, [] { sv.menu_highlight = 2; }, {kRight}, "OFF", kColourOff, kMoved},
        {"highlighting STATIC", 11, [] { sv.menu_highlight = 0; }, {kLeft}, "STATIC", kColourGold, kMoved},
        {"esc key by Enter", 12, [] { sv.menu_esc_key = 0; }, {kEnter}, "GO BACK", kColourOn, kMoved},
        {"esc key closes", 12, [] { sv.menu_esc_key = 1; }, {kLeft}, "CLOSE MENU", kColourOff, ""},
        {"menu frame cap", 13, [] { sv.menu_cap_fps = 0; }, {kRight}, "ON", kColourOn, ""},
    };
    for (const RowCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        OpenAt(c.row);
        // Settings carry over from one case to the next, so a case has to store whatever its
        // result depends on.
        c.prepare();
        for (int32_t k : c.keys)
            Feed(Key(k));
        EXPECT_EQ(std::string(recorded_calls), c.calls);
        // Texts such as "55%" are formatted into this buffer, so it has to live until the text has
        // been compared.
        char buffer[32];
        const ShownValue shown = M_ShownValue(&misc_menus[0], c.row, buffer, sizeof(buffer));
        ASSERT_NE(shown.text, nullptr);
        EXPECT_STREQ(shown.text, c.text);
        EXPECT_EQ(shown.colours.base, c.colours.base);
        EXPECT_EQ(shown.colours.overlay, c.colours.overlay);
        menu_open = 0;
    }
}

// Two changes within one frame leave one apply waiting.
TEST_F(AccessibilityTest, ColorblindFilterDefersOneApply)
{
    sv.a11y_colorblind = 0;
    OpenAt(4);
    Feed(Key(kRight));
    Feed(Key(kRight));
    EXPECT_EQ(sv.a11y_colorblind, 2);
    // The callback is a single pointer, so two steps, 0 to 1 to 2, cannot queue two applies.
    // TearDown clears it, and the apply does not leak into the next test.
    EXPECT_EQ(frame_callback, &M_ApplyColorSettings);
    menu_open = 0;
}

// Pixels of one centred line of fixture glyphs (5 units a glyph, 4 a space)
// at scale 1, over the band of rows y .. y + 6 of the 320 columns.
std::vector<uint32_t> CentredLine(const char *text, int translation, uint32_t background)
{
    // Stored column by column, px * height + py, the same layout Band reads back, so the two
    // vectors can be compared directly.
    std::vector<uint32_t> band(size_t(320) * fixture::kGlyphHeight, background);
    // A null text expects an empty line: the band must hold nothing but background.
    if (text == nullptr)
        return band;
    // The width is summed first because the start depends on it. "GREEN-BLIND" has 11 glyphs, 55
    // units, so it starts at 160 - 27 = 133. The text has to fit within 320 units, since columns
    // are not clipped when written.
    int width = 0;
    for (const char *p = text; *p != '\0'; ++p)
        width += *p == ' ' ? 4 : fixture::kGlyphWidth;
    int x = 160 - width / 2;
    for (const char *p = text; *p != '\0'; ++p)
    {
        if (*p == ' ')
        {
            x += 4;
            continue;
        }
        // A fixture glyph is a solid block of one colour, taken through the text translation and
        // then the palette. The alpha bits are set because the frame's pixels carry them.
        const uint32_t colour =
            palette_colors[text_translations[translation][fixture::GlyphColour(*p)]] | 0xFF000000u;
        for (int px = x; px < x + fixture::kGlyphWidth; ++px)
            for (int py = 0; py < fixture::kGlyphHeight; ++py)
                band[size_t(px) * fixture::kGlyphHeight + size_t(py)] = colour;
        x += fixture::kGlyphWidth;
    }
    return band;
}

// Reads one text line's height of the drawn frame, in the layout CentredLine builds.
std::vector<uint32_t> Band(fixture::Screen &screen, int y)
{
    std::vector<uint32_t> band(size_t(320) * fixture::kGlyphHeight);
    for (int px = 0; px < 320; ++px)
        for (int py = 0; py < fixture::kGlyphHeight; ++py)
            band[size_t(px) * fixture::kGlyphHeight + size_t(py)] = screen.At(px, y + py);
    return band;
}

// ACCESSIBILITY drawn at 1X for each selected row: the lines at y 144 and
// y 153, pixel by pixel, or the footer in place of the second.
TEST_F(AccessibilityTest, HintLinesAndFooter)
{
    struct Case
    {
        const char *what;
        int row;
        void (*prepare)();
        // Null means that nothing may be drawn on this line.
        const char *line144;
        const char *line153;  // null: the footer or nothing
        // Index of the colour translation for the expected lines: 34 for the autoload and filter
        // texts, 30 for the two about sorting files into folders.
        int translation;
        bool footer;
    };
    static const Case cases[] = {
        {"autoload off", 6, [] { sv.autoload_wad = 0; }, "AUTOLOAD IS DISABLED", nullptr, 34, false},
        {"autoload of an unknown value", 7, [] { sv.autoload_deh = 5; }, "AUTOLOAD IS DISABLED", nullptr, 34, false},
        {"autoload for the main data", 6, [] { sv.autoload_wad = 1; }, "AUTOLOAD AND FOLDER CREATION",
         "ONLY ALLOWED FOR IWAD FILES", 34, false},
        {"autoload for both", 7, [] { sv.autoload_deh = 2; }, "AUTOLOAD AND FOLDER CREATION",
         "ALLOWED FOR BOTH IWAD AND PWAD FILES", 34, false},
        {"no filter", 4, [] { sv.a11y_colorblind = 0; }, nullptr, nullptr, 34, true},
        {"a filter's plain name", 4, [] { sv.a11y_colorblind = 3; }, "GREEN-BLIND", nullptr, 34, true},
        {"an unknown filter", 4, [] { sv.a11y_colorblind = 40; }, nullptr, nullptr, 34, true},
        {"screenshots sorted off", 9, [] { organize_screenshots = 0; }, "SCREENSHOTS SHARE ONE FOLDER",
         "TURN ON TO SORT SCREENSHOTS BY WAD", 30, false},
        {"save files sorted on", 8, [] { organize_savefiles = 1; }, "SAVE FILES GO TO A FOLDER NAMED AFTER",
         "THE WAD THE MAPS LOAD FROM", 30, false},
        {"another row", 0, [] {}, nullptr, nullptr, 34, true},
        {"no selection", -1, [] {}, nullptr, nullptr, 34, true},
    };
    // Has to equal the colour a new fixture screen is filled with, as untouched pixels are
    // compared with it too.
    const uint32_t background = 0xFF102030u;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new screen for each case, so no hint line of the case before is left in the frame.
        fixture::Screen screen(1);
        OpenAt(c.row);
        c.prepare();
        // Row glow is cleared so that the drawing does not depend on which row an earlier case had
        // selected.
        for (int i = 0; i < misc_menus[0].item_count; ++i)
            misc_menus[0].items[i].glow = 0;
        M_DrawMenu();
        // Drawing the page records its index as the one to reopen.
        EXPECT_EQ(misc_last_page, 0);
        EXPECT_TRUE(Band(screen, 144) == CentredLine(c.line144, c.translation, background)) << "line at 144";
        if (c.footer)
        {
            // "< SCROLL PAGES >" starts at the page's x of 32; "PAGE 1/2"
            // ends at 288.
            int left = -1, right = -1;
            // Finds the leftmost and rightmost columns that differ from the background; the
            // footer's text between them is not compared. Both stay -1 if nothing was drawn, which
            // fails the check against 32.
            for (int px = 0; px < 320; ++px)
                for (int py = 153; py < 153 + fixture::kGlyphHeight; ++py)
                    if (screen.At(px, py) != background)
                    {
                        if (left < 0)
                            left = px;
                        right = px;
                    }
            EXPECT_EQ(left, 32);
            // The last drawn column is 287, and adding one gives the end at 288.
            EXPECT_EQ(right + 1, 288);
        }
        else
        {
            EXPECT_TRUE(Band(screen, 153) == CentredLine(c.line153, c.translation, background)) << "line at 153";
        }
    }
    menu_open = 0;
}

TEST_F(AccessibilityTest, MiscPageTurnAndEntry)
{
    // Row 15 is the footer that turns the page; the cursor stays on it across the turn.
    OpenAt(15);
    Feed(Key(kEnter));
    EXPECT_EQ(current_menu, &misc_menus[1]);
    EXPECT_EQ(current_item, 15);
    EXPECT_EQ(std::string(recorded_calls), kMoved);
    // Called directly rather than by a key. The ring has two pages, so one more turn leads back to
    // the first.
    M_ItemMiscNextPage(0);
    EXPECT_EQ(current_menu, &misc_menus[0]);
    EXPECT_EQ(current_item, 15);
    // On any other page only the cursor moves.
    M_SetNextMenu(&options_menu);
    // Starts away from 15, so that the move of the cursor can be seen although the page stays.
    current_item = 3;
    M_ItemMiscNextPage(1);
    EXPECT_EQ(current_menu, &options_menu);
    EXPECT_EQ(current_item, 15);
    // MISC FEATURES opens the page drawn last.
    misc_last_page = 1;
    // The remembered index was set by hand here, without drawing that page.
    M_ItemMiscFeatures(0);
    EXPECT_EQ(current_menu, &misc_menus[1]);
    {
        // Drawing needs a frame to write to. It is the drawing of the first page that puts the
        // remembered index back to 0, so the next call opens that page.
        fixture::Screen screen(1);
        M_SetNextMenu(&misc_menus[0]);
        M_DrawMenu();
    }
    M_ItemMiscFeatures(0);
    EXPECT_EQ(current_menu, &misc_menus[0]);
    menu_open = 0;
}

}  // namespace
