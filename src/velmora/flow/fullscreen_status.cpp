// The second game's status over a full-height view: the standard layout and
// the compact line along the bottom, then, on every frame that draws a
// status, the power icons (wings of flight, tome of power) and the
// ammunition widget. All of it is drawn every frame.
#include <cstdio>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/extra_patch_drawers.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "patch/patch_strings.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_input.h"
#include "engine/flow/hud_text.h"
#include "velmora/flow/status_bar.h"
#include "velmora/play/map_object.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Draws the displayed player's numbers, icons and inventory straight onto the screen, in one of
// two layouts that pass their own coordinates to the same helpers. Lump numbers are looked up on
// first use and kept in the statics below, where a negative start value means "not looked up yet".
// Number colours go through a shared translation that must be put back to -1 before pictures are
// drawn. The power icons and the ammunition widget don't depend on the layouts' helpers for
// placement; they follow the widget settings instead.
static int32_t flask_lump = -1;
static int32_t box_lump = -1;
static int32_t shield_lump = -1;
// Starts at -2 because -1 is a real answer here: a missing lump is then searched for once, not on
// every frame.
static int32_t enchanted_shield_lump = -2;  // -1: missing, the plain one is shown
static int32_t use_artifact_lump = -1;
static int32_t small_key_lumps[3] = {-1, -1, -1};
// Filled together by SB_DrawFullScreenLine, which tests only the first entry for -2; an entry left
// at -1 is a key without a picture.
static int32_t line_key_lumps[3] = {-2, -2, -2};
static int32_t line_key_x[3], line_key_y;
// 1 while the wings rest on frame 15. It must outlive the frame, as SB_DrawPowerIcons decides from
// it whether to hold or to spin.
static int32_t hit_center_frame = 0;

// In the order of p.keys: entry k is the picture of key k.
static const char *const kKeyIcons[3] = {"YKEYICON", "GKEYICON", "BKEYICON"};

// The mask keeps the index inside players; it wraps correctly only while MAXPLAYERS is a power of
// two.
static const Player &Shown()
{
    return players[display_player & (MAXPLAYERS - 1)];
}

// The flask and the shields are drawn from their left edge: their cached
// lumps keep a left offset of 0.
static const PatchHeader *LeftAligned(int32_t *cache, const char *name)
{
    if (*cache == -1)
        *cache = W_GetNumForName(DEH_LookupString(name));
    // The offset is written into the cached lump itself, so the block is held as PU_STATIC and
    // other users of the same cached lump see the change too. The top offset is passed back
    // unchanged.
    auto *patch = static_cast<PatchHeader *>(W_CacheLumpNum(*cache, PU_STATIC));
    PatchSetOffsets(patch, 0, PatchTopOffset(patch));
    return patch;
}

static const PatchHeader *Box()
{
    return SB_NamedPicture(&box_lump, "ARTIBOX");
}

// Counts on the flash frames following USEARTIA directly in the lump directory. Callers pass
// artifact_flash - 1 after checking that it is above 0, so a flash of 1 gives USEARTIA itself.
static const PatchHeader *UseFrame(int32_t frame)
{
    if (use_artifact_lump == -1)
        use_artifact_lump = W_GetNumForName(DEH_LookupString("USEARTIA"));
    return static_cast<const PatchHeader *>(W_CacheLumpNum(use_artifact_lump + frame, PU_CACHE));
}

// Nonzero only at screen size 12. Callers subtract it to push items to the left edge and add it to
// push them to the right one.
static int32_t Shift()
{
    return system_variables.dp_screen_size == 12 ? WidescreenDelta : 0;
}

// The colour stays in force until SB_SetTranslation(-1), so each caller resets it right after its
// number; otherwise the next picture would be drawn with it as well.
static void InColour(int32_t kind)
{
    SB_SetTranslation(SB_NumberColor(kind));
}

static void DrawShield(const Player &p, int32_t x, int32_t plain_y, int32_t enchanted_y)
{
    if (p.armor_kind == 1 || game_mode == 0)
    {
        V_DrawPatchWithShadow(x, plain_y, LeftAligned(&shield_lump, "SHLDA0"));
        return;
    }
    if (enchanted_shield_lump == -2)
        enchanted_shield_lump = W_CheckNumForName(DEH_LookupString("SHD2A0"));
    if (enchanted_shield_lump == -1)
        V_DrawPatchWithShadow(x, enchanted_y, LeftAligned(&shield_lump, "SHLDA0"));
    else
        V_DrawPatchWithShadow(x, enchanted_y, LeftAligned(&enchanted_shield_lump, "SHD2A0"));
}

// Adds the player's own entry too, and leaves out entries for players no longer in the game.
static int32_t FragSum(const Player &p)
{
    int32_t sum = 0;
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
        if (player_in_game[i])
            sum += p.frags[i];
    return sum;
}

// The flask sits a row below the numbers, the plain shield a row above and
// the enchanted one three rows above, in both layouts.
static void DrawHealthAndArmour(const Player &p, int32_t health_x, int32_t flask_x, int32_t armour_x,
                                int32_t shield_x, int32_t y, bool with_armour)
{
    const int32_t s = Shift();
    InColour(kNumberHealth);
    SB_DrBNumber(p.health, health_x - s, y);
    SB_SetTranslation(-1);
    V_DrawPatchWithShadow(flask_x - s, y + 1, LeftAligned(&flask_lump, "PTN1A0"));
    // Without armour points both the number and the shield disappear, rather than showing a 0.
    if (!with_armour || p.armor_points <= 0)
        return;
    InColour(kNumberArmour);
    SB_DrBNumber(p.armor_points, armour_x - s, y);
    SB_SetTranslation(-1);
    DrawShield(p, shield_x - s, y - 1, y - 3);
}

static void DrawReadyAmmo(const Player &p, int32_t number_x, int32_t icon_x, int32_t y, int32_t icon_y)
{
    // Weapon 0 and those above 6 show neither number nor icon.
    if (p.ready_weapon < 1 || p.ready_weapon > 6)
        return;
    const int32_t s = Shift();
    const int32_t kind = SB_ReadyAmmoKind(&p);
    InColour(kNumberAmmo);
    // am_noammo is not a kind to index p.ammo with, so it is caught first and reads as 0.
    SB_DrBNumber(kind == am_noammo ? 0 : p.ammo[kind], s + number_x, y);
    SB_SetTranslation(-1);
    V_DrawPatchWithShadow(s + icon_x, icon_y, SB_AmmoIcon(p.ready_weapon));
}

// The seven boxes of the open inventory, from the row of the boxes (the
// counts 22 rows lower, the cursor 29, the gems 1 higher).
static void DrawOpenInventory(const Player &p, int32_t y)
{
    // The slot in the leftmost box. With the cursor on slot 9 and the bar position at 6, first is
    // 3 and the boxes show slots 3 to 9.
    const int32_t first = inventory_cursor - inventory_bar_pos;
    for (int32_t i = 0; i < 7; ++i)
    {
        V_DrawTranslucentPatch(47 + 31 * i, y, Box());
        const int32_t slot = first + i;
        // The box is already drawn by now, so an unused slot appears as an empty box.
        if (slot < 0 || slot >= p.inventory_slots || slot >= NUMINVENTORYSLOTS || p.inventory[slot].type == 0)
            continue;
        V_DrawPatch(47 + 31 * i, y, SB_ArtifactIcon(p.inventory[slot].type));
        SB_DrSmallNumber(p.inventory[slot].count, 66 + 31 * i, y + 22);
    }
    V_DrawPatch(47 + 31 * inventory_bar_pos, y + 29, status_bar_pictures.select_box);
    const int32_t blink = (level_time & 4) != 0 ? 1 : 0;
    if (first != 0)
        V_DrawPatch(35, y - 1, status_bar_pictures.left_gems[blink]);
    // Lit when slots remain beyond the seventh box: 12 slots with first at 3 leave 9, which is
    // more than 7.
    if (p.inventory_slots - first > 7)
        V_DrawPatch(266, y - 1, status_bar_pictures.right_gems[blink]);
}

static void DrawArtifactInBox(int32_t x, int32_t y, int32_t artifact, int32_t count)
{
    V_DrawTranslucentPatch(x, y, Box());
    // The flash replaces both icon and count. Drawing only reads artifact_flash and does not
    // advance it.
    if (artifact_flash > 0)
    {
        V_DrawPatch(x + 2, y, UseFrame(artifact_flash - 1));
        status_bar.last_artifact = -1;
        return;
    }
    V_DrawPatchWithShadow(x, y, SB_ArtifactIcon(artifact));
    SB_DrSmallNumber(count, x + 21, y + 22);
}

void SB_DrawFullScreenStuff()
{
    const Player &p = Shown();
    const int32_t s = Shift();
    // The open inventory takes the place of armour, frags, artifact and keys.
    DrawHealthAndArmour(p, -1, 39, 51, 91, 175, !inventory_bar_open);
    if (inventory_bar_open)
    {
        DrawOpenInventory(p, 169);
    }
    else
    {
        if (deathmatch_mode)
        {
            InColour(kNumberFrags);
            SB_DrINumber(FragSum(p), 111 - s, 178);
            SB_SetTranslation(-1);
        }
        if (p.ready_artifact > 0)
        {
            const bool any_key = p.keys[key_yellow] || p.keys[key_green] || p.keys[key_blue];
            // The count comes from the slot under the cursor, not from a search for the artifact
            // as in the compact line; a cursor out of range gives 0.
            const int32_t count =
                inventory_cursor >= 0 && inventory_cursor < NUMINVENTORYSLOTS ? p.inventory[inventory_cursor].count : 0;
            // Any key moves the box 16 columns left, from 227 to 211, to make room for the key
            // column at 247.
            DrawArtifactInBox(s + (any_key ? 211 : 227), 170, p.ready_artifact, count);
        }
        for (int32_t k = 0; k < 3; ++k)
            if (p.keys[k])
                V_DrawPatchWithShadow(s + 247, 173 + 8 * k, SB_NamedPicture(&small_key_lumps[k], kKeyIcons[k]));
    }
    DrawReadyAmmo(p, 262, 297, 175, 177);
}

// Unlike the standard layout, this one keeps armour, frags, keys and artifact while the inventory
// is open, and draws the open inventory last so that it lies on top.
void SB_DrawFullScreenLine()
{
    const Player &p = Shown();
    const int32_t s = Shift();
    DrawHealthAndArmour(p, 2, 43, 55, 93, 172, true);
    if (deathmatch_mode)
    {
        InColour(kNumberFrags);
        SB_DrINumber(FragSum(p), s + 180, 176);
        SB_SetTranslation(-1);
    }
    DrawReadyAmmo(p, 224, 261, 172, 173);
    if (line_key_lumps[0] == -2)
    {
        static const char *const kSmall[3] = {"YKEYICO2", "GKEYICO2", "BKEYICO2"};
        for (int32_t k = 0; k < 3; ++k)
        {
            line_key_lumps[k] = W_CheckNumForName(DEH_LookupString(kSmall[k]));
            line_key_x[k] = 287 + 10 * k;
        }
        line_key_y = 159;
        // The larger icons step in only when all three small ones are missing. If just some are,
        // those keys stay undrawn, because the loop below skips negative lumps.
        if (line_key_lumps[0] == -1 && line_key_lumps[1] == -1 && line_key_lumps[2] == -1)
        {
            for (int32_t k = 0; k < 3; ++k)
            {
                line_key_lumps[k] = W_GetNumForName(DEH_LookupString(kKeyIcons[k]));
                line_key_x[k] = 286 + 10 * k;
            }
            line_key_y = 158;
        }
    }
    for (int32_t k = 0; k < 3; ++k)
        if (p.keys[k] && line_key_lumps[k] >= 0)
            V_DrawPatch(line_key_x[k] + s, line_key_y,
                        static_cast<const PatchHeader *>(W_CacheLumpNum(line_key_lumps[k], PU_CACHE)));
    // Drawn even with no artifact ready, so the compact line keeps an empty box.
    V_DrawTranslucentPatch(s + 286, 166, Box());
    if (p.ready_artifact > 0)
    {
        if (artifact_flash > 0)
        {
            V_DrawPatch(s + 288, 166, UseFrame(artifact_flash - 1));
            status_bar.last_artifact = -1;
        }
        else
        {
            // Takes the first slot of the ready artifact's type, wherever the cursor stands; 0 if
            // there is none.
            int32_t count = 0;
            for (int32_t i = 0; i < p.inventory_slots && i < NUMINVENTORYSLOTS; ++i)
                if (p.inventory[i].type == p.ready_artifact)
                {
                    count = p.inventory[i].count;
                    break;
                }
            V_DrawPatchWithShadow(s + 286, 166, SB_ArtifactIcon(p.ready_artifact));
            SB_DrSmallNumber(count, s + 305, 188);
        }
    }
    if (inventory_bar_open)
        DrawOpenInventory(p, 165);
}

/* ---------------------------------------------------------------------------
 * Power icons and the ammunition widget
 * ------------------------------------------------------------------------- */

static bool Showing(int32_t tics)
{
    // Steady above 128 tics, then blinking in runs of 16: hidden from 127 to 112, shown from 111
    // to 96, and so on, ending with 15 to 1 shown.
    return tics > 128 || (tics & 16) == 0;
}

// True when widgets keep to the unwidened view instead of the screen's edge. SB_DrawAmmoWidget
// makes the same choice with its own test, so change both together.
static bool AlignedToView()
{
    const int32_t a = system_variables.widget_alignment;
    return a == 1 || (a == 2 && system_variables.dp_screen_size < 12);
}

static bool DemoTimerShown()
{
    const int32_t t = system_variables.demo_timer;
    return (demo_playback && (t == 1 || t == 3)) || (demo_recording && (t == 2 || t == 3));
}

void SB_DrawPowerIcons()
{
    const Player &p = Shown();
    const int32_t d = WidescreenDelta;
    // Each picture lasts 3 tics and the cycle 48: level_time 47 gives frame 15, 48 gives 0.
    const int32_t frame = (level_time / 3) % 16;
    if (p.powers[pw_flight] != 0 && Showing(p.powers[pw_flight]))
    {
        int32_t x = (system_variables.widget_location == 1 && system_variables.widget_kis == 1 ? 90 : 20) - d;
        if (AlignedToView())
            x += d;
        int32_t shown = frame;
        const bool flying = p.object != nullptr && (p.object->flags2 & MF2_FLYING) != 0;
        if (flying)
        {
            // Resting wings wait on 15 until the running frame reaches 15 or 0, so the spin
            // resumes without a jump.
            if (hit_center_frame && frame != 0 && frame != 15)
                shown = 15;
            else
                hit_center_frame = 0;
        }
        else
        {
            // On landing the spin runs on to its end before it stops: from frame 7 it shows 7 to
            // 14, then holds 15. A player without an object counts as not flying.
            if (!hit_center_frame && frame != 0 && frame != 15)
                shown = frame;
            else
            {
                shown = 15;
                hit_center_frame = 1;
            }
        }
        V_DrawPatch(x, 17,
                    static_cast<const PatchHeader *>(W_CacheLumpNum(status_bar_pictures.wings + shown, PU_CACHE)));
    }
    if (p.powers[pw_weaponlevel2] != 0 && p.morph_tics == 0 && Showing(p.powers[pw_weaponlevel2]))
    {
        // Moves left to 230 when the frame count, local time or demo timer takes up the corner.
        int32_t x = d + (system_variables.vid_showfps || system_variables.msg_local_time || DemoTimerShown() ? 230 : 300);
        if (AlignedToView())
            x -= d;
        V_DrawPatch(x, 17,
                    static_cast<const PatchHeader *>(W_CacheLumpNum(status_bar_pictures.tome + frame, PU_CACHE)));
    }
}

// Part 1 is the weapon letter and part 0 its ammunition count; any other part gives -1. Setting 1
// affects both parts, 2 only the counts and 3 only the letters.
int32_t SB_AmmoWidgetColor(int32_t part, int32_t weapon)
{
    const int32_t colours = system_variables.st_ammo_widget_colors;
    const Player &p = Shown();
    if (part == 1)
    {
        // Only settings 1 and 3 grey out a weapon not owned; under the others the letter keeps its
        // own colour.
        if ((colours == 1 || colours == 3) && !(weapon >= 0 && weapon < NUMWEAPONS && p.weapon_owned[weapon]))
            return 30;
        static const int32_t kLetters[7] = {30, 23, 12, 21, 9, 25, 32};
        return weapon >= 1 && weapon <= 6 ? kLetters[weapon] : 30;
    }
    if (part == 0)
    {
        if ((colours == 1 || colours == 2) && weapon >= 1 && weapon <= 6)
        {
            const int32_t kind = weapon - 1;
            const int32_t count = p.ammo[kind], most = p.max_ammo[kind];
            // Multiplying avoids the rounding of a division. With a maximum of 100, 24 gives 9, 25
            // to 49 give 23, and 50 or more give 12.
            return count * 4 < most ? 9 : count * 2 < most ? 23 : 12;
        }
        return 30;
    }
    return -1;
}

void SB_DrawAmmoWidget()
{
    const int32_t widget = system_variables.st_ammo_widget;
    if (widget != 1 && widget != 2)
        return;
    const Player &p = Shown();
    const SystemVariables &sv = system_variables;
    const int32_t o = sv.widget_alignment == 0 || (sv.widget_alignment == 2 && sv.dp_screen_size >= 12)
                          ? WidescreenDelta
                          : 0;
    const bool full_automap = automap_active && !sv.automap_overlay;
    // Moves the whole block: the first row lands at 95 or 109 over a full-height view, at 82 on
    // the full automap with layout 1, and otherwise at 96.
    int32_t t = 0;
    if (sv.dp_screen_size > 10 && !full_automap)
        t = sv.st_fullscreen_layout == 1 ? -1 : 13;
    else if (sv.st_fullscreen_layout == 1 && sv.dp_screen_size > 10)
        t = -14;
    static const char *const kLetters[6] = {"W", "E", "D", "H", "P", "M"};
    const int32_t letter_x = sv.widget_font ? (widget == 1 ? 284 : 269) : (widget == 1 ? 282 : 251);
    // Restored after the loop, so that the widget's translucency does not carry over to later
    // drawing.
    const int32_t saved_translucent = DrawTranslucent;
    if (sv.st_ammo_widget_translucent)
        DrawTranslucent = 1;
    for (int32_t row = 0; row < 6; ++row)
    {
        const int32_t weapon = row + 1;
        const int32_t y = 96 + 10 * row + t;
        HU_DrawDigText(kLetters[row], o + letter_x, y, SB_AmmoWidgetColor(1, weapon));
        const int32_t colour = SB_AmmoWidgetColor(0, weapon);
        char text[24];
        if (widget == 1)
        {
            snprintf(text, sizeof text, "%d", p.ammo[row]);
            HU_DrawDigText(text, o + 293, y, colour);
            continue;
        }
        const int32_t end = o + (sv.widget_font ? 298 : 293);
        snprintf(text, sizeof text, "%d/", p.ammo[row]);
        // The count and its slash are set to end where the maximum begins, which lines up the
        // slashes of all rows whatever the number of digits.
        HU_DrawDigText(text, end - HU_DigTextWidth(text), y, colour);
        snprintf(text, sizeof text, "%d", p.max_ammo[row]);
        HU_DrawDigText(text, end, y, colour);
    }
    DrawTranslucent = saved_translucent;
}
