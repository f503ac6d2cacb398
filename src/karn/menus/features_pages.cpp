// The features ring of the first game's options: VISUAL (rendering features
// and the crosshair), STATUS BAR (with the audible and physical features) and
// GAMEPLAY (skill, level flipping, demos, compatibility-breaking options),
// turned by their footer rows; and the value-text helpers these pages share.
#include <cstdio>

#include "config/system_variables.h"
#include "display/option_rules.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/status_bar.h"
#include "karn/menus/features_pages.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_sounds.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/row_routines.h"
#include "karn/play/animations.h"
#include "karn/play/player.h"
#include "karn/render/view_setup.h"
#include "patch/patch_strings.h"
#include "karn/flow/game_main.h"
#include "core/string_helpers.h"

// Runs three option pages of sixteen rows each, joined in a ring. A row routine changes a setting
// in sv and, where the game keeps something derived from it, refreshes that too; the page's value
// routine then words the setting on the next draw. M_DrawShownValues walks the rows of the current
// menu with such a value routine, and M_ShownValue finds the right one for a given page. Row 15 of
// each page calls M_ItemGameplayNextPage, which moves through features_ring. Each draw routine
// records its page index in features_last_page.
static SystemVariables &sv = system_variables;

/* ---------------------------------------------------------------------------
 * Shared by the pages of this section
 * ------------------------------------------------------------------------- */

void M_SetWithSound(int32_t *variable, int32_t value)
{
    // Compared before the store, while the old value is still there: a step that ends on the same
    // value is silent.
    if (value != *variable)
        M_StartSound(sfx_stnmov);
    *variable = value;
}

// Asks value for the text of each row of current_menu, so the routine passed in must belong to the
// page now open. One buffer serves all the rows: a text may point into it, and is therefore drawn
// before the next row is asked for. A null text marks a row with no value, such as a spacer.
void M_DrawShownValues(ShownValueRoutine value)
{
    char buffer[32];
    for (int32_t row = 0; row < current_menu->item_count; ++row)
    {
        const ShownValue shown = value(row, buffer, sizeof(buffer));
        if (shown.text != nullptr)
            M_DrawValue(row, shown.text, shown.colours);
    }
}

// Picks the value routine by comparing the address of the page, so page has to point at the real
// menu object and not at a copy. A page without a branch here gives a null text. The result may
// point into buffer, so the caller must keep the buffer alive while it uses the text.
ShownValue M_ShownValue(const Menu *page, int32_t row, char *buffer, size_t size)
{
    if (page == &widgets_menu)
        return M_WidgetsValue(row, buffer, size);
    if (page == &automap_menu)
        return M_AutomapValue(row, buffer, size);
    if (page == &features_menus[0])
        return M_VisualValue(row, buffer, size);
    if (page == &features_menus[1])
        return M_StatusBarValue(row, buffer, size);
    if (page == &features_menus[2])
        return M_GameplayValue(row, buffer, size);
    if (page == &misc_menus[0])
        return M_AccessibilityValue(row, buffer, size);
    return {nullptr, kColourPlain};
}

/* ---------------------------------------------------------------------------
 * Page turns of the ring
 * ------------------------------------------------------------------------- */

void M_ItemGameplayNextPage(int32_t choice)
{
    for (int i = 0; i < 3; ++i)
    {
        if (current_menu == features_ring[i])
        {
            // A nonzero choice steps forward and zero steps back. Going back adds 2 instead of
            // taking 1 away, which keeps the remainder from turning negative: from page 0 it gives
            // (0 + 2) % 3 = 2, and forward from page 2 gives (2 + 1) % 3 = 0.
            M_SetNextMenu(features_ring[(i + (choice != 0 ? 1 : 2)) % 3]);
            // Stops after one turn; if current_menu has already changed, going on could match the
            // new page and turn again.
            break;
        }
    }
    // Row 15 is the page-turn row on all three pages, so the cursor stays on it and repeated
    // presses go round the ring. A page of another length would break this.
    current_item = 15;
}

/* ---------------------------------------------------------------------------
 * VISUAL
 * ------------------------------------------------------------------------- */

TOGGLE_ROUTINE(M_ItemBrightmaps, sv.vis_brightmaps)
WRAP_ROUTINE(M_ItemTranslucency, sv.vis_translucency, 0, 2)
TOGGLE_ROUTINE(M_ItemSpriteLighting, sv.vis_sprite_light)
TOGGLE_ROUTINE(M_ItemSpriteShadows, sv.vis_sprite_shadows)
TOGGLE_ROUTINE(M_ItemPaletteFading, sv.vis_smooth_palette)
WRAP_ROUTINE(M_ItemFuzzEffect, sv.vis_improved_fuzz, 0, 4)
WRAP_ROUTINE(M_ItemColoredBlood, sv.vis_colored_blood, 0, 2)
TOGGLE_ROUTINE(M_ItemInvulnerabilitySky, sv.vis_invul_sky)
WRAP_ROUTINE(M_ItemSkyDrawingMode, sv.vis_linear_sky, 0, 2)
TOGGLE_ROUTINE(M_ItemMirroredCorpses, sv.vis_flip_corpses)
WRAP_ROUTINE(M_ItemCrosshairShape, sv.xhair_draw, 0, 7)
WRAP_ROUTINE(M_ItemCrosshairIndication, sv.xhair_color, 0, 3)

// The animated flats and textures are built again with the new speeds.
static void M_ItemLiquidsAnimation(int32_t)
{
    // The flag is flipped before the rebuild, which has to see the new value. The choice argument
    // is ignored, since both directions of a two-state row lead to the same result.
    sv.vis_swirling_liquids = V_Toggle(sv.vis_swirling_liquids);
    P_InitPicAnims();
}

// The buffer goes unused because these texts are constants that outlive the call. The table sizes
// passed on must match the ranges of the row routines: the fuzz effect, for example, wraps in 0 to
// 4 and has five names. Rows 12 and 15, the spacer and the page turn, have no value.
ShownValue M_VisualValue(int32_t row, char *, size_t)
{
    static const char *const translucency[3] = {"OFF", "ADDITIVE", "BLENDING"};
    static const char *const fuzz[5] = {"ORIGINAL", "IMPROVED", "TRANSLUCENT", "GRAYSCALED", "UNSCALED"};
    static const char *const blood[3] = {"OFF", "GREEN/BLUE ONLY", "ALL"};
    static const char *const sky[3] = {"ORIGINAL", "LINEAR", "CYLINDRICAL"};
    static const char *const shapes[8] = {"OFF", "CROSS 1", "CROSS 2", "X", "CIRCLE", "ANGLE", "TRIANGLE", "DOT"};
    static const char *const indication[4] = {"STATIC", "HEALTH", "TARGET HIGHLIGHT", "TARGET HIGHLIGHT+HEALTH"};
    switch (row)
    {
    case 0: return M_OnOffValue(sv.vis_brightmaps);
    case 1: return M_ChoiceValue(sv.vis_translucency, translucency, 3);
    case 2: return M_PairValue(sv.vis_fake_contrast, "ORIGINAL", "OFF");
    case 3: return M_PairValue(sv.vis_sprite_light, "PER-COLUMN", "ORIGINAL");
    case 4: return M_OnOffValue(sv.vis_sprite_shadows);
    case 5: return M_PairValue(sv.vis_smooth_palette, "SMOOTH", "ORIGINAL");
    case 6: return M_ChoiceValue(sv.vis_improved_fuzz, fuzz, 5);
    case 7: return M_ChoiceValue(sv.vis_colored_blood, blood, 3);
    case 8: return M_PairValue(sv.vis_swirling_liquids, "IMPROVED", "ORIGINAL");
    case 9: return M_OnOffValue(sv.vis_invul_sky);
    case 10: return M_ChoiceValue(sv.vis_linear_sky, sky, 3);
    case 11: return M_OnOffValue(sv.vis_flip_corpses);
    case 13: return M_ChoiceValue(sv.xhair_draw, shapes, 8);
    case 14: return M_ChoiceValue(sv.xhair_color, indication, 4);
    default: return {nullptr, kColourPlain};
    }
}

static void M_DrawVisualFeatures()
{
    // The index within features_menus, one less than the page number in the footer. It is set on
    // each draw, so it is right however the page was reached.
    features_last_page = 0;
    M_DrawTextCentered(9, "VISUAL", 23);
    // Row 12 is the spacer in visual_items, which leaves its line free for the heading.
    M_DrawHeading(12, "CROSSHAIR");
    M_DrawShownValues(M_VisualValue);
    M_DrawPageFooter(32, 153, 15, "1/3");
}

// Order matters here: the index of an entry is the row number that M_VisualValue switches on. A
// row moved here without its case there would show another option's value.
static MenuItem visual_items[16] = {
    {2, 0, "BRIGHTMAPS", M_ItemBrightmaps, 'b'},
    {3, 0, "TRANSLUCENCY", M_ItemTranslucency, 't'},
    {2, 0, "FAKE CONTRAST", M_ItemFakeContrast, 'f'},
    {2, 0, "SPRITE LIGHTING", M_ItemSpriteLighting, 's'},
    {2, 0, "SPRITE SHADOWS", M_ItemSpriteShadows, 's'},
    {2, 0, "PALETTE FADING EFFECT", M_ItemPaletteFading, 'p'},
    {3, 0, "FUZZ EFFECT", M_ItemFuzzEffect, 'f'},
    {2, 0, "COLORED BLOOD", M_ItemColoredBlood, 'c'},
    {2, 0, "LIQUIDS ANIMATION", M_ItemLiquidsAnimation, 'l'},
    {2, 0, "INVULNERABILITY AFFECTS SKY", M_ItemInvulnerabilitySky, 'i'},
    {2, 0, "SKY DRAWING MODE", M_ItemSkyDrawingMode, 's'},
    {2, 0, "RANDOMLY MIRRORED CORPSES", M_ItemMirroredCorpses, 'r'},
    kSpacerRow,
    {3, 0, "SHAPE", M_ItemCrosshairShape, 's'},
    {3, 0, "INDICATION", M_ItemCrosshairIndication, 'i'},
    {3, 0, "", M_ItemGameplayNextPage, 's'},
};

/* ---------------------------------------------------------------------------
 * STATUS BAR
 * ------------------------------------------------------------------------- */

WRAP_ROUTINE(M_ItemFullScreenLayout, sv.st_fullscreen_layout, 0, 2)
TOGGLE_ROUTINE(M_ItemColoredElements, sv.st_colored_stbar)
TOGGLE_ROUTINE(M_ItemNegativeHealth, sv.st_negative_health)
TOGGLE_ROUTINE(M_ItemBlinkMissingKeys, sv.st_blinking_keys)
TOGGLE_ROUTINE(M_ItemSfxAttenuationAxises, sv.aud_z_axis_sfx)
TOGGLE_ROUTINE(M_ItemCrushedCorpseSound, sv.aud_crushed_corpse)
TOGGLE_ROUTINE(M_ItemCorpsesSliding, sv.phys_torque)
TOGGLE_ROUTINE(M_ItemSsgTearMonsters, sv.phys_ssg_tear_monsters)
TOGGLE_ROUTINE(M_ItemTossedItems, sv.phys_toss_drop)
WRAP_ROUTINE(M_ItemFloatingPowerups, sv.phys_floating_powerups, 0, 3)
WRAP_ROUTINE(M_ItemWeaponBobbing, sv.phys_weapon_alignment, 0, 5)
TOGGLE_ROUTINE(M_ItemBreathing, sv.phys_breathing)

// Every slot in the game changes its weapon-sound origin at once, so the
// next sound already starts from the new one.
void M_ItemPlaySoundsInFullLength(int32_t)
{
    // Stored before the loop, so that the origins are chosen under the new setting.
    sv.aud_full_sounds = V_Toggle(sv.aud_full_sounds);
    // Slots with no player in the game are passed over, so P_SelectPlayerSoundOrigin is called
    // only for players taking part.
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
        if (player_in_game[i])
            P_SelectPlayerSoundOrigin(i);
}

// Rows 4 and 8 are spacers under the AUDIBLE and PHYSICAL headings and row 15 turns the page, so
// these three give a null text. The remaining rows read the setting that the routine at the same
// index of status_bar_items changes.
ShownValue M_StatusBarValue(int32_t row, char *, size_t)
{
    static const char *const layouts[3] = {"ORIGINAL", "REMASTER", "BRACKEN"};
    static const char *const amplitude[4] = {"OFF", "LOW", "MIDDLE", "HIGH"};
    // Six names for the range 0 to 5 of M_ItemWeaponBobbing; a new style needs a name here, a
    // larger count in row 13 and a wider range there.
    static const char *const bobbing[6] = {"ORIGINAL", "BOBBING", "CENTERED",
                                           "IMPROVED", "IMPROVED BOBBING", "IMPROVED CENTERED"};
    switch (row)
    {
    case 0: return M_ChoiceValue(sv.st_fullscreen_layout, layouts, 3);
    case 1: return M_OnOffValue(sv.st_colored_stbar);
    case 2: return M_OnOffValue(sv.st_negative_health);
    case 3: return M_OnOffValue(sv.st_blinking_keys);
    case 5: return M_PairValue(sv.aud_z_axis_sfx, "X/Y/Z", "X/Y");
    case 6: return M_OnOffValue(sv.aud_full_sounds);
    case 7: return M_OnOffValue(sv.aud_crushed_corpse);
    case 9: return M_OnOffValue(sv.phys_torque);
    case 10: return M_OnOffValue(sv.phys_ssg_tear_monsters);
    case 11: return M_OnOffValue(sv.phys_toss_drop);
    case 12: return M_ChoiceValue(sv.phys_floating_powerups, amplitude, 4);
    case 13: return M_ChoiceValue(sv.phys_weapon_alignment, bobbing, 6);
    case 14: return M_OnOffValue(sv.phys_breathing);
    default: return {nullptr, kColourPlain};
    }
}

static void M_DrawStatusBarFeatures()
{
    features_last_page = 1;
    M_DrawTextCentered(9, "STATUS BAR", 23);
    // The headings go on rows 4 and 8, the spacers of status_bar_items, and must move with them.
    M_DrawHeading(4, "AUDIBLE");
    M_DrawHeading(8, "PHYSICAL");
    M_DrawShownValues(M_StatusBarValue);
    M_DrawPageFooter(32, 153, 15, "2/3");
}

// Adding a row means renumbering the cases of M_StatusBarValue and the two headings. The page turn
// must also stay at index 15, where M_ItemGameplayNextPage leaves the cursor.
static MenuItem status_bar_items[16] = {
    {2, 0, "FULL SCREEN LAYOUT", M_ItemFullScreenLayout, 'l'},
    {2, 0, "COLORED ELEMENTS", M_ItemColoredElements, 'c'},
    {2, 0, "SHOW NEGATIVE HEALTH", M_ItemNegativeHealth, 's'},
    {2, 0, "BLINK MISSING KEYS", M_ItemBlinkMissingKeys, 'b'},
    kSpacerRow,
    {2, 0, "SFX ATTENUATION AXISES", M_ItemSfxAttenuationAxises, 's'},
    {2, 0, "PLAY SOUNDS IN FULL LENGTH", M_ItemPlaySoundsInFullLength, 'p'},
    {2, 0, "SOUND OF CRUSHED CORPSE", M_ItemCrushedCorpseSound, 's'},
    kSpacerRow,
    {2, 0, "CORPSES SLIDING FROM LEDGES", M_ItemCorpsesSliding, 'c'},
    {2, 0, "POINT-BLANK SSG TEAR MONSTERS", M_ItemSsgTearMonsters, 'p'},
    {2, 0, "ITEMS ARE TOSSED WHEN DROPPED", M_ItemTossedItems, 'i'},
    {3, 0, "FLOATING POWERUPS AMPLITUDE", M_ItemFloatingPowerups, 'f'},
    {3, 0, "WEAPON BOBBING", M_ItemWeaponBobbing, 'w'},
    {2, 0, "IMITATE PLAYER'S BREATHING", M_ItemBreathing, 'i'},
    {3, 0, "", M_ItemGameplayNextPage, 's'},
};

/* ---------------------------------------------------------------------------
 * GAMEPLAY
 * ------------------------------------------------------------------------- */

// The next new game opens its skill page on the new default.
static void M_ItemDefaultSkillLevel(int32_t choice)
{
    M_SetWithSound(&sv.gp_default_skill, V_StepWrap(sv.gp_default_skill, choice, 0, 4));
    // The skill menu keeps its own cursor row, which has to be updated along with the setting. The
    // value was just wrapped into 0 to 4, so the cast to 16 bits loses nothing.
    skill_menu.last_item = int16_t(sv.gp_default_skill);
}

WRAP_ROUTINE(M_ItemRevealedSecrets, sv.gp_revealed_secrets, 0, 2)
WRAP_ROUTINE(M_ItemDeathAction, sv.gp_death_use_action, 0, 2)
WRAP_ROUTINE(M_ItemDemoTimer, sv.demo_timer, 0, 3)
TOGGLE_ROUTINE(M_ItemTimerDirection, sv.demo_timerdir)
TOGGLE_ROUTINE(M_ItemInternalDemos, sv.demo_internal)
TOGGLE_ROUTINE(M_ItemPistolStart, sv.compat_pistol_start)
TOGGLE_ROUTINE(M_ItemImprovedHitDetection, sv.compat_blockmap_fix)
WRAP_ROUTINE(M_ItemVerticalAiming, sv.compat_vertical_aiming, 0, 2)
TOGGLE_ROUTINE(M_ItemInterceptsOverflow, sv.compat_intercepts)

// The view is mirrored; the stereo swing follows so that left and right
// stay on the matching side of the mirrored view (none in mono).
static void M_ItemFlipLevels(int32_t)
{
    // The flag changes first, because the view and the stereo swing are both brought into line
    // with it afterwards.
    sv.gp_flip_levels = V_Toggle(sv.gp_flip_levels);
    R_ApplyViewSize();
    S_UpdateStereoSwing();
}

// The progress bar is drawn on the status bar, which is drawn whole next.
static void M_ItemProgressBar(int32_t)
{
    sv.demo_bar = V_Toggle(sv.demo_bar);
    // Asked for in both directions, so that a bar just switched off is painted over as well.
    st_full_redraw = 1;
}

// Unlike the other two value routines here, this one writes to the buffer, for row 0. That text is
// good only until the buffer is used again; the other rows return theirs without it. Rows 4, 9 and
// 15 have no value.
ShownValue M_GameplayValue(int32_t row, char *buffer, size_t size)
{
    static const char *const skills[5] = {"TYTD", "HNTR", "HMP", "UV", "NM"};
    // Runs parallel to skills and is read with the same index: a default skill of 3 shows UV in
    // kColourGold.
    static const ValueColours skill_colours[5] = {{18, 19}, {16, 17}, kColourOn, kColourGold, kColourOrange};
    static const char *const secrets[3] = {"OFF", "TOP", "CENTERED"};
    static const char *const death[3] = {"DEFAULT", "LAST SAVE", "NOTHING"};
    static const char *const timer[4] = {"OFF", "PLAYBACK", "RECORDING", "ALWAYS"};
    static const char *const aiming[3] = {"AUTOAIM", "DIRECT", "BOTH"};
    switch (row)
    {
    case 0:
    {
        const int32_t skill = sv.gp_default_skill;
        // One test guards both tables. A stored skill of 7, say, reads neither and shows UNKNOWN
        // in red.
        const bool known = skill >= 0 && skill < 5;
        // The name is passed as an argument to a fixed format, so a percent sign in it would be
        // printed as it stands.
        DEH_Snprintf(buffer, size, "%s", known ? skills[skill] : "UNKNOWN");
        return {buffer, known ? skill_colours[skill] : kColourRed};
    }
    case 1: return M_ChoiceValue(sv.gp_revealed_secrets, secrets, 3);
    case 2: return M_OnOffValue(sv.gp_flip_levels);
    case 3: return M_ChoiceValue(sv.gp_death_use_action, death, 3);
    case 5: return M_ChoiceValue(sv.demo_timer, timer, 4);
    case 6: return M_PairValue(sv.demo_timerdir, "BACKWARD", "FORWARD");
    case 7: return M_OnOffValue(sv.demo_bar);
    case 8: return M_OnOffValue(sv.demo_internal);
    case 10: return M_OnOffValue(sv.compat_pistol_start);
    case 11: return M_OnOffValue(sv.compat_blockmap_fix);
    case 12: return M_ChoiceValue(sv.compat_vertical_aiming, aiming, 3);
    case 13: return M_OnOffValue(sv.compat_auto_sr50);
    case 14: return M_PairValue(sv.compat_intercepts, "DISABLED", "ENABLED");
    default: return {nullptr, kColourPlain};
    }
}

static void M_DrawGameplayFeatures()
{
    features_last_page = 2;
    M_DrawTextCentered(9, "GAMEPLAY", 23);
    // Rows 4 and 9 are the spacers of gameplay_items, kept free for these two headings.
    M_DrawHeading(4, "DEMOS");
    M_DrawHeading(9, "COMPATIBILITY-BREAKING");
    M_DrawShownValues(M_GameplayValue);
    M_DrawPageFooter(32, 153, 15, "3/3");
}

// The index of each entry is its row in M_GameplayValue. Spacers count as rows too, which is why
// the demo options start at 5 and the compatibility options at 10.
static MenuItem gameplay_items[16] = {
    {3, 0, "DEFAULT SKILL LEVEL", M_ItemDefaultSkillLevel, 'd'},
    {3, 0, "REPORT REVEALED SECRETS", M_ItemRevealedSecrets, 'r'},
    {2, 0, "FLIP LEVELS HORIZONTALLY", M_ItemFlipLevels, 'f'},
    {3, 0, "ON DEATH ACTION", M_ItemDeathAction, 'o'},
    kSpacerRow,
    {3, 0, "SHOW DEMO TIMER", M_ItemDemoTimer, 's'},
    {2, 0, "TIMER DIRECTION", M_ItemTimerDirection, 't'},
    {2, 0, "SHOW PROGRESS BAR", M_ItemProgressBar, 's'},
    {2, 0, "PLAY INTERNAL DEMOS", M_ItemInternalDemos, 'p'},
    kSpacerRow,
    {2, 0, "PISTOL START GAME MODE", M_ItemPistolStart, 'p'},
    {2, 0, "IMPROVED HIT DETECTION", M_ItemImprovedHitDetection, 'i'},
    {3, 0, "VERTICAL AIMING", M_ItemVerticalAiming, 'v'},
    {3, 0, "AUTOMATIC STRAFE 50", M_ItemAutomaticStrafe50, 'a'},
    {3, 0, "INTERCEPTS OVERFLOW", M_ItemInterceptsOverflow, 'i'},
    {3, 0, "", M_ItemGameplayNextPage, 's'},
};

// The order is fixed by several users: M_ShownValue picks value routines by these indices, the
// draw routines store them in features_last_page, and the footers number the pages 1/3 to 3/3 in
// the same order.
Menu features_menus[3] = {
    M_RingPage(visual_items, M_DrawVisualFeatures),
    M_RingPage(status_bar_items, M_DrawStatusBarFeatures),
    M_RingPage(gameplay_items, M_DrawGameplayFeatures),
};

// The sequence in which the page turn moves. M_ItemGameplayNextPage looks for current_menu among
// these addresses, so a page left out could not be turned from. The pointers are constant, but the
// menus they point to can still change.
Menu *const features_ring[3] = {&features_menus[0], &features_menus[1], &features_menus[2]};
