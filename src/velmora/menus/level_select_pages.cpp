// The level-select pages. Their rows step or flip one value each of the
// level-select block, which START GAME hands to the new game; the values
// last while the program runs and are never saved.
#include "velmora/menus/level_select_pages.h"

#include <cstdio>

#include "display/option_rules.h"
#include "game_data/game_data_search.h"
#include "patch/patch_strings.h"
#include "velmora/flow/game_requests.h"
#include "engine/menus/menu_text.h"
#include "velmora/play/sound_table.h"

// Holds the starting values of a custom game and the three menu pages that edit and show them. The
// item tables tie each row to a small routine, which changes one field of the shared block through
// a wrapping step or a toggle. The page drawers only read that block and print each value beside
// its caption. Tables and drawers meet through fixed row numbers alone, so moving a row means
// changing both. Two limits depend on other fields: the armour type caps the armour and the bag
// caps the ammunition, so those two routines also trim what they affect.
LevelSelectValues level_select = {
    2, 1, 1,                         // skill, episode, map
    0, 0, 0,                         // fast, respawning, co-op spawns
    100, 0, 1,                       // health, armour, armour type
    0, 0, 0, 0, 0, 0,                // the six weapons
    0,                               // bag of holding
    {50, 0, 0, 0, 0, 0},             // ammunition
    {0, 0, 0},                       // keys
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // artifacts
};

// An alias, not a copy: an edit made through it is at once visible to whoever reads level_select.
static LevelSelectValues &ls = level_select;

/* ---------------------------------------------------------------------------
 * Routines
 * ------------------------------------------------------------------------- */

// One wrapping step; "keyup" on a change unless a step or choice row shows
// selected.
static void Wrap(int32_t *value, int32_t direction, int32_t low, int32_t high)
{
    const int32_t next = V_StepWrap(*value, direction, low, high);
    // An unchanged value leaves early, so it is neither rewritten nor heard.
    if (next == *value)
        return;
    *value = next;
    if (!MN_StepItemSelected())
        MN_StartSound(sfx_keyup);
}

// Ignores the direction, so stepping left or right on a yes/no row does the same thing. It starts
// no sound itself.
static void Flip(int32_t *value)
{
    *value = V_Toggle(*value);
}

// Ammunition without the bag of holding; the bag doubles it.
static const int32_t ammo_limit[6] = {100, 50, 200, 200, 20, 150};
// Below the first the count shows red, from the second green.
static const int32_t ammo_threshold[6][2] = {{25, 50}, {12, 25}, {50, 100}, {50, 100}, {5, 10}, {35, 75}};

static int32_t AmmoLimit(int32_t kind)
{
    // Read afresh on each call, so the limit follows the bag at once: kind 1 allows 50 without it
    // and 100 with it. The kind must be 0 to 5, as nothing checks it here.
    return ammo_limit[kind] * (ls.bag_of_holding ? 2 : 1);
}

static void SkillItem(int32_t d) { Wrap(&ls.skill, d, 0, 4); }

static void EpisodeItem(int32_t d)
{
    // With game mode 0 the row does nothing, and the drawer shows a fixed "1" to match.
    if (game_mode == 0)
        return;
    // Mode 3 has five episodes and the other modes three, the same split MN_Init makes for the
    // episode page.
    Wrap(&ls.episode, d, 1, game_mode == 3 ? 5 : 3);
}

static void MapItem(int32_t d) { Wrap(&ls.map, d, 1, 9); }
// The range starts at 1, so stepping cannot choose a start with no health.
static void HealthItem(int32_t d) { Wrap(&ls.health, d, 1, 100); }
// The ceiling depends on the type chosen one row below: 100 for type 1, otherwise 200.
static void ArmorItem(int32_t d) { Wrap(&ls.armor, d, 0, ls.armor_type == 1 ? 100 : 200); }

static void ArmorTypeItem(int32_t d)
{
    Wrap(&ls.armor_type, d, 1, 2);
    // Going from type 2 to type 1 halves the ceiling, so 150 armour is cut to 100 here. Without
    // this the amount would lie outside the range ArmorItem steps in. Going up to type 2 leaves
    // the amount alone.
    if (ls.armor_type == 1 && ls.armor > 100)
        ls.armor = 100;
}

static void GauntletsItem(int32_t) { Flip(&ls.gauntlets); }
static void CrossbowItem(int32_t) { Flip(&ls.crossbow); }
static void DragonClawItem(int32_t) { Flip(&ls.dragon_claw); }

// The shareware data has none of the last three weapons.
static void HellstaffItem(int32_t)
{
    if (game_mode != 0)
        Flip(&ls.hellstaff);
}

static void PhoenixRodItem(int32_t)
{
    if (game_mode != 0)
        Flip(&ls.phoenix_rod);
}

static void FiremaceItem(int32_t)
{
    if (game_mode != 0)
        Flip(&ls.firemace);
}

static void BagItem(int32_t)
{
    // The flip must come before the loop, because AmmoLimit reads the new state. Taking the bag
    // away cuts 150 wand crystals to 100; adding it only raises the limits, so counts within the
    // old ones stay.
    Flip(&ls.bag_of_holding);
    for (int32_t kind = 0; kind < 6; ++kind)
        if (ls.ammo[kind] > AmmoLimit(kind))
            ls.ammo[kind] = AmmoLimit(kind);
}

// The kind is the shared index into the counts, limits and colour thresholds, and page two shows
// it on row 1 + kind.
static void AmmoItem(int32_t kind, int32_t d) { Wrap(&ls.ammo[kind], d, 0, AmmoLimit(kind)); }
static void WandCrystalsItem(int32_t d) { AmmoItem(0, d); }
static void ArrowsItem(int32_t d) { AmmoItem(1, d); }
static void ClawOrbsItem(int32_t d) { AmmoItem(2, d); }
static void RunesItem(int32_t d) { AmmoItem(3, d); }
static void FlameOrbsItem(int32_t d) { AmmoItem(4, d); }
static void MaceSpheresItem(int32_t d) { AmmoItem(5, d); }
static void YellowKeyItem(int32_t) { Flip(&ls.keys[0]); }
static void GreenKeyItem(int32_t) { Flip(&ls.keys[1]); }
static void BlueKeyItem(int32_t) { Flip(&ls.keys[2]); }
static void FastItem(int32_t) { Flip(&ls.fast_monsters); }
static void RespawnItem(int32_t) { Flip(&ls.respawn_monsters); }
static void CoopSpawnsItem(int32_t) { Flip(&ls.coop_spawns); }

// The kind is also the row on page three, since that drawer prints artifact 0 on row 0 and so on
// up to 9.
static void ArtifactItem(int32_t kind, int32_t d) { Wrap(&ls.artifacts[kind], d, 0, 16); }
static void QuartzFlaskItem(int32_t d) { ArtifactItem(0, d); }
static void MysticUrnItem(int32_t d) { ArtifactItem(1, d); }
static void TimeBombItem(int32_t d) { ArtifactItem(2, d); }
static void TomeItem(int32_t d) { ArtifactItem(3, d); }
static void RingItem(int32_t d) { ArtifactItem(4, d); }
static void MorphOvumItem(int32_t d) { ArtifactItem(5, d); }
static void ChaosDeviceItem(int32_t d) { ArtifactItem(6, d); }
static void ShadowsphereItem(int32_t d) { ArtifactItem(7, d); }
static void WingsItem(int32_t d) { ArtifactItem(8, d); }
static void TorchItem(int32_t d) { ArtifactItem(9, d); }

static void StartGameItem(int32_t)
{
    G_StartLevelSelectGame();
}

void MN_LevelSelectScroll(int32_t direction)
{
    // The page number is the current page's offset in menu_pages, which is what the ring lookup
    // works with.
    const int32_t page = int32_t(current_menu - menu_pages);
    // The argument 0 means back, so it has to be turned into -1 before the ring is asked.
    const int32_t next = MN_RingNeighbour(page, direction == 1 ? 1 : -1);
    if (next < 0)
        return;
    MN_SetNextMenu(next);
    // Set after the page switch, so that the cursor ends on the scroll row and repeated presses
    // keep turning pages.
    menu_cursor = 15;
}

// Blank rows hold a place, which keeps later rows on the numbers the drawers use. Some of them
// leave room for a heading.
#define BLANK {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0}
#define STEP(caption, routine) {ITEM_STEP, caption, routine, 0, MENU_NONE, 0}
// The scroll row's caption is drawn with its page text.
#define LAST_ROWS                                                     \
    {ITEM_CHOICE, "", MN_LevelSelectScroll, 0, MENU_NONE, 0},         \
    {                                                                 \
        ITEM_ACTION, "START GAME", StartGameItem, 0, MENU_NONE, 0     \
    }

// Fifteen entries must stand before LAST_ROWS, so that scrolling is row 15 and START GAME row 16.
// Rows 3 and 7 are blank because the headings at y 50 and 90 fall there (20 + 10 * row).
MenuItem levelselect1_items[17] = {
    {ITEM_CHOICE, "SKILL LEVEL", SkillItem, 0, MENU_NONE, 0},
    STEP("EPISODE", EpisodeItem),
    STEP("MAP", MapItem),
    BLANK,
    STEP("HEALTH", HealthItem),
    STEP("ARMOR", ArmorItem),
    STEP("ARMOR TYPE", ArmorTypeItem),
    BLANK,
    STEP("GAUNTLETS", GauntletsItem),
    STEP("ETHEREAL CROSSBOW", CrossbowItem),
    STEP("DRAGON CLAW", DragonClawItem),
    STEP("HELLSTAFF", HellstaffItem),
    STEP("PHOENIX ROD", PhoenixRodItem),
    STEP("FIREMACE", FiremaceItem),
    BLANK,
    LAST_ROWS,
};

// Rows 7 and 11 are left free for the KEYS and EXTRA headings at y 90 and 130.
MenuItem levelselect2_items[17] = {
    STEP("BAG OF HOLDING", BagItem),
    STEP("WAND CRYSTALS", WandCrystalsItem),
    STEP("ETHEREAL ARROWS", ArrowsItem),
    STEP("CLAW ORBS", ClawOrbsItem),
    STEP("HELLSTAFF RUNES", RunesItem),
    STEP("FLAME ORBS", FlameOrbsItem),
    STEP("MACE SPHERES", MaceSpheresItem),
    BLANK,
    STEP("YELLOW KEY", YellowKeyItem),
    STEP("GREEN KEY", GreenKeyItem),
    STEP("BLUE KEY", BlueKeyItem),
    BLANK,
    STEP("FAST MONSTERS", FastItem),
    STEP("RESPAWNING MONSTERS", RespawnItem),
    STEP("CO-OP SPAWNS", CoopSpawnsItem),
    LAST_ROWS,
};

// Only ten rows are used; the five blanks bring the scroll row to 15 as on the other pages.
MenuItem levelselect3_items[17] = {
    STEP("QUARTZ FLASK", QuartzFlaskItem),
    STEP("MYSTIC URN", MysticUrnItem),
    STEP("TIME BOMB", TimeBombItem),
    STEP("TOME OF POWER", TomeItem),
    STEP("RING OF INVINCIBILITY", RingItem),
    STEP("MORPH OVUM", MorphOvumItem),
    STEP("CHAOS DEVICE", ChaosDeviceItem),
    STEP("SHADOWSPHERE", ShadowsphereItem),
    STEP("WINGS OF WRATH", WingsItem),
    STEP("TORCH", TorchItem),
    BLANK,
    BLANK,
    BLANK,
    BLANK,
    BLANK,
    LAST_ROWS,
};

#undef BLANK
#undef STEP
#undef LAST_ROWS

/* ---------------------------------------------------------------------------
 * Drawers
 * ------------------------------------------------------------------------- */

static void Value(int32_t row, const char *text, int32_t base, int32_t overlay)
{
    const char *shown = DEH_LookupString(text);
    const int32_t glow = current_menu->items[row].glow;
    // Right-aligned to mirror the page's left margin: with x at 64 the text ends at 256, so a
    // 30-wide text starts at 226. The glow is clamped to 0..5 before it indexes the alpha table.
    MN_DrawSmallTextGlow(shown, 320 - current_menu->x - MN_SmallTextWidth(shown), 20 + 10 * row, base, overlay,
                         menu_glow_alpha[glow < 0 ? 0 : glow > 5 ? 5 : glow]);
}

static void Number(int32_t row, int32_t value, int32_t base, int32_t overlay)
{
    // Sixteen bytes hold any 32-bit number, whose longest form is eleven characters plus the
    // terminator.
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    Value(row, text, base, overlay);
}

static void YesNo(int32_t row, int32_t value)
{
    if (value)
        Value(row, "YES", 12, 13);
    else
        Value(row, "NO", 9, 10);
}

static void Heading(const char *text, int32_t y)
{
    MN_DrawSmallTextCentred(DEH_LookupString(text), y, 23);
}

static void Frame(const char *heading, const char *pageText)
{
    // The backdrop covers the whole frame, so it must be drawn before any text; each drawer
    // therefore calls Frame first.
    MN_FillFlatBackdrop();
    Heading(heading, 10);
    MN_DrawScrollPages(current_menu->x, 170, 15, pageText);
}

void MN_DrawLevelSelect1()
{
    Frame("LEVEL SELECT", "1/3");
    Heading("PLAYER", 50);
    Heading("WEAPONS", 90);

    static const char *const skills[5] = {"WET-NURSE", "YELLOWBELLIES", "BRINGEST", "SMITE-MEISTER", "BLACK PLAGUE"};
    static const int32_t skill_colours[5][2] = {{18, 19}, {16, 17}, {12, 13}, {23, 24}, {27, 28}};
    // A skill outside 0..4 is shown as entry 2, which keeps both table lookups in bounds. The
    // stored value is not changed.
    const int32_t skill = ls.skill >= 0 && ls.skill <= 4 ? ls.skill : 2;
    Value(0, skills[skill], skill_colours[skill][0], skill_colours[skill][1]);
    if (game_mode == 0)
        Value(1, "1", 11, 10);
    else
        Number(1, ls.episode, 32, 33);
    Number(2, ls.map, 32, 33);

    const int32_t health = ls.health;
    // Three colour bands: 33 is still low, 34 to 66 is the middle one, and 67 starts the high one.
    if (health < 34)
        Number(4, health, 9, 10);
    else if (health <= 66)
        Number(4, health, 23, 24);
    else
        Number(4, health, 12, 13);
    // Zero is tested before the type, so having no armour gets the low colour whichever type is
    // chosen.
    if (ls.armor == 0)
        Number(5, 0, 9, 10);
    else if (ls.armor_type == 1)
        Number(5, ls.armor, 32, 33);
    else
        Number(5, ls.armor, 23, 24);
    if (ls.armor_type == 1)
        Number(6, 1, 32, 33);
    else
        Number(6, ls.armor_type, 23, 24);

    YesNo(8, ls.gauntlets);
    YesNo(9, ls.crossbow);
    YesNo(10, ls.dragon_claw);
    // The order here must match rows 11 to 13 of the item table.
    const int32_t registered[3] = {ls.hellstaff, ls.phoenix_rod, ls.firemace};
    for (int32_t i = 0; i < 3; ++i)
    {
        if (game_mode == 0)
            Value(11 + i, "N/A", 11, 10);
        else
            YesNo(11 + i, registered[i]);
    }
}

void MN_DrawLevelSelect2()
{
    Frame("AMMO", "2/3");
    Heading("KEYS", 90);
    Heading("EXTRA", 130);
    YesNo(0, ls.bag_of_holding);
    for (int32_t kind = 0; kind < 6; ++kind)
    {
        const int32_t count = ls.ammo[kind];
        // The thresholds do not grow with the bag. For wand crystals 24 is low, 25 to 49 is in
        // between and 50 is high, with or without it.
        if (count < ammo_threshold[kind][0])
            Number(1 + kind, count, 9, 10);
        else if (count >= ammo_threshold[kind][1])
            Number(1 + kind, count, 12, 13);
        else
            Number(1 + kind, count, 23, 24);
    }
    for (int32_t key = 0; key < 3; ++key)
        YesNo(8 + key, ls.keys[key]);
    YesNo(12, ls.fast_monsters);
    YesNo(13, ls.respawn_monsters);
    YesNo(14, ls.coop_spawns);
}

void MN_DrawLevelSelect3()
{
    Frame("ARTIFACTS", "3/3");
    for (int32_t kind = 0; kind < 10; ++kind)
    {
        const int32_t count = ls.artifacts[kind];
        // One artifact is enough for the colour pair that YES uses; zero takes the pair of NO.
        Number(kind, count, count > 0 ? 12 : 9, count > 0 ? 13 : 10);
    }
}
