// The second game's information widgets with a recording font: every text's
// place and colour in both layouts, the left edges, the colour schemes, the
// precise timer, the speed, the target health and the demo progress bar.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "display/window.h"
#include "core/fixed_math.h"
#include "engine/flow/hud_widget_rules.h"
#include "engine/render/view_frame.h"
#include "velmora/flow/demos.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_ticker.h"
#include "engine/flow/hud_text.h"
#include "velmora/flow/info_widgets.h"
#include "velmora/play/map_object.h"
#include "velmora/play/play_services.h"
#include "velmora/render/automap.h"

namespace {

// Each text drawn as "x,y text colour" ("c,y ..." when centred); every
// character is 4 wide.
std::string drawn;
// Texts are appended in the order they are drawn, so comparing the whole string checks order,
// place and colour at once, and a text too many fails as surely as one missing. A text that itself
// ends in a blank shows up as two blanks before the colour.
void RecordText(const char *text, int32_t x, int32_t y, int32_t colour)
{
    drawn += std::to_string(x) + "," + std::to_string(y) + " " + text + " " + std::to_string(colour) + "\n";
}
void RecordCentred(const char *text, int32_t y, int32_t colour)
{
    drawn += "c," + std::to_string(y) + " " + text + " " + std::to_string(colour) + "\n";
}
// Blanks count like other characters, so the column after a label can be worked out by hand: "TIME
// " is five characters, and the value after it starts 20 further right.
int32_t FourEach(const char *text)
{
    return 4 * int32_t(strlen(text));
}

// Runs the widgets against global state that it borrows. The hooks for drawing and measuring text
// are swapped for the recorders above, each test sets the variables it needs and calls one of the
// HU_ functions, then compares `drawn` or the pixels. Since the widgets read globals, a test that
// uses a new one must have it set in SetUp and put back in TearDown, or the result depends on
// which test ran before.
class InfoWidgets : public testing::Test
{
  protected:
    // The saved copies are taken by member initialisers, which run while the fixture object is
    // being built. That is before SetUp changes anything, and googletest builds a new object for
    // each test.
    SystemVariables saved_variables = system_variables;
    decltype(hud_draw_text) saved_draw = hud_draw_text;
    decltype(hud_draw_text_centred) saved_centred = hud_draw_text_centred;
    decltype(hud_text_width) saved_width = hud_text_width;
    HudValues saved_values = hud_values;
    Player saved_player = players[0];
    int32_t saved_display = display_player;
    int32_t saved_level_time = level_time;
    // These two are character buffers that SetUp overwrites in place, so their contents are kept
    // as strings, not as pointers.
    std::string saved_level_text = hud_level_time, saved_total_text = hud_total_time;
    // The displayed player's object during a test. It lives inside the fixture, so players[0] must
    // not keep pointing at it once the test is over.
    MapObject body = {};

    // The baseline has the widgets allowed but each one switched off, in the bottom layout with
    // scheme 1, at screen size 10 with the automap closed. A test then turns on only what it
    // checks, and its expected string needs no other lines.
    void SetUp() override
    {
        hud_draw_text = RecordText;
        hud_draw_text_centred = RecordCentred;
        hud_text_width = FourEach;
        drawn.clear();
        SystemVariables &sv = system_variables;
        sv.widget_enable = 1;
        sv.widget_scheme = 1;
        sv.widget_font = 1;
        sv.widget_location = 0;
        sv.widget_alignment = 0;
        sv.widget_kis = 0;
        sv.widget_kis_items = 1;
        sv.widget_kis_format = 0;
        sv.widget_time = 0;
        sv.widget_totaltime = 0;
        sv.widget_levelname = 0;
        sv.widget_coords = 0;
        sv.widget_render = 0;
        sv.widget_speed = 0;
        sv.widget_health = 0;
        sv.dp_screen_size = 10;
        sv.automap_overlay = 0;
        sv.demo_timer = 0;
        sv.demo_timerdir = 0;
        sv.demo_bar = 0;
        WidescreenDelta = 0;
        automap_active = 0;
        deathmatch_mode = 0;
        display_player = 0;
        demo_playback = demo_recording = 0;
        hud_values = HudValues{};
        // With scheme 1 these give two colours in one line: 5 of 20 and 1 of 4 are under way and
        // drawn in 23, 0 of 2 is not begun and drawn in 9.
        hud_values.kills = 5, hud_values.total_kills = 20;
        hud_values.items = 1, hud_values.total_items = 4;
        hud_values.secrets = 0, hud_values.total_secrets = 2;
        hud_values.x = 64, hud_values.y = -32, hud_values.angle = 90;
        strcpy(hud_level_time, "00:30");
        strcpy(hud_total_time, "01:02");
        // The four numbers differ so that a mixed-up counter is noticed. The widget's order is not
        // the order here: it draws openings (42) before planes (3).
        render_counters = {7, 11, 3, 42};  // sprites, segs, planes, openings
        players[0].object = &body;
    }
    // Runs after a failed assertion too, so a failing test does not leave the recorders installed
    // for the next one.
    void TearDown() override
    {
        system_variables = saved_variables;
        hud_draw_text = saved_draw;
        hud_draw_text_centred = saved_centred;
        hud_text_width = saved_width;
        hud_values = saved_values;
        // Besides the player's values this takes back the pointer to `body`, which is about to be
        // destroyed with the fixture.
        players[0] = saved_player;
        // The player flags, like the demo and automap state below, have no saved copy and go to
        // zero. SetUp does not clear the flags, so without this the players of the deathmatch test
        // would stay in the game for later tests.
        for (int32_t &in : player_in_game)
            in = 0;
        WidescreenDelta = 0;
        automap_active = 0;
        deathmatch_mode = 0;
        demo_playback = demo_recording = 0;
        demo_tics_played = demo_tics_total = 0;
        level_time = saved_level_time;
        display_player = saved_display;
        strcpy(hud_level_time, saved_level_text.c_str());
        strcpy(hud_total_time, saved_total_text.c_str());
        render_counters = {};
    }
};

TEST_F(InfoWidgets, ColoursOfEachKindBySchemes)
{
    // kind, then schemes 1 "MERID" .. 4 "PVTR".
    const int fixed[][5] = {
        {0, 30, 9, 9, 9},     {4, 12, 12, 12, 12}, {5, 23, 23, 23, 23},  {6, 9, 9, 9, 9},
        {7, 21, 21, 21, 21},  {8, 30, 9, 9, 29},   {9, 32, 29, 29, 12},  {10, 30, 23, 12, 29},
        {11, 12, 29, 12, 23}, {12, 30, 12, 12, 12}, {13, 12, 29, 29, 12}, {14, 30, 9, 12, 29},
        {15, 12, 29, 29, 12},
    };
    // Column 0 holds the kind, so the scheme number, counted from 1, is directly the column of its
    // colour. Kinds 1 to 3 are left out because their colour depends on the count, which the
    // second table covers.
    for (const auto &row : fixed)
        for (int scheme = 1; scheme <= 4; ++scheme)
        {
            system_variables.widget_scheme = scheme;
            EXPECT_EQ(HU_WidgetColor(row[0]), row[scheme]) << "kind " << row[0] << " scheme " << scheme;
        }

    // The values by their count of the total: (count, total) and the
    // colour under schemes 1..4 (rules A, 29, B, C).
    const int progress[][6] = {
        {0, 20, 9, 29, 29, 23}, {5, 20, 23, 29, 29, 23}, {20, 20, 12, 29, 20, 20}, {0, 0, 12, 29, 20, 20},
    };
    // Here two columns come before the colours, so scheme s is at 1 + s: for 5 of 20, scheme 1
    // reads column 2, which is 23. A total of 0 has the same colours as a finished count, 0/0 like
    // 20/20.
    for (const auto &row : progress)
        for (int kind = 1; kind <= 3; ++kind)
            for (int scheme = 1; scheme <= 4; ++scheme)
            {
                // Clearing the values leaves the other two kinds at 0 of 0. Under scheme 1 those
                // would give 12, so reading the wrong pair fails the rows that expect 9 or 23.
                hud_values = HudValues{};
                (kind == 1 ? hud_values.kills : kind == 2 ? hud_values.items : hud_values.secrets) = row[0];
                (kind == 1   ? hud_values.total_kills
                 : kind == 2 ? hud_values.total_items
                             : hud_values.total_secrets) = row[1];
                system_variables.widget_scheme = scheme;
                EXPECT_EQ(HU_WidgetColor(kind), row[1 + scheme])
                    << row[0] << "/" << row[1] << " kind " << kind << " scheme " << scheme;
            }

    // Scheme 0 means no colouring: each kind gives -1, the same answer as a kind outside 0 to 15
    // gets under a real scheme.
    system_variables.widget_scheme = 0;
    for (int kind = 0; kind < 16; ++kind)
        EXPECT_EQ(HU_WidgetColor(kind), -1) << kind;
    system_variables.widget_scheme = 1;
    EXPECT_EQ(HU_WidgetColor(16), -1);
    EXPECT_EQ(HU_WidgetColor(-1), -1);
}

TEST_F(InfoWidgets, StatisticsFormats)
{
    // Format 0 is count/total, 1 what is left (20 - 5 = 15), 2 the percentage (5 of 20 is 25%), 3
    // the count alone. The edge cases are a count above its total, where the remainder stops at 0
    // instead of going negative, and a total of 0, which gives 0% with no division.
    struct Case
    {
        int format, count, total;
        const char *text;
    } cases[] = {
        {0, 5, 20, "5/20"}, {1, 5, 20, "15"}, {1, 25, 20, "0"}, {2, 5, 20, "25%"},
        {2, 5, 0, "0%"},    {3, 5, 20, "5"},
    };
    for (const Case &c : cases)
    {
        // The format comes from the global variable, not from an argument. The last argument picks
        // the pair to print: with 2 it is the fifth and sixth values, and with 3, below, the text
        // is "N/A".
        system_variables.widget_kis_format = c.format;
        char text[16];
        HU_FormatCount(text, sizeof(text), {0, 0, 0, 0, c.count, c.total}, 2);
        EXPECT_STREQ(text, c.text) << c.format << " " << c.count << "/" << c.total;
    }
    char text[16];
    HU_FormatCount(text, sizeof(text), {}, 3);
    EXPECT_STREQ(text, "N/A");
}

// The bottom layout: kills, total and time stacked up from y 146, 13 lower
// in full screen, 10 higher with the automap open; the level name's room.
TEST_F(InfoWidgets, TheBottomLinesStackUpwards)
{
    // The 13 rows of full screen are gained only where the view is really full: at size 11 the
    // line is at 146 + 13 = 159, the full automap puts it at 146 - 10 = 136, and the overlay,
    // which keeps the view, at 159 - 10 = 149. The automap and the level name share one shift of
    // 10, so both together still give 136.
    struct Case
    {
        int screen, automap, overlay, levelname, kis, kills_y, total_y, time_y;
    } cases[] = {
        {10, 0, 0, 0, 1, 146, 136, 126}, {11, 0, 0, 0, 1, 159, 149, 139}, {11, 1, 0, 0, 1, 136, 126, 116},
        {11, 1, 1, 0, 1, 149, 139, 129}, {10, 1, 0, 0, 1, 136, 126, 116}, {10, 0, 0, 1, 1, 136, 126, 116},
        {11, 0, 0, 1, 1, 149, 139, 129}, {10, 1, 0, 1, 1, 136, 126, 116},
        // "on the automap only" with the automap closed: no line, the
        // lines above still move up.
        {10, 0, 0, 0, 2, 0, 136, 126},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " automap " << c.automap << " overlay "
                                        << c.overlay << " name " << c.levelname << " kis " << c.kis);
        SystemVariables &sv = system_variables;
        sv.dp_screen_size = c.screen;
        automap_active = c.automap;
        sv.automap_overlay = c.overlay;
        sv.widget_levelname = c.levelname;
        sv.widget_kis = c.kis;
        sv.widget_totaltime = 1;
        sv.widget_time = 1;
        drawn.clear();
        HU_DrawStatsWidgets();
        std::string want;
        // A kills_y of 0 marks a case without a kills line; it is not a row to draw on.
        if (c.kills_y != 0)
        {
            const std::string y = std::to_string(c.kills_y);
            // Each part starts where the one before it ends, at 4 a character: "K " fills 0 to 8,
            // "5/20" 8 to 24, " I " 24 to 36, "1/4" 36 to 48, " S " 48 to 60.
            want += "0," + y + " K  30\n8," + y + " 5/20 23\n24," + y + "  I  30\n36," + y + " 1/4 23\n48," + y +
                    "  S  30\n60," + y + " 0/2 9\n";
        }
        const std::string t = std::to_string(c.total_y), l = std::to_string(c.time_y);
        want += "0," + t + " TOTAL  30\n24," + t + " 01:02 32\n";
        want += "0," + l + " TIME  30\n20," + l + " 00:30 32\n";
        EXPECT_EQ(drawn, want);
    }
}

// The left edge by alignment, view size and automap, on a wide screen (20
// units each side): the level time alone, its line at 146 (159 full screen,
// 136 over the full automap).
TEST_F(InfoWidgets, TheLeftEdge)
{
    // Alignment 0 stays at the outer edge, -20, and 1 at 20 in these cases. Alignment 2 follows
    // the view: 20 at size 10 or over the automap, 0 at size 11 and -20 at size 12.
    struct Case
    {
        int alignment, screen, automap, x, y;
    } cases[] = {
        {0, 10, 0, -20, 146}, {1, 10, 0, 20, 146},  {2, 10, 0, 20, 146}, {0, 11, 0, -20, 159},
        {1, 11, 0, 20, 159},  {2, 11, 0, 0, 159},   {2, 12, 0, -20, 159}, {0, 12, 1, -20, 136},
        {1, 12, 1, 20, 136},  {2, 12, 1, 20, 136},
    };
    // With a delta of 0 the three alignments would give the same column, so the test needs a wide
    // screen to tell them apart.
    WidescreenDelta = 20;
    system_variables.widget_time = 1;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << " screen " << c.screen << " automap "
                                        << c.automap);
        system_variables.widget_alignment = c.alignment;
        system_variables.dp_screen_size = c.screen;
        automap_active = c.automap;
        drawn.clear();
        HU_DrawStatsWidgets();
        const std::string y = std::to_string(c.y);
        EXPECT_EQ(drawn, std::to_string(c.x) + "," + y + " TIME  30\n" + std::to_string(c.x + 20) + "," + y +
                             " 00:30 32\n");
    }
}

// Rows are 10 apart, counters at 26 to 56 and coordinates at 76 to 96, and each value starts at
// its label's width: 20 after "SPR: ", 12 after "X: ". Turning the coordinates off moves the
// counters down by 45, from 26 to 71. What decides this is the setting, not whether coordinates
// are drawn.
TEST_F(InfoWidgets, CountersAndCoordinatesAtTheirRows)
{
    SystemVariables &sv = system_variables;
    sv.widget_render = 1;
    sv.widget_coords = 1;
    HU_DrawStatsWidgets();
    EXPECT_EQ(drawn, "0,26 SPR:  30\n20,26 7 12\n0,36 SEG:  30\n20,36 11 12\n0,46 OPN:  30\n20,46 42 12\n"
                     "0,56 PLN:  30\n20,56 3 12\n"
                     "0,76 X:  30\n12,76 64 12\n0,86 Y:  30\n12,86 -32 12\n0,96 ANG:  30\n20,96 90 12\n");

    // Coordinates on the automap only, the automap closed: the counters
    // stay up; without coordinates they go down.
    sv.widget_coords = 2;
    drawn.clear();
    HU_DrawStatsWidgets();
    EXPECT_EQ(drawn, "0,26 SPR:  30\n20,26 7 12\n0,36 SEG:  30\n20,36 11 12\n0,46 OPN:  30\n20,46 42 12\n"
                     "0,56 PLN:  30\n20,56 3 12\n");
    sv.widget_coords = 0;
    drawn.clear();
    HU_DrawStatsWidgets();
    EXPECT_EQ(drawn, "0,71 SPR:  30\n20,71 7 12\n0,81 SEG:  30\n20,81 11 12\n0,91 OPN:  30\n20,91 42 12\n"
                     "0,101 PLN:  30\n20,101 3 12\n");
}

// Unlike at the bottom, the time labels here have no trailing blank and their values go on the
// next row at the same column, so each time takes two rows.
TEST_F(InfoWidgets, TheTopLayoutsFixedRows)
{
    SystemVariables &sv = system_variables;
    sv.widget_location = 1;
    sv.widget_kis = 1;
    sv.widget_time = 1;
    sv.widget_totaltime = 1;
    sv.widget_coords = 1;
    sv.widget_render = 1;
    HU_DrawStatsWidgets();
    EXPECT_EQ(drawn, "0,10 K:  30\n12,10 5/20 23\n0,20 I:  30\n12,20 1/4 23\n0,30 S:  30\n12,30 0/2 9\n"
                     "0,40 TIME 30\n0,50 00:30 32\n0,60 TOTAL 30\n0,70 01:02 32\n"
                     "0,80 X:  30\n12,80 64 12\n0,90 Y:  30\n12,90 -32 12\n0,100 ANG:  30\n20,100 90 12\n"
                     "0,110 SPR:  30\n20,110 7 12\n0,120 SEG:  30\n20,120 11 12\n0,130 OPN:  30\n20,130 42 12\n"
                     "0,140 PLN:  30\n20,140 3 12\n");

    // Without items the secrets move up into their row.
    sv.widget_kis_items = 0;
    // The rest is switched off so that the string holds only the group whose rows move.
    sv.widget_time = sv.widget_totaltime = sv.widget_coords = sv.widget_render = 0;
    drawn.clear();
    HU_DrawStatsWidgets();
    EXPECT_EQ(drawn, "0,10 K:  30\n12,10 5/20 23\n0,20 S:  30\n12,20 0/2 9\n");
}

// A deathmatch of players 1 and 3: their letters and frags in their colours,
// one after the other at the bottom, in their rows at the top.
TEST_F(InfoWidgets, DeathmatchFrags)
{
    // Frags take the place of the kills line although widget_kis is what turns them on. At the top
    // a player's row follows from the index, 10 + 10 * index: index 2 is on row 30, and row 20
    // stays empty for the absent player. At the bottom absent players leave no gap.
    deathmatch_mode = 1;
    player_in_game[0] = player_in_game[2] = 1;
    hud_values.frags[0] = 3;
    hud_values.frags[2] = 7;
    system_variables.widget_kis = 1;
    HU_DrawStatsWidgets();
    EXPECT_EQ(drawn, "0,146 G  12\n8,146 3  12\n16,146 R  9\n24,146 7  9\n");
    system_variables.widget_location = 1;
    drawn.clear();
    HU_DrawStatsWidgets();
    EXPECT_EQ(drawn, "0,10 G: 12\n8,10 3 12\n0,30 R: 9\n8,30 7 9\n");
}

TEST_F(InfoWidgets, ThePreciseTime)
{
    // At 35 tics a second, 6492 tics are 3 minutes (6300) and 192 tics, 192 / 35 = 5.486, rounded
    // to 05.49. Hours appear only from 126000 tics on. The column is a fixed start, not derived
    // from the measured width: 272 or 257 by font, 20 less with hours, plus the wide screen's
    // delta. So three more characters, 12 wide in this font, still move it by 20.
    struct Case
    {
        int tics, font, delta;
        const char *text;
        int x;
    } cases[] = {
        {126000, 1, 0, "01:00:00.00", 252}, {35 * 61, 1, 0, "01:01.00", 272}, {35 * 61, 0, 0, "01:01.00", 257},
        {6492, 1, 10, "03:05.49", 282},     {126035, 0, 0, "01:00:01.00", 237}, {0, 1, 0, "00:00.00", 272},
        {17, 1, 0, "00:00.49", 272},
    };
    for (const Case &c : cases)
    {
        system_variables.widget_font = c.font;
        WidescreenDelta = c.delta;
        drawn.clear();
        HU_DrawPreciseTime(c.tics);
        EXPECT_EQ(drawn, std::to_string(c.x) + ",10 " + c.text + " 32\n") << c.tics;
    }
}

// 16 units a tic is 560 a second; the line's row by view size and automap.
TEST_F(InfoWidgets, TheSpeed)
{
    // The distance counts all three axes and has no sign: (3, 4, 0) is 5 units a tic, 5 * 35 =
    // 175, and one unit down is 35. The row is 149 in full screen, also under the overlay, and 136
    // at size 10 or with the full automap.
    struct Case
    {
        int dx, dy, dz, screen, automap, overlay;
        const char *value;
        int y;
    } cases[] = {
        {16, 0, 0, 11, 0, 0, " 560", 149}, {16, 0, 0, 10, 0, 0, " 560", 136}, {3, 4, 0, 11, 1, 0, " 175", 136},
        {0, 0, -1, 11, 1, 1, " 35", 149},  {0, 0, 0, 12, 0, 0, " 0", 149},
    };
    for (const Case &c : cases)
    {
        // The old position is away from the origin, so a speed taken from the position instead of
        // from the change since the last tic would fail.
        body.old_x = 100 * FRACUNIT, body.old_y = 200 * FRACUNIT, body.old_z = 0;
        body.x = body.old_x + c.dx * FRACUNIT;
        body.y = body.old_y + c.dy * FRACUNIT;
        body.z = body.old_z + c.dz * FRACUNIT;
        system_variables.dp_screen_size = c.screen;
        automap_active = c.automap;
        system_variables.automap_overlay = c.overlay;
        drawn.clear();
        HU_DrawSpeedWidget();
        const std::string y = std::to_string(c.y);
        // The label is set to end at 160, 160 - 16 = 144, and the value starts there with a blank
        // of its own, which is why two blanks precede the number.
        EXPECT_EQ(drawn, "144," + y + " SPD: 30\n160," + y + " " + c.value + " 12\n") << c.value;
    }
}

TEST_F(InfoWidgets, TheTargetHealth)
{
    // Modes 1 and 2 draw at the top, 3 and 4 at the bottom, where the health goes above the name;
    // 2 and 4 add the name. The health values sit on the colour limits for a maximum of 80: 20 is
    // still 9, 21 and 40 are 23, 41 is 12. A mode outside 1 to 4 or a health of 0 draws nothing.
    struct Case
    {
        int mode, health, maximum, screen, automap, scheme;
        const char *want;
    } cases[] = {
        {1, 20, 80, 11, 0, 1, "c,10 20/80 9\n"},
        {2, 20, 80, 11, 0, 1, "c,10 GOLEM 9\nc,20 20/80 9\n"},
        {3, 21, 80, 11, 0, 1, "c,138 21/80 23\n"},
        {3, 40, 80, 10, 0, 1, "c,125 40/80 23\n"},
        {3, 41, 80, 11, 1, 1, "c,125 41/80 12\n"},
        {4, 80, 80, 11, 0, 1, "c,138 GOLEM 12\nc,128 80/80 12\n"},
        {4, 80, 80, 10, 0, 0, "c,125 GOLEM -1\nc,115 80/80 -1\n"},
        {0, 80, 80, 11, 0, 1, ""},
        {5, 80, 80, 11, 0, 1, ""},
        {1, 0, 80, 11, 0, 1, ""},
    };
    Player &shown = players[0];
    shown.counter_notice = "GOLEM";
    shown.counter_notice_tics = 35;
    for (const Case &c : cases)
    {
        system_variables.widget_health = c.mode;
        shown.counter_notice_values[0] = c.health;
        shown.counter_notice_values[1] = c.maximum;
        system_variables.dp_screen_size = c.screen;
        automap_active = c.automap;
        system_variables.widget_scheme = c.scheme;
        drawn.clear();
        HU_DrawTargetHealth();
        EXPECT_EQ(drawn, c.want) << c.mode << " " << c.health;
    }
    // The countdown ran out: nothing.
    system_variables.widget_health = 1;
    // The last case left the health at 0, which draws nothing by itself. A live value is needed
    // here so that the empty result can only come from the countdown.
    shown.counter_notice_values[0] = 10;
    shown.counter_notice_tics = 0;
    drawn.clear();
    HU_DrawTargetHealth();
    EXPECT_EQ(drawn, "");
}

// The bar's length is the played share of the screen's width: empty at the
// start, whole at the end, black over white on the last two rows.
TEST_F(InfoWidgets, TheDemoProgressBar)
{
    system_variables.vid_resolution = 1;
    // Neither black nor white, so a column the bar did not touch can be told from both of its
    // rows.
    constexpr uint32_t kBackground = 0xFF102030u;
    struct Case
    {
        // The length is played * 320 / total rounded down: 1 of 350 is 0.91 and shows nothing, 2
        // of 350 is 1.83 and shows one column. More tics than the total stop at 320, and a total
        // of 0 gives an empty bar, not a division by zero.
        int played, total, length;
    } cases[] = {{0, 350, 0}, {175, 350, 160}, {1, 350, 0}, {2, 350, 1}, {350, 350, 320}, {400, 350, 320}, {5, 0, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.played << " of " << c.total);
        // A new screen for each case, since a bar left over from a longer case would hide one that
        // is too short.
        fixture::Screen screen(1, 0, kBackground);
        demo_tics_played = c.played;
        demo_tics_total = c.total;
        HU_DrawDemoProgressBar();
        int black = 0, white = 0, other = 0;
        for (int x = 0; x < 320; ++x)
        {
            const bool in = x < c.length;
            black += screen.At(x, 198) == 0xFF000000u;
            white += screen.At(x, 199) == 0xFFFFFFFFu;
            EXPECT_EQ(screen.At(x, 198), in ? 0xFF000000u : kBackground) << x;
            EXPECT_EQ(screen.At(x, 199), in ? 0xFFFFFFFFu : kBackground) << x;
            other += screen.At(x, 197) != kBackground;
        }
        EXPECT_EQ(black, c.length);
        EXPECT_EQ(white, c.length);
        EXPECT_EQ(other, 0);
    }
}

// The level's widget step: the statistics below screen size 13, the timer
// of a playback (played or left) or of a recording (the level time) by
// demo_timer, the target health, the speed; nothing without widget_enable.
TEST_F(InfoWidgets, TheLevelStepChoosesItsWidgets)
{
    // With demo_timer 1 the time shows in a playback but not in a recording, with 2 the other way
    // round, and 3 shows it in a playback too but still needs a demo. Screen size 13 removes the
    // statistics only; the timer and the speed remain.
    struct Case
    {
        int enable, screen, playback, recording, timer, timerdir, speed;
        const char *want;
    } cases[] = {
        {1, 10, 0, 0, 0, 0, 0, "0,146 TIME  30\n20,146 00:30 32\n"},
        {0, 10, 1, 0, 1, 0, 1, ""},
        {1, 13, 0, 0, 3, 0, 0, ""},
        {1, 13, 1, 0, 1, 0, 0, "272,10 00:02.00 32\n"},
        {1, 13, 1, 0, 3, 1, 0, "272,10 00:08.00 32\n"},
        {1, 13, 1, 0, 2, 0, 0, ""},
        {1, 13, 0, 1, 2, 0, 0, "272,10 00:10.00 32\n"},
        {1, 13, 0, 1, 1, 0, 0, ""},
        {1, 13, 0, 0, 0, 0, 1, "144,149 SPD: 30\n160,149  0 12\n"},
    };
    // The three times cannot be confused: 70 played tics are 2 seconds, the 350 - 70 = 280 left
    // are 8, and the level time of 350 is 10.
    demo_tics_played = 70;
    demo_tics_total = 350;
    level_time = 350;
    // The level time stays on for all cases, so its absence at size 13 comes from the screen size
    // and not from its own setting.
    system_variables.widget_time = 1;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "enable " << c.enable << " screen " << c.screen << " playback "
                                        << c.playback << " recording " << c.recording << " timer " << c.timer);
        SystemVariables &sv = system_variables;
        sv.widget_enable = c.enable;
        sv.dp_screen_size = c.screen;
        demo_playback = c.playback;
        demo_recording = c.recording;
        sv.demo_timer = c.timer;
        sv.demo_timerdir = c.timerdir;
        sv.widget_speed = c.speed;
        drawn.clear();
        HU_DrawLevelWidgets();
        EXPECT_EQ(drawn, c.want);
    }
}

}  // namespace
