/*
 * Checks the text, colours and placement of the heads-up widgets. The HudFormat tests call the
 * formatting and colour functions directly. The HudRows tests swap the drawing and measuring hooks
 * for recorders, so a draw call becomes lines in one string that is compared whole. Settings and
 * statistics are globals, so they have to be put back after use.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/system_variables.h"
#include "display/window.h"
#include "karn/flow/game_main.h"
#include "karn/flow/hud_widgets.h"
#include "karn/flow/status_face.h"
#include "karn/menus/menu_text.h"
#include "karn/render/automap.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "core/string_helpers.h"

namespace {

// A second is 35 tics. 6492 tics are 185 seconds and 17 tics, and 17 / 35 rounds to .49. Modes 3
// and 4 show hundredths; modes 1 and 2 drop the fraction, so 2099 tics still read 00:59. The hour
// field appears from 126000 tics, which is 3600 seconds.
TEST(HudFormat, Time)
{
    struct Case
    {
        int tics, mode;
        const char *text;
    } cases[] = {
        {6492, 3, "03:05.49"}, {6492, 1, "03:05"},    {6492, 4, "03:05.49"},    {126000, 1, "01:00:00"},
        {126000, 3, "01:00:00.00"}, {0, 1, "00:00"}, {34, 3, "00:00.97"},     {35, 3, "00:01.00"},
        {2099, 2, "00:59"},    {2100, 1, "01:00"},    {125999, 1, "59:59"},     {252035 + 2100, 1, "02:01:01"},
    };
    for (const Case &c : cases)
    {
        char buffer[64];
        HU_FormatTime(buffer, sizeof(buffer), c.tics, c.mode);
        EXPECT_STREQ(buffer, c.text) << c.tics << " " << c.mode;
    }
    // Bounded: a short buffer gets the start of the text, terminated.
    char small[4];
    // Four bytes leave room for three characters and the terminator.
    HU_FormatTime(small, sizeof(small), 6492, 3);
    EXPECT_STREQ(small, "03:");
}

TEST(HudFormat, StatAndColours)
{
    const HudStats saved = hud_stats;
    struct Case
    {
        int format, count, total;
        const char *text;
    } cases[] = {
        {0, 3, 10, "3/10"}, {1, 3, 10, "7"}, {1, 12, 10, "0"}, {2, 5, 0, "0%"},
        {2, 1, 3, "33%"},   {3, 4, 9, "4"},  {9, 4, 9, "4/9"},
    };
    // Format 0 is count/total, 1 is what remains and stops at 0 when 12 of 10 are counted, 2 is a
    // percentage that gives 0% for a total of 0, and 3 is the count alone. The unknown format 9
    // falls back to count/total.
    for (const Case &c : cases)
    {
        system_variables.widget_kis_format = c.format;
        for (int kind = 0; kind < 3; ++kind)
        {
            // The other two kinds are zeroed, so reading the wrong pair of fields would show up in
            // the text.
            hud_stats = HudStats{};
            (kind == 0 ? hud_stats.kills : kind == 1 ? hud_stats.items : hud_stats.secrets) = c.count;
            (kind == 0 ? hud_stats.total_kills : kind == 1 ? hud_stats.total_items : hud_stats.total_secrets) = c.total;
            char buffer[16];
            HU_FormatStat(buffer, sizeof(buffer), kind);
            EXPECT_STREQ(buffer, c.text) << c.format << " kind " << kind;
        }
    }
    // Kinds run from 0 to 2, and 3 is the first value beyond them.
    char buffer[16];
    HU_FormatStat(buffer, sizeof(buffer), 3);
    EXPECT_STREQ(buffer, "N/A");
    system_variables.widget_kis_format = 0;

    // Fixed colours by type for schemes 1..4.
    const int fixed[][5] = {
        {0, 30, 9, 9, 9},    {4, 12, 12, 12, 12}, {5, 30, 30, 30, 30}, {6, 35, 35, 35, 35}, {7, 9, 9, 9, 9},
        {8, 30, 9, 9, 29},   {9, 32, 29, 29, 12}, {10, 30, 23, 12, 29}, {11, 12, 29, 12, 23},
        {12, 30, 12, 12, 12}, {13, 12, 29, 29, 12}, {14, 30, 9, 12, 29}, {15, 12, 29, 29, 12},
    };
    // The first column is the type, so the scheme number indexes its colour directly. Types 1 to 3
    // are absent because their colour depends on progress.
    for (const auto &row : fixed)
        for (int scheme = 1; scheme <= 4; ++scheme)
        {
            system_variables.widget_scheme = scheme;
            EXPECT_EQ(HU_WidgetColor(row[0]), row[scheme]) << row[0] << " scheme " << scheme;
        }
    // Progress colours: (count, total) for schemes 1..4.
    const int progress[][6] = {
        {0, 0, 12, 29, 20, 20}, {0, 5, 9, 29, 29, 23}, {3, 5, 23, 29, 29, 23}, {5, 5, 12, 29, 20, 20},
    };
    // Here two columns come before the colours, hence 1 + scheme. A total of 0 gets the same
    // colours as 5 of 5: nothing to find counts as complete.
    for (const auto &row : progress)
        for (int type = 1; type <= 3; ++type)
            for (int scheme = 1; scheme <= 4; ++scheme)
            {
                hud_stats = HudStats{};
                hud_stats.kills = hud_stats.items = hud_stats.secrets = row[0];
                hud_stats.total_kills = hud_stats.total_items = hud_stats.total_secrets = row[1];
                system_variables.widget_scheme = scheme;
                EXPECT_EQ(HU_WidgetColor(type), row[1 + scheme]) << row[0] << "/" << row[1] << " " << scheme;
            }
    // Schemes outside 1 to 4 give no colour for any type.
    for (int scheme : {0, 5, -1})
    {
        system_variables.widget_scheme = scheme;
        for (int type = 0; type < 16; ++type)
            EXPECT_EQ(HU_WidgetColor(type), kNoTranslation);
    }
    system_variables.widget_scheme = 1;
    hud_stats = saved;
}

// Records each text drawn as "x,y text colour"; every character is 4 wide.
std::string drawn;
void RecordText(int32_t x, int32_t y, const char *text, int32_t colour)
{
    drawn += std::to_string(x) + "," + std::to_string(y) + " " + text + " " + std::to_string(colour) + "\n";
}
// Centred text has no x of its own, so -1 marks it in the record.
void RecordCentred(int32_t y, const char *text, int32_t colour)
{
    RecordText(-1, y, text, colour);
}
// A fixed width lets the expected positions be worked out by hand, whatever the real font
// measures.
int32_t FixedWidth(const char *text)
{
    return 4 * int32_t(strlen(text));
}

// The member initialisers copy the globals when the fixture is built, before SetUp changes them,
// and TearDown puts those copies back.
class HudRows : public testing::Test
{
  protected:
    SystemVariables saved_variables = system_variables;
    decltype(widget_draw_text) saved_draw = widget_draw_text;
    decltype(widget_draw_text_centered) saved_centred = widget_draw_text_centered;
    decltype(widget_text_width) saved_width = widget_text_width;
    int32_t saved_delta = WidescreenDelta;

    void SetUp() override
    {
        widget_draw_text = RecordText;
        widget_draw_text_centered = RecordCentred;
        widget_text_width = FixedWidth;
        drawn.clear();
        WidescreenDelta = 0;
        automap_active = 0;
        deathmatch_mode = 0;
        render_counters = RenderCounters{};
        hud_stats = HudStats{};
        // The three pairs differ, so a recorded text shows which statistic it came from.
        hud_stats.kills = 1, hud_stats.total_kills = 2;
        hud_stats.items = 3, hud_stats.total_items = 4;
        hud_stats.secrets = 0, hud_stats.total_secrets = 1;
        M_StringCopy(hud_level_time, "00:10", sizeof(hud_level_time));
        M_StringCopy(hud_total_time, "01:10", sizeof(hud_total_time));
        // With scheme 0 there is no colour, which is why the statistic and time rows end in -1
        // until a test picks another scheme.
        system_variables.widget_scheme = 0;
        system_variables.widget_kis_format = 0;
        system_variables.widget_kis_items = 1;
        system_variables.widget_levelname = 0;
        system_variables.widget_coords = 0;
        system_variables.widget_render = 0;
        system_variables.widget_time = 0;
        system_variables.widget_totaltime = 0;
        system_variables.widget_alignment = 1;
    }
    void TearDown() override
    {
        system_variables = saved_variables;
        widget_draw_text = saved_draw;
        widget_draw_text_centered = saved_centred;
        widget_text_width = saved_width;
        WidescreenDelta = saved_delta;
        automap_active = 0;
        deathmatch_mode = 0;
        render_counters = RenderCounters{};
        player_in_game[0] = player_in_game[2] = 0;
    }
};

// Texts on the bottom line follow one another by width: "K " takes 8, "1/2" takes 12, so the next
// label starts at 20. Further lines stack upwards in steps of 9, from 160 to 151 and 142.
TEST_F(HudRows, BottomLines)
{
    system_variables.widget_location = 0;
    system_variables.widget_kis = 1;
    system_variables.widget_time = 1;
    system_variables.widget_totaltime = 3;
    HU_DrawWidgets();
    EXPECT_EQ(drawn,
              "0,160 K  -1\n8,160 1/2 -1\n20,160  I  -1\n32,160 3/4 -1\n44,160  S  -1\n56,160 0/1 -1\n"
              "0,151 TOTAL  -1\n24,151 01:10 -1\n0,142 TIME  -1\n20,142 00:10 -1\n");

    // Statistics only with the automap: nothing drawn, the times still move up.
    drawn.clear();
    system_variables.widget_kis = 2;
    system_variables.widget_totaltime = 0;
    HU_DrawWidgets();
    EXPECT_EQ(drawn, "0,151 TIME  -1\n20,151 00:10 -1\n");

    // Level name line and automap, coordinates and renderer counters.
    drawn.clear();
    system_variables.widget_kis = 0;
    system_variables.widget_time = 0;
    system_variables.widget_levelname = 1;
    system_variables.widget_coords = 1;
    system_variables.widget_render = 1;
    system_variables.widget_scheme = 1;
    system_variables.widget_alignment = 0;
    // The left edge moves out by the widescreen margin, so labels start at -53. A five-character
    // label such as "SPR: " puts its value 20 further on, at -33.
    WidescreenDelta = 53;
    hud_stats.x = -7;
    // The fields are not drawn in their stored order: the fourth is shown as OPN, ahead of the
    // third as PLN.
    render_counters = RenderCounters{1, 2, 3, 4};
    HU_DrawWidgets();
    EXPECT_EQ(drawn,
              "-53,54 SPR:  30\n-33,54 1 12\n-53,63 SEG:  30\n-33,63 2 12\n-53,72 OPN:  30\n-33,72 4 12\n"
              "-53,81 PLN:  30\n-33,81 3 12\n-53,97 X:  30\n-41,97 -7 12\n-53,106 Y:  30\n-41,106 0 12\n"
              "-53,115 ANG:  30\n-33,115 0 12\n");
}

// Slots 0 and 2 are in the game and show as G and B. A score of 2 gets colour 12 and -1 gets 35,
// for the label as well as the number.
TEST_F(HudRows, DeathmatchLines)
{
    deathmatch_mode = 1;
    player_in_game[0] = player_in_game[2] = 1;
    hud_stats.frags[0] = 2;
    hud_stats.frags[2] = -1;
    system_variables.widget_kis = 1;
    system_variables.widget_scheme = 1;
    system_variables.widget_location = 0;
    HU_DrawWidgets();
    EXPECT_EQ(drawn, "0,160 G  12\n8,160 2  12\n16,160 B  35\n24,160 -1  35\n");
    drawn.clear();
    // At the top each slot keeps its own row: slot 2 is drawn at 9 + 2 x 9 = 27 and the row of the
    // absent slot 1 stays empty. On the bottom line an absent player takes no space.
    system_variables.widget_location = 1;
    HU_DrawWidgets();
    EXPECT_EQ(drawn, "0,9 G:  12\n12,9 2 12\n0,27 B:  35\n12,27 -1 35\n");
}

TEST_F(HudRows, TopLines)
{
    system_variables.widget_location = 1;
    system_variables.widget_kis = 1;
    // Without the items row the secrets move up to y 18, directly below the kills.
    system_variables.widget_kis_items = 0;
    system_variables.widget_time = 1;
    system_variables.widget_totaltime = 1;
    system_variables.widget_coords = 1;
    system_variables.widget_render = 1;
    HU_DrawWidgets();
    EXPECT_EQ(drawn,
              "0,9 K:  -1\n12,9 1/2 -1\n0,18 S:  -1\n12,18 0/1 -1\n0,45 TIME -1\n0,54 00:10 -1\n"
              "0,63 TOTAL -1\n0,72 01:10 -1\n0,90 X:  -1\n12,90 0 -1\n0,99 Y:  -1\n12,99 0 -1\n"
              "0,108 ANG:  -1\n20,108 0 -1\n0,124 SPR:  -1\n20,124 0 -1\n0,133 SEG:  -1\n20,133 0 -1\n"
              "0,142 OPN:  -1\n20,142 0 -1\n0,151 PLN:  -1\n20,151 0 -1\n");
}

TEST_F(HudRows, DemoTimerTargetAndSpeed)
{
    char text[16];
    HU_FormatPreciseTime(text, sizeof(text), 6492);
    EXPECT_STREQ(text, "03:05.49");
    HU_FormatPreciseTime(text, sizeof(text), 126000 + 35);
    EXPECT_STREQ(text, "01:00:01.00");

    WidescreenDelta = 10;
    system_variables.widget_font = 1;
    // The scheme is still 0 here, yet the timer is drawn in colour 32, so its colour does not come
    // from the widget scheme.
    HU_DrawDemoTimer(6492);
    system_variables.widget_font = 0;
    HU_DrawDemoTimer(126000);
    EXPECT_EQ(drawn, "282,9 03:05.49 32\n247,9 01:00:00.00 32\n");

    drawn.clear();
    system_variables.widget_scheme = 1;
    // Each pair is the health mode and the speed setting. Modes 1 and 2 draw at the top, 3 and 4
    // near the bottom, and 2 and 4 add the name. Mode 4 runs with speed on, and its value at 143
    // sits above the speed line at 151.
    const int modes[][2] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}};
    for (const auto &m : modes)
    {
        system_variables.widget_health = m[0];
        system_variables.widget_speed = m[1];
        HU_DrawTargetHealth("IMP", 15, 60);
    }
    HU_DrawTargetHealth("IMP", 0, 60);  // dead: nothing
    EXPECT_EQ(drawn, "-1,18 15/60 9\n-1,9 IMP 9\n-1,18 15/60 9\n-1,152 15/60 9\n-1,135 IMP 9\n-1,143 15/60 9\n");

    drawn.clear();
    system_variables.widget_health = 1;
    // Exactly half, 30 of 60, still gets the middle colour 23, and one point more gives 12. Mode 1
    // does not draw the name, so a null name can be passed.
    HU_DrawTargetHealth(nullptr, 30, 60);
    HU_DrawTargetHealth(nullptr, 31, 60);
    system_variables.widget_scheme = 0;
    HU_DrawTargetHealth(nullptr, 31, 60);
    EXPECT_EQ(drawn, "-1,18 30/60 23\n-1,18 31/60 12\n-1,18 31/60 -1\n");

    drawn.clear();
    system_variables.widget_scheme = 1;
    // The speed is rounded to 413. "SPD:" and " 413" take 16 each, and 32 centred in 320 starts at
    // 144; the widescreen margin of 10 has no effect on it.
    HU_DrawSpeed(412.6);
    EXPECT_EQ(drawn, "144,151 SPD: 30\n160,151  413 12\n");
}

}  // namespace
