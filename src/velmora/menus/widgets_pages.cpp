// WIDGETS, AUTOMAP, VISUAL and STATUS BAR settings: how the heads-up texts,
// the automap and the minimap look, the renderer's features with the
// crosshair, the status bar, sound attenuation and the player's physics.
// Most of these are read each time they are drawn or run; the few that
// must be rebuilt are applied by the row at once.
// Unlike the third game's pages: the automap marks secret sectors, and its
// rows show no colour by value.
#include "velmora/menus/widgets_pages.h"

#include <cstdio>

#include "config/system_variables.h"
#include "display/option_rules.h"
#include "engine/play/animations.h"
#include "patch/patch_strings.h"
#include "engine/menus/menu_text.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"
#include "velmora/render/automap.h"

// Describes four settings pages as tables and draws them. Each page pairs a table of setting rows,
// which hold a variable with its rule, range, texts and optional functions, with a table of menu
// items that refer to those rows by index. Stepping goes through the shared setting code except
// where an item names its own routine. Drawing takes the setting rows by position, so both tables
// of a page must keep the same length and order. VISUAL and STATUS BAR also belong to the ring of
// gameplay pages that MN_GameplayScrollItem moves through.
static SystemVariables &sv = system_variables;

/* ---------------------------------------------------------------------------
 * Setting rows
 * ------------------------------------------------------------------------- */

void MN_DrawSettingValues(const SettingRow *rows, int32_t count)
{
    // The pairs are the text colour and glow overlay for off, on and disabled values. They equal
    // kValueOff, kValueOn and kValueDisabled of the video pages, and both sets must change
    // together to keep the pages alike.
    static const SettingPalette palette = {{9, 10}, {12, 13}, {11, 10}};
    MN_DrawSettingRows(rows, count, palette);
}

// Takes a y, unlike the one-argument title of the video pages, because the pages here also use it
// for headings further down, such as MINIMAP at 120.
void MN_DrawPageTitle(const char *text, int32_t y)
{
    MN_DrawSmallTextCentred(DEH_LookupString(text), y, 23);
}

void MN_GameplayScrollItem(int32_t argument)
{
    if (argument == -1)
        return;
    const int32_t page = int32_t(current_menu - menu_pages);
    const int32_t next = MN_RingNeighbour(page, argument == 1 ? 1 : -1);
    // A neighbour outside the gameplay pages, a negative answer included, leaves the page and
    // cursor alone. The test needs the gameplay page numbers to be consecutive.
    if (next < MENU_GAMEPLAY1 || next > MENU_GAMEPLAY4)
        return;
    MN_SetNextMenu(next);
    // Written after the page change, so the cursor lands on the scroll row whatever MN_SetNextMenu
    // did to it.
    menu_cursor = 13;
}

/* ---------------------------------------------------------------------------
 * WIDGETS
 * ------------------------------------------------------------------------- */

static const char *const stats_formats[4] = {"RATIO", "REMAINING", "PERCENT", "COUNT"};
// The stored number picks the text, so a rule's upper end is the list's length less one: these
// three texts go with 0..2. A text added here needs the range raised too.
static const char *const item_stats[3] = {"OFF", "ON", "AUTOMAP"};
static const char *const timers[5] = {"OFF", "ALWAYS / NO CS", "AUTOMAP / NO CS", "ALWAYS / CS", "AUTOMAP / CS"};

// Row 0 is stepped by M_ItemWidgetsFont and not through this table, but its entry is still needed:
// the drawer takes all 14 rows by position and shows the font's value from it.
const SettingRow widgets_rows[14] = {
    SETTING_FLIP(sv.widget_font, setting_widget_fonts),
    SETTING_CHOICES(sv.widget_scheme, RULE_WRAP, 0, 4, setting_widget_schemes),
    SETTING_FLIP(sv.widget_location, setting_widget_places),
    SETTING_CHOICES(sv.widget_alignment, RULE_WRAP, 0, 2, setting_widget_alignments),
    SETTING_CHOICES(sv.widget_kis, RULE_WRAP, 0, 2, setting_shown_when),
    SETTING_CHOICES(sv.widget_kis_format, RULE_WRAP, 0, 3, stats_formats),
    SETTING_CHOICES(sv.widget_kis_items, RULE_WRAP, 0, 2, item_stats),
    SETTING_CHOICES(sv.widget_time, RULE_WRAP, 0, 4, timers),
    SETTING_CHOICES(sv.widget_totaltime, RULE_WRAP, 0, 4, timers),
    SETTING_FLIP(sv.widget_levelname, setting_level_names),
    SETTING_CHOICES(sv.widget_coords, RULE_WRAP, 0, 2, setting_shown_when),
    SETTING_FLIP(sv.widget_speed, setting_on_off),
    SETTING_FLIP(sv.widget_render, setting_on_off),
    SETTING_CHOICES(sv.widget_health, RULE_WRAP, 0, 4, setting_target_health),
};

// The last number of SETTING_ITEM is the index in widgets_rows and must equal the item's own
// position; otherwise a row would step one setting and show another.
MenuItem widgets_items[14] = {
    // The font row also points the widget text slots at the new font.
    {ITEM_CHOICE, "WIDGETS FONT", M_ItemWidgetsFont, 0, MENU_NONE, 0},
    SETTING_ITEM(ITEM_CHOICE, "COLOR SCHEME", widgets_rows, 1),
    SETTING_ITEM(ITEM_CHOICE, "PLACEMENT", widgets_rows, 2),
    SETTING_ITEM(ITEM_CHOICE, "ALIGNMENT", widgets_rows, 3),
    SETTING_ITEM(ITEM_CHOICE, "KIS STATS", widgets_rows, 4),
    SETTING_ITEM(ITEM_CHOICE, "- STATS FORMAT", widgets_rows, 5),
    SETTING_ITEM(ITEM_CHOICE, "- SHOW ITEMS", widgets_rows, 6),
    SETTING_ITEM(ITEM_CHOICE, "LEVEL/DM TIMER", widgets_rows, 7),
    SETTING_ITEM(ITEM_CHOICE, "TOTAL TIME", widgets_rows, 8),
    SETTING_ITEM(ITEM_CHOICE, "LEVEL NAME", widgets_rows, 9),
    SETTING_ITEM(ITEM_CHOICE, "PLAYER COORDS", widgets_rows, 10),
    SETTING_ITEM(ITEM_CHOICE, "PLAYER SPEED", widgets_rows, 11),
    SETTING_ITEM(ITEM_CHOICE, "RENDER COUNTERS", widgets_rows, 12),
    SETTING_ITEM(ITEM_CHOICE, "TARGET'S HEALTH", widgets_rows, 13),
};

void MN_DrawWidgetsMenu()
{
    MN_DrawPageTitle("WIDGETS", 10);
    MN_DrawSettingValues(widgets_rows, 14);
}

/* ---------------------------------------------------------------------------
 * AUTOMAP
 * ------------------------------------------------------------------------- */

static const char *const secret_marks[3] = {"OFF", "REVEALED", "ALWAYS"};

// Nonzero while the overlay is off, when its shading level has nothing to act on. The table stores
// the function and not a result, so the answer follows the setting.
static int32_t OverlayOff()
{
    return sv.automap_overlay == 0;
}

// Shared by the four rows below SHOW MINIMAP. The switch itself carries no such condition, since
// it is the way to turn the minimap back on.
static int32_t MinimapOff()
{
    return sv.automap_mini == 0;
}

// The background and overlay rows carry AM_ChooseColorTable, so the colour table is chosen again
// when either changes. The two shading rows have no text list because their values are plain
// levels. Minimap size starts at 1, as hiding the map is left to its own switch.
const SettingRow automap_rows[16] = {
    SETTING_FLIP(sv.automap_smooth, setting_on_off),
    SETTING_CHOICES(sv.automap_thick, RULE_WRAP, 0, 6, setting_thicknesses),
    SETTING_FLIP(sv.automap_square, setting_on_off),
    SETTING(sv.automap_textured_bg, RULE_FLIP, 0, 1, setting_backgrounds, AM_ChooseColorTable, nullptr),
    SETTING_FLIP(sv.automap_scroll_bg, setting_on_off),
    SETTING_CHOICES(sv.automap_secrets, RULE_WRAP, 0, 2, secret_marks),
    SETTING_FLIP(sv.automap_rotate, setting_on_off),
    SETTING(sv.automap_overlay, RULE_FLIP, 0, 1, setting_on_off, AM_ChooseColorTable, nullptr),
    SETTING(sv.automap_shading, RULE_CLAMP, 0, 12, nullptr, nullptr, OverlayOff),
    SETTING_FLIP(sv.automap_mouse_pan, setting_on_off),
    SETTING_NONE,
    SETTING_FLIP(sv.automap_mini, setting_on_off),
    SETTING(sv.automap_mini_size, RULE_CLAMP, 1, 7, setting_minimap_sizes, nullptr, MinimapOff),
    SETTING(sv.automap_mini_thick, RULE_WRAP, 0, 6, setting_thicknesses, nullptr, MinimapOff),
    SETTING(sv.automap_mini_shading, RULE_CLAMP, 0, 13, nullptr, nullptr, MinimapOff),
    SETTING(sv.automap_mini_zoom, RULE_FLIP, 0, 1, setting_minimap_zooms, nullptr, MinimapOff),
};

// LINE THICKNESS appears twice: index 1 is the automap's, index 13 the minimap's. The empty row at
// position 10 matches SETTING_NONE in automap_rows and keeps the later indices in step.
MenuItem automap_items[16] = {
    SETTING_ITEM(ITEM_CHOICE, "LINE SMOOTHING", automap_rows, 0),
    SETTING_ITEM(ITEM_STEP, "LINE THICKNESS", automap_rows, 1),
    SETTING_ITEM(ITEM_CHOICE, "SQUARE ASPECT RATIO", automap_rows, 2),
    SETTING_ITEM(ITEM_CHOICE, "BACKGROUND STYLE", automap_rows, 3),
    SETTING_ITEM(ITEM_CHOICE, "SCROLL BACKGROUND", automap_rows, 4),
    SETTING_ITEM(ITEM_CHOICE, "MARK SECRET SECTORS", automap_rows, 5),
    SETTING_ITEM(ITEM_CHOICE, "ROTATE MODE", automap_rows, 6),
    SETTING_ITEM(ITEM_CHOICE, "OVERLAY MODE", automap_rows, 7),
    SETTING_ITEM(ITEM_STEP, "OVERLAY SHADING LEVEL", automap_rows, 8),
    SETTING_ITEM(ITEM_CHOICE, "MOUSE PANNING MODE", automap_rows, 9),
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_CHOICE, "SHOW MINIMAP", automap_rows, 11),
    SETTING_ITEM(ITEM_STEP, "MINIMAP SIZE", automap_rows, 12),
    SETTING_ITEM(ITEM_STEP, "LINE THICKNESS", automap_rows, 13),
    SETTING_ITEM(ITEM_STEP, "SHADING LEVEL", automap_rows, 14),
    SETTING_ITEM(ITEM_STEP, "ZOOM LEVEL", automap_rows, 15),
};

void MN_DrawAutomapMenu()
{
    MN_DrawPageTitle("AUTOMAP", 10);
    MN_DrawPageTitle("MINIMAP", 120);
    MN_DrawSettingValues(automap_rows, 16);
}

/* ---------------------------------------------------------------------------
 * VISUAL
 * ------------------------------------------------------------------------- */

static const char *const brightmaps[3] = {"OFF", "STANDARD", "FULL"};
static const char *const fake_contrast[2] = {"OFF", "ORIGINAL"};
static const char *const crosshair_colours[4] = {"STATIC", "HEALTH", "TARGET HIGHLIGHT", "TARGET HIGHLIGHT+HEALTH"};

// Row 2 is here for its displayed value, while stepping goes through M_ItemFakeContrast. Rows 10
// and 13 hold no setting: one leaves room for the CROSSHAIR heading, the other is the scroll row.
const SettingRow visual_rows[14] = {
    SETTING_CHOICES(sv.vis_brightmaps, RULE_WRAP, 0, 2, brightmaps),
    SETTING_CHOICES(sv.vis_translucency, RULE_WRAP, 0, 2, setting_translucencies),
    SETTING_FLIP(sv.vis_fake_contrast, fake_contrast),
    SETTING_FLIP(sv.vis_sprite_light, setting_sprite_lighting),
    SETTING_FLIP(sv.vis_sprite_shadows, setting_on_off),
    SETTING_FLIP(sv.vis_smooth_palette, setting_palette_fades),
    // The animated flats and textures are listed again with the new speeds.
    SETTING(sv.vis_swirling_liquids, RULE_FLIP, 0, 1, setting_liquids, P_InitPicAnims, nullptr),
    SETTING_FLIP(sv.vis_invul_sky, setting_on_off),
    SETTING_CHOICES(sv.vis_linear_sky, RULE_WRAP, 0, 2, setting_sky_modes),
    SETTING_FLIP(sv.vis_flip_corpses, setting_on_off),
    SETTING_NONE,
    SETTING_CHOICES(sv.xhair_draw, RULE_WRAP, 0, 7, setting_crosshair_shapes),
    SETTING_CHOICES(sv.xhair_color, RULE_WRAP, 0, 3, crosshair_colours),
    SETTING_NONE,
};

// Position 13 has to remain the scroll row, since MN_GameplayScrollItem puts the cursor there on
// whichever page it opens.
MenuItem visual_items[14] = {
    SETTING_ITEM(ITEM_STEP, "BRIGHTMAPS", visual_rows, 0),
    SETTING_ITEM(ITEM_CHOICE, "EXTRA TRANSLUCENCY", visual_rows, 1),
    // The segs' light offsets are worked out again with the new contrast.
    {ITEM_STEP, "FAKE CONTRAST", M_ItemFakeContrast, 0, MENU_NONE, 0},
    SETTING_ITEM(ITEM_STEP, "SPRITE LIGHTING", visual_rows, 3),
    SETTING_ITEM(ITEM_STEP, "SPRITE SHADOWS", visual_rows, 4),
    SETTING_ITEM(ITEM_STEP, "PALETTE FADING EFFECT", visual_rows, 5),
    SETTING_ITEM(ITEM_STEP, "LIQUIDS ANIMATION", visual_rows, 6),
    SETTING_ITEM(ITEM_STEP, "INVULNERABILITY AFFECTS SKY", visual_rows, 7),
    SETTING_ITEM(ITEM_STEP, "SKY DRAWING MODE", visual_rows, 8),
    SETTING_ITEM(ITEM_STEP, "RANDOMLY MIRRORED CORPSES", visual_rows, 9),
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_CHOICE, "SHAPE", visual_rows, 11),
    SETTING_ITEM(ITEM_CHOICE, "INDICATION", visual_rows, 12),
    {ITEM_CHOICE, "", MN_GameplayScrollItem, 0, MENU_NONE, 0},
};

void MN_DrawVisualMenu()
{
    // Written on each draw, so the gameplay group remembers this page however it was reached.
    remembered_pages[GROUP_GAMEPLAY] = MENU_GAMEPLAY1;
    MN_DrawPageTitle("VISUAL", 10);
    MN_DrawPageTitle("CROSSHAIR", 120);
    MN_DrawSettingValues(visual_rows, 14);
    MN_DrawScrollPages(32, 150, 13, "1/4");
}

/* ---------------------------------------------------------------------------
 * STATUS BAR
 * ------------------------------------------------------------------------- */

static const char *const layouts[2] = {"ORIGINAL", "REMASTER"};
static const char *const ammo_widgets[3] = {"OFF", "BRIEF", "FULL"};
static const char *const ammo_colours[4] = {"OFF", "AMMO+WEAPONS", "AMMO ONLY", "WEAPONS ONLY"};
static const char *const weapon_bobbing[6] = {"ORIGINAL", "BOBBING",          "CENTERED",
                                              "IMPROVED", "IMPROVED BOBBING", "IMPROVED CENTERED"};

static int32_t AmmoWidgetOff()
{
    // Governs the translucency and colouring rows, which have nothing to act on without the
    // widget. BRIEF and FULL, values 1 and 2, both count as on.
    return sv.st_ammo_widget == 0;
}

// Translucency wraps over 0..1, which amounts to a flip: from 1 a step either way gives 0. Rows 5
// and 7 are left for headings, 11 and 12 are blank and 13 is the scroll row; removing one would
// shift the values after it against their labels.
const SettingRow status_bar_rows[14] = {
    SETTING_FLIP(sv.st_fullscreen_layout, layouts),
    SETTING_FLIP(sv.st_colored_stbar, setting_on_off),
    SETTING_CHOICES(sv.st_ammo_widget, RULE_WRAP, 0, 2, ammo_widgets),
    SETTING(sv.st_ammo_widget_translucent, RULE_WRAP, 0, 1, setting_on_off, nullptr, AmmoWidgetOff),
    SETTING(sv.st_ammo_widget_colors, RULE_WRAP, 0, 3, ammo_colours, nullptr, AmmoWidgetOff),
    SETTING_NONE,
    SETTING_FLIP(sv.aud_z_axis_sfx, setting_attenuations),
    SETTING_NONE,
    SETTING_FLIP(sv.phys_torque, setting_on_off),
    SETTING_CHOICES(sv.phys_weapon_alignment, RULE_WRAP, 0, 5, weapon_bobbing),
    SETTING_FLIP(sv.phys_breathing, setting_on_off),
    SETTING_NONE,
    SETTING_NONE,
    SETTING_NONE,
};

MenuItem status_bar_items[14] = {
    SETTING_ITEM(ITEM_STEP, "FULL SCREEN LAYOUT", status_bar_rows, 0),
    SETTING_ITEM(ITEM_STEP, "COLORED ELEMENTS", status_bar_rows, 1),
    SETTING_ITEM(ITEM_CHOICE, "SHOW AMMO WIDGET", status_bar_rows, 2),
    SETTING_ITEM(ITEM_STEP, "AMMO WIDGET TRANSLUCENCY", status_bar_rows, 3),
    SETTING_ITEM(ITEM_CHOICE, "AMMO WIDGET COLORING", status_bar_rows, 4),
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_STEP, "SFX ATTENUATION AXISES", status_bar_rows, 6),
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_STEP, "CORPSES SLIDING FROM LEDGES", status_bar_rows, 8),
    SETTING_ITEM(ITEM_CHOICE, "WEAPON BOBBING", status_bar_rows, 9),
    SETTING_ITEM(ITEM_STEP, "IMITATE PLAYER'S BREATHING", status_bar_rows, 10),
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    {ITEM_CHOICE, "", MN_GameplayScrollItem, 0, MENU_NONE, 0},
};

void MN_DrawStatusBarMenu()
{
    // The second gameplay page, written as an offset, which holds only while the page numbers run
    // on from MENU_GAMEPLAY1.
    remembered_pages[GROUP_GAMEPLAY] = MENU_GAMEPLAY1 + 1;
    MN_DrawPageTitle("STATUS BAR", 10);
    // AUDIBLE and PHYSICAL stand 20 units apart, the distance between the empty rows 5 and 7 at 10
    // units a row, so each y has to move with its row.
    MN_DrawPageTitle("AUDIBLE", 70);
    MN_DrawPageTitle("PHYSICAL", 90);
    MN_DrawSettingValues(status_bar_rows, 14);
    MN_DrawScrollPages(32, 150, 13, "2/4");
}
