/*
 * Checks the status bar by building each expected picture by hand from named lumps at literal
 * coordinates, then letting the ST_ functions draw on a second screen and comparing the two pixel
 * by pixel. Drawing tests run in a child process with an emptied lump directory, because each case
 * needs its own set of lumps. There the order matters: add the data, set the resolution and
 * options, fill player 0, call ST_Init, and only then draw. Drawing goes through the global
 * DrawTarget, which a newly made Screen takes over, so each screen is drawn on before the next is
 * made. The colour and region tests work directly on globals in the test process.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/drawing_fixture.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_main.h"
#include "karn/flow/status_bar.h"
#include "karn/flow/status_face.h"
#include "karn/menus/menu_text.h"
#include "karn/play/player.h"
#include "support/child_process.h"
#include "support/lump_directory_reset.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace {

using fixture::Screen;

// The status-bar data: every picture in one colour, the border flats and the
// full-screen icons; optionally without STBAR (the two halves instead) or
// without the minus sign.
void AddBarData(bool with_stbar, bool with_minus)
{
    std::vector<fixture::Lump> lumps;
    for (const fixture::StatusBarLump &l : fixture::StatusBarLumps())
    {
        if ((!with_stbar && l.name == "STBAR") || (!with_minus && l.name == "STTMINUS"))
            continue;
        // A solid picture keeps the comparison simple: a picture that is moved, missing or
        // replaced by one of another colour changes whole blocks of pixels.
        lumps.push_back({l.name, fixture::SolidPicture(l.width, l.height, uint8_t(l.colour))});
    }
    if (!with_stbar)
    {
        // The two halves are 104 and 216 wide, together the full 320 of the bar, so the right half
        // is drawn at x 104.
        lumps.push_back({"STMBARL", fixture::SolidPicture(104, 32, 200)});
        lumps.push_back({"STMBARR", fixture::SolidPicture(216, 32, 201)});
    }
    lumps.push_back({"FLOOR7_2", fixture::Flat(4)});
    lumps.push_back({"GRNROCK", fixture::Flat(3)});
    // The colour goes up by one per icon, from 210 to 216, so a wrong icon cannot pass for the
    // right one.
    int colour = 210;
    for (const char *icon : {"ARM1A0", "ARM2A0", "CLIPA0", "SHELA0", "ROCKA0", "CELLA0", "PSTRA0"})
        lumps.push_back({icon, fixture::SolidPicture(12, 10, uint8_t(colour++))});
    fixture::AddGameData(lumps);
}

PatchHeader *Pic(const char *name)
{
    return V_CachePatchNum(W_GetNumForName(name), PU_STATIC);
}
PatchHeader *Pic(const std::string &name)
{
    return Pic(name.c_str());
}
// Draws on whichever screen DrawTarget points at. Coordinates are those of the 320 x 200 layout at
// each resolution; V_DrawPatch does the scaling, which is why the same numbers serve for r 1 to 6.
void Draw(int x, int y, const std::string &name)
{
    V_DrawPatch(x, y, Pic(name));
}
// Joins a picture family and one digit, as in STTNUM and 7 for STTNUM7. Callers split larger
// numbers first.
std::string Digit(const char *kind, int d)
{
    return kind + std::to_string(d);
}

// Sets the player and the globals that the expected pictures are built from; a value changed here
// needs the same change in ExpectedClassic and in the full-screen layouts.
void FixturePlayer()
{
    Player &p = players[0];
    p = Player{};
    p.health = 75;
    p.armor_points = 50;
    p.armor_type = 1;
    p.ready_weapon = 1;
    // The bar does not list these in index order: ammo[3], 2 of 50, is the third row and ammo[2],
    // 0 of 300, the fourth.
    p.ammo[0] = 50, p.ammo[1] = 4, p.ammo[2] = 0, p.ammo[3] = 2;
    p.max_ammo[0] = 200, p.max_ammo[1] = 50, p.max_ammo[2] = 300, p.max_ammo[3] = 50;
    // The arms digits start at 2 for weapon 1, so weapon 0 has no digit of its own and owning
    // these three lights only 2 and 3.
    p.weapon_owned[0] = p.weapon_owned[1] = p.weapon_owned[2] = 1;
    p.cards[0] = 1;
    p.cards[5] = 1;
    display_player = 0;
    // The expected pictures show this face as STFST11.
    face_index = 9;
    game_mode = mode_retail;
    deathmatch_mode = 0;
    NetGameFlags = NetGameFlagsRecord{};
    net_game = 0;
    deathmatch_mode = 0;
    // Recoloured digits or a blinking key would not match the plain pictures of the expected bar.
    system_variables.st_colored_stbar = 0;
    system_variables.st_blinking_keys = 0;
}

// The classic bar's items at the coordinates of the bar's layout, health h,
// armour and cells as given.
void ExpectedClassic(int r, bool with_stbar, int health, int armor = 50, int cells = 0)
{
    // Pixels are stored column by column, so adding 168 * r to the target moves down to the bar's
    // top row, not to the right. The flat goes first because everything else is drawn over it.
    V_FillFlat(168 * r, 200 * r, static_cast<const uint8_t *>(W_CacheLumpNum(W_GetNumForName("FLOOR7_2"), PU_STATIC)),
               DrawTarget + 168 * r);
    if (with_stbar)
    {
        Draw(0, 168, "STBAR");
    }
    else
    {
        Draw(0, 168, "STMBARL");
        Draw(104, 168, "STMBARR");
    }
    Draw(104, 168, "STARMS");
    // Ammunition 50, health, percent.
    Draw(16, 171, "STTNUM5");
    Draw(30, 171, "STTNUM0");
    // The tens digit is left out below ten: 75 draws 7 at x 62 and 5 at x 76, while 5 draws only
    // at x 76. There is no hundreds digit, so health and armour must be between 0 and 99.
    if (health >= 10)
        Draw(62, 171, Digit("STTNUM", health / 10));
    Draw(76, 171, Digit("STTNUM", health % 10));
    Draw(90, 171, "STTPRCNT");
    // Arms: pistol and shotgun owned.
    const int xs[6] = {111, 123, 135, 111, 123, 135}, ys[6] = {172, 172, 172, 182, 182, 182};
    // Weapons 2 and 3 are owned and use the STYSNUM digits; 4 to 7 use STGNUM.
    for (int i = 0; i < 6; ++i)
        Draw(xs[i], ys[i], Digit(i < 2 ? "STYSNUM" : "STGNUM", i + 2));
    Draw(143, 168, "STFST11");
    Draw(239, 171, "STKEYS0");
    Draw(239, 191, "STKEYS5");
    if (armor >= 10)
        Draw(193, 171, Digit("STTNUM", armor / 10));
    Draw(207, 171, Digit("STTNUM", armor % 10));
    Draw(221, 171, "STTPRCNT");
    // Counts: 50/200, 4/50, rockets 2/50, cells 0/300.
    const struct
    {
        int y, count, max;
    } rows[4] = {{173, 50, 200}, {179, 4, 50}, {185, 2, 50}, {191, cells, 300}};
    for (const auto &row : rows)
    {
        // Small digits are 4 apart and end in the same column. For 200 at x 306 they go to 302,
        // 306 and 310; for 4 at x 280 only the ones digit is drawn, at 284. Zero still shows one
        // digit.
        for (const auto &[value, x] : {std::pair{row.count, 280}, std::pair{row.max, 306}})
        {
            if (value > 99)
                Draw(x - 4, row.y, Digit("STYSNUM", value / 100));
            if (value > 9)
                Draw(x, row.y, Digit("STYSNUM", value / 10 % 10));
            Draw(x + 4, row.y, Digit("STYSNUM", value % 10));
        }
    }
}

// Runs body in a child with a fresh lump directory; "" when it passed.
std::string InChild(const std::function<std::string()> &body)
{
    // The directory is emptied inside the child, so the lumps of the test process are left alone.
    // A mismatch comes back as the returned text; the exit code is checked apart from it, since a
    // child that died might return no text and look like a pass.
    auto r = fixture::RunInChild([&] {
        fixture::EmptyLumpDirectory();
        return body();
    });
    EXPECT_EQ(r.exit_code, 0);
    return r.text;
}

// Names the first differing pixel, or returns "" when there is none. Both screens must have the
// same size.
std::string Compare(const Screen &got, const Screen &want)
{
    // The index runs down each column first, so dividing by the height gives x and the remainder
    // gives y: at height 200, index 1003 is x 5, y 3.
    for (size_t i = 0; i < got.pixels.size(); ++i)
        if (got.pixels[i] != want.pixels[i])
            return "pixel x " + std::to_string(i / size_t(ScreenHeight)) + " y " +
                   std::to_string(i % size_t(ScreenHeight)) + " differs";
    return "";
}

TEST(StatusBar, ClassicBarEqualsTheLayout)
{
    struct Case
    {
        int r;
        bool with_stbar;
    } cases[] = {{1, true}, {2, true}, {1, false}, {2, false}, {6, true}, {4, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "r " << c.r << " stbar " << c.with_stbar);
        EXPECT_EQ(InChild([&] {
                      AddBarData(c.with_stbar, true);
                      system_variables.vid_resolution = c.r;
                      system_variables.dp_screen_size = 10;
                      FixturePlayer();
                      ST_Init();
                      Screen want(c.r);
                      ExpectedClassic(c.r, c.with_stbar, 75);
                      // Two blank screens would compare as equal. These two points, one in the
                      // middle of the bar and one near its lower left corner, must have lost the
                      // background colour before the comparison means anything.
                      if (want.At(150 * c.r, 170 * c.r) == 0xFF102030u || want.At(5, 199 * c.r) == 0xFF102030u)
                          return std::string("the expected bar is empty");
                      Screen got(c.r);
                      // The restore regions depend on the resolution, so they are worked out again
                      // before the first frame of each case.
                      ST_UpdateLayout();
                      ST_DrawStatusBar(false);
                      std::string first = Compare(got, want);
                      if (!first.empty())
                          return "first frame: " + first;
                      // The next frame restores the regions and draws the new
                      // health, armour and cells, in regions from the bar's
                      // left to its right.
                      players[0].health = 5;
                      players[0].armor_points = 7;
                      players[0].ammo[2] = 9;
                      Screen want2(c.r);
                      ExpectedClassic(c.r, c.with_stbar, 5, 7, 9);
                      // Making want2 moved the drawing away from got. It is pointed back so that
                      // the second frame is drawn over the first; on a new screen, left-over
                      // digits could not show.
                      DrawTarget = CopySource = got.pixels.data();
                      ST_DrawStatusBar(false);
                      std::string second = Compare(got, want2);
                      return second.empty() ? std::string() : "second frame: " + second;
                  }),
                  "");
    }
}

TEST(StatusBar, NegativeHealthNeedsTheSettingAndTheMinus)
{
    // A minus is drawn only when the setting is on and the STTMINUS lump exists. If either is
    // lacking, -5 must show as a plain 0, not as a 5 that has lost its sign.
    struct Case
    {
        bool with_minus;
        int setting;
        bool minus_drawn;
    } cases[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.with_minus << " " << c.setting);
        EXPECT_EQ(InChild([&] {
                      AddBarData(true, c.with_minus);
                      system_variables.vid_resolution = 1;
                      system_variables.st_negative_health = c.setting;
                      FixturePlayer();
                      ST_Init();
                      Screen got(1);
                      // With x 52 the ones digit lands at 76 and the minus 8 to the left of it, at
                      // 68. The colour -1 is what ST_NumberColor gives when colouring is off, so
                      // the digit keeps its own colours.
                      ST_DrawBigNumber(ST_ShownHealth(-5), 52, 171, -1);
                      Screen want(1);
                      if (c.minus_drawn)
                          Draw(68, 171, "STTMINUS");
                      Draw(76, 171, c.minus_drawn ? "STTNUM5" : "STTNUM0");
                      return Compare(got, want);
                  }),
                  "");
    }
}

TEST(StatusBar, FullScreenLayouts)
{
    EXPECT_EQ(InChild([] {
                  AddBarData(true, true);
                  // The second layout's labels are in the small font, which
                  // this data lacks; glyphs an earlier test cached must not
                  // be drawn.
                  M_CacheSmallFont();
                  system_variables.vid_resolution = 1;
                  system_variables.dp_screen_size = 11;
                  FixturePlayer();
                  ST_Init();
                  // Icons are placed by their middle: a 12 x 10 picture at 115, 183 is drawn from
                  // 109, 178.
                  auto centred = [](int x, int y, const char *name) {
                      PatchHeader *p = Pic(name);
                      V_DrawPatch(x - PatchWidth(p) / 2, y - PatchHeight(p) / 2, p);
                  };

                  system_variables.st_fullscreen_layout = 1;
                  // The expected screen is finished before got1 is made, since from then on
                  // drawing goes to got1.
                  Screen want1(1);
                  Draw(0, 168, "STFST11");
                  Draw(39, 176, "STTNUM7");
                  Draw(53, 176, "STTNUM5");
                  Draw(67, 176, "STTPRCNT");
                  // The armour icon follows armor_type 1, and the clip icon below follows the
                  // ammunition of the ready weapon.
                  centred(115, 183, "ARM1A0");
                  Draw(142, 176, "STTNUM5");
                  Draw(156, 176, "STTNUM0");
                  Draw(170, 176, "STTPRCNT");
                  centred(294, 184, "CLIPA0");
                  Draw(255, 176, "STTNUM5");
                  Draw(269, 176, "STTNUM0");
                  for (int i = 0; i < 6; ++i)
                      Draw(240 + 8 * i, 193, Digit(i < 2 ? "STYSNUM" : "STGNUM", i + 2));
                  Draw(308, 171, "STKEYS0");
                  Draw(308, 191, "STKEYS5");
                  Screen got1(1);
                  ST_DrawStatusBar(false);
                  std::string result = Compare(got1, want1);
                  if (!result.empty())
                      return "layout 1: " + result;

                  system_variables.st_fullscreen_layout = 2;
                  // Fresh screens are used for the second layout, so nothing of the first can
                  // remain. It has the same numbers, keys and arms, but no face, percent signs or
                  // icons.
                  Screen want2(1);
                  Draw(30, 180, "STTNUM7");
                  Draw(44, 180, "STTNUM5");
                  Draw(145, 180, "STTNUM5");
                  Draw(159, 180, "STTNUM0");
                  Draw(261, 180, "STTNUM5");
                  Draw(275, 180, "STTNUM0");
                  Draw(78, 184, "STKEYS0");
                  Draw(98, 184, "STKEYS5");
                  const int xs[6] = {221, 230, 239, 221, 230, 239}, ys[6] = {181, 181, 181, 189, 189, 189};
                  for (int i = 0; i < 6; ++i)
                      Draw(xs[i], ys[i], Digit(i < 2 ? "STYSNUM" : "STGNUM", i + 2));
                  Screen got2(1);
                  ST_DrawStatusBar(false);
                  result = Compare(got2, want2);
                  return result.empty() ? std::string() : "layout 2: " + result;
              }),
              "");
}

TEST(StatusBar, NumberColoursAndFrags)
{
    Player &p = players[0];
    // This test changes player 0 in the test process itself, so the player and the bar's player
    // pointer are saved here and put back at the end.
    const Player saved = p;
    Player *const saved_bar = status_bar_player;
    // The colour functions read the player through this pointer, so it must point at p before the
    // first call.
    status_bar_player = &p;
    system_variables.st_colored_stbar = 1;
    struct Case
    {
        // The cases sit on the edges: 101 gives 21, 100 and 67 give 12, 66 gives 23, and 33 or a
        // negative value gives 9. God mode or invulnerability gives 29 whatever the health, shown
        // with 50, which would otherwise be 23.
        int health, cheats, invulnerable, kind_health;
    } health_cases[] = {{150, 0, 0, 21}, {101, 0, 0, 21}, {100, 0, 0, 12}, {67, 0, 0, 12}, {66, 0, 0, 23},
                        {50, 0, 0, 23},  {33, 0, 0, 9},   {-3, 0, 0, 9},   {50, CF_GODMODE, 0, 29}, {50, 0, 5, 29}};
    for (const Case &c : health_cases)
    {
        p = Player{};
        p.health = c.health;
        p.cheats = c.cheats;
        p.powers[PW_INVULNERABILITY] = c.invulnerable;
        EXPECT_EQ(ST_NumberColor(stnum_health), c.kind_health) << c.health;
    }
    // Each row is weapon, count and colour. Of 200, below a quarter gives 9, from a quarter 23,
    // from half 12 and above full 21. Of 50 the quarter is 12.5 and is not rounded down, so 12 is
    // still 9 and 13 is 23. Weapons 0 and 7 use no ammunition and give -1.
    const int ammo_cases[][3] = {{1, 49, 9}, {1, 50, 23}, {1, 99, 23}, {1, 100, 12}, {1, 200, 12}, {1, 201, 21},
                                 {2, 12, 9},  {2, 13, 23}, {5, 300, 12}, {4, 51, 21}, {0, 0, -1},  {7, 0, -1}};
    for (const auto &c : ammo_cases)
    {
        p = Player{};
        p.ready_weapon = c[0];
        // All four kinds get the same count, so only the weapon decides which limit applies.
        p.ammo[0] = p.ammo[1] = p.ammo[2] = p.ammo[3] = c[1];
        EXPECT_EQ(ST_NumberColor(stnum_ammo), c[2]) << c[0] << " " << c[1];
    }
    // The colour follows the armour type alone; the armour points are not set here.
    const int armor_cases[][2] = {{0, 9}, {1, 12}, {2, 21}, {3, 21}};
    for (const auto &c : armor_cases)
    {
        p = Player{};
        p.armor_type = c[0];
        EXPECT_EQ(ST_NumberColor(stnum_armor), c[1]);
    }
    p = Player{};
    // Frags against oneself are taken off: player 0 has 3 on player 1 and 1 on himself, giving 2.
    // Positive is 12, zero 23 and negative 9.
    p.frags[1] = 3;
    p.frags[0] = 1;
    EXPECT_EQ(ST_FragCount(&p, false), 2);
    EXPECT_EQ(ST_NumberColor(stnum_frags), 12);
    p.frags[0] = 2;
    p.frags[1] = 2;
    EXPECT_EQ(ST_NumberColor(stnum_frags), 23);
    p.frags[0] = 150;
    // The count is 2 - 150 = -148. With false it is held at -99, which fits two digits; with true
    // it comes back whole.
    EXPECT_EQ(ST_FragCount(&p, false), -99);
    EXPECT_EQ(ST_FragCount(&p, true), -148);
    EXPECT_EQ(ST_NumberColor(stnum_frags), 9);
    system_variables.st_colored_stbar = 0;
    // With colouring off the answer is -1 whatever the player's state.
    EXPECT_EQ(ST_NumberColor(stnum_health), -1);
    p = saved;
    status_bar_player = saved_bar;
}

TEST(StatusBar, RestoreRegions)
{
    const int32_t saved_delta = WidescreenDelta;
    WidescreenDelta = 10;
    // Both the widening and the resolution must be set before ST_UpdateLayout, which works the
    // regions out from them.
    system_variables.vid_resolution = 2;
    ST_UpdateLayout();
    // Each row is x, y, width, height and dest_y in scaled pixels. The bar's top is 168 x 2 = 336,
    // so dest_y is 336 + y, as in 336 + 34 = 370. The widening moves x by 10 x 2 = 20: the fourth
    // region starts at 142 in the layout, just left of the face, and 142 x 2 + 20 = 304.
    const StatusRegion want[ST_NUM_REGIONS] = {
        {20, 4, 90, 40, 340},    {116, 4, 114, 40, 340}, {230, 4, 74, 40, 340},
        {304, 0, 74, 64, 336},   {378, 4, 112, 40, 340}, {492, 0, 26, 64, 336},
        {564, 10, 32, 48, 346},  {616, 10, 32, 48, 346}, {648, 34, 32, 32, 370},
    };
    for (int i = 0; i < ST_NUM_REGIONS; ++i)
    {
        EXPECT_EQ(status_regions[i].x, want[i].x) << i;
        EXPECT_EQ(status_regions[i].y, want[i].y) << i;
        EXPECT_EQ(status_regions[i].width, want[i].width) << i;
        EXPECT_EQ(status_regions[i].height, want[i].height) << i;
        EXPECT_EQ(status_regions[i].dest_y, want[i].dest_y) << i;
    }
    WidescreenDelta = saved_delta;
    system_variables.vid_resolution = 1;
}

}  // namespace
