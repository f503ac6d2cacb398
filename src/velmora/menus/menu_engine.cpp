// The second game's menu pages in the shared engine: the page list, its
// rings, the sounds by role and the game's rules that the engine asks for.
// Unlike the third game's page list: an episode page where that game has its
// class page, two mouse binding pages, compatibility and level-select
// pages, and the title as a last help page in one edition.
#include "velmora/menus/menu_engine.h"

#include <cmath>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/events.h"
#include "display/extra_patch_drawers.h"
#include "display/colour_tables.h"
#include "display/game_hooks.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/option_rules.h"
#include "display/timer.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "display/neighbour_services.h"
#include "patch/patch_strings.h"
#include "velmora/menus/binding_pages.h"
#include "velmora/menus/file_slots.h"
#include "velmora/menus/gameplay_pages.h"
#include "velmora/menus/level_select_pages.h"
#include "velmora/menus/menu_pages.h"
#include "engine/menus/menu_text.h"
#include "velmora/menus/sound_controls_pages.h"
#include "velmora/menus/video_pages.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

int32_t skull_base = 0;
int32_t remembered_pages[kRememberedGroups] = {MENU_KEYS1, MENU_MOUSEBIND1, MENU_GAMEPAD1, MENU_GAMEPLAY1, MENU_MISC1};

/* ---------------------------------------------------------------------------
 * The page list. The settings, binding and level-select pages come later;
 * they keep their places, coordinates and styles and have no rows yet.
 * ------------------------------------------------------------------------- */

// A page with rows is first entered on its first row.
#define PAGE(x, y, drawer, items, style, side, paging, previous) \
    {x, y, drawer, int32_t(sizeof(items) / sizeof(items[0])), items, 0, style, side, paging, previous}
#define EMPTY_PAGE(x, y, style, side, paging, previous) {x, y, nullptr, 0, nullptr, -1, style, side, paging, previous}

Menu menu_pages[kMenuPageCount] = {
    PAGE(110, 56, MN_DrawMainMenu, main_items, 2, 0, 0, MENU_NONE),
    {80, 50, nullptr, 3, episode_items, 0, 2, 0, 0, MENU_MAIN},
    PAGE(38, 30, nullptr, skill_items, 2, 0, 0, MENU_EPISODE),
    PAGE(88, 30, MN_DrawGameMenu, game_items, 2, 0, 0, MENU_OPTIONS),
    PAGE(72, 20, MN_DrawVolumeMenu, volume_items, 2, 0, 0, MENU_OPTIONS),
    PAGE(110, 60, MN_DrawFilesMenu, files_items, 2, 0, 0, MENU_MAIN),
    PAGE(34, 18, MN_DrawLoadMenu, load_items, 0, 1, 1, MENU_FILES),
    PAGE(34, 18, MN_DrawSaveMenu, save_items, 0, 1, 1, MENU_FILES),
    PAGE(90, 20, MN_DrawSettingsMenu, options_items, 1, 0, 0, MENU_MAIN),
    PAGE(48, 20, MN_DrawVideo1Menu, video1_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(48, 20, MN_DrawVideo2Menu, video2_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(48, 20, MN_DrawDisplayMenu, display_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(48, 20, MN_DrawSoundMenu, sound_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(44, 20, MN_DrawControlsMenu, controls_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(44, 20, MN_DrawKeys1, keys1_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys2, keys2_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys3, keys3_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys4, keys4_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys5, keys5_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys6, keys6_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys7, keys7_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys8, keys8_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawMouseBind1, mousebind1_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawMouseBind2, mousebind2_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawGamepad1, gamepad1_items, 1, 0, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawGamepad2, gamepad2_items, 1, 0, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawGamepad3, gamepad3_items, 1, 0, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawGamepad4, gamepad4_items, 1, 0, 1, MENU_CONTROLS),
    PAGE(48, 20, MN_DrawWidgetsMenu, widgets_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(48, 20, MN_DrawAutomapMenu, automap_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(32, 20, MN_DrawVisualMenu, visual_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(32, 20, MN_DrawStatusBarMenu, status_bar_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(32, 20, MN_DrawGameplayMenu, gameplay_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(32, 20, MN_DrawCompatibilityMenu, compatibility_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(32, 20, MN_DrawAccessibilityMenu, accessibility_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(32, 20, MN_DrawRewindMenu, rewind_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(64, 20, MN_DrawLevelSelect1, levelselect1_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(64, 20, MN_DrawLevelSelect2, levelselect2_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(64, 20, MN_DrawLevelSelect3, levelselect3_items, 1, 0, 1, MENU_OPTIONS),
};

#undef PAGE
#undef EMPTY_PAGE


// The rings the page keys walk, first and last page of each.
static const MenuPageRing page_rings[] = {
    {MENU_VIDEO1, MENU_VIDEO2},       {MENU_KEYS1, MENU_KEYS8},         {MENU_MOUSEBIND1, MENU_MOUSEBIND2},
    {MENU_GAMEPAD1, MENU_GAMEPAD4},   {MENU_GAMEPLAY1, MENU_GAMEPLAY4}, {MENU_MISC1, MENU_MISC2},
    {MENU_LEVELSELECT1, MENU_LEVELSELECT3},
};

/* ---------------------------------------------------------------------------
 * The game's rules for the shared engine
 * ------------------------------------------------------------------------- */

void MN_StartSound(int32_t sound)
{
    S_StartObjectSound(nullptr, sound);
}

static const char *const info_pictures[5] = {nullptr, "HELP1", "HELP2", "CREDIT", "TITLE"};

static int32_t NetOrDemo()
{
    return net_game || demo_playback;
}

static int32_t Playing()
{
    return game_state == 0 || demo_recording;
}

static int32_t SlotTyping()
{
    return slot_typing;
}

static void SlotPageStep(int32_t step)
{
    MN_StepSlotPage(step);
}

// The delete question is kind 5.
static void DeleteKey()
{
    MN_DeleteKey(slot_used, kSlotsPerPage, 5);
}

static void OnOpen()
{
    slots_read = 0;
}

static int32_t QuickSlotSet()
{
    return quick_save_state != 0 || quick_load_state != 0;
}

static int32_t PromptYes()
{
    return MN_DoConfirmedAction();
}

static const MenuGame velmora_menus = {
    menu_pages, kMenuPageCount, MENU_MAIN, MENU_VOLUME, MENU_LOAD, MENU_SAVE, page_rings,
    int32_t(sizeof(page_rings) / sizeof(page_rings[0])),
    // open, close, activate, value, page, back, cursor, other value, prompt
    {sfx_dorcls, sfx_dorcls, sfx_dorcls, sfx_switch, sfx_switch, sfx_switch, sfx_switch, sfx_keyup, sfx_chat},
    MN_StartSound, info_pictures, &paused, NetOrDemo, Playing, SlotTyping, MN_EndSlotTyping,
    SlotPageStep, DeleteKey, MN_CaptureWaiting,
    &binding_key_capture, &binding_mouse_capture, &binding_mouse_row, &binding_pad_capture, &binding_pad_row, MN_BindMouseButton, MN_BindPadButton, OnOpen, QuickSlotSet,
    V_ShadeFrame, ST_RequestFullRedraw, MN_DrawMessageBox, PromptYes,
};

// The engine serves this game's pages from the program's start, before the
// menus' start-up runs.
static const bool menus_served = (menu_game = &velmora_menus, current_menu = &menu_pages[MENU_MAIN], true);

/* ---------------------------------------------------------------------------
 * Start-up
 * ------------------------------------------------------------------------- */

void MN_Init()
{
    menu_game = &velmora_menus;
    MN_InitTextFonts();
    MenuActive = 0;
    current_menu = &menu_pages[MENU_MAIN];
    // Looked up again (fatal when missing) when the main page first draws:
    // programs that never open the menu run on data without it.
    skull_base = W_CheckNumForName(DEH_LookupString("M_SKL00"));
    Menu &episodes = menu_pages[MENU_EPISODE];
    if (game_mode == 3)
    {
        episodes.itemCount = 5;
        episodes.y = 30;
    }
    else
    {
        episodes.itemCount = 3;
        episodes.y = 50;
    }
    menu_pages[MENU_SKILL].lastItem = system_variables.gp_default_skill;
    remembered_pages[GROUP_KEYBOARD] = MENU_KEYS1;
    remembered_pages[GROUP_MOUSE] = MENU_MOUSEBIND1;
    remembered_pages[GROUP_GAMEPAD] = MENU_GAMEPAD1;
    remembered_pages[GROUP_GAMEPLAY] = MENU_GAMEPLAY1;
    remembered_pages[GROUP_MISC] = MENU_MISC1;
    I_MigrateOldAxisLayout();
    menu_cursor = -1;
}

void MN_DrawScrollPages(int32_t x, int32_t y, int32_t row, const char *pageText)
{
    const int32_t alpha = row >= 0 && row < current_menu->itemCount ? menu_glow_alpha[current_menu->items[row].glow] : 0;
    MN_DrawSmallTextGlow(DEH_LookupString("SCROLL PAGES"), x, y, 8, 5, alpha);
    char text[64];
    snprintf(text, sizeof(text), "%s%s", DEH_LookupString("PAGE "), pageText);
    MN_DrawSmallTextGlow(text, 320 - current_menu->x - MN_SmallTextWidth(text), y, 8, 5, alpha);
}
