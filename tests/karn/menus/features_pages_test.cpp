// The VISUAL, STATUS BAR and GAMEPLAY ring driven through the menu's event
// handler: a table of rows stepped by keys with the value text, colours and
// sounds each gives, the ring's page turns and its entry from the OPTIONS
// page, and the rows that apply their change at once (fake contrast, sounds
// in full length, flipped levels, strafe 50, the default skill).
#include "karn/menus/menu_fixture.h"

#include "display/option_rules.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/status_bar.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/menus/features_pages.h"
#include "karn/menus/options_pages.h"
#include "engine/play/animations.h"
#include "engine/play/level_data.h"
#include "karn/play/map_object.h"
#include "engine/render/view_setup.h"
#include "support/recorded_calls.h"

namespace {

using fixture::MenuTest;

constexpr int32_t kLeft = 172;
constexpr int32_t kRight = 174;
constexpr int32_t kEnter = 13;

SystemVariables &sv = system_variables;
const char *const kMoved = "sound 22\n";
// Enter on the sky row gives the sound twice; the table below expects exactly that.
const char *const kMovedTwice = "sound 22\nsound 22\n";

// Every setting is put back after each test.
class FeaturesPagesTest : public MenuTest
{
  protected:
    void SetUp() override
    {
        // Taken before the base class sets up, so the copy holds the settings as they were before
        // the fixture touched them.
        saved = system_variables;
        MenuTest::SetUp();
        features_last_page = 0;
    }
    void TearDown() override
    {
        MenuTest::TearDown();
        system_variables = saved;
        // Putting the settings back is not enough: the skill page's row, the side speeds and the
        // stereo swing are derived from them. They are computed again after the restore, or the
        // next test would start with values from this one.
        skill_menu.last_item = int16_t(system_variables.gp_default_skill);
        G_SelectSideMoveSpeeds();
        S_UpdateStereoSwing();
        features_last_page = 0;
    }
    // Opens a page of the ring on a row. M_SetNextMenu loads the cursor from the page's remembered
    // row, so the wanted row is set after it, and the recorder is emptied last.
    static void OpenAt(Menu *page, int row)
    {
        menu_open = 1;
        M_SetNextMenu(page);
        current_item = int16_t(row);
        ClearRecordedCalls();
    }
    SystemVariables saved{};
};

struct RowCase
{
    const char *what;
    // 0 is VISUAL, 1 is STATUS BAR and 2 is GAMEPLAY.
    int page;  // index in the ring
    int row;
    void (*prepare)();
    std::vector<int32_t> keys;
    const char *text;
    ValueColours colours;
    const char *sounds;  // the recorded calls the keys leave
};

TEST_F(FeaturesPagesTest, RowsSteppedByKeys)
{
    // Steps wrap at both ends: the shape goes from 0 down to 7, "DOT", and from 7 up to "OFF". A
    // stored value outside its table is shown as "UNKNOWN", and a skill of 7 steps right to
    // "TYTD", back inside the table. Arrow keys on the sprite lighting, liquids, attenuation and
    // timer direction rows are silent.
    static const RowCase cases[] = {
        {"shape down from OFF", 0, 13, [] { sv.xhair_draw = 0; }, {kLeft}, "DOT", kColourOn, kMoved},
        {"shape up from DOT", 0, 13, [] { sv.xhair_draw = 7; }, {kRight}, "OFF", kColourOff, kMoved},
        {"indication texts", 0, 14, [] { sv.xhair_color = 2; }, {kRight}, "TARGET HIGHLIGHT+HEALTH", kColourOn,
         kMoved},
        {"brightmaps by Enter", 0, 0, [] { sv.vis_brightmaps = 0; }, {kEnter}, "ON", kColourOn, kMoved},
        {"sprite lighting by left, silent", 0, 3, [] { sv.vis_sprite_light = 1; }, {kLeft}, "ORIGINAL", kColourOff,
         ""},
        {"fuzz down from ORIGINAL", 0, 6, [] { sv.vis_improved_fuzz = 0; }, {kLeft}, "UNSCALED", kColourOn, kMoved},
        {"blood texts", 0, 7, [] { sv.vis_colored_blood = 0; }, {kRight}, "GREEN/BLUE ONLY", kColourOn, kMoved},
        {"liquids animation rebuilt", 0, 8, [] { sv.vis_swirling_liquids = 0; }, {kRight}, "IMPROVED", kColourOn,
         ""},
        {"sky by Enter", 0, 10, [] { sv.vis_linear_sky = 2; }, {kEnter}, "ORIGINAL", kColourOff, kMovedTwice},
        {"a stored translucency outside the table", 0, 1, [] { sv.vis_translucency = 5; }, {}, "UNKNOWN",
         kColourOn, ""},
        {"layout texts", 1, 0, [] { sv.st_fullscreen_layout = 0; }, {kLeft}, "BRACKEN", kColourOn, kMoved},
        {"attenuation axes", 1, 5, [] { sv.aud_z_axis_sfx = 0; }, {kRight}, "X/Y/Z", kColourOn, ""},
        {"powerups amplitude", 1, 12, [] { sv.phys_floating_powerups = 3; }, {kRight}, "OFF", kColourOff, kMoved},
        {"weapon bobbing down", 1, 13, [] { sv.phys_weapon_alignment = 0; }, {kLeft}, "IMPROVED CENTERED",
         kColourOn, kMoved},
        {"breathing", 1, 14, [] { sv.phys_breathing = 0; }, {kEnter}, "ON", kColourOn, kMoved},
        {"skill up to UV", 2, 0, [] { sv.gp_default_skill = 2; }, {kRight}, "UV", kColourGold, kMoved},
        {"skill down from TYTD", 2, 0, [] { sv.gp_default_skill = 0; }, {kLeft}, "NM", kColourOrange, kMoved},
        {"skill HNTR", 2, 0, [] { sv.gp_default_skill = 0; }, {kRight}, "HNTR", ValueColours{16, 17}, kMoved},
        {"skill TYTD", 2, 0, [] { sv.gp_default_skill = 1; }, {kLeft}, "TYTD", ValueColours{18, 19}, kMoved},
        {"skill HMP", 2, 0, [] { sv.gp_default_skill = 2; }, {}, "HMP", kColourOn, ""},
        {"a stored skill outside the table", 2, 0, [] { sv.gp_default_skill = 7; }, {}, "UNKNOWN", kColourRed, ""},
        {"and its first step", 2, 0, [] { sv.gp_default_skill = 7; }, {kRight}, "TYTD", ValueColours{18, 19},
         kMoved},
        {"a negative stored skill", 2, 0, [] { sv.gp_default_skill = -3; }, {}, "UNKNOWN", kColourRed, ""},
        {"secrets texts", 2, 1, [] { sv.gp_revealed_secrets = 1; }, {kRight}, "CENTERED", kColourOn, kMoved},
        {"death action", 2, 3, [] { sv.gp_death_use_action = 0; }, {kLeft}, "NOTHING", kColourOn, kMoved},
        {"demo timer", 2, 5, [] { sv.demo_timer = 3; }, {kRight}, "OFF", kColourOff, kMoved},
        {"timer direction", 2, 6, [] { sv.demo_timerdir = 0; }, {kRight}, "BACKWARD", kColourOn, ""},
        {"vertical aiming", 2, 12, [] { sv.compat_vertical_aiming = 0; }, {kRight}, "DIRECT", kColourOn, kMoved},
        {"intercepts overflow", 2, 14, [] { sv.compat_intercepts = 0; }, {kEnter}, "DISABLED", kColourOn, kMoved},
    };
    for (const RowCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        OpenAt(features_ring[c.page], c.row);
        // Runs after the page is open and before the keys, so the first key steps from exactly
        // this value.
        c.prepare();
        for (int32_t k : c.keys)
            Feed(Key(k));
        // Read before M_ShownValue is called, so the string holds what the keys caused.
        EXPECT_EQ(std::string(recorded_calls), c.sounds);
        // Room for a formatted value; it has to outlive the comparison of the text.
        char buffer[32];
        const ShownValue shown = M_ShownValue(features_ring[c.page], c.row, buffer, sizeof(buffer));
        ASSERT_NE(shown.text, nullptr);
        EXPECT_STREQ(shown.text, c.text);
        EXPECT_EQ(shown.colours.base, c.colours.base);
        EXPECT_EQ(shown.colours.overlay, c.colours.overlay);
        menu_open = 0;
    }
}

// Enter on GAMEPLAY's footer turns forward to VISUAL with stnmov; the left
// key turns backward, silently; the cursor stays on the footer row.
TEST_F(FeaturesPagesTest, FooterTurnsTheRing)
{
    struct Case
    {
        int from;
        int32_t key;
        int to;
        const char *sounds;
    };
    // Right and Enter go one page forward and left one back, counted modulo 3: left from page 0
    // gives 2, and right from page 2 gives 0. Enter adds the sound that the arrow keys leave out.
    static const Case cases[] = {
        {2, kEnter, 0, kMoved}, {2, kLeft, 1, ""}, {2, kRight, 0, ""},
        {0, kLeft, 2, ""},      {0, kEnter, 1, kMoved}, {1, kRight, 2, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.key);
        // Row 15 is the footer on the pages of this ring.
        OpenAt(features_ring[c.from], 15);
        Feed(Key(c.key));
        EXPECT_EQ(current_menu, features_ring[c.to]);
        EXPECT_EQ(current_item, 15);
        EXPECT_EQ(std::string(recorded_calls), c.sounds);
    }
    // On any other page the routine only moves the cursor.
    OpenAt(&options_menu, 2);
    // Called directly with a page outside the ring open: the cursor goes from row 2 to 15 and the
    // page stays.
    M_ItemGameplayNextPage(1);
    EXPECT_EQ(current_menu, &options_menu);
    EXPECT_EQ(current_item, 15);
    menu_open = 0;
}

// The page drawn last is the one GAMEPLAY FEATURES reopens.
TEST_F(FeaturesPagesTest, LeavingOnStatusBarReopensIt)
{
    // M_DrawMenu writes into this frame, so it has to exist before the first draw.
    fixture::Screen screen(1);
    // The way a player gets there: Escape opens the menu, the letters move the cursor to the rows
    // they begin, and Enter opens them.
    Tic({Key(27), Key('o'), Key(kEnter), Key('g'), Key(kEnter)});
    ASSERT_EQ(current_menu, &features_menus[0]);
    M_DrawMenu();
    EXPECT_EQ(features_last_page, 0);
    current_item = 15;
    Tic({Key(kEnter)});
    ASSERT_EQ(current_menu, &features_menus[1]);
    // Turning to the page is not what makes it the remembered one; drawing it is, so the test
    // draws after the turn.
    M_DrawMenu();
    EXPECT_EQ(features_last_page, 1);
    Tic({Key(controls.key_menu_back)});
    ASSERT_EQ(current_menu, &options_menu);
    // OPTIONS comes back with the cursor on the row it was left from, so the next Enter chooses
    // the same entry again.
    EXPECT_EQ(current_item, 6);
    Tic({Key(kEnter)});
    EXPECT_EQ(current_menu, &features_menus[1]);
    menu_open = 0;
}

TEST_F(FeaturesPagesTest, FakeContrastRecomputesTheSegsAtOnce)
{
    // One horizontal and one vertical seg of a running level.
    Vertex v[3] = {};
    // Both segs start at the origin; one runs 64 units along x and the other 64 along y.
    v[1].render_x = 64 * FRACUNIT;
    v[2].render_y = 64 * FRACUNIT;
    Seg level_segs[2] = {};
    level_segs[0].start_vertex = &v[0];
    level_segs[0].end_vertex = &v[1];
    level_segs[1].start_vertex = &v[0];
    level_segs[1].end_vertex = &v[2];
    // A quarter turn in binary angles, where the full circle is 2^32, to agree with the seg along
    // y.
    level_segs[1].render_angle = 0x40000000u;
    Seg *const saved_segs = segs;
    const int32_t saved_count = numsegs;
    const int32_t saved_bright = light_bright;
    // The menu's recompute walks the global segs, so they are pointed at the local pair.
    segs = level_segs;
    numsegs = 2;
    // The size of the contrast expected below: 16 less for the seg along x and 16 more for the one
    // along y.
    light_bright = 16;
    sv.vid_truecolor = 0;
    sv.vis_fake_contrast = 1;

    OpenAt(&features_menus[0], 2);
    Feed(Key(kEnter));
    EXPECT_EQ(sv.vis_fake_contrast, 0);
    EXPECT_EQ(level_segs[0].fake_contrast, 0);
    EXPECT_EQ(level_segs[1].fake_contrast, 0);
    char buffer[32];
    EXPECT_STREQ(M_ShownValue(&features_menus[0], 2, buffer, sizeof(buffer)).text, "OFF");
    // The segs began zeroed, so it is this step back to ORIGINAL that shows the key writing new
    // values into them.
    Feed(Key(kLeft));
    EXPECT_EQ(level_segs[0].fake_contrast, -16);
    EXPECT_EQ(level_segs[1].fake_contrast, 16);
    EXPECT_STREQ(M_ShownValue(&features_menus[0], 2, buffer, sizeof(buffer)).text, "ORIGINAL");

    // Put back before the local array goes out of scope; otherwise the global would point at dead
    // stack memory.
    segs = saved_segs;
    numsegs = saved_count;
    light_bright = saved_bright;
    menu_open = 0;
}

// Slots 0 and 2 are in the game; slot 1 is left alone.
TEST_F(FeaturesPagesTest, SoundsInFullLengthRepointEverySlotInTheGame)
{
    static MapObject bodies[MAXPLAYERS];
    // Whole player records are copied, because the loop below overwrites pointers inside them.
    const Player saved_players[MAXPLAYERS] = {players[0], players[1], players[2], players[3]};
    int32_t saved_in_game[MAXPLAYERS];
    SoundOrigin untouched{};
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        saved_in_game[i] = player_in_game[i];
        // Slots 0 and 2 are in the game, with a gap between them, so a loop that stopped at the
        // first empty slot would miss slot 2.
        player_in_game[i] = i == 0 || i == 2;
        bodies[i] = MapObject{};
        // Each body gets its own position, so coordinates copied from the wrong slot show up. Slot
        // 2 stands at x 300, y -3, z 8.
        bodies[i].x = (i + 1) * 100 * FRACUNIT;
        bodies[i].y = -(i + 1) * FRACUNIT;
        bodies[i].z = 8 * FRACUNIT;
        players[i].mo = &bodies[i];
        // While the setting is off, a player's sounds come from the body itself, seen as a sound
        // origin.
        players[i].sound_origin = reinterpret_cast<SoundOrigin *>(&bodies[i]);
    }
    // An address nothing else uses, so a change to the slot outside the game would be noticed.
    players[1].sound_origin = &untouched;
    sv.aud_full_sounds = 0;

    OpenAt(&features_menus[1], 6);
    Feed(Key(kEnter));
    EXPECT_EQ(sv.aud_full_sounds, 1);
    for (int i : {0, 2})
    {
        SCOPED_TRACE(i);
        // With full length on, the origin is a separate record per slot, already filled with the
        // body's position when the key returns.
        ASSERT_EQ(players[i].sound_origin, &player_sound_origins[i]);
        EXPECT_EQ(player_sound_origins[i].x, bodies[i].x);
        EXPECT_EQ(player_sound_origins[i].y, bodies[i].y);
        EXPECT_EQ(player_sound_origins[i].z, bodies[i].z);
    }
    EXPECT_EQ(players[1].sound_origin, &untouched);
    EXPECT_EQ(players[3].sound_origin, reinterpret_cast<SoundOrigin *>(&bodies[3]));

    // Switching off points the slots in the game back at their bodies.
    Feed(Key(kLeft));
    EXPECT_EQ(sv.aud_full_sounds, 0);
    EXPECT_EQ(players[0].sound_origin, reinterpret_cast<SoundOrigin *>(&bodies[0]));
    EXPECT_EQ(players[2].sound_origin, reinterpret_cast<SoundOrigin *>(&bodies[2]));
    EXPECT_EQ(players[1].sound_origin, &untouched);

    // The records hold pointers to the local origin and to the test's bodies, so they are put back
    // before the test ends.
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        players[i] = saved_players[i];
        player_in_game[i] = saved_in_game[i];
    }
    menu_open = 0;
}

TEST_F(FeaturesPagesTest, FlipLevelsSwingsTheStereo)
{
    struct Case
    {
        // The flip setting before the key. The key toggles it, so the expected swing belongs to
        // the opposite value.
        int32_t mono, flip_before;
        int32_t swing;
    };
    static const Case cases[] = {
        {0, 0, -0x600000},  // flipped: left and right change sides
        {0, 1, 0x600000},
        {1, 0, 0},          // mono has no swing
        {1, 1, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mono << " " << c.flip_before);
        sv.snd_monosfx = c.mono;
        sv.gp_flip_levels = c.flip_before;
        // A value no case expects, so a swing that was not computed again cannot pass, not even
        // where 0 is right.
        stereo_swing = 12345;
        OpenAt(&features_menus[2], 2);
        Feed(Key(kRight));
        EXPECT_EQ(sv.gp_flip_levels, c.flip_before ^ 1);
        EXPECT_EQ(stereo_swing, c.swing);
    }
    menu_open = 0;
}

// The pair is chosen again as the tic-command builder chooses it: during
// demo recording outside a network game the normal pair stays.
TEST_F(FeaturesPagesTest, AutomaticStrafe50ChoosesTheSidePairAgain)
{
    struct Case
    {
        int32_t recording, netgame, solo;
        int32_t speeds[2];
    };
    // 24 and 40 are the normal pair, 25 and 50 the faster one. A network game that is not a solo
    // one keeps the normal pair too, while recording in a solo network game gets the faster one.
    static const Case cases[] = {
        {0, 0, 0, {25, 50}},
        {1, 0, 0, {24, 40}},
        {1, 1, 1, {25, 50}},
        {0, 1, 0, {24, 40}},
    };
    const int32_t saved_net = net_game, saved_solo = solo_net;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.recording << c.netgame << c.solo);
        // Switched off and chosen again first, so the pair starts at 24 and 40 and a faster one
        // can come from the key alone.
        sv.compat_auto_sr50 = 0;
        G_SelectSideMoveSpeeds();
        NetGameFlags.demorecording = c.recording;
        net_game = c.netgame;
        solo_net = c.solo;
        OpenAt(&features_menus[2], 13);
        Feed(Key(kEnter));
        EXPECT_EQ(sv.compat_auto_sr50, 1);
        EXPECT_EQ(side_move_speeds[0], c.speeds[0]);
        EXPECT_EQ(side_move_speeds[1], c.speeds[1]);
        // Switching the option off gives the normal pair back, whatever the game flags are.
        Feed(Key(kLeft));
        EXPECT_EQ(side_move_speeds[0], 24);
        EXPECT_EQ(side_move_speeds[1], 40);
    }
    net_game = saved_net;
    solo_net = saved_solo;
    NetGameFlags = NetGameFlagsRecord{};
    net_game = 0;
    deathmatch_mode = 0;
    menu_open = 0;
}

// "UV" as the default opens the next new game's skill page on its fourth row.
TEST_F(FeaturesPagesTest, DefaultSkillSetsTheSkillPageRow)
{
    // One step below "UV", so the key makes the default 3, which is the fourth row counted from 0.
    sv.gp_default_skill = 2;
    OpenAt(&features_menus[2], 0);
    Feed(Key(kRight));
    EXPECT_EQ(skill_menu.last_item, 3);
    // Opening the page loads the cursor from last_item, which is how the new default takes effect.
    M_SetNextMenu(&skill_menu);
    EXPECT_EQ(current_item, 3);
    menu_open = 0;
}

// The animation list is built again at once (the fixture data has none of
// the built-in animations' pictures, so it comes out empty).
TEST_F(FeaturesPagesTest, LiquidsAnimationRebuildsTheList)
{
    sv.vis_swirling_liquids = 0;
    // Stands for a list built earlier; the count has to drop from it to 0 for the rebuild to show.
    anim_count = 99;
    OpenAt(&features_menus[0], 8);
    Feed(Key(kEnter));
    EXPECT_EQ(sv.vis_swirling_liquids, 1);
    EXPECT_EQ(anim_count, 0);
    menu_open = 0;
}

TEST_F(FeaturesPagesTest, ProgressBarRedrawsTheStatusBar)
{
    sv.demo_bar = 0;
    // Cleared first, so the redraw request found below comes from the key.
    st_full_redraw = 0;
    OpenAt(&features_menus[2], 7);
    Feed(Key(kRight));
    EXPECT_EQ(sv.demo_bar, 1);
    EXPECT_EQ(st_full_redraw, 1);
    menu_open = 0;
}

}  // namespace
