// The level select pages: LEVEL SELECT (skill, level, health, armour,
// weapons) and AMMO (backpack, ammunition, keys, monster options), both over
// the FLOOR4_8 backdrop, and their START GAME row.
#include "karn/menus/level_select_pages.h"

#include "display/option_rules.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_main.h"
#include "karn/flow/new_game.h"
#include "karn/flow/status_bar.h"
#include "karn/menus/menu_drawing.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_sounds.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/options_pages.h"
#include "karn/menus/row_routines.h"
#include "core/string_helpers.h"

// Steps the fields of one shared record from menu rows and starts a level from it. The value rows
// change level_select_state and the two draw routines read the same record back, so no page keeps
// a copy of its own. Rows are tied together by number alone: the value drawn for a row must match
// the item at that index, and rows 17 and 18 of both pages are the page turn and the start. Limits
// that hang on the game mode or the backpack are applied when a row is stepped, and the start row
// checks the level once more.
const LevelSelectState level_select_initial = {
    2, 1, 1, 100, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, {0, 0, 0, 0, 0, 0}, 0, 0, 0,
};
// Begins as a copy, so the pages change this record while level_select_initial keeps the starting
// values.
LevelSelectState level_select_state = level_select_initial;

// A reference, not a copy: what the rows write through ls is what other readers of
// level_select_state see.
static LevelSelectState &ls = level_select_state;

/* ---------------------------------------------------------------------------
 * Rows
 * ------------------------------------------------------------------------- */

void M_ItemLevelSelect(int32_t)
{
    M_SetNextMenu(&level_select_menus[0]);
}

// The two numbers are the ends of the range, as noted in the record. Armour may be 0, but its type
// stays 1 or 2 even then.
WRAP_ROUTINE(M_ItemLevelSkill, ls.skill, 0, 4)
WRAP_ROUTINE(M_ItemHealth, ls.health, 1, 200)
WRAP_ROUTINE(M_ItemArmor, ls.armor, 0, 200)
WRAP_ROUTINE(M_ItemArmorType, ls.armor_type, 1, 2)
TOGGLE_ROUTINE(M_ItemChainsaw, ls.chainsaw)
TOGGLE_ROUTINE(M_ItemShotgun, ls.shotgun)
TOGGLE_ROUTINE(M_ItemChaingun, ls.chaingun)
TOGGLE_ROUTINE(M_ItemRocketLauncher, ls.rocket_launcher)
// The plasma rifle and the BFG 9000 toggle in every game mode; the start
// gives them only where the data has them.
TOGGLE_ROUTINE(M_ItemPlasmaRifle, ls.plasma_rifle)
TOGGLE_ROUTINE(M_ItemBfg, ls.bfg)
TOGGLE_ROUTINE(M_ItemBlueKeycard, ls.keys[0])
TOGGLE_ROUTINE(M_ItemYellowKeycard, ls.keys[1])
TOGGLE_ROUTINE(M_ItemRedKeycard, ls.keys[2])
TOGGLE_ROUTINE(M_ItemBlueSkullKey, ls.keys[3])
TOGGLE_ROUTINE(M_ItemYellowSkullKey, ls.keys[4])
TOGGLE_ROUTINE(M_ItemRedSkullKey, ls.keys[5])
TOGGLE_ROUTINE(M_ItemFastMonsters, ls.fast_monsters)
TOGGLE_ROUTINE(M_ItemRespawningMonsters, ls.respawning_monsters)
TOGGLE_ROUTINE(M_ItemCoopSpawns, ls.coop_spawns)

void M_ItemEpisode(int32_t choice)
{
    // These modes offer no choice of episode, so the stored one stays as it was and
    // M_DrawLevelSelect shows fixed text.
    if (game_mode == mode_shareware || game_mode == mode_commercial)
        return;
    // A present fifth episode decides before the game mode does.
    const int32_t top = runex_episode5 ? 5 : game_mode == mode_retail ? 4 : 3;
    const int32_t candidate = V_StepCandidate(ls.episode, choice);
    // Wraps by hand because the top varies: with a top of 4, a candidate of 5 becomes 1 and 0
    // becomes 4.
    M_SetWithSound(&ls.episode, candidate <= 0 ? top : candidate > top ? 1 : candidate);
}

static void M_ItemMap(int32_t choice)
{
    // The limit follows the mode and not the maps in the data, so a missing map can be picked
    // here; M_ItemStartLevelSelectGame refuses it.
    M_SetWithSound(&ls.map, V_StepWrap(ls.map, choice, 1, game_mode == mode_commercial ? 32 : 9));
}

static void M_ItemSuperShotgun(int32_t)
{
    // Elsewhere the row shows N/A, so the stored value must not change unseen.
    if (game_mode == mode_commercial)
        ls.super_shotgun = V_Toggle(ls.super_shotgun);
}

// Bullets, shells, rockets, cells without the backpack.
static const int32_t ammo_base[4] = {200, 50, 50, 300};

static void StepAmmo(int32_t *field, int32_t base, int32_t choice)
{
    // The backpack doubles the limit, so bullets reach 400 instead of 200.
    const int32_t top = ls.backpack ? 2 * base : base;
    const int32_t candidate = V_StepCandidate(*field, choice);
    // 0 is a valid amount here, so only a candidate below it wraps: without the backpack, -1
    // bullets become 200 and 201 become 0.
    M_SetWithSound(field, candidate < 0 ? top : candidate > top ? 0 : candidate);
}

// The four ammunition routines pick their limit by position in ammo_base, whose order
// M_ItemBackpack relies on as well.
void M_ItemBullets(int32_t choice)
{
    StepAmmo(&ls.bullets, ammo_base[0], choice);
}
void M_ItemShells(int32_t choice)
{
    StepAmmo(&ls.shells, ammo_base[1], choice);
}
void M_ItemRockets(int32_t choice)
{
    StepAmmo(&ls.rockets, ammo_base[2], choice);
}
void M_ItemCells(int32_t choice)
{
    StepAmmo(&ls.cells, ammo_base[3], choice);
}

void M_ItemBackpack(int32_t)
{
    // Read before the toggle, as the clamp below depends on the state being left.
    const int32_t had = ls.backpack != 0;
    ls.backpack = V_Toggle(ls.backpack);
    // Gaining the backpack only raises the limits; the amounts stay.
    if (!had)
        return;
    // Same order as ammo_base, so one index pairs an amount with its limit. On losing the
    // backpack, 400 bullets drop to 200 while 30 shells stay 30.
    int32_t *const counts[4] = {&ls.bullets, &ls.shells, &ls.rockets, &ls.cells};
    for (int i = 0; i < 4; ++i)
        if (*counts[i] > ammo_base[i])
            *counts[i] = ammo_base[i];
}

void M_ItemLevelSelectNextPage(int32_t)
{
    // With two pages, one routine turns both ways: from the first to the second, and otherwise to
    // the first.
    Menu *other = current_menu == &level_select_menus[0] ? &level_select_menus[1] : &level_select_menus[0];
    // Row 17 turns the page on both, so the cursor is left on it and pressing again turns back.
    other->last_item = 17;
    M_SetNextMenu(other);
}

void M_ItemStartLevelSelectGame(int32_t)
{
    // Demo playback is let through, since a recording can set net_game without live players being
    // present.
    if (net_game && !NetGameFlags.demoplayback)
    {
        // The start would drop the other players of the game silently.
        M_OpenMessageBox("you can't start a new game\nwhile in a network game.\n\npress a key.", nullptr, 0);
        return;
    }
    // The recording's header could not say how the player starts.
    if (NetGameFlags.demorecording)
    {
        M_StartSound(sfx_oof);
        return;
    }
    // Where the episode row is fixed, the check uses episode 1 whatever the record holds.
    const int32_t episode = game_mode == mode_shareware || game_mode == mode_commercial ? 1 : ls.episode;
    if (!G_NewGameLevelExists(episode, ls.map))
    {
        M_StartSound(sfx_oof);
        return;
    }
    G_StartLevelSelectGame();
}

/* ---------------------------------------------------------------------------
 * Drawing
 * ------------------------------------------------------------------------- */

static int32_t RowOpacity(int32_t row)
{
    // Bounded to 0..5 before it indexes glow_opacity; a glow of 7 counts as 5.
    int32_t glow = current_menu->items[row].glow;
    glow = glow < 0 ? 0 : glow > 5 ? 5 : glow;
    return glow_opacity[glow];
}

static void DrawNumber(int32_t row, int32_t value, ValueColours colours)
{
    char text[16];
    M_snprintf(text, sizeof(text), "%d", value);
    M_DrawValue(row, text, colours);
}

static void DrawYesNo(int32_t row, int32_t value)
{
    M_DrawValue(row, value != 0 ? "YES" : "NO", value != 0 ? kColourOn : kColourRed);
}

// Red up to low - 1, gold up to mid - 1, green up to top, blue above.
static ValueColours AmountColours(int32_t value, int32_t low, int32_t mid, int32_t top)
{
    // For bullets (50, 100, 200), 49 is red, 50 gold, 100 green and 201 blue, so blue needs the
    // backpack.
    return value < low ? kColourRed : value < mid ? kColourGold : value <= top ? kColourOn : kColourBlue;
}

static void DrawBackdropAndTitle(const char *title)
{
    // The backdrop paints over the status bar, which therefore has to be drawn whole again
    // afterwards.
    st_full_redraw = 1;
    M_DrawFlatBackdrop();
    M_DrawTextCentered(9, title, 23);
}

static void DrawFooterAndStart(const char *page)
{
    // Rows 17 and 18 have empty names in the item tables, so their text is drawn here. The heights
    // follow from the page's y of 18 and nine pixels a row: 18 + 17 * 9 = 171 and 18 + 18 * 9 =
    // 180.
    M_DrawPageFooter(64, 171, 17, page);
    M_DrawTextGlow(64, 180, "START GAME", 32, 33, RowOpacity(18));
}

// Row numbers here are indexes into level_items; the headings sit on its spacer rows 3 and 7.
// Moving an item means moving its value too.
void M_DrawLevelSelect()
{
    DrawBackdropAndTitle("LEVEL SELECT");
    M_DrawHeading(3, "PLAYER");
    M_DrawHeading(7, "WEAPONS");

    static const char *const skill_names[5] = {"TYTD", "HNTR", "HMP", "UV", "NM"};
    static const ValueColours skill_colours[5] = {{18, 19}, {16, 17}, kColourOn, kColourGold, kColourOrange};
    // A skill from outside 0..4 (a configured default skill) shows "?" in red.
    const bool known_skill = ls.skill >= 0 && ls.skill < 5;
    M_DrawValue(0, known_skill ? skill_names[ls.skill] : "?", known_skill ? skill_colours[ls.skill] : kColourRed);

    // Picks only the colour; the last branch below also takes any mode not named here and draws
    // its number in the off colour.
    const bool episodes = game_mode == mode_registered || game_mode == mode_retail;
    if (game_mode == mode_shareware)
        M_DrawValue(1, "1", kColourOff);
    else if (game_mode == mode_commercial)
        M_DrawValue(1, "N/A", kColourOff);
    else
        DrawNumber(1, ls.episode, episodes ? kColourRed : kColourOff);
    DrawNumber(2, ls.map, kColourRed);

    const int32_t h = ls.health;
    // 33 is red, 34 gold, 67 and 100 green, 101 blue.
    DrawNumber(4, h, h > 100 ? kColourBlue : h >= 67 ? kColourOn : h >= 34 ? kColourGold : kColourRed);
    // No armour is red whatever the type, so the zero test comes first.
    DrawNumber(5, ls.armor, ls.armor == 0 ? kColourRed : ls.armor_type == 2 ? kColourBlue : kColourOn);
    DrawNumber(6, ls.armor_type, ls.armor_type == 2 ? kColourBlue : kColourOn);

    DrawYesNo(8, ls.chainsaw);
    DrawYesNo(9, ls.shotgun);
    if (game_mode == mode_commercial)
        DrawYesNo(10, ls.super_shotgun);
    else
        M_DrawValue(10, "N/A", kColourOff);
    DrawYesNo(11, ls.chaingun);
    DrawYesNo(12, ls.rocket_launcher);
    // In row order, so index 0 lands on row 13 and index 1 on row 14.
    const int32_t late_weapons[2] = {ls.plasma_rifle, ls.bfg};
    for (int32_t i = 0; i < 2; ++i)
    {
        if (game_mode == mode_shareware)
            M_DrawValue(13 + i, "N/A", kColourOff);
        else
            DrawYesNo(13 + i, late_weapons[i]);
    }
    DrawFooterAndStart("1/2");
}

// Follows the order of ammo_items, with the headings on its spacer rows 5 and 12.
void M_DrawLevelSelectItems()
{
    DrawBackdropAndTitle("AMMO");
    M_DrawHeading(5, "KEYS");
    M_DrawHeading(12, "EXTRA");

    DrawYesNo(0, ls.backpack);
    // The bounds are a quarter, a half and the whole of the limit without the backpack; for a
    // limit of 50 the quarter is cut to 12.
    DrawNumber(1, ls.bullets, AmountColours(ls.bullets, 50, 100, 200));
    DrawNumber(2, ls.shells, AmountColours(ls.shells, 12, 25, 50));
    DrawNumber(3, ls.rockets, AmountColours(ls.rockets, 12, 25, 50));
    DrawNumber(4, ls.cells, AmountColours(ls.cells, 75, 150, 300));
    // Rows 6 to 11 follow the order of ls.keys, so row 8 shows keys[2], the red keycard.
    for (int i = 0; i < 6; ++i)
        DrawYesNo(6 + i, ls.keys[i]);
    DrawYesNo(13, ls.fast_monsters);
    DrawYesNo(14, ls.respawning_monsters);
    DrawYesNo(15, ls.coop_spawns);
    DrawFooterAndStart("2/2");
}

/* ---------------------------------------------------------------------------
 * Page records
 * ------------------------------------------------------------------------- */

static MenuItem level_items[19] = {
    {3, 0, "SKILL LEVEL", M_ItemLevelSkill, 's'},
    {2, 0, "EPISODE", M_ItemEpisode, 'e'},
    {2, 0, "MAP", M_ItemMap, 'm'},
    {-1, 0, "", nullptr, 0},
    {2, 0, "HEALTH", M_ItemHealth, 'h'},
    {2, 0, "ARMOR", M_ItemArmor, 'a'},
    {2, 0, "ARMOR TYPE", M_ItemArmorType, 'a'},
    {-1, 0, "", nullptr, 0},
    {2, 0, "CHAINSAW", M_ItemChainsaw, 'c'},
    {2, 0, "SHOTGUN", M_ItemShotgun, 's'},
    {2, 0, "SUPER SHOTGUN", M_ItemSuperShotgun, 's'},
    {2, 0, "CHAINGUN", M_ItemChaingun, 'c'},
    {2, 0, "ROCKET LAUNCHER", M_ItemRocketLauncher, 'r'},
    {2, 0, "PLASMA RIFLE", M_ItemPlasmaRifle, 'p'},
    {2, 0, "BFG 9000", M_ItemBfg, 'b'},
    {-1, 0, "", nullptr, 0},
    {-1, 0, "", nullptr, 0},
    {2, 0, "", M_ItemLevelSelectNextPage, 'n'},
    {1, 0, "", M_ItemStartLevelSelectGame, 's'},
};

static MenuItem ammo_items[19] = {
    {2, 0, "BACKPACK", M_ItemBackpack, 'b'},
    {2, 0, "BULLETS", M_ItemBullets, 'b'},
    {2, 0, "SHELLS", M_ItemShells, 's'},
    {2, 0, "ROCKETS", M_ItemRockets, 'r'},
    {2, 0, "CELLS", M_ItemCells, 'c'},
    {-1, 0, "", nullptr, 0},
    {2, 0, "BLUE KEYCARD", M_ItemBlueKeycard, 'b'},
    {2, 0, "YELLOW KEYCARD", M_ItemYellowKeycard, 'y'},
    {2, 0, "RED KEYCARD", M_ItemRedKeycard, 'r'},
    {2, 0, "BLUE SKULL KEY", M_ItemBlueSkullKey, 'b'},
    {2, 0, "YELLOW SKULL KEY", M_ItemYellowSkullKey, 'y'},
    {2, 0, "RED SKULL KEY", M_ItemRedSkullKey, 'r'},
    {-1, 0, "", nullptr, 0},
    {2, 0, "FAST MONSTERS", M_ItemFastMonsters, 'f'},
    {2, 0, "RESPAWNING MONSTERS", M_ItemRespawningMonsters, 'r'},
    {2, 0, "CO-OP SPAWNS", M_ItemCoopSpawns, 'c'},
    {-1, 0, "", nullptr, 0},
    {2, 0, "", M_ItemLevelSelectNextPage, 'p'},
    {1, 0, "", M_ItemStartLevelSelectGame, 's'},
};

// Equal row counts and positions keep the page turn and the start in the same place on both pages.
Menu level_select_menus[2] = {
    {19, &options_menu, level_items, M_DrawLevelSelect, 64, 18, 0, 1, 0, 1},
    {19, &options_menu, ammo_items, M_DrawLevelSelectItems, 64, 18, 0, 1, 0, 1},
};
