// The third game's status bar: the life chain, the main bar (artifact box,
// health or frags, both manas with their vials, armour, weapon pieces), the
// inventory bar and the key bar of the open automap. Between whole redraws
// each element is drawn again only when the value it shows changed.
#include "sarvo/flow/status_bar.h"

#include <cstdio>

#include "config/system_variables.h"
#include "core/zone.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/extra_patch_drawers.h"
#include "display/neighbour_services.h"
#include "display/window.h"
#include "sarvo/flow/game_main.h"
#include "engine/render/view_setup.h"
#include "patch/patch_strings.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_responder.h"
#include "sarvo/flow/info_widgets.h"
#include "sarvo/flow/main_loop.h"
#include "sarvo/flow/screens.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"
#include "w_wad/lump_directory.h"

// Shows the view player's state either as a bar at the bottom of the screen or as loose numbers
// over a full-height view, and tints the palette for flashes. SB_Ticker works the values out into
// `ticked` once a tic; SB_Drawer then picks the layout and paints from them. `drawn` holds what
// the bar last showed, and status_bar_redraw tells how much of it to paint again. SB_Init must
// come before any drawing, since it fills `pic`; SB_SetClassData later swaps just the pictures
// that depend on the class. The stepped and the smooth palette code share sb_palette, the last
// palette applied.
int32_t sb_palette = 0;

// The armour tables are the damage's own (ArmorIncrement, AutoArmorSave).

static const char *const kArtifactIcons[33] = {
    "ARTIBOX",  "ARTIINVU", "ARTIPTN2", "ARTISPHL", "ARTIHRAD", "ARTISUMN", "ARTITRCH", "ARTIPORK", "ARTISOAR",
    "ARTIBLST", "ARTIPSBG", "ARTITELO", "ARTISPED", "ARTIBMAN", "ARTIBRAC", "ARTIATLP", "ARTISKLL", "ARTIBGEM",
    "ARTIGEMR", "ARTIGEMG", "ARTIGMG2", "ARTIGEMB", "ARTIGMB2", "ARTIBOK1", "ARTIBOK2", "ARTISKL2", "ARTIFWEP",
    "ARTICWEP", "ARTIMWEP", "ARTIGEAR", "ARTIGER2", "ARTIGER3", "ARTIGER4"};
// Starts as zeroes, which ArtifactIcon takes to mean "not looked up yet".
static int32_t artifact_icon_lumps[33];

// Per class: the x of weapon pieces 1..3 (at y 162) and the chain's wiggle.
static const int32_t kPieceX[3][3] = {{190, 225, 234}, {190, 212, 225}, {190, 205, 224}};
// DrawChain adds the offset to the gem's distance and takes the remainder by the modulus, so the
// chain shifts by a few pixels as the gem moves along it.
static const int32_t kChainOffset[3] = {3, 3, 12};
static const int32_t kChainModulus[3] = {8, 8, 15};

namespace {

struct Pictures
{
    // These pointers are kept for good, which works because Cache and CacheNum load their lumps as
    // PU_STATIC.
    const PatchHeader *bar, *top, *inventory_bar, *left_edge, *right_edge, *main_bar, *key_bar, *select_box;
    const PatchHeader *artifact_back, *armour_back, *mana_back;
    const PatchHeader *vial1, *vial2, *vial1_dim, *vial2_dim, *dim1, *dim2, *bright1, *bright2;
    const PatchHeader *left_gems[2], *right_gems[2];
    const PatchHeader *digits[10], *minus, *kills;
    // Lump numbers, not pointers: the digit drawers add the digit to the first number and fetch
    // the picture at each draw.
    int32_t big_digits, small_digits, fly, minotaur, boots, shield;
    // The view player's class.
    const PatchHeader *weapon_slot, *weapon_full, *pieces[3], *life_gem, *chain;
};

// What the bar last drew; -1 (or -9999 for the frags) draws it again.
struct Drawn
{
    // ForgetDrawn fills this struct by position, so a field that is added or moved here must be
    // matched there.
    int32_t health, frags, mana1, mana2, armour, pieces, weapon, keys, artifact, artifact_count;
    int32_t chain;
};

// What the tic update keeps for the drawing.
struct Ticked
{
    // The marker trails the real health by small steps; the chain and the bar's health number show
    // the marker, not the health.
    int32_t health_marker, old_health_marker;
    // The total is in fixed point and serves to notice a change; the class and the value are whole
    // numbers made from it for display.
    fixed_t armour_total;
    int32_t armour_class, armour_value;
};

Pictures pic;
Drawn drawn;
Ticked ticked;
// The icons last chosen by DrawMainBar. They outlast a redraw because ForgetDrawn leaves them
// alone.
const PatchHeader *mana1_icon, *mana2_icon;
// First lumps of runs of pictures, found by Remembered on first use; -1 means not found yet.
int32_t red_digits = -1, key_slots = -1, armour_slots = -1, use_frames = -1;
bool bar_loaded = false;

}  // namespace

// Tics left of the flash in the artifact box. SB_Ticker counts it down, and the drawers show frame
// artifact_flash - 1, so the frames run from the highest to 0.
int32_t artifact_flash = 0;

// PU_STATIC keeps the lump in memory, so the returned pointer may be stored.
static const PatchHeader *Cache(const char *name)
{
    return static_cast<const PatchHeader *>(W_CacheLumpNum(W_GetNumForName(DEH_LookupString(name)), PU_STATIC));
}

static const PatchHeader *CacheNum(int32_t lump)
{
    return static_cast<const PatchHeader *>(W_CacheLumpNum(lump, PU_STATIC));
}

// A picture looked up on its first use.
static const PatchHeader *Remembered(int32_t *lump, const char *name, int32_t step = 0)
{
    // The name counts only while *lump is -1; later calls reuse the stored number. `step` picks a
    // later lump of a run, so the pictures of a run must lie one after another. The result is
    // PU_CACHE memory, which the zone may reclaim, so draw it at once and don't store it.
    if (*lump == -1)
        *lump = W_GetNumForName(DEH_LookupString(name));
    return static_cast<const PatchHeader *>(W_CacheLumpNum(*lump + step, PU_CACHE));
}

static const PatchHeader *ArtifactIcon(int32_t type)
{
    // An unknown type falls back to entry 0, which also keeps both arrays within their 33 entries.
    if (type < 0 || type >= 33)
        type = 0;
    // Remembered looks a name up only when it finds -1, so the starting 0 has to be turned into
    // that first.
    if (artifact_icon_lumps[type] == 0)
        artifact_icon_lumps[type] = -1;
    return Remembered(&artifact_icon_lumps[type], kArtifactIcons[type]);
}

static void ForgetDrawn()
{
    // The chain's value is carried over: SB_Drawer has just drawn the chain when it calls this,
    // and FullRedraw is the one that resets it.
    drawn = {-1, -9999, -1, -1, -1, -1, -1, -1, -1, -1, drawn.chain};
}

// Loads the pictures that don't depend on the class, then leaves the rest to SB_SetClassData. The
// deathmatch flag must be settled by now, since the kills picture is loaded only when it is set
// and DrawMainBar needs it in that mode.
void SB_Init()
{
    pic.bar = Cache("H2BAR");
    pic.top = Cache("H2TOP");
    pic.inventory_bar = Cache("INVBAR");
    pic.left_edge = Cache("LFEDGE");
    pic.right_edge = Cache("RTEDGE");
    pic.main_bar = Cache("STATBAR");
    pic.key_bar = Cache("KEYBAR");
    pic.select_box = Cache("SELECTBOX");
    pic.artifact_back = Cache("ARTICLS");
    pic.armour_back = Cache("ARMCLS");
    pic.mana_back = Cache("MANACLS");
    pic.vial1 = Cache("MANAVL1");
    pic.vial2 = Cache("MANAVL2");
    pic.vial1_dim = Cache("MANAVL1D");
    pic.vial2_dim = Cache("MANAVL2D");
    pic.dim1 = Cache("MANADIM1");
    pic.dim2 = Cache("MANADIM2");
    pic.bright1 = Cache("MANABRT1");
    pic.bright2 = Cache("MANABRT2");
    pic.left_gems[0] = Cache("invgeml1");
    pic.left_gems[1] = Cache("invgeml2");
    pic.right_gems[0] = Cache("invgemr1");
    pic.right_gems[1] = Cache("invgemr2");
    // Only the first digit is looked up by name; the other nine must follow it directly in the
    // lump directory.
    const int32_t first_digit = W_GetNumForName(DEH_LookupString("IN0"));
    for (int32_t i = 0; i < 10; ++i)
        pic.digits[i] = CacheNum(first_digit + i);
    pic.minus = Cache("NEGNUM");
    pic.big_digits = W_GetNumForName(DEH_LookupString("FONTB16"));
    pic.small_digits = W_GetNumForName(DEH_LookupString("SMALLIN0"));
    // The pointers are dropped on purpose: DrawSmallDigit works from the lump number, and this
    // loop just brings the digits into memory.
    for (int32_t i = 0; i < 10; ++i)
        CacheNum(pic.small_digits + i);
    pic.fly = W_GetNumForName(DEH_LookupString("SPFLY0"));
    pic.minotaur = W_GetNumForName(DEH_LookupString("SPMINO0"));
    pic.boots = W_GetNumForName(DEH_LookupString("SPBOOT0"));
    pic.shield = W_GetNumForName(DEH_LookupString("SPSHLD0"));
    pic.kills = deathmatch ? Cache("KILLS") : nullptr;
    mana1_icon = pic.dim1;
    mana2_icon = pic.dim2;
    // Must be set before the call below, which returns at once while it is false.
    bar_loaded = true;
    SB_SetClassData();
}

void SB_SetClassData()
{
    // Before the start-up has loaded the bar there is nothing to show the
    // pictures in; its own call loads them.
    if (!bar_loaded)
        return;
    int32_t cls = players[displayplayer & (MAXPLAYERS_SARVO - 1)].player_class;
    if (cls < 0 || cls > 2)
        cls = 0;  // the pig shows the bar of the class it was
    static const char kClassLetter[3] = {'f', 'c', 'm'};
    // The name gives the lump of class 0; those of classes 1 and 2 must follow it directly.
    pic.weapon_slot = CacheNum(W_GetNumForName(DEH_LookupString("wpslot0")) + cls);
    pic.weapon_full = CacheNum(W_GetNumForName(DEH_LookupString("wpfull0")) + cls);
    char name[16];
    for (int32_t i = 0; i < 3; ++i)
    {
        snprintf(name, sizeof(name), "wpiece%c%d", kClassLetter[cls], i + 1);
        pic.pieces[i] = Cache(name);
    }
    // The gem's name carries the class letter and a number: class 1 as console player 2 of a net
    // game gives "lifegmc3", and class 0 in a single game gives "lifegmf2". The first player of a
    // net game as a fighter is the one case with a name of its own.
    if (netgame && cls == PCLASS_FIGHTER && consoleplayer == 0)
        snprintf(name, sizeof(name), "lifegem");
    else
        snprintf(name, sizeof(name), "lifegm%c%d", kClassLetter[cls], netgame ? consoleplayer + 1 : 2);
    pic.life_gem = Cache(name);
    snprintf(name, sizeof(name), "chain%d", cls);
    pic.chain = Cache(name);
    status_bar_redraw = -1;
}

// The values of status_bar_redraw: -1 paints the whole bar, 1 paints the middle part and all its
// elements, 0 paints just what changed.
void SB_RequestFullRedraw()
{
    status_bar_redraw = -1;
}

void ST_RequestFullRedraw()
{
    status_bar_redraw = -1;
}

/* ---------------------------------------------------------------------------
 * Numbers and their colours
 * ------------------------------------------------------------------------- */

static const Player &Shown()
{
    // The mask keeps the index inside the array, provided MAXPLAYERS_SARVO is a power of two.
    return players[displayplayer & (MAXPLAYERS_SARVO - 1)];
}

// Gives 0..3. The fourth class fits tables with four rows only, so a caller with a three-entry
// table has to handle 3 itself.
static int32_t ClassOf(const Player &p)
{
    return p.player_class >= 0 && p.player_class <= 3 ? p.player_class : 0;
}

// Gives the index of a text translation for a number, or -1 for the picture's own colours. The
// kinds are 0 health, 1 armour, 2 and 3 the two manas, 4 frags.
int32_t SB_NumberColor(int32_t kind)
{
    if (!system_variables.st_colored_stbar)
        return -1;
    const Player &p = Shown();
    const bool invulnerable = (p.cheats & 2) != 0 || p.powers[pw_invulnerability] != 0;
    switch (kind)
    {
    case 0:
        if (invulnerable)
            return 32;
        // 67 and above gives 14, 34 to 66 gives 23, and 33 or less gives 9.
        return p.health > 66 ? 14 : p.health < 34 ? 9 : 23;
    case 1:
    {
        if (invulnerable)
            return 32;
        if (system_variables.st_armor_value)
        {
            const int32_t v = ticked.armour_value;
            // Above 100 gives 37, 50 to 100 gives 14, 25 to 49 gives 23, and less gives 9.
            return v > 100 ? 37 : v >= 50 ? 14 : v >= 25 ? 23 : 9;
        }
        // The limits differ by class: for class 0, 8 and up gives 14, 4 to 7 gives 23, and 3 or
        // less gives 9. ClassOf can return 3, hence the fourth entry.
        static const int32_t kGood[4] = {8, 7, 6, 6}, kFair[4] = {3, 2, 1, 1};
        const int32_t cls = ClassOf(p), ac = ticked.armour_class;
        return ac >= kGood[cls] ? 14 : ac > kFair[cls] ? 23 : 9;
    }
    case 2:
    case 3:
    {
        const int32_t mana = p.mana[kind - 2];
        return mana > 99 ? 14 : mana > 49 ? 23 : 9;
    }
    case 4:
    {
        const int32_t own = p.frags[displayplayer & (MAXPLAYERS_SARVO - 1)];
        return own < 0 ? 9 : own > 0 ? 12 : 23;
    }
    default: return -1;
    }
}

// DrawTranslation is a global that stays set for later draws, so whoever sets a colour must call
// this with -1 afterwards or the next pictures take it on too. A number outside 0..39 clears it as
// well.
static void SetTranslation(int32_t translation)
{
    DrawTranslation = translation >= 0 && translation < 40 ? text_translations[translation] : nullptr;
}

void SB_DrawNumber(int32_t value, int32_t x, int32_t y)
{
    // The digits show -99..999; frag totals beyond are held at the ends.
    if (value < -99)
        value = -99;
    if (value > 999)
        value = 999;
    if (value < 0)
    {
        value = -value;
        // The minus stands right before the first digit: -5 at x 40 puts it at 48 and the 5 at 56,
        // while -42 fills all three cells from 40 on.
        if (value < 10)
        {
            V_DrawPatch(x + 8, y, pic.minus);
            V_DrawPatch(x + 16, y, pic.digits[value]);
            return;
        }
        V_DrawPatch(x, y, pic.minus);
        V_DrawPatch(x + 8, y, pic.digits[value / 10]);
        V_DrawPatch(x + 16, y, pic.digits[value % 10]);
        return;
    }
    if (value > 99)
        V_DrawPatch(x, y, pic.digits[value / 100]);
    // The second test keeps the zero inside a number: 105 needs its middle 0, while 7 leaves both
    // left cells empty.
    if (value % 100 > 9 || value > 99)
        V_DrawPatch(x + 8, y, pic.digits[value / 10 % 10]);
    V_DrawPatch(x + 16, y, pic.digits[value % 10]);
}

// `cell` is the middle of a cell 12 pixels wide; taking off half the picture's width centres
// digits of different widths in it.
static void DrawBigDigit(int32_t digit, int32_t x, int32_t cell, int32_t y)
{
    const auto *patch = static_cast<const PatchHeader *>(W_CacheLumpNum(pic.big_digits + digit, PU_CACHE));
    V_DrawPatchWithShadow(x - PatchWidth(patch) / 2 + cell, y, patch);
}

// There is no minus sign here: a negative value, such as the health of a dead player, shows as 0.
void SB_DrawBigNumber(int32_t value, int32_t x, int32_t y)
{
    if (value < 0)
        value = 0;
    if (value > 999)
        value = 999;
    if (value > 99)
        DrawBigDigit(value / 100, x, 6, y);
    if (value % 100 > 9 || value > 99)
        DrawBigDigit(value / 10 % 10, x, 18, y);
    DrawBigDigit(value % 10, x, 30, y);
}

static void DrawSmallDigit(int32_t digit, int32_t x, int32_t y)
{
    V_DrawPatch(x, y, static_cast<const PatchHeader *>(W_CacheLumpNum(pic.small_digits + digit, PU_CACHE)));
}

// Draws nothing below 1, so an empty mana leaves its field blank. Values over 999 are not held at
// the end but lose their thousands: 1234 shows as 234.
void SB_DrawSmallNumber(int32_t value, int32_t x, int32_t y)
{
    if (value < 1)
        return;
    if (value > 999)
        value %= 1000;
    if (value > 99)
    {
        DrawSmallDigit(value / 100, x, y);
        DrawSmallDigit(value / 10 % 10, x + 4, y);
    }
    else if (value > 9)
        DrawSmallDigit(value / 10, x + 4, y);
    DrawSmallDigit(value % 10, x + 8, y);
}

// Sets the colour, draws and clears it again, so that the pictures drawn next keep their own
// colours.
static void DrawNumberInColour(int32_t kind, int32_t value, int32_t x, int32_t y)
{
    SetTranslation(SB_NumberColor(kind));
    SB_DrawNumber(value, x, y);
    SetTranslation(-1);
}

/* ---------------------------------------------------------------------------
 * The tic update
 * ------------------------------------------------------------------------- */

void SB_Ticker()
{
    // Everything the drawing needs to have worked out per tic is made here, so the speed of the
    // marker and of the flash doesn't depend on the frame rate.
    const Player &p = Shown();
    ticked.old_health_marker = ticked.health_marker;
    int32_t health = p.mo != nullptr ? p.mo->health : p.health;
    if (health < 0)
        health = 0;
    if (health != ticked.health_marker)
    {
        // The marker covers a quarter of the gap, but at least 1 and at most 6 a tic. From 100
        // towards 40 the step is held at 6 and gives 94; from 100 towards 90, -10 >> 2 is -3 and
        // gives 97. The lower bound lets it arrive, and since the step is not larger than the gap,
        // it doesn't overshoot.
        int32_t step = (health - ticked.health_marker) >> 2;
        const int32_t size = step < 0 ? -step : step;
        const int32_t bounded = size < 1 ? 1 : size > 6 ? 6 : size;
        ticked.health_marker += health < ticked.health_marker ? -bounded : bounded;
    }
    if (artifact_flash > 0)
        --artifact_flash;
    // The key bar doesn't wipe old keys or armour by itself, so the open automap asks for a whole
    // redraw each tic.
    if (automapactive)
        status_bar_redraw = -1;
    const int32_t cls = ClassOf(p);
    // The armour of the class itself comes first, then the four worn pieces are added.
    fixed_t total = AutoArmorSave[cls];
    for (int32_t i = 0; i < 4; ++i)
        total += p.armor_points[i];
    ticked.armour_total = total;
    // Five units of armour make one point of armour class: a total of 35 shows as 7.
    ticked.armour_class = FixedDiv(total, 5 * FRACUNIT) >> FRACBITS;
    if (system_variables.st_armor_value)
    {
        // Fixed-point fractions just under 0.8, 0.7 and 0.6. Each class has its own scale: a total
        // of 40 shows as 50 for class 0. As the divisors are rounded down, an exact result doesn't
        // fall one short.
        static const fixed_t kDivisor[3] = {0xcccc, 0xb333, 0x9999};
        // The pig's armour is always 0: no divisor of its own.
        ticked.armour_value = cls < 3 ? FixedDiv(total, kDivisor[cls]) >> FRACBITS : 0;
    }
    if (p.mo != nullptr)
    {
        hud_values.x = p.mo->x >> FRACBITS;
        hud_values.y = p.mo->y >> FRACBITS;
        // Divides the unsigned angle's full circle into 360 parts: a quarter turn, 0x40000000,
        // gives 90.
        hud_values.angle = int32_t(p.mo->angle / 11930464u);
    }
    hud_values.kills = p.kill_count;
    // While spectating the tint is left as it is. Otherwise just one of the two ways runs, as both
    // keep their state in sb_palette.
    if (!spectating)
    {
        if (system_variables.vis_smooth_palette)
            SB_UpdatePalette(0);
        else
            SB_PaletteFlash(0);
    }
}

/* ---------------------------------------------------------------------------
 * The palette tint
 * ------------------------------------------------------------------------- */

static int32_t Min(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

// The view player's object glows with the flag of its own (the tint 21).
constexpr uint32_t kTintedFlag = 0x20000000u;

// Picks the palette for the stepped flash; the first counter above zero wins, in the order poison,
// damage, bonus. Adding 7 before the shift rounds up, so even a count of 1 shows. Poison gives
// 14..20 whatever the setting.
int32_t SB_FlashPalette(const Player &p, int32_t setting)
{
    if (p.poison_count > 0)
        return 13 + Min((p.poison_count + 7) >> 3, 7);
    if (p.damage_count > 0)
    {
        // A damage count of 20 gives k = 3, so palette 4 by default, 3 with setting 1 and 2 with
        // setting 2. Setting 3 returns 0 at once, so the object's own tint below isn't shown
        // either.
        const int32_t k = (p.damage_count + 7) >> 3;
        switch (setting)
        {
        case 1: return Min(k, 4);
        case 2: return Min(k, 2);
        case 3: return 0;
        default: return Min(k, 7) + 1;
        }
    }
    if (p.bonus_count > 0)
    {
        // Bonus palettes run from 9 to 12; the settings stop them at 10, at 9, or drop them.
        const int32_t k = 8 + Min((p.bonus_count + 7) >> 3, 4);
        switch (setting)
        {
        case 1: return Min(k, 10);
        case 2: return Min(k, 9);
        case 3: return 0;
        default: return k;
        }
    }
    return p.mo != nullptr && (p.mo->flags2 & kTintedFlag) ? 21 : 0;
}

void SB_PaletteFlash(int32_t force)
{
    // No palette has the number -1, so the comparison below fails and the palette is applied even
    // if it is the same.
    if (force)
        sb_palette = -1;
    // Outside a level the tint goes back to 0.
    const int32_t palette = gamestate == GS_LEVEL ? SB_FlashPalette(Shown(), system_variables.a11y_pal_flash) : 0;
    if (palette != sb_palette)
    {
        sb_palette = palette;
        I_ApplyPalette(palette);
    }
}

// The smooth counterpart of SB_FlashPalette: the palette names only the kind of flash, and the
// strength carries how strong it is. The two weapon flashes exist only here and come after the
// bonus.
SmoothFlash SB_SmoothFlash(const Player &p, int32_t setting)
{
    static const int32_t kPoisonCap[4] = {204, 102, 51, 16};
    static const int32_t kDamageCap[4] = {226, 113, 56, 0};
    static const int32_t kBonusCap[4] = {127, 64, 32, 0};
    // A setting outside 0..3 counts as 0, which keeps the lookups in the cap tables in range.
    const int32_t s = setting >= 0 && setting <= 3 ? setting : 0;
    const auto weapon = [s](int32_t counter) { return s == 1 ? counter >> 1 : s == 2 ? counter >> 2 : s == 3 ? 0 : counter; };
    // The strength grows with the counter up to a cap chosen by the setting. A damage count of 30
    // gives 120, which setting 1 holds at 113. Poison keeps a little strength, up to 16, even with
    // setting 3.
    if (p.poison_count > 0)
        return {14, Min(5 * p.poison_count, kPoisonCap[s]), true};
    if (p.damage_count > 0)
        return {1, Min(4 * p.damage_count, kDamageCap[s]), true};
    if (p.bonus_count > 0)
        return {9, Min(6 * p.bonus_count, kBonusCap[s]), true};
    if (p.holy_flash > 0)
        return {22, weapon(p.holy_flash), true};
    if (p.scourge_flash > 0)
        return {25, weapon(p.scourge_flash), true};
    return {p.mo != nullptr && (p.mo->flags2 & kTintedFlag) ? 21 : 0, 0, false};
}

void SB_UpdatePalette(int32_t force)
{
    if (force)
        sb_palette = -1;
    SmoothFlash flash = {0, 0, false};
    if (gamestate == GS_LEVEL)
        flash = SB_SmoothFlash(Shown(), system_variables.a11y_pal_flash);
    // The panes' strengths: damage 0, bonus 1, poison 3, the two weapons 5
    // and 6.
    const int32_t pane = flash.palette == 1 ? 0 : flash.palette == 9 ? 1 : flash.palette == 14 ? 3
                         : flash.palette == 22 ? 5 : flash.palette == 25 ? 6 : -1;
    // The strength is stored before the palette is applied, so the new value is in place for that
    // call.
    if (pane >= 0)
        SmoothPaneAlpha[pane] = flash.strength;
    // A changing strength must reach the pane every tic.
    if (flash.active || flash.palette != sb_palette)
    {
        sb_palette = flash.palette;
        I_ApplyPalette(flash.palette);
    }
}

/* ---------------------------------------------------------------------------
 * The classic bar
 * ------------------------------------------------------------------------- */

static int32_t Clamp(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

static void FullRedraw()
{
    int32_t x = 0;
    // A bar wider than 320 is centred: a width of 426 starts at -53. One with a left offset is
    // placed by that offset instead.
    if (PatchWidth(pic.bar) > 320 && PatchLeftOffset(pic.bar) == 0)
        x = (320 - PatchWidth(pic.bar)) / 2;
    V_DrawPatch(x, 134, pic.bar);
    // The background has just covered the chain, so it must count as not drawn.
    drawn.chain = -1;
}

static void DrawChain(const Player &p)
{
    if (drawn.chain == ticked.health_marker)
        return;
    drawn.chain = ticked.health_marker;
    const int32_t cls = ClassOf(p) < 3 ? ClassOf(p) : 0;
    // Health 0..100 becomes 0..220 pixels. At 50 the gem lies 110 along, and for class 0 the chain
    // starts at (110 + 3) % 8 + 28 = 29.
    const int32_t along = Clamp(ticked.health_marker, 0, 100) * 11 / 5;
    V_DrawPatch((along + kChainOffset[cls]) % kChainModulus[cls] + 28, 193, pic.chain);
    V_DrawPatch(along + 7, 193, pic.life_gem);
    // The edges come last because they cover the ends of the chain.
    V_DrawPatch(0, 193, pic.left_edge);
    V_DrawPatch(277, 193, pic.right_edge);
}

// Counts what lies in the slot under the cursor; a cursor outside the inventory gives 0.
static int32_t CursorCount(const Player &p)
{
    return inventory_cursor >= 0 && inventory_cursor < NUMINVENTORYSLOTS ? p.inventory[inventory_cursor].count : 0;
}

static void DrawInventoryBar(const Player &p)
{
    V_DrawPatch(38, 162, pic.inventory_bar);
    for (int32_t i = 0; i < 7; ++i)
    {
        // The cursor's slot stands at position inventory_bar_pos, so the rest follows from it:
        // cursor 9 at position 6 shows slots 3 to 9. Slots outside the inventory are left empty.
        const int32_t slot = inventory_cursor - inventory_bar_pos + i;
        if (slot < 0 || slot >= p.inventory_slot_num || p.inventory[slot].type == 0)
            continue;
        V_DrawPatch(50 + 31 * i, 163, ArtifactIcon(p.inventory[slot].type));
        if (p.inventory[slot].count >= 2)
            SB_DrawSmallNumber(p.inventory[slot].count, 68 + 31 * i, 185);
    }
    V_DrawPatch(50 + 31 * inventory_bar_pos, 163, pic.select_box);
    // Bit 2 of the level time swaps the arrow gems every four tics.
    const int32_t blink = (level_time & 4) != 0 ? 1 : 0;
    const int32_t first = inventory_cursor - inventory_bar_pos;
    if (first > 0)
        V_DrawPatch(42, 163, pic.left_gems[blink]);
    // Seven slots are visible, so eight or more from the first one on means that something lies
    // further right.
    if (p.inventory_slot_num - first >= 8)
        V_DrawPatch(269, 163, pic.right_gems[blink]);
    // Leaves a mark for the frame after the inventory closes: SB_Drawer then paints the background
    // again and draws each element anew.
    status_bar_redraw = 1;
}

static void DrawKeyBar(const Player &p)
{
    if (drawn.keys != p.keys)
    {
        drawn.keys = p.keys;
        int32_t x = 46;
        // Keys stand side by side in the order of their bits, from 46 in steps of 20. The last
        // place below 127 is 126, so there is room for five.
        for (int32_t k = 0; k < 11 && x < 127; ++k)
        {
            if ((p.keys & (1 << k)) == 0)
                continue;
            V_DrawPatch(x, 164, Remembered(&key_slots, "keyslot1", k));
            x += 20;
        }
    }
    if (drawn.armour != ticked.armour_total)
    {
        drawn.armour = ticked.armour_total;
        const int32_t cls = ClassOf(p);
        for (int32_t i = 0; i < 4; ++i)
        {
            const fixed_t points = p.armor_points[i];
            if (points <= 0)
                continue;
            const PatchHeader *slot = Remembered(&armour_slots, "armslot1", i);
            // The more of a piece is left, the more solid it looks. With a full value of 20, 11
            // points draw it solid, 6 translucent, and 5 or less take the third way.
            if (points > ArmorIncrement[cls][i] / 2)
                V_DrawPatch(150 + 31 * i, 164, slot);
            else if (points > ArmorIncrement[cls][i] / 4)
                V_DrawTranslucentPatch(150 + 31 * i, 164, slot);
            else
                V_DrawPatchTranslucent(150 + 31 * i, 164, slot, 64);
        }
    }
    status_bar_redraw = 0;
}

// Paints the empty part of a vial (three columns from x) in the grey of
// the contrast setting.
static void PaintVial(int32_t x, int32_t mana)
{
    // A contrast of 1 gives black and 0.5 gives grey 64; values beyond the range are held at 0 and
    // 255.
    int32_t grey = int32_t((1.0f - system_variables.vid_contrast) * 128.0f);
    grey = Clamp(grey, 0, 255);
    const uint32_t colour = 0xFF000000u | uint32_t(grey) << 16 | uint32_t(grey) << 8 | uint32_t(grey);
    // The vial is 22 rows high and full at 200 mana. With 100 mana the end is 176, so rows 165 to
    // 175 are painted as empty; with 200 nothing is painted.
    const int32_t end = 187 - mana * 22 / 200;
    const int32_t m = system_variables.vid_resolution < 1 ? 1 : system_variables.vid_resolution;
    // The box is given in real screen pixels, so the widescreen shift and the resolution factor
    // are applied here by hand.
    for (int32_t row = 165; row < end; ++row)
        V_DrawFilledBox((x + WidescreenDelta) * m, row * m, 3 * m, m, colour);
}

// Draws the icons and vials when the weapon or a mana changed. It compares with drawn.mana1 and
// drawn.mana2, so the caller may update those only afterwards.
static void DrawManaPictures(const Player &p)
{
    const int32_t weapon = p.ready_weapon;
    if (drawn.weapon == weapon && drawn.mana1 == p.mana[0] && drawn.mana2 == p.mana[1])
        return;
    const PatchHeader *icon1 = pic.dim1, *icon2 = pic.dim2, *vial1 = pic.vial1_dim, *vial2 = pic.vial2_dim;
    // Weapon 1 lights the first mana, weapon 2 the second, weapon 3 both; any other leaves both
    // dim.
    if (weapon == 1 || weapon == 3)
    {
        icon1 = mana1_icon != nullptr ? mana1_icon : pic.bright1;
        vial1 = pic.vial1;
    }
    if (weapon == 2 || weapon == 3)
    {
        icon2 = mana2_icon != nullptr ? mana2_icon : pic.bright2;
        vial2 = pic.vial2;
    }
    V_DrawPatch(77, 164, icon1);
    V_DrawPatch(110, 164, icon2);
    V_DrawPatch(94, 164, vial1);
    V_DrawPatch(102, 164, vial2);
    // The vial pictures are full ones, so the empty part has to be painted over them afterwards.
    PaintVial(95, p.mana[0]);
    PaintVial(103, p.mana[1]);
    drawn.weapon = weapon;
}

static void DrawMainBar(const Player &p)
{
    // The artifact box.
    if (artifact_flash > 0)
    {
        V_DrawPatch(144, 160, pic.artifact_back);
        V_DrawPatch(148, 164, Remembered(&use_frames, "USEARTIA", artifact_flash - 1));
        // Makes the box differ from the ready artifact, so the icon comes back once the flash is
        // over.
        drawn.artifact = -1;
    }
    else if (drawn.artifact != p.ready_artifact || drawn.artifact_count != CursorCount(p))
    {
        V_DrawPatch(144, 160, pic.artifact_back);
        if (p.ready_artifact > 0)
        {
            V_DrawPatch(143, 163, ArtifactIcon(p.ready_artifact));
            if (CursorCount(p) >= 2)
                SB_DrawSmallNumber(CursorCount(p), 162, 184);
        }
        drawn.artifact = p.ready_artifact;
        drawn.artifact_count = CursorCount(p);
    }
    // Frags or health.
    if (deathmatch)
    {
        int32_t frags = 0;
        for (int32_t i = 0; i < MAXPLAYERS_SARVO; ++i)
            frags += p.frags[i];
        if (frags != drawn.frags)
        {
            V_DrawPatch(38, 162, pic.kills);
            DrawNumberInColour(4, frags, 40, 176);
            drawn.frags = frags;
        }
    }
    else
    {
        const int32_t h = Clamp(ticked.health_marker, 0, 100);
        // With coloured numbers the health is drawn every frame, since its colour can change while
        // the number stays, as when invulnerability ends.
        if (h != drawn.health || system_variables.st_colored_stbar)
        {
            drawn.health = h;
            V_DrawPatch(41, 178, pic.armour_back);
            // Below 25 the digits are pictures of their own and take no translation. The tens
            // digit is left out below 10.
            if (h < 25)
            {
                if (h >= 10)
                    V_DrawPatch(48, 176, Remembered(&red_digits, "inred0", h / 10));
                V_DrawPatch(56, 176, Remembered(&red_digits, "inred0", h % 10));
            }
            else
                DrawNumberInColour(0, h, 40, 176);
        }
    }
    // The manas.
    for (int32_t k = 0; k < 2; ++k)
    {
        // `last` is only read in this loop, because DrawManaPictures still needs the old values.
        int32_t &last = k == 0 ? drawn.mana1 : drawn.mana2;
        const int32_t mana = p.mana[k];
        if (mana == last)
            continue;
        V_DrawPatch(k == 0 ? 77 : 109, 178, pic.mana_back);
        SetTranslation(SB_NumberColor(2 + k));
        SB_DrawSmallNumber(mana, k == 0 ? 79 : 111, 181);
        SetTranslation(-1);
        const PatchHeader *&icon = k == 0 ? mana1_icon : mana2_icon;
        // The icon changes when the mana reaches 0 or rises from 0. In other cases the earlier
        // choice stands, also after ForgetDrawn, where `last` is -1.
        if (mana == 0)
            icon = k == 0 ? pic.dim1 : pic.dim2;
        else if (last == 0)
            icon = k == 0 ? pic.bright1 : pic.bright2;
    }
    // This order matters: with the new manas stored first, the call would see no change and skip
    // the vials.
    DrawManaPictures(p);
    drawn.mana1 = p.mana[0];
    drawn.mana2 = p.mana[1];
    // Armour.
    if (drawn.armour != ticked.armour_total || system_variables.st_colored_stbar)
    {
        drawn.armour = ticked.armour_total;
        V_DrawPatch(255, 178, pic.armour_back);
        if (system_variables.st_armor_value)
            DrawNumberInColour(1, ticked.armour_value, 254, 176);
        else
            DrawNumberInColour(1, ticked.armour_class, 250, 176);
    }
    // Weapon pieces.
    if (drawn.pieces != p.pieces)
    {
        drawn.pieces = p.pieces;
        // The low three bits are the pieces. With all of them the finished weapon is shown;
        // otherwise the empty slot wipes the place and the pieces held go on top.
        if ((p.pieces & 7) == 7)
            V_DrawPatch(190, 162, pic.weapon_full);
        else
        {
            V_DrawPatch(190, 162, pic.weapon_slot);
            const int32_t cls = ClassOf(p) < 3 ? ClassOf(p) : 0;
            for (int32_t i = 0; i < 3; ++i)
                if (p.pieces & (1 << i))
                    V_DrawPatch(kPieceX[cls][i], 162, pic.pieces[i]);
        }
    }
    status_bar_redraw = 0;
}

/* ---------------------------------------------------------------------------
 * The full-screen layouts over a full-height view
 * ------------------------------------------------------------------------- */

// The potion and the class armour sprites are drawn from their top left
// corner: their cached lumps keep offsets of 0.
static const PatchHeader *Cornered(int32_t *lump, const char *name)
{
    if (*lump == -1)
        *lump = W_GetNumForName(DEH_LookupString(name));
    auto *patch = static_cast<PatchHeader *>(W_CacheLumpNum(*lump, PU_STATIC));
    // The offsets are changed in the cached lump itself, so any other drawing that uses the same
    // copy sees them as 0 too.
    PatchSetOffsets(patch, 0, 0);
    return patch;
}

static int32_t potion_lump = -1, box_lump = -1, class_armour_lumps[3] = {-1, -1, -1};

// The large-digit version of DrawNumberInColour, clearing the colour afterwards in the same way.
static void DrawBigInColour(int32_t kind, int32_t value, int32_t x, int32_t y)
{
    SetTranslation(SB_NumberColor(kind));
    SB_DrawBigNumber(value, x, y);
    SetTranslation(-1);
}

// Works like DrawInventoryBar but without a bar behind it: each of the seven places gets its own
// translucent box, even an empty one. It compares with nothing in `drawn`, as this layout is
// painted whole every frame.
static void DrawFullScreenInventory(const Player &p, int32_t y)
{
    for (int32_t i = 0; i < 7; ++i)
    {
        V_DrawTranslucentPatch(50 + 31 * i, y + 1, Remembered(&box_lump, "ARTIBOX"));
        const int32_t slot = inventory_cursor - inventory_bar_pos + i;
        if (slot < 0 || slot >= p.inventory_slot_num || p.inventory[slot].type == 0)
            continue;
        V_DrawPatch(49 + 31 * i, y, ArtifactIcon(p.inventory[slot].type));
        if (p.inventory[slot].count >= 2)
            SB_DrawSmallNumber(p.inventory[slot].count, 66 + 31 * i, y + 21);
    }
    V_DrawPatch(50 + 31 * inventory_bar_pos, y, pic.select_box);
    const int32_t blink = (level_time & 4) != 0 ? 1 : 0;
    const int32_t first = inventory_cursor - inventory_bar_pos;
    if (first > 0)
        V_DrawPatch(40, y, pic.left_gems[blink]);
    if (p.inventory_slot_num - first >= 8)
        V_DrawPatch(268, y, pic.right_gems[blink]);
}

static void DrawFullScreen(const Player &p)
{
    // At screen size 12 the left group moves left and the right group moves right by the
    // widescreen margin; at other sizes both keep to the 320-wide area.
    const int32_t s = system_variables.dp_screen_size == 12 ? WidescreenDelta : 0;
    const int32_t layout = system_variables.st_fullscreen_layout == 1 ? 1 : 0;
    const int32_t cls = ClassOf(p) < 3 ? ClassOf(p) : 0;
    static const char *const kArmourSprites[3] = {"ARM1A0", "ARM2A0", "ARM4A0"};
    static const int32_t kArmourX[3] = {81, 83, 82}, kArmourY[3] = {172, 170, 168};
    // Takes the health directly, so this number jumps at once where the classic bar's follows the
    // marker.
    const int32_t health = p.mo != nullptr ? p.mo->health : p.health;
    const bool by_value = system_variables.st_armor_value != 0;
    const int32_t armour = by_value ? ticked.armour_value : ticked.armour_class;
    // A third digit needs one more cell of 12 pixels, so the number and the armour sprite move
    // right by that much.
    const int32_t a = by_value && armour >= 100 ? 12 : 0;
    const PatchHeader *armour_sprite = Cornered(&class_armour_lumps[cls], kArmourSprites[cls]);
    const int32_t weapon = p.ready_weapon;
    const PatchHeader *icon1 = weapon == 1 || weapon == 3 ? pic.bright1 : pic.dim1;
    const PatchHeader *icon2 = weapon == 2 || weapon == 3 ? pic.bright2 : pic.dim2;
    if (layout == 0)
    {
        DrawBigInColour(0, health, -1 - s, 175);
        V_DrawPatchWithShadow(39 - s, 176, Cornered(&potion_lump, "PTN1A0"));
        // In this layout the open inventory takes the place of armour, frags and artifact; the
        // other layout draws it over them at the end.
        if (inventory_bar_open)
            DrawFullScreenInventory(p, 167);
        else
        {
            DrawBigInColour(1, armour, 41 + a - s, 175);
            V_DrawPatch(a - s + kArmourX[cls], kArmourY[cls], armour_sprite);
            if (deathmatch)
            {
                int32_t frags = 0;
                for (int32_t i = 0; i < MAXPLAYERS_SARVO; ++i)
                    if (playeringame[i])
                        frags += p.frags[i];
                SB_DrawNumber(frags, 111 - s, 178);
            }
            if (p.ready_artifact > 0)
            {
                V_DrawTranslucentPatch(232 + s, 170, Remembered(&box_lump, "ARTIBOX"));
                if (artifact_flash > 0)
                    V_DrawPatch(232 + s, 170, Remembered(&use_frames, "USEARTIA", artifact_flash - 1));
                else
                {
                    V_DrawPatch(230 + s, 169, ArtifactIcon(p.ready_artifact));
                    if (CursorCount(p) >= 2)
                        SB_DrawSmallNumber(CursorCount(p), 248 + s, 192);
                }
            }
        }
        V_DrawPatchWithShadow(302 + s, 170, icon1);
        V_DrawPatchWithShadow(302 + s, 184, icon2);
        // SB_DrawNumber would show a minus sign, so a negative mana is raised to 0 first.
        DrawNumberInColour(2, p.mana[0] < 0 ? 0 : p.mana[0], 274 + s, 170);
        DrawNumberInColour(3, p.mana[1] < 0 ? 0 : p.mana[1], 274 + s, 184);
        return;
    }
    DrawBigInColour(0, health, 5 - s, 172);
    V_DrawPatchWithShadow(48 - s, 173, Cornered(&potion_lump, "PTN1A0"));
    DrawBigInColour(1, armour, 54 + a - s, 172);
    V_DrawPatch(a - s + kArmourX[cls] + 16, kArmourY[cls] - 3, armour_sprite);
    DrawNumberInColour(2, p.mana[0] < 0 ? 0 : p.mana[0], 240 + s, 167);
    DrawNumberInColour(3, p.mana[1] < 0 ? 0 : p.mana[1], 240 + s, 182);
    V_DrawPatchWithShadow(268 + s, 166, icon1);
    V_DrawPatchWithShadow(268 + s, 181, icon2);
    V_DrawTranslucentPatch(286 + s, 166, Remembered(&box_lump, "ARTIBOX"));
    if (p.ready_artifact > 0)
    {
        if (artifact_flash > 0)
            V_DrawPatch(285 + s, 166, Remembered(&use_frames, "USEARTIA", artifact_flash - 1));
        else
        {
            V_DrawPatchWithShadow(283 + s, 166, ArtifactIcon(p.ready_artifact));
            int32_t count = 0;
            // This layout finds the count by the artifact's type, not by the cursor, and shows it
            // from 1 up.
            for (int32_t i = 0; i < p.inventory_slot_num && i < NUMINVENTORYSLOTS; ++i)
                if (p.inventory[i].type == p.ready_artifact)
                    count = p.inventory[i].count;
            SB_DrawSmallNumber(count, 302 + s, 188);
        }
    }
    if (inventory_bar_open)
        DrawFullScreenInventory(p, 165);
}

void SB_Drawer()
{
    const Player &p = Shown();
    // The loose layout needs a view as high as the screen. An automap without overlay takes the
    // classic bar instead, because the keys are shown only there.
    if (view_height >= ScreenHeight && !(automapactive && !system_variables.automap_overlay))
    {
        DrawFullScreen(p);
        // Nothing of the classic bar is on the screen now, so its next appearance has to start
        // with a whole redraw.
        status_bar_redraw = -1;
        return;
    }
    // The background comes first because everything below is painted on it; it also resets the
    // chain, so DrawChain must follow.
    if (status_bar_redraw == -1)
        FullRedraw();
    V_DrawPatch(0, 134, pic.top);
    DrawChain(p);
    if (inventory_bar_open)
    {
        DrawInventoryBar(p);
        return;
    }
    if (status_bar_redraw != 0)
    {
        V_DrawPatch(38, 162, automapactive ? pic.key_bar : pic.main_bar);
        // The line above has covered the middle part, so the remembered values no longer match the
        // screen and each element must be drawn again.
        ForgetDrawn();
    }
    if (automapactive)
        DrawKeyBar(p);
    else
        DrawMainBar(p);
}
