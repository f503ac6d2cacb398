// The second game's status bar and full-screen display drawn from player
// states on the fixture's one-colour pictures: each probed pixel is the
// picture the bar's layout puts last at that point (sizes and colours in
// VelmoraStatusBarLumps), the chain's shading as its factor gives it, the
// wide band's flat and border pieces, and the number colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/drawing_fixture.h"
#include "display/neighbour_services.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "engine/render/view_setup.h"
#include "velmora/flow/lump_directory_fixture.h"
#include "velmora/flow/game_input.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/status_bar.h"
#include "engine/menus/menu_text.h"
#include "velmora/play/map_object.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"

namespace {

using fixture::VelmoraStatusBarColour;

constexpr uint32_t kBackground = 0xFF102030u;
constexpr int kBorderColour = 142;  // "bordb", 16 x 4, only in this test's data
constexpr uint8_t kBandFlatSeed = 9;

// The fixture's status-bar pictures, the menu fonts (whose big font gives
// the big digits), the tiny digits, the wide band's flat and border piece.
void LoadBar()
{
    fixture::EmptyVelmoraLumpDirectory();
    fixture::WadBuilder wad(false);
    fixture::AddVelmoraStatusBarPictures(wad);
    fixture::AddVelmoraMenuFonts(wad);
    std::vector<fixture::Lump> lumps = wad.lumps();
    for (int digit = 0; digit <= 9; ++digit)
        lumps.push_back({"SMALLIN" + std::to_string(digit), fixture::SolidPicture(4, 6, uint8_t(150 + digit))});
    lumps.push_back({"FLOOR04", fixture::Flat(kBandFlatSeed)});
    lumps.push_back({"bordb", fixture::SolidPicture(16, 4, kBorderColour)});
    fixture::AddGameData(lumps);
    R_InitTextTranslations();
    MN_InitTextFonts();
    SB_Init();
}

uint32_t Colour(int index)
{
    return palette_colors[index] | 0xFF000000u;
}
uint32_t Of(const char *picture)
{
    return Colour(VelmoraStatusBarColour(picture));
}
uint32_t Digit(int d)
{
    return Of(("IN" + std::to_string(d)).c_str());
}

// A living single player with the starting wand: health (and the chain's
// marker) 100, no armour, 50 wand crystals of at most 100.
struct BarState
{
    BarState()
    {
        saved_ = system_variables;
        Player &p = players[0];
        p = Player{};
        p.health = 100;
        p.ready_weapon = wp_goldwand;
        p.weapon_owned[wp_staff] = p.weapon_owned[wp_goldwand] = 1;
        p.ammo[am_goldwand] = 50;
        const int32_t most[NUMAMMO] = {100, 50, 200, 200, 20, 150};
        for (int i = 0; i < NUMAMMO; ++i)
            p.max_ammo[i] = most[i];
        for (int i = 1; i < MAXPLAYERS; ++i)
            players[i] = Player{};
        player_in_game[0] = 1;
        display_player = console_player = 0;
        deathmatch_mode = net_game = 0;
        game_mode = 1;
        level_time = 0;
        status_bar_ticker = {};
        status_bar_ticker.health_marker = status_bar_ticker.old_health_marker = 100;
        st_key_mask = 0;
        artifact_flash = 0;
        inventory_bar_open = 0;
        inventory_cursor = inventory_bar_pos = 0;
        system_variables.vid_resolution = 1;
        system_variables.vid_truecolor = 1;
        system_variables.vid_contrast = 1.0f;
        system_variables.vid_uncapped_fps = 0;
        system_variables.st_colored_stbar = 0;
        system_variables.dp_screen_size = 10;
    }
    ~BarState()
    {
        system_variables = saved_;
        players[0] = Player{};
        deathmatch_mode = 0;
        inventory_bar_open = 0;
    }
    SystemVariables saved_;
};

struct Probe
{
    int x, y;
    uint32_t colour;
    const char *what;
};

void ExpectPixels(fixture::Screen &screen, const std::vector<Probe> &probes)
{
    for (const Probe &p : probes)
        EXPECT_EQ(screen.At(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
}

// The colour with each channel times f / 256.
uint32_t Shaded(uint32_t c, uint32_t f)
{
    return 0xFF000000u | (((c >> 16) & 255) * f / 256) << 16 | (((c >> 8) & 255) * f / 256) << 8 |
           ((c & 255) * f / 256);
}

TEST(VelmoraStatusBar, TheStartingPlayersBarFollowsTheLayout)
{
    BarState state;
    LoadBar();
    fixture::Screen screen(1, 0, kBackground);
    ST_RequestFullRedraw();
    SB_Drawer();
    ExpectPixels(screen, {
        {5, 150, Of("LTFCTOP"), "left face top (0..33, 148..157)"},
        {300, 150, Of("RTFCTOP"), "right face top (290..319)"},
        {10, 165, Of("BARBACK"), "the back picture beside the main bar"},
        {300, 170, Of("BARBACK"), "the back picture beside the main bar"},
        {40, 165, Of("LIFEBAR"), "the main bar (34..289, 160..189)"},
        {40, 189, Of("LIFEBAR"), "its last row"},
        // Marker 100: p = 256, the chain at 2 + 256 mod 17 = 3, the gem at
        // 273, both from row 191 (the marker is the health: no wiggle).
        {100, 190, Of("CHAINBACK"), "the chain's back (0..319, 190..199)"},
        {100, 191, Of("CHAIN"), "the chain (3..242, 191..193)"},
        {100, 193, Of("CHAIN"), "its last row"},
        {2, 189, Of("BARBACK"), "nothing above the chain's back"},
        {100, 195, Of("CHAINBACK"), "the chain's back below it"},
        {274, 193, Of("LIFEGEM2"), "gem 2 of a single player (273..280)"},
        {10, 195, Of("LTFACE"), "left face (0..33, 190..199)"},
        {300, 195, Of("RTFACE"), "right face (276..319)"},
        // Health 100 at 61: the hundreds at 61, tens at 70, ones at 79
        // over the clear patch (57..86, 171..182).
        {62, 175, Digit(1), "health hundreds"},
        {69, 175, Of("ARMCLEAR"), "the column between two digits"},
        {71, 175, Digit(0), "health tens"},
        {80, 175, Digit(0), "health ones"},
        {58, 181, Of("ARMCLEAR"), "the clear patch under the digits"},
        {61, 170, Digit(1), "the digits start a row above the patch"},
        // No artifact: the black square at 180, 161.
        {185, 165, Of("BLACKSQ"), "the empty artifact place"},
        // 50 crystals at 109: no hundreds, tens at 118, ones at 127; the
        // wand's icon at 111, 172.
        {110, 165, Of("BLACKSQ"), "no hundreds digit"},
        {119, 165, Digit(5), "ammunition tens"},
        {128, 165, Digit(0), "ammunition ones"},
        {112, 175, Of("INAMGLD"), "the wand's ammunition icon (111..122, 172..179)"},
        // Armour 0 at 228: only the ones at 246.
        {230, 175, Of("ARMCLEAR"), "armour's clear patch (224..253)"},
        {247, 175, Digit(0), "armour ones"},
        {155, 166, Of("LIFEBAR"), "no keys"},
    });
}

TEST(VelmoraStatusBar, AWoundedPlayerWithKeysArtifactAndArmour)
{
    BarState state;
    LoadBar();
    Player &p = players[0];
    p.health = 37;
    status_bar_ticker.health_marker = 30;
    status_bar_ticker.chain_wiggle = 1;
    p.armor_points = 150;
    p.armor_kind = 2;
    st_key_mask = 1 | 4;  // yellow and blue
    p.inventory[0] = {arti_tomeofpower, 3};
    p.inventory_slots = 1;
    p.ready_artifact = arti_tomeofpower;
    fixture::Screen screen(1, 0, kBackground);
    ST_RequestFullRedraw();
    SB_Drawer();
    ExpectPixels(screen, {
        // Marker 30: p = 30 x 256 / 100 = 76; the chain at 2 + 76 mod 17 =
        // 10, the gem at 93, one row lower (the marker is not the health).
        {95, 196, Of("LIFEGEM2"), "the gem (93..100, 192..197)"},
        {95, 191, Of("CHAINBACK"), "above the lowered gem"},
        {40, 194, Of("CHAIN"), "the chain (10..249, 192..194)"},
        {40, 195, Of("CHAINBACK"), "below the lowered chain"},
        // The health shown is the marker: 30.
        {62, 175, Of("ARMCLEAR"), "no hundreds"},
        {71, 175, Digit(3), "health tens"},
        {80, 175, Digit(0), "health ones"},
        // The tome's icon at 179, 160 and its count 3 at 201 + 4, 182.
        {185, 170, Of("ARTIPWBK"), "the ready artifact (179..202, 160..183)"},
        {206, 184, Colour(153), "the count's ones digit"},
        {155, 166, Of("YKEYICON"), "the yellow key at 153, 164"},
        {155, 174, Of("LIFEBAR"), "no green key at 153, 172"},
        {155, 182, Of("BKEYICON"), "the blue key at 153, 180"},
        {229, 175, Digit(1), "armour hundreds"},
        {238, 175, Digit(5), "armour tens"},
        {247, 175, Digit(0), "armour ones"},
    });

    // An artifact count of 1 draws no number.
    p.inventory[0].count = 1;
    fixture::Screen one(1, 0, kBackground);
    ST_RequestFullRedraw();
    SB_Drawer();
    EXPECT_EQ(one.At(206, 184), Of("LIFEBAR")) << "a count of 1";
    // The use animation replaces the icon: frame "useartia" + 2 - 1.
    artifact_flash = 2;
    SB_Drawer();
    EXPECT_EQ(one.At(183, 162), Of("USEARTIB"));
    EXPECT_EQ(one.At(181, 162), Of("BLACKSQ"));
}

TEST(VelmoraStatusBar, HealthAbove100StopsTheChainAndTheNumberAt100)
{
    BarState state;
    LoadBar();
    players[0].health = 150;
    status_bar_ticker.health_marker = 150;
    fixture::Screen screen(1, 0, kBackground);
    ST_RequestFullRedraw();
    SB_Drawer();
    EXPECT_EQ(screen.At(274, 193), Of("LIFEGEM2")) << "p = 256: the gem at 273";
    EXPECT_EQ(screen.At(62, 175), Digit(1));
    EXPECT_EQ(screen.At(71, 175), Digit(0));
    EXPECT_EQ(screen.At(80, 175), Digit(0));
}

TEST(VelmoraStatusBar, TheChainsEndsAreShadedColumnByColumn)
{
    BarState state;
    LoadBar();
    fixture::Screen screen(1, 0, kBackground);
    ST_RequestFullRedraw();
    SB_Drawer();
    // Left: column 19 + k takes shade 7 - k / 2, right: 277 + k shade k / 2;
    // f = 255 - (16 x shade + 72) at contrast 1.
    ExpectPixels(screen, {
        {18, 195, Of("LTFACE"), "left of the shaded columns"},
        {20, 195, Shaded(Of("LTFACE"), 71), "column 20: shade 7"},
        {33, 195, Shaded(Of("LTFACE"), 183), "column 33: shade 0"},
        {34, 195, Shaded(Of("CHAINBACK"), 183), "column 34: shade 0"},
        {35, 195, Of("CHAINBACK"), "right of the left shading"},
        {34, 190, Shaded(Of("CHAINBACK"), 183), "column 34 from row 190"},
        {34, 189, Of("LIFEBAR"), "the main bar above the shaded rows"},
        {277, 195, Shaded(Of("RTFACE"), 183), "column 277: shade 0"},
        {292, 199, Shaded(Of("RTFACE"), 71), "column 292: shade 7, last row"},
        {293, 195, Of("RTFACE"), "right of the right shading"},
    });
}

TEST(VelmoraStatusBar, OnlyChangedElementsAreDrawnAgain)
{
    BarState state;
    LoadBar();
    fixture::Screen screen(1, 0, kBackground);
    ST_RequestFullRedraw();
    SB_Drawer();
    // Paint over the health and ammunition places: unchanged values are not
    // drawn again; a changed ammunition count is.
    for (int x = 57; x < 135; ++x)
        for (int y = 161; y < 183; ++y)
            screen.At(x, y) = kBackground;
    SB_Drawer();
    EXPECT_EQ(screen.At(71, 175), kBackground) << "health unchanged";
    players[0].ammo[am_goldwand] = 7;
    SB_Drawer();
    EXPECT_EQ(screen.At(71, 175), kBackground) << "health still unchanged";
    EXPECT_EQ(screen.At(119, 165), Of("BLACKSQ")) << "no tens for 7";
    EXPECT_EQ(screen.At(128, 165), Digit(7));
    // With coloured numbers health and armour are drawn every frame.
    system_variables.st_colored_stbar = 1;
    screen.At(71, 175) = kBackground;
    SB_Drawer();
    EXPECT_NE(screen.At(71, 175), kBackground);
}

TEST(VelmoraStatusBar, TheInventoryBarShowsSevenSlotsFromTheCursor)
{
    BarState state;
    LoadBar();
    Player &p = players[0];
    // Eleven slots; slot k holds kind 1 + k mod 10, k + 1 of them, except
    // slot 6, which is empty.
    for (int k = 0; k < 11; ++k)
        p.inventory[k] = {1 + k % 10, k + 1};
    p.inventory[6] = {0, 0};
    p.inventory_slots = 11;
    inventory_bar_open = 1;
    inventory_cursor = 5;
    inventory_bar_pos = 2;  // the window shows slots 3..9
    level_time = 4;         // the gems' blinking phase
    fixture::Screen screen(1, 0, kBackground);
    ST_RequestFullRedraw();
    SB_Drawer();
    static const char *const kIcons[11] = {"ARTIBOX",  "ARTIINVU", "ARTIINVS", "ARTIPTN2", "ARTISPHL", "ARTIPWBK",
                                           "ARTITRCH", "ARTIFBMB", "ARTIEGGC", "ARTISOAR", "ARTIATLP"};
    for (int i = 0; i < 7; ++i)
    {
        const int slot = 3 + i;
        SCOPED_TRACE(slot);
        if (slot == 6)
        {
            EXPECT_EQ(screen.At(51 + 31 * i, 161), Of("INVBAR"));
            continue;
        }
        EXPECT_EQ(screen.At(51 + 31 * i, 161), Of(kIcons[1 + slot % 10]));
        const int count = slot + 1;
        if (count >= 10)
        {
            EXPECT_EQ(screen.At(70 + 31 * i, 184), Colour(150 + count / 10));
        }
        EXPECT_EQ(screen.At(74 + 31 * i, 184), Colour(150 + count % 10));
    }
    ExpectPixels(screen, {
        {40, 170, Of("INVBAR"), "the inventory bar at 34, 160"},
        {113, 189, Of("SELECTBOX"), "the cursor box at 50 + 31 x 2, 189"},
        {39, 160, Of("INVGEML2"), "more to the left, blinking phase on"},
        {270, 160, Of("INVGEMR2"), "more to the right (11 - 3 > 7)"},
    });
    // Closed again: the main bar is drawn whole.
    inventory_bar_open = 0;
    SB_Drawer();
    EXPECT_EQ(screen.At(40, 165), Of("LIFEBAR"));
    EXPECT_EQ(screen.At(71, 175), Digit(0));
}

TEST(VelmoraStatusBar, DeathmatchShowsTheFragSum)
{
    BarState state;
    deathmatch_mode = 1;
    LoadBar();  // the deathmatch bar picture
    Player &p = players[0];
    struct Case
    {
        int f0, f1;
        std::vector<Probe> probes;
    } cases[] = {
        {-3, -2, {{71, 175, Of("NEGNUM"), "minus at 70"}, {80, 175, Digit(5), "the digit at 79"}}},
        {-7, -3, {{63, 172, Of("LAME"), "below -9: the LAME picture at 62, 171"}}},
        {12, 3, {{71, 175, Digit(1), "tens"}, {80, 175, Digit(5), "ones"}}},
    };
    for (const Case &c : cases)
    {
        p.frags[0] = c.f0;
        p.frags[1] = c.f1;
        fixture::Screen screen(1, 0, kBackground);
        ST_RequestFullRedraw();
        SB_Drawer();
        EXPECT_EQ(screen.At(40, 165), Of("STATBAR"));
        ExpectPixels(screen, c.probes);
    }
}

TEST(VelmoraStatusBar, GodModeAndNumberColours)
{
    BarState state;
    LoadBar();
    Player &p = players[0];
    system_variables.st_colored_stbar = 1;
    struct Case
    {
        int health, cheats, invulnerable, armour_kind;
        int health_colour, armour_colour;
    } cases[] = {
        {100, 0, 0, 0, 12, 9}, {67, 0, 0, 1, 12, 32}, {66, 0, 0, 2, 23, 23},
        {34, 0, 0, 3, 23, 23}, {33, 0, 0, 0, 9, 9},   {20, CF_GODMODE, 0, 1, 36, 36},
        {20, 0, 50, 1, 36, 36},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.health);
        p.health = c.health;
        p.cheats = c.cheats;
        p.powers[pw_invulnerability] = c.invulnerable;
        p.armor_kind = c.armour_kind;
        EXPECT_EQ(SB_NumberColor(kNumberHealth), c.health_colour);
        EXPECT_EQ(SB_NumberColor(kNumberArmour), c.armour_colour);
    }
    p.armor_kind = -1;
    p.cheats = 0;
    p.powers[pw_invulnerability] = 0;
    EXPECT_EQ(SB_NumberColor(kNumberArmour), -1);
    // Ammunition by the share of the most: 24 of 100 below a quarter, 49
    // below half, 50 and up full.
    for (const auto &[count, colour] : {std::pair{24, 9}, std::pair{25, 23}, std::pair{49, 23}, std::pair{50, 12}})
    {
        p.ammo[am_goldwand] = count;
        EXPECT_EQ(SB_NumberColor(kNumberAmmo), colour) << count;
    }
    p.ready_weapon = wp_staff;
    EXPECT_EQ(SB_NumberColor(kNumberAmmo), -1) << "the staff has no ammunition";
    for (const auto &[own, colour] : {std::pair{-1, 9}, std::pair{0, 23}, std::pair{2, 12}})
    {
        p.frags[0] = own;
        EXPECT_EQ(SB_NumberColor(kNumberFrags), colour) << own;
    }
    system_variables.st_colored_stbar = 0;
    EXPECT_EQ(SB_NumberColor(kNumberHealth), -1);

    // God mode draws the two faces' eyes and, coloured, the health in
    // translation 36.
    p.ready_weapon = wp_goldwand;
    p.cheats = CF_GODMODE;
    p.health = 50;
    status_bar_ticker.health_marker = 50;
    system_variables.st_colored_stbar = 1;
    fixture::Screen screen(1, 0, kBackground);
    ST_RequestFullRedraw();
    SB_Drawer();
    EXPECT_EQ(screen.At(17, 170), Of("GOD1"));
    EXPECT_EQ(screen.At(292, 170), Of("GOD2")) << "right of the main bar";
    EXPECT_EQ(screen.At(71, 175), Colour(text_translations[36][VelmoraStatusBarColour("IN5")]));
}

TEST(VelmoraStatusBar, AWideScreenGetsTheFlatBandAndBorderPieces)
{
    BarState state;
    LoadBar();
    const int delta = 40;
    game_mode = 0;  // the first mode's flat
    fixture::Screen screen(1, delta, kBackground);
    const int32_t saved_width = scaled_view_width;
    scaled_view_width = ScreenWidth;
    ST_RequestFullRedraw();
    SB_Drawer();
    // The flat's texel (x mod 64, screen row mod 64); Flat(seed) texel (x, y)
    // is x + 3y + seed.
    auto flat = [](int x, int y) { return Colour((x % 64 + 3 * (y % 64) + kBandFlatSeed) & 255); };
    ExpectPixels(screen, {
        {5, 170, flat(5, 170), "left strip"},
        {390, 199, flat(390, 199), "right strip"},
        // Pieces at k = 0, 16, 32 from the left edge and 384 - k on the right.
        {1, 159, Colour(kBorderColour), "first left piece"},
        {31, 161, Colour(kBorderColour), "second left piece"},
        {1, 162, flat(1, 162), "below the 4-row piece"},
        {45, 159, Of("BARBACK"), "the bar's own picture from 40 on"},
        {362, 159, Colour(kBorderColour), "the right piece at 352"},
        {399, 159, Colour(kBorderColour), "the right piece at 384"},
        {45 + 5, 165, Of("BARBACK"), "bar shifted by the delta"},
        {40 + 40, 165, Of("LIFEBAR"), "main bar at 34 + 40"},
    });
    scaled_view_width = saved_width;
}

// ------------------------------------------------------------------------
// The full-screen display
// ------------------------------------------------------------------------

TEST(VelmoraFullScreenStatus, TheStandardLayoutAtBothScreenSizes)
{
    BarState state;
    LoadBar();
    Player &p = players[0];
    p.health = 75;
    p.keys[key_yellow] = 1;
    p.inventory[0] = {arti_health, 2};
    p.inventory_slots = 1;
    p.ready_artifact = arti_health;
    const uint32_t big = Colour(fixture::kVelmoraBigFontColour);
    for (int size : {11, 12})
    {
        SCOPED_TRACE(size);
        system_variables.dp_screen_size = size;
        const int delta = 40;
        fixture::Screen screen(1, delta, kBackground);
        // Left items move to the screen's edge at size 12, right ones too.
        const int left = size == 12 ? 0 : delta, right = size == 12 ? 2 * delta : delta;
        SB_DrawFullScreenStuff();
        // 75 at -1: '7' (7 wide) centred on 17 from 14, '5' (5 wide) on 29
        // from 27; the flask from 39, 176.
        ExpectPixels(screen, {
            {left + 14, 176, big, "health tens"},
            {left + 20, 186, big, "its last column and row"},
            {left + 27, 176, big, "health ones"},
            {left + 40, 177, Of("PTN1A0"), "the flask (39..50, 176..189)"},
            // A key held: the artifact box at 211, its icon over it, the
            // count 2 at 211 + 21 + 4, 192.
            {right + 212, 171, Of("ARTIPTN2"), "the ready artifact"},
            {right + 237, 193, Colour(152), "its count"},
            {right + 248, 174, Of("YKEYICON"), "the yellow key at 247, 173"},
            // 50 crystals at 262: '5' on 280 from 278, '0' (4 wide) on 292
            // from 290; the icon at 297, 177.
            {right + 278, 176, big, "ammunition tens"},
            {right + 290, 176, big, "ammunition ones"},
            {right + 300, 180, Of("INAMGLD"), "the ammunition icon"},
        });
        EXPECT_NE(screen.At(left + 22, 188), kBackground) << "the digits' shadow";
        EXPECT_EQ(screen.At(left + 60, 176), kBackground) << "no armour";
    }
}

TEST(VelmoraFullScreenStatus, ArmourShieldsKeysAndTheOpenInventory)
{
    BarState state;
    LoadBar();
    Player &p = players[0];
    p.armor_points = 5;
    p.armor_kind = 2;
    p.inventory[0] = {arti_torch, 4};
    p.inventory_slots = 1;
    p.ready_artifact = arti_torch;
    system_variables.dp_screen_size = 11;
    fixture::Screen screen(1, 0, kBackground);
    SB_DrawFullScreenStuff();
    const uint32_t big = Colour(fixture::kVelmoraBigFontColour);
    // 5 at 51: '5' on 81 from 79; the enchanted shield at 91, 172; no key:
    // the artifact box at 227.
    EXPECT_EQ(screen.At(79, 176), big);
    EXPECT_EQ(screen.At(92, 173), Of("SHD2A0"));
    EXPECT_EQ(screen.At(228, 171), Of("ARTITRCH"));
    EXPECT_EQ(screen.At(212, 171), kBackground) << "not at 211 without a key";

    // The silver shield (and any shield in the first game mode) from 174.
    p.armor_kind = 1;
    fixture::Screen silver(1, 0, kBackground);
    SB_DrawFullScreenStuff();
    EXPECT_EQ(silver.At(92, 174), Of("SHLDA0"));
    EXPECT_EQ(silver.At(92, 173), kBackground);

    // Open: seven translucent boxes from 47, 169, the icon in the first,
    // the cursor box at 47, 198; no armour or artifact box.
    inventory_bar_open = 1;
    fixture::Screen open(1, 0, kBackground);
    SB_DrawFullScreenStuff();
    EXPECT_EQ(open.At(48, 170), Of("ARTITRCH"));
    EXPECT_EQ(open.At(48, 198), Of("SELECTBOX"));
    EXPECT_EQ(open.At(71, 192), Colour(154)) << "the count 4 at 66 + 4, 191";
    const uint32_t box = Of("ARTIBOX");
    auto half = [](uint32_t a, uint32_t b, int shift) { return (((a >> shift) & 255) + ((b >> shift) & 255)) / 2; };
    const uint32_t blended = 0xFF000000u | half(box, kBackground, 16) << 16 | half(box, kBackground, 8) << 8 |
                             half(box, kBackground, 0);
    EXPECT_EQ(open.At(47 + 31 + 26, 195), blended) << "an empty box, half and half";
    // Between the boxes (each 28 wide, 31 apart) where the shield and the
    // artifact would be.
    EXPECT_EQ(open.At(106, 180), kBackground) << "no shield while open";
    EXPECT_EQ(open.At(231, 175), kBackground) << "no artifact box while open";
}

TEST(VelmoraFullScreenStatus, TheCompactLineKeepsKeysAndTheArtifactBox)
{
    BarState state;
    LoadBar();
    Player &p = players[0];
    p.keys[key_green] = 1;
    p.inventory[0] = {arti_egg, 1};
    p.inventory[1] = {arti_fly, 3};
    p.inventory_slots = 2;
    p.ready_artifact = arti_fly;
    inventory_cursor = 0;
    system_variables.dp_screen_size = 11;
    system_variables.st_fullscreen_layout = 1;
    fixture::Screen screen(1, 0, kBackground);
    SB_DrawFullScreenLine();
    // No small key pictures in the data: the plain ones at 296, 158.
    EXPECT_EQ(screen.At(297, 159), Of("GKEYICON"));
    EXPECT_EQ(screen.At(287, 159), kBackground) << "no yellow key";
    // The wings' icon at 286, 166 with the count of the slot that holds
    // them (3, at 305 + 4, 188), not the cursor's.
    EXPECT_EQ(screen.At(287, 167), Of("ARTISOAR"));
    EXPECT_EQ(screen.At(310, 189), Colour(153));
    // The flask at 43, 173.
    EXPECT_EQ(screen.At(44, 174), Of("PTN1A0"));
    // Open: 4 units higher than the standard layout, keys stay.
    inventory_bar_open = 1;
    fixture::Screen open(1, 0, kBackground);
    SB_DrawFullScreenLine();
    EXPECT_EQ(open.At(48, 166), Of("ARTIEGGC"));
    EXPECT_EQ(open.At(48, 194), Of("SELECTBOX"));
    EXPECT_EQ(open.At(297, 159), Of("GKEYICON"));
}

TEST(VelmoraFullScreenStatus, TheWingsRestOnTheirMiddleFrameWhenNotFlying)
{
    BarState state;
    LoadBar();
    Player &p = players[0];
    MapObject body = {};
    p.object = &body;
    p.powers[pw_flight] = 1000;
    auto frame_at = [&](int time, bool flying) {
        level_time = time;
        body.flags2 = flying ? MF2_FLYING : 0;
        fixture::Screen screen(1, 0, kBackground);
        SB_DrawPowerIcons();
        for (int f = 0; f < 16; ++f)
            if (screen.At(21, 18) == Of(("SPFLY" + std::to_string(f)).c_str()))
                return f;
        return -1;
    };
    // Frame (time / 3) mod 16 while flying; not flying it spins on to frame
    // 0 or 15 and then rests on 15 until flying starts at one of them.
    EXPECT_EQ(frame_at(45, false), 15) << "frame 15 reached";
    EXPECT_EQ(frame_at(51, false), 15) << "resting";
    EXPECT_EQ(frame_at(54, true), 15) << "flying, waiting for 0 or 15";
    EXPECT_EQ(frame_at(0, true), 0);
    EXPECT_EQ(frame_at(6, true), 2);
    EXPECT_EQ(frame_at(15, false), 5) << "still spinning after the flight";
    // The last 128 tics blink: drawn only while the tics AND 16 are 0.
    p.powers[pw_flight] = 100 | 16;
    EXPECT_EQ(frame_at(45, false), -1);
    p.powers[pw_flight] = 0;
    // The tome at 300, 17 with frame (time / 3) mod 16.
    p.powers[pw_weaponlevel2] = 500;
    level_time = 9;
    fixture::Screen screen(1, 0, kBackground);
    SB_DrawPowerIcons();
    EXPECT_EQ(screen.At(301, 18), Of("SPINBK3"));
    p.object = nullptr;
}

TEST(VelmoraFullScreenStatus, AmmunitionWidgetColours)
{
    BarState state;
    Player &p = players[0];
    p.ammo[am_goldwand] = 20;     // of 100: below a quarter
    p.ammo[am_crossbow] = 20;     // of 50: below half
    p.ammo[am_blaster] = 200;     // full
    struct Case
    {
        int setting, part, weapon, colour;
    } cases[] = {
        {0, 1, 1, 23}, {0, 1, 2, 12}, {0, 1, 3, 21}, {0, 1, 4, 9}, {0, 1, 5, 25}, {0, 1, 6, 32},
        {0, 1, 7, 30}, {1, 1, 2, 30},  // not owned
        {2, 1, 2, 12}, {3, 1, 3, 30}, {1, 1, 1, 23},
        {0, 0, 1, 30}, {3, 0, 1, 30}, {1, 0, 1, 9},  {2, 0, 2, 23}, {2, 0, 3, 12},
        {1, 2, 1, -1},
    };
    for (const Case &c : cases)
    {
        system_variables.st_ammo_widget_colors = c.setting;
        EXPECT_EQ(SB_AmmoWidgetColor(c.part, c.weapon), c.colour)
            << "setting " << c.setting << " part " << c.part << " weapon " << c.weapon;
    }
}

}  // namespace
