// The third game's page list in the shared menu engine with its classic
// pages: main, class, skill, game files, volume and the options root; the
// engine's rules for this game (sounds by role, pause, prompts); opening
// and closing the menu and its start-up.
// Unlike the second game's page list: a class page where that game has its
// episode page, three mouse binding pages, and no compatibility or
// level-select pages.
#include "sarvo/menus/menu_pages.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "config/game_variables.h"
#include "config/system_variables.h"
#include "core/system.h"
#include "core/zone.h"
#include "display/gamepad.h"
#include "display/drawing.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "engine/menus/menu_text.h"
#include "patch/patch_strings.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/level_start.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/play/player.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/menus/binding_pages.h"
#include "sarvo/menus/feature_pages.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/menus/settings_pages.h"
#include "display/option_rules.h"
#include "sarvo/menus/save_slots.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/render/renderer_services.h"
#include "w_wad/lump_directory.h"

// Holds the tables of pages and rows, the routines behind those rows, and the record that ties
// both to a shared menu engine. The engine gets its pages, sounds and callbacks through menu_game.
// Starting a game runs over two pages: MN_ClassItem keeps the class in chosen_class, fills the
// skill captions and turns to the skill page, then MN_SkillItem settles the class, leaves a
// new-game request in gameaction and closes the menu. MN_Init has to run before the main page is
// drawn, as DrawMainPage needs bullet_base.
int32_t chosen_class = 0;
uint32_t menu_random_state = 0;
// Lump number of the first bullet picture, 0 until MN_Init looks it up. DrawMainPage adds 0 to 6
// to it, so seven pictures have to lie in a row in the lump directory.
static int32_t bullet_base = 0;

const char *const class_skill_names[5][5] = {
    {"SQUIRE", "KNIGHT", "WARRIOR", "BERSERKER", "TITAN"},
    {"ALTAR BOY", "ACOLYTE", "PRIEST", "CARDINAL", "POPE"},
    {"APPRENTICE", "ENCHANTER", "SORCERER", "WARLOCK", "ARCHIMAGE"},
    {"PIG", "PIG", "PIG", "PIG", "PIG"},
    {"THOU NEEDETH A WET-NURSE", "YELLOWBELLIES-R-US", "BRINGEST THEM ONETH", "THOU ART A SMITE-MEISTER",
     "BLACK PLAGUE POSSESSES THEE"},
};
const int32_t skill_page_x[5] = {120, 116, 112, 120, 38};
const char *const class_names[5] = {"Fighter", "Cleric", "Mage", "Pig", "Random"};
const char *const short_skill_names[5] = {"TYTD", "HNTR", "HMP", "UV", "NM"};

/* ---------------------------------------------------------------------------
 * Rows
 * ------------------------------------------------------------------------- */

static MenuItem main_items[] = {
    {ITEM_SUBMENU, "NEW GAME", MN_NetplayGuardItem, 1, MENU_CLASS, 0},
    {ITEM_SUBMENU, "OPTIONS", nullptr, 0, MENU_OPTIONS, 0},
    {ITEM_SUBMENU, "GAME FILES", nullptr, 0, MENU_FILES, 0},
    {ITEM_ACTION, "INFO", MN_InfoItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "QUIT GAME", MN_QuitGameItem, 0, MENU_NONE, 0},
};
// The option is the class number, not the row: RANDOM is row 3 but passes 4, which is also its
// index in class_skill_names and skill_page_x.
static MenuItem class_items[] = {
    {ITEM_ACTION, "FIGHTER", MN_ClassItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "CLERIC", MN_ClassItem, 1, MENU_NONE, 0},
    {ITEM_ACTION, "MAGE", MN_ClassItem, 2, MENU_NONE, 0},
    {ITEM_ACTION, "RANDOM", MN_ClassItem, 4, MENU_NONE, 0},
};
// The captions are null until MN_ClassItem fills them from the chosen class, so the skill page has
// to be reached through it.
static MenuItem skill_items[] = {
    {ITEM_ACTION, nullptr, MN_SkillItem, 0, MENU_NONE, 0}, {ITEM_ACTION, nullptr, MN_SkillItem, 1, MENU_NONE, 0},
    {ITEM_ACTION, nullptr, MN_SkillItem, 2, MENU_NONE, 0}, {ITEM_ACTION, nullptr, MN_SkillItem, 3, MENU_NONE, 0},
    {ITEM_ACTION, nullptr, MN_SkillItem, 4, MENU_NONE, 0},
};
// The empty row under each label makes room for its slider. DrawVolumePage names these rows by
// number, labels 0, 2 and 4 and sliders 1, 3 and 5, so a new row means changing those numbers too.
static MenuItem volume_items[] = {
    {ITEM_SLIDER, "SFX VOLUME", MN_SfxVolumeItem, 0, MENU_NONE, 0},     {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_SLIDER, "MUSIC VOLUME", MN_MusicVolumeItem, 0, MENU_NONE, 0}, {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_SLIDER, "SCREEN SIZE", MN_ScreenSizeItem, 0, MENU_NONE, 0},   {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
};
static MenuItem files_items[] = {
    {ITEM_SUBMENU, "LOAD GAME", MN_NetplayGuardItem, 2, MENU_LOAD, 0},
    {ITEM_ACTION, "SAVE GAME", MN_SaveGameItem, 0, MENU_NONE, 0},
};
static MenuItem load_items[] = {
    {ITEM_ACTION, "1", MN_LoadSlotItem, 0, MENU_NONE, 0}, {ITEM_ACTION, "2", MN_LoadSlotItem, 1, MENU_NONE, 0},
    {ITEM_ACTION, "3", MN_LoadSlotItem, 2, MENU_NONE, 0}, {ITEM_ACTION, "4", MN_LoadSlotItem, 3, MENU_NONE, 0},
    {ITEM_ACTION, "5", MN_LoadSlotItem, 4, MENU_NONE, 0}, {ITEM_ACTION, "6", MN_LoadSlotItem, 5, MENU_NONE, 0},
};
static MenuItem save_items[] = {
    {ITEM_ACTION, "1", MN_SaveSlotItem, 0, MENU_NONE, 0}, {ITEM_ACTION, "2", MN_SaveSlotItem, 1, MENU_NONE, 0},
    {ITEM_ACTION, "3", MN_SaveSlotItem, 2, MENU_NONE, 0}, {ITEM_ACTION, "4", MN_SaveSlotItem, 3, MENU_NONE, 0},
    {ITEM_ACTION, "5", MN_SaveSlotItem, 4, MENU_NONE, 0}, {ITEM_ACTION, "6", MN_SaveSlotItem, 5, MENU_NONE, 0},
};

/* ---------------------------------------------------------------------------
 * Drawers
 * ------------------------------------------------------------------------- */

static void DrawMainPage()
{
    V_DrawPatch(88, 0, MN_Picture("M_VLMR"));
    // The picture changes every 5 counts of menu_time and starts over after 35. At 23 this gives
    // 23 / 5 = 4: the right bullet shows picture 4 and the left one, two ahead, (4 + 2) % 7 = 6.
    const int32_t f = (menu_time / 5) % 7;
    V_DrawPatch(37, 80, V_CachePatchNum(bullet_base + (f + 2) % 7, PU_CACHE));
    V_DrawPatch(278, 80, V_CachePatchNum(bullet_base + f, PU_CACHE));
}

static void DrawClassPage()
{
    static const char *const boxes[3] = {"m_fbox", "m_cbox", "m_mbox"};
    static const char *const walks[3] = {"m_fwalk1", "m_cwalk1", "m_mwalk1"};
    MN_DrawBigText(DEH_LookupString("CHOOSE CLASS:"), 34, 24);
    if (menu_cursor < 0 || menu_cursor >= menu_pages[MENU_CLASS].itemCount)
        return;
    const int32_t player_class = class_items[menu_cursor].option;
    // RANDOM passes 4 and has no entry in the three-element picture tables, so that row shows the
    // title alone.
    if (player_class >= 3)
        return;
    V_DrawPatch(174, 8, MN_Picture(boxes[player_class]));
    // The walk moves on every 8 counts of menu_time: at 20, 20 >> 3 is 2 and the picture is first
    // + 2; at 32 the mask brings it back to first.
    const int32_t first = W_GetNumForName(DEH_LookupString(walks[player_class]));
    // The four frames are the lumps after the first; a directory that ends
    // sooner shows the first frame.
    int32_t frame = first + ((menu_time >> 3) & 3);
    if (frame >= numlumps)
        frame = first;
    V_DrawPatch(198, 20, V_CachePatchNum(frame, PU_CACHE));
}

static void DrawSkillPage()
{
    MN_DrawBigText(DEH_LookupString("CHOOSE SKILL LEVEL:"), 74, 16);
}

// Entering the game-files page forgets the quick slots.
static void DrawFilesPage()
{
    quick_save_slot = 0;
    quick_load_slot = 0;
}

static void DrawNumber(int32_t value, int32_t x, int32_t y, int32_t item)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    const int32_t alpha = menu_glow_alpha[volume_items[item].glow];
    if (value == 0)
        MN_DrawSmallTextGlow(text, x, y, 11, 10, alpha);
    else
        MN_DrawSmallTextGlow(text, x, y, 14, 15, alpha);
}

static void DrawVolumePage()
{
    const Menu *page = &menu_pages[MENU_VOLUME];
    MN_DrawSlider(page, 1, 16, sfx_volume, 1, 0);
    MN_DrawSlider(page, 3, 16, music_volume, 1, 2);
    // The size runs from 3 to 13 while the slider counts from 0, so size 10 becomes place 7 of 0
    // to 10. The mouse call below works on the setting itself and therefore gets 3 and 13.
    int32_t size = system_variables.dp_screen_size - 3;
    MN_DrawSlider(page, 5, 11, size, 1, 4);
    MN_SliderMouse(94, 40, 132, &sfx_volume, 0, 15);
    MN_SliderMouse(94, 80, 132, &music_volume, 0, 15);
    MN_SliderMouse(94, 120, 92, &system_variables.dp_screen_size, 3, 13);
    DrawNumber(sfx_volume, 252, 45, 0);
    DrawNumber(music_volume, 252, 85, 2);
    DrawNumber(system_variables.dp_screen_size, 212, 125, 4);
}

/* ---------------------------------------------------------------------------
 * The page list
 * ------------------------------------------------------------------------- */

#define PAGE(x, y, drawer, items, style, side, paging, previous) \
    {x, y, drawer, int32_t(sizeof(items) / sizeof(items[0])), items, 0, style, side, paging, previous}
#define EMPTY_PAGE(x, y, style, side, paging, previous) {x, y, nullptr, 0, nullptr, -1, style, side, paging, previous}

// A page's place here is its number, so the rows keep the order of SarvoMenuPage. The enum has no
// name for 3, and the empty page there keeps MENU_VOLUME at 4; adding or dropping a row shifts the
// pages after it and breaks the match with the enum and page_rings.
Menu menu_pages[kMenuPageCount] = {
    PAGE(110, 56, DrawMainPage, main_items, 2, 0, 0, MENU_NONE),
    PAGE(66, 60, DrawClassPage, class_items, 2, 0, 0, MENU_MAIN),
    PAGE(120, 44, DrawSkillPage, skill_items, 2, 0, 0, MENU_CLASS),
    EMPTY_PAGE(0, 0, 2, 0, 0, MENU_NONE),
    PAGE(72, 20, DrawVolumePage, volume_items, 2, 0, 0, MENU_OPTIONS),
    PAGE(110, 60, DrawFilesPage, files_items, 2, 0, 0, MENU_MAIN),
    PAGE(34, 18, MN_DrawLoadPage, load_items, 0, 1, 1, MENU_FILES),
    PAGE(34, 18, MN_DrawSavePage, save_items, 0, 1, 1, MENU_FILES),
    PAGE(90, 20, MN_DrawSettingsMenu, options_items, 1, 0, 0, MENU_MAIN),
    PAGE(48, 20, MN_DrawVideoPage, video_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(48, 20, MN_DrawPostEffectsPage, post_effects_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(48, 20, MN_DrawDisplayMenu, display_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(48, 20, MN_DrawSoundPage, sound_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(44, 20, MN_DrawControlsPage, controls_items, 1, 0, 0, MENU_OPTIONS),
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
    PAGE(44, 20, MN_DrawMouseBind3, mousebind3_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawGamepad1, gamepad1_items, 1, 0, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawGamepad2, gamepad2_items, 1, 0, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawGamepad3, gamepad3_items, 1, 0, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawGamepad4, gamepad4_items, 1, 0, 1, MENU_CONTROLS),
    PAGE(48, 20, MN_DrawWidgetsPage, widgets_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(48, 20, MN_DrawAutomapPage, automap_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(38, 20, MN_DrawVisualPage, visual_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(38, 20, MN_DrawStatusBarPage, status_bar_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(38, 20, MN_DrawGameplayPage, gameplay_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(38, 20, MN_DrawAccessibilityPage, accessibility_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(38, 20, MN_DrawRewindPage, rewind_items, 1, 0, 1, MENU_OPTIONS),
};

#undef PAGE
#undef EMPTY_PAGE

// First and last page number of each group, written as plain numbers that have to follow the enum:
// {14, 21} is MENU_KEYS1 to MENU_KEYS8. The load and save pages are in no ring, as MN_StepSavePage
// changes their page of slots.
static const MenuPageRing page_rings[] = {
    {9, 10}, {34, 35}, {14, 21}, {22, 24}, {25, 28}, {31, 33},
};

/* ---------------------------------------------------------------------------
 * The game's rules for the shared engine
 * ------------------------------------------------------------------------- */

static void StartMenuSound(int32_t sound)
{
    S_StartSoundAtVolume(nullptr, sound, 127);
}

static const char *const help_pictures[4] = {nullptr, "HELP1", "HELP2", "CREDIT"};

static int32_t NetOrDemo()
{
    return netgame || demoplayback;
}

static int32_t Playing()
{
    return (gamestate == GS_LEVEL && usergame) || demorecording;
}

static int32_t SlotTyping()
{
    return slot_typing;
}

// The delete question is kind 6.
static void DeleteKey()
{
    MN_DeleteKey(slot_filled, kSlotsPerPage, 6);
}

static void OnOpen()
{
    // Makes DrawSlotPage read the files again when a slot page is next drawn, so saves made since
    // the last opening show up.
    slots_read = 0;
}

static int32_t QuickSlotSet()
{
    return quick_save_slot != 0 || quick_load_slot != 0;
}

// Filled by position, so the order has to match MenuGame's fields. Entries given by address, such
// as paused and the binding captures, let the engine work on the live variables rather than on
// values taken at start.
static const MenuGame sarvo_menus = {
    menu_pages, kMenuPageCount, MENU_MAIN, MENU_VOLUME, MENU_LOAD, MENU_SAVE, page_rings,
    int32_t(sizeof(page_rings) / sizeof(page_rings[0])),
    // open, close, activate, value, page, back, cursor, other value, prompt
    {sfx_PlatformStop, sfx_PlatformStop, sfx_DoorCloseLight, sfx_DoorCloseLight, sfx_DoorCloseLight, sfx_PickupKey,
     sfx_FighterHammerHitWall, sfx_PickupKey, sfx_Chat},
    StartMenuSound, help_pictures, &paused, NetOrDemo, Playing, SlotTyping, MN_EndDescriptionEntry, MN_StepSavePage,
    DeleteKey, MN_CaptureWaiting, &binding_key_capture, &binding_mouse_capture, &binding_mouse_row, &binding_pad_capture,
    &binding_pad_row, MN_BindMouseButton, MN_BindPadButton, OnOpen, QuickSlotSet, V_ShadeFrame, ST_RequestFullRedraw,
    MN_DrawPrompt,
    MN_PromptAnswer,
};

// The engine serves this game's pages from the program's start, before the
// menus' start-up runs.
static const bool menus_served =
    (menu_game = &sarvo_menus, current_menu = &menu_pages[MENU_MAIN], MN_InitBindingPages(), true);

/* ---------------------------------------------------------------------------
 * Opening, closing, start-up
 * ------------------------------------------------------------------------- */

void MN_Activate()
{
    MN_OpenMainMenu();
}

void MN_Deactivate()
{
    MN_DeactivateMenu();
}

void MN_Draw()
{
    MN_DrawMenu();
}

void MN_Init()
{
    (void)menus_served;
    menu_game = &sarvo_menus;
    MN_InitBindingPages();
    // Each of the five starts at the first page of its ring in page_rings.
    keyboardBindingsPage = MENU_KEYS1;
    mouseBindingsPage = MENU_MOUSEBIND1;
    gamepadPage = MENU_GAMEPAD1;
    featuresPage = MENU_VISUAL;
    miscPage = MENU_ACCESSIBILITY;
    MN_InitTextFonts();
    MN_InitYellowFont();
    // Looked up here and not in the static initialiser, since a lookup by name needs a loaded lump
    // directory.
    bullet_base = W_GetNumForName(DEH_LookupString("FBULA0"));
    // The cursor, slider and help pictures are looked up (fatal when
    // missing) when first drawn: programs that never open the menu run on
    // data without them.
    MenuActive = 0;
    current_menu = &menu_pages[MENU_MAIN];
    int32_t default_class = system_variables.gp_default_class;
    // lastItem is a row, so 3 means RANDOM although that row's option is 4. A setting outside 0 to
    // 3 falls back to the fighter's row.
    menu_pages[MENU_CLASS].lastItem = default_class >= 0 && default_class < 4 ? default_class : 0;
    int32_t default_skill = system_variables.gp_default_skill;
    menu_pages[MENU_SKILL].lastItem = default_skill >= 0 && default_skill < 5 ? default_skill : 2;
    I_MigrateOldAxisLayout();
    // Seeds the random class with the time, so runs started at different seconds do not begin from
    // the same state.
    menu_random_state = uint32_t(time(nullptr));
    // No row is selected yet; DrawClassPage and CursorSlot both test for this before they use the
    // cursor as an index.
    menu_cursor = -1;
}

/* ---------------------------------------------------------------------------
 * Item routines
 * ------------------------------------------------------------------------- */

void MN_ShowMessage(const char *text, int32_t locked)
{
    P_SetMessage(&players[consoleplayer], DEH_LookupString(text), locked != 0);
}

int32_t MN_NetplayGuard(int32_t kind)
{
    static const char *const refusals[3] = {"YOU CAN'T START A NEW GAME IN NETPLAY!",
                                            "YOU CAN'T LOAD A GAME IN NETPLAY!", "YOU CAN'T END A GAME IN NETPLAY!"};
    if (!netgame)
        return 1;
    // Kind 2 takes refusals[1]. A kind outside 1 to 3 shows no text, but the menu still closes and
    // the answer is still 0.
    if (kind >= 1 && kind <= 3)
        MN_ShowMessage(refusals[kind - 1], 1);
    MN_DeactivateMenu();
    MN_PlaySound(MENU_SOUND_PROMPT);
    return 0;
}

void MN_NetplayGuardItem(int32_t kind)
{
    MN_NetplayGuard(kind);
}

void MN_InfoItem(int32_t)
{
    info_page = 1;
    MN_PlaySound(MENU_SOUND_ACTIVATE);
    MN_PauseGame();
}

static void RememberPause()
{
    // With the menu open, paused may already hold the menu's own pause; saving that could leave
    // the game paused after the prompt.
    if (!MenuActive)
        saved_pause = paused;
}

void MN_QuitGameItem(int32_t)
{
    // Has to come before MN_PauseGame, or the pause made for the prompt would be taken for the
    // player's own.
    RememberPause();
    MN_RaiseMessage(1);
    MN_PauseGame();
}

void MN_EndGameItem(int32_t)
{
    if (demoplayback)
        return;
    if (netgame)
    {
        MN_NetplayGuard(3);
        return;
    }
    saved_pause = paused;
    MN_RaiseMessage(2);
    paused = 1;
}

void MN_MessagesItem(int32_t)
{
    const int32_t was_on = system_variables.msg_show;
    system_variables.msg_show = !was_on;
    MN_ShowMessage(was_on ? "MESSAGES OFF" : "MESSAGES ON", 1);
    MN_PlaySound(MENU_SOUND_PROMPT);
}

void MN_ClassItem(int32_t player_class)
{
    if (netgame)
    {
        MN_ShowMessage("YOU CAN'T START A NEW GAME FROM WITHIN A NETGAME!", 1);
        return;
    }
    chosen_class = player_class;
    // Guards the five-entry tables. A number outside 0 to 4 is still kept in chosen_class, with
    // the skill page's old x and captions.
    if (player_class >= 0 && player_class <= 4)
    {
        menu_pages[MENU_SKILL].x = skill_page_x[player_class];
        for (int32_t i = 0; i < 5; ++i)
            skill_items[i].caption = class_skill_names[player_class][i];
    }
    MN_SetNextMenu(MENU_SKILL);
}

void MN_SkillItem(int32_t skill)
{
    if (demoplayback)
        demoextend = 0;
    int32_t player_class = chosen_class;
    // Everything above the mage is drawn at random, so RANDOM's 4 does not reach PlayerClass.
    if (player_class > 2)
    {
        // One step of a linear congruential generator, wrapping at 32 bits. The low bits of such a
        // generator repeat quickly, so 17 of them are dropped: from state 0 the next is 2531011,
        // >> 17 gives 19, and 19 % 3 = 1 picks the cleric.
        menu_random_state = menu_random_state * 214013u + 2531011u;
        player_class = int32_t((menu_random_state >> 17) % 3);
    }
    PlayerClass[consoleplayer] = player_class;
    new_game_skill = skill;
    // Only a request: no level is loaded here, and the skill waits in new_game_skill.
    gameaction = GA_NEWGAME;
    SB_SetClassData();
    ST_RequestFullRedraw();
    MN_DeactivateMenu();
}

// An integer setting stepped by one within its range; a change that is not
// the engine's own value feedback plays the other-value sound.
static void StepClamped(int32_t *value, int32_t choice, int32_t low, int32_t high)
{
    const int32_t old = *value;
    if (choice == 1 && *value < high)
        ++*value;
    else if (choice == 0 && *value > low)
        --*value;
    // Brings in a value that was out of range before the step: 20 with a limit of 15 and choice 0
    // goes to 19 and then to 15. Choice -1 takes no step, so it clamps without a sound.
    if (*value < low)
        *value = low;
    if (*value > high)
        *value = high;
    if (*value != old && choice != -1 && !MN_StepItemSelected())
        MN_PlaySound(MENU_SOUND_OTHER_VALUE);
}

void MN_MouseSensitivityItem(int32_t choice)
{
    StepClamped(&mouse_sensitivity, choice, 0, 255);
}

void MN_MouseSensitivityYItem(int32_t choice)
{
    StepClamped(&mouse_sensitivity_y, choice, 0, 255);
}

void MN_SfxVolumeItem(int32_t choice)
{
    StepClamped(&sfx_volume, choice, 0, 15);
}

void MN_MusicVolumeItem(int32_t choice)
{
    StepClamped(&music_volume, choice, 0, 15);
    // Passed on even when the step changed nothing, so a call without a step applies a volume that
    // the mouse changed on the slider.
    S_SetMusicVolume(music_volume);
}

void MN_ScreenSizeItem(int32_t choice)
{
    int32_t &size = system_variables.dp_screen_size;
    if (choice == 1)
    {
        if (size >= 13)
            return;
        ++size;
        // Stepping reaches size 11 only with the widescreen setting. Without it, a step up from 10
        // lands on 12, and a step down from 12 lands on 10.
        if (size == 11 && !system_variables.vid_widescreen)
            size = 12;
    }
    else if (choice == 0)
    {
        if (size < 4)
            return;
        --size;
        if (size == 11 && !system_variables.vid_widescreen)
            size = 10;
    }
    // A choice other than 0 or 1 arrives here with the size unchanged and applies it again,
    // silently.
    R_SetViewSize(size, system_variables.dp_detail_level);
    if (choice == 0 || choice == 1)
        MN_PlaySound(MENU_SOUND_OTHER_VALUE);
}
