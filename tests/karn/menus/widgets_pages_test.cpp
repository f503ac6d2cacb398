// The WIDGETS and AUTOMAP pages driven through the menu's event handler: a
// table of rows stepped by keys with the value text, colours and sounds each
// gives, the entries from the OPTIONS page, and the two rows that re-point
// the widget writers and the automap's line drawer at once.
#include "karn/menus/menu_fixture.h"

#include "display/option_rules.h"
#include "karn/menus/features_pages.h"
#include "karn/menus/options_pages.h"
#include "karn/render/automap.h"
#include "support/recorded_calls.h"

namespace {

using fixture::MenuTest;

// Key numbers in the form Key() takes. Across the tables below, Left and Right step a value down
// and up, and Enter acts as a step up.
constexpr int32_t kLeft = 172;
constexpr int32_t kRight = 174;
constexpr int32_t kEnter = 13;

// One table entry: prepare puts the settings in a known state, keys are fed to the given row, and
// text, colours and sounds must then match what the row shows and what was recorded.
struct RowCase
{
    const char *what;
    Menu *page;
    int row;
    // A plain function pointer, so the lambdas given here cannot capture; they reach the settings
    // through the namespace-scope reference sv.
    void (*prepare)();
    // May be empty: the case then checks how a stored value is shown, with no step taken first.
    std::vector<int32_t> keys;
    const char *text;
    ValueColours colours;
    // Compared as a whole, so an empty string demands that the keys leave no recorded call at all.
    const char *sounds;  // the recorded calls the keys leave
};

// Every setting is put back after each test.
class WidgetsPagesTest : public MenuTest
{
  protected:
    void SetUp() override
    {
        // Copied before the base fixture runs, so that TearDown brings back the state from before
        // any set-up, including whatever the base changes.
        saved = system_variables;
        saved_drawer = automap_line_drawer;
        MenuTest::SetUp();
    }
    void TearDown() override
    {
        // The base goes first and the saved values are written last, so nothing the base does
        // while closing down can overwrite them.
        MenuTest::TearDown();
        system_variables = saved;
        automap_line_drawer = saved_drawer;
        // The widget writers are separate function pointers, outside the restored struct. They are
        // chosen again from the restored font, so this has to follow the assignment of
        // system_variables.
        M_SelectWidgetFont(system_variables.widget_font);
    }
    SystemVariables saved{};
    AutomapLineDrawer saved_drawer = nullptr;

    // Runs each case from a freshly opened page. The tables differ in length, hence a pointer and
    // a count.
    static void ExpectRowCases(const RowCase *cases, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const RowCase &c = cases[i];
            SCOPED_TRACE(c.what);
            menu_open = 1;
            M_SetNextMenu(c.page);
            // Set after the page switch, so the case's row stands whatever row the switch selects.
            current_item = int16_t(c.row);
            c.prepare();
            // Clearing comes after the page switch and prepare, so only calls caused by the keys
            // are compared.
            ClearRecordedCalls();
            for (int32_t k : c.keys)
                Feed(Key(k));
            EXPECT_EQ(std::string(recorded_calls), c.sounds);
            // Has to outlive the checks below, since the returned text may lie in this buffer.
            char buffer[32];
            const ShownValue shown = M_ShownValue(c.page, c.row, buffer, sizeof(buffer));
            // A null text ends the whole table, because ASSERT returns from this helper; a failed
            // EXPECT lets the later cases run.
            ASSERT_NE(shown.text, nullptr);
            EXPECT_STREQ(shown.text, c.text);
            EXPECT_EQ(shown.colours.base, c.colours.base);
            EXPECT_EQ(shown.colours.overlay, c.colours.overlay);
            menu_open = 0;
        }
    }
};

SystemVariables &sv = system_variables;
// The record of a single sound call; each recorded call ends in a newline.
const char *const kMoved = "sound 22\n";
const char *const kMovedTwice = "sound 22\nsound 22\n";

TEST_F(WidgetsPagesTest, WidgetsRows)
{
    // The colour scheme wraps both ways: 0 steps down to PVTR, and 4 steps up to OFF. A health of
    // 9 lies outside its table, so it shows UNKNOWN, and one step up lands on OFF instead of
    // counting on to 10. Placement flips without a sound under Left, while the level name gives
    // one sound under Enter, not the two of the colour scheme.
    static const RowCase cases[] = {
        {"color scheme down from OFF", &widgets_menu, 1, [] { sv.widget_scheme = 0; }, {kLeft}, "PVTR", kColourOn,
         kMoved},
        {"color scheme up from PVTR", &widgets_menu, 1, [] { sv.widget_scheme = 4; }, {kRight}, "OFF", kColourOff,
         kMoved},
        // Enter steps up and the engine adds its own stnmov.
        {"color scheme by Enter", &widgets_menu, 1, [] { sv.widget_scheme = 1; }, {kEnter}, "BRINDLE", kColourOn,
         kMovedTwice},
        {"placement is green at BOTTOM", &widgets_menu, 2, [] { sv.widget_location = 1; }, {kLeft}, "BOTTOM",
         kColourOn, ""},
        {"alignment wraps down to AUTO", &widgets_menu, 3, [] { sv.widget_alignment = 0; }, {kLeft}, "AUTO",
         kColourOn, kMoved},
        {"stats format up from COUNT", &widgets_menu, 5, [] { sv.widget_kis_format = 3; }, {kRight}, "RATIO",
         kColourOff, kMoved},
        {"timer texts", &widgets_menu, 7, [] { sv.widget_time = 2; }, {kRight}, "ALWAYS / CS", kColourOn, kMoved},
        {"total time shares them", &widgets_menu, 8, [] { sv.widget_totaltime = 0; }, {kLeft}, "AUTOMAP / CS",
         kColourOn, kMoved},
        {"level name off is AUTOMAP", &widgets_menu, 9, [] { sv.widget_levelname = 1; }, {kEnter}, "AUTOMAP",
         kColourOff, kMoved},
        {"a stored health outside the table", &widgets_menu, 13, [] { sv.widget_health = 9; }, {}, "UNKNOWN",
         kColourOn, ""},
        {"and its first step", &widgets_menu, 13, [] { sv.widget_health = 9; }, {kRight}, "OFF", kColourOff,
         kMoved},
        {"health texts", &widgets_menu, 13, [] { sv.widget_health = 3; }, {kRight}, "BOTTOM+NAME", kColourOn,
         kMoved},
    };
    // The count comes from the array itself, so a case can be added without changing anything
    // here.
    ExpectRowCases(cases, std::size(cases));
}

TEST_F(WidgetsPagesTest, AutomapRows)
{
    // Size and shading stop at their ends, and a key pressed there makes no sound: overlay shading
    // 12 stays 12 in gold, 0 stays 0 in red, and 5 steps to 6. Thickness wraps instead, 0 going
    // down to AUTO. Rows that depend on the overlay or minimap prepare that switch too; with it
    // off they take the off colour, yet the value can still be stepped, as minimap thickness 5
    // moving to AUTO shows.
    static const RowCase cases[] = {
        {"stored minimap size 0", &automap_menu, 12, [] { sv.automap_mini = 1; sv.automap_mini_size = 0; }, {},
         "UNKNOWN", kColourOn, ""},
        {"size 0 stepped down", &automap_menu, 12, [] { sv.automap_mini = 1; sv.automap_mini_size = 0; }, {kLeft},
         "SMALLEST", kColourGold, kMoved},
        {"size 0 stepped up", &automap_menu, 12, [] { sv.automap_mini = 1; sv.automap_mini_size = 0; }, {kRight},
         "SMALLEST", kColourGold, kMoved},
        {"size stops at BIGGEST", &automap_menu, 12, [] { sv.automap_mini = 1; sv.automap_mini_size = 7; },
         {kRight}, "BIGGEST", kColourGold, ""},
        {"size between", &automap_menu, 12, [] { sv.automap_mini = 1; sv.automap_mini_size = 3; }, {kRight},
         "MEDIUM", kColourOn, kMoved},
        {"size with the minimap off", &automap_menu, 12, [] { sv.automap_mini = 0; sv.automap_mini_size = 7; }, {},
         "BIGGEST", kColourOff, ""},
        {"overlay shading stops at 12", &automap_menu, 8, [] { sv.automap_overlay = 1; sv.automap_shading = 12; },
         {kRight}, "12", kColourGold, ""},
        {"overlay shading stops at 0", &automap_menu, 8, [] { sv.automap_overlay = 1; sv.automap_shading = 0; },
         {kLeft}, "0", kColourRed, ""},
        {"overlay shading between", &automap_menu, 8, [] { sv.automap_overlay = 1; sv.automap_shading = 5; },
         {kRight}, "6", kColourOn, kMoved},
        {"overlay off writes 12 in D", &automap_menu, 8, [] { sv.automap_overlay = 0; sv.automap_shading = 12; },
         {}, "12", kColourOff, ""},
        {"thickness wraps down to AUTO", &automap_menu, 2, [] { sv.automap_thick = 0; }, {kLeft}, "AUTO", kColourOn,
         kMoved},
        {"minimap thickness zero", &automap_menu, 13, [] { sv.automap_mini = 1; sv.automap_mini_thick = 1; },
         {kLeft}, "DEFAULT", kColourOff, kMoved},
        {"minimap thickness, minimap off", &automap_menu, 13, [] { sv.automap_mini = 0; sv.automap_mini_thick = 5; },
         {kRight}, "AUTO", kColourOff, kMoved},
        {"minimap shading gold at 1", &automap_menu, 14, [] { sv.automap_mini = 1; sv.automap_mini_shading = 2; },
         {kLeft}, "1", kColourGold, kMoved},
        {"minimap shading stops at 13", &automap_menu, 14, [] { sv.automap_mini = 1; sv.automap_mini_shading = 13; },
         {kRight}, "13", kColourGold, ""},
        {"minimap shading red at 0", &automap_menu, 14, [] { sv.automap_mini = 1; sv.automap_mini_shading = 1; },
         {kLeft}, "0", kColourRed, kMoved},
        {"minimap shading, minimap off", &automap_menu, 14, [] { sv.automap_mini = 0; sv.automap_mini_shading = 0; },
         {}, "0", kColourOff, ""},
        {"zoom with the minimap off", &automap_menu, 15, [] { sv.automap_mini = 0; sv.automap_mini_zoom = 0; },
         {kLeft}, "FIXED", kColourOff, ""},
        {"zoom with the minimap on", &automap_menu, 15, [] { sv.automap_mini = 1; sv.automap_mini_zoom = 0; }, {},
         "TRACKING", kColourOn, ""},
        {"secrets wrap down to ALWAYS", &automap_menu, 4, [] { sv.automap_secrets = 0; }, {kLeft}, "ALWAYS",
         kColourOn, kMoved},
        {"scheme up from JAGUAR", &automap_menu, 0, [] { sv.automap_scheme = 3; }, {kRight}, "ORIGINAL", kColourOff,
         kMoved},
        // A toggle flips silently by the side keys, with stnmov by Enter.
        {"square by Enter", &automap_menu, 3, [] { sv.automap_square = 0; }, {kEnter}, "ON", kColourOn, kMoved},
        {"square by left", &automap_menu, 3, [] { sv.automap_square = 1; }, {kLeft}, "OFF", kColourOff, ""},
    };
    ExpectRowCases(cases, std::size(cases));
}

// The OPTIONS rows open the pages; Backspace returns to the row that opened
// each.
TEST_F(WidgetsPagesTest, OptionsRowsOpenBothPages)
{
    // All five keys arrive in one tic and are handled in order, so each letter must have moved the
    // selection before the Enter after it is read.
    Tic({Key(27), Key('o'), Key(kEnter), Key('w'), Key(kEnter)});
    EXPECT_EQ(current_menu, &widgets_menu);
    // The back key is read from the controls, so the test follows the binding in place of a fixed
    // number.
    Tic({Key(controls.key_menu_back)});
    EXPECT_EQ(current_menu, &options_menu);
    EXPECT_EQ(current_item, 4);
    // No reopening is needed: the step back left OPTIONS current, and the letter moves the
    // selection from row 4 to row 5.
    Tic({Key('a'), Key(kEnter)});
    EXPECT_EQ(current_menu, &automap_menu);
    Tic({Key(controls.key_menu_back)});
    EXPECT_EQ(current_menu, &options_menu);
    EXPECT_EQ(current_item, 5);
    menu_open = 0;
}

TEST_F(WidgetsPagesTest, WidgetsFontPointsTheWritersAtOnce)
{
    sv.widget_font = 0;
    // Assigning the setting alone would not move the writers, so both are set to font 0 to give
    // the test a known start.
    M_SelectWidgetFont(0);
    menu_open = 1;
    M_SetNextMenu(&widgets_menu);
    current_item = 0;
    Tic({Key(kEnter)});
    EXPECT_EQ(sv.widget_font, 1);
    // Nothing here calls M_SelectWidgetFont after the key, so the row itself must have done it.
    // All three pointers have to change together, or text would be measured in one font and drawn
    // in another.
    EXPECT_EQ(widget_draw_text, &M_DrawDigitText);
    EXPECT_EQ(widget_draw_text_centered, &M_DrawDigitTextCentered);
    EXPECT_EQ(widget_text_width, &M_DigitTextWidth);
    Tic({Key(kLeft)});
    EXPECT_EQ(sv.widget_font, 0);
    EXPECT_EQ(widget_draw_text, &M_DrawText);
    EXPECT_EQ(widget_draw_text_centered, &M_DrawTextCentered);
    EXPECT_EQ(widget_text_width, &M_TextWidth);
    char buffer[32];
    EXPECT_STREQ(M_ShownValue(&widgets_menu, 0, buffer, sizeof(buffer)).text, "DEFAULT");
    menu_open = 0;
}

TEST_F(WidgetsPagesTest, LineSmoothingPointsTheDrawerAtOnce)
{
    sv.automap_smooth = 0;
    // Set by hand to agree with the setting of 0, so that the change seen after the key can only
    // come from the row.
    automap_line_drawer = AM_DrawLinePlain;
    menu_open = 1;
    M_SetNextMenu(&automap_menu);
    current_item = 1;
    Tic({Key(kRight)});
    EXPECT_EQ(sv.automap_smooth, 1);
    EXPECT_EQ(automap_line_drawer, &AM_DrawLineSmooth);
    // Enter flips the value back, which covers the second way of changing a toggle and the return
    // to the plain drawer.
    Tic({Key(kEnter)});
    EXPECT_EQ(sv.automap_smooth, 0);
    EXPECT_EQ(automap_line_drawer, &AM_DrawLinePlain);
    menu_open = 0;
}

}  // namespace
