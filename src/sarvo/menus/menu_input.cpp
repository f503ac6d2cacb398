// The third game's menu input: every event is offered here before the game
// responder. The shared engine turns keys, clicks and pad buttons into menu
// keys; here come this game's prompts and their answers, the function keys
// of the closed menu and the gamma keys.
// Unlike the second game's menu input: three help pages in every edition,
// the gamma keys rebuild no colour tables, the screenshot key takes its
// picture at once and has no clean-view companion, and the next-level key
// does not run a playing demo ahead.
#include <cstdio>
#include <cstring>

#include "config/controls.h"
#include "config/system_variables.h"
#include "core/system.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "engine/menus/menu_events.h"
#include "engine/menus/menu_text.h"
#include "net/tic_loop.h"
#include "patch/patch_strings.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/flow/level_start.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/flow/screens.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/menus/menu_pages.h"
#include "sarvo/play/player.h"
#include "sarvo/menus/binding_pages.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/menus/settings_pages.h"
#include "display/option_rules.h"
#include "display/game_hooks.h"
#include "sarvo/menus/save_slots.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/save_game.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/render/renderer_services.h"

// Turns each input event into a menu action, or hands it back to the game by returning 0.
// MN_HandleEvent is the entry and tries its handlers in a fixed order: help pages, binding
// capture, screenshot, prompt, function keys, gamma, then opening, typing or navigation. The order
// matters because the same key can mean different things in each state. A prompt lives in
// menu_message_active and menu_message_kind, which MN_DrawPrompt draws and AnswerPrompt resolves.
// Whatever opens a page or prompt first keeps the old pause in saved_pause, for RestorePause to
// put back.
static bool Is(int32_t key, int32_t first, int32_t second)
{
    return key != 0 && (key == first || key == second);
}

// Leaves the pause alone in a net game or during demo playback, so closing a prompt there cannot
// change whether the game runs.
static void RestorePause()
{
    if (!netgame && !demoplayback)
        paused = saved_pause;
}

/* ---------------------------------------------------------------------------
 * Prompts
 * ------------------------------------------------------------------------- */

static void Centred(const char *text, int32_t y)
{
    // The text goes through the patch string lookup first, so a patch can replace a prompt's
    // wording by its original English text. The slot name in the delete prompt is drawn directly
    // and skips the lookup.
    MN_DrawSmallTextCentred(DEH_LookupString(text), y, kMenuNoTranslation);
}

// Draws the prompt that menu_message_kind names and changes no prompt state. The kind numbers are
// shared with MN_PromptAnswer and AnswerPrompt, so a new kind has to be added in all the places
// that switch on it.
void MN_DrawPrompt()
{
    switch (menu_message_kind)
    {
    case 1:
        Centred("ARE YOU SURE YOU WANT TO QUIT?", 80);
        break;
    case 2:
        Centred("ARE YOU SURE YOU WANT TO END THE GAME?", 80);
        break;
    case 5:
        Centred("ARE YOU SURE YOU WANT TO SUICIDE?", 80);
        break;
    case 6:
        Centred("DO YOU WANT TO DELETE THE GAME NAMED", 80);
        // The cursor indexes slot_text here, so a value outside the page leaves the name out
        // instead of reading past the table.
        if (menu_cursor >= 0 && menu_cursor < kSlotsPerPage)
        {
            const char *name = slot_text[menu_cursor];
            // Name and question mark are placed around x 160 by the measured width: a name 100
            // wide starts at 110 and the mark follows at 210.
            const int32_t width = MN_SmallTextWidth(name);
            MN_DrawSmallText(name, 160 - width / 2, 90, kMenuNoTranslation);
            MN_DrawSmallText("?", 160 + width / 2, 90, kMenuNoTranslation);
        }
        break;
    case 7:
    case 8:
    case 11:
    {
        MN_DrawBackgroundFlat();
        static const char *const questions[3] = {"RESET KEYBOARD BINDINGS TO DEFAULT VALUES?",
                                                 "RESET MOUSE BINDINGS TO DEFAULT VALUES?",
                                                 "RESET GAMEPAD BINDINGS TO DEFAULT VALUES?"};
        // Kinds 7 and 8 map to entries 0 and 1 by subtracting 7; kind 11 is not adjacent and is
        // sent to entry 2 by hand.
        Centred(questions[menu_message_kind == 11 ? 2 : menu_message_kind - 7], 80);
        Centred("PRESS Y OR N.", 100);
        break;
    }
    case 10:
        Centred("THIS SAVEGAME REQUIRES THE FILE", 62);
        Centred(load_prompt_description, 72);
        Centred("TO RESTORE", 82);
        Centred(load_prompt_map, 92);
        // An empty load_prompt_wad means there is no other file to offer, so the question becomes
        // a notice. AnswerPrompt and MN_PromptAnswer make the same test and must agree with it.
        if (load_prompt_wad[0] != '\0')
        {
            Centred("CONTINUE TO RESTORE FROM", 110);
            Centred(load_prompt_wad, 120);
            Centred("PRESS Y OR N.", 138);
        }
        else
        {
            Centred("MAP IS CURRENTLY NOT AVAILABLE!", 115);
            Centred("PRESS A KEY.", 138);
        }
        break;
    case 9:
        Centred("GRAPHICAL, AUDIO AND GAMEPLAY SETTINGS", 70);
        Centred("WILL BE RESET TO DEFAULT VALUES.", 80);
        Centred("ARE YOU SURE WANT TO CONTINUE?", 100);
        Centred("PRESS Y OR N.", 120);
        break;
    default:
        break;
    }
}

// Shows a prompt with the menu closed. The caller hands in the earlier pause state, since paused
// may already have changed by the time the prompt is raised.
void MN_OpenLoadPrompt(int32_t kind, int32_t previous_pause)
{
    saved_pause = previous_pause;
    MenuActive = 0;
    menu_message_active = 1;
    menu_message_kind = kind;
}

// The question about a save made with other data is put away: its texts go
// and the alternative file with them.
static void ForgetLoadPrompt()
{
    load_prompt_description[0] = '\0';
    load_prompt_map[0] = '\0';
    load_prompt_wad[0] = '\0';
}

// The menu opens again on the page the question came from, its cursor on
// the row that asked.
static void ReopenOnPage()
{
    // The page is held in a local across MN_Activate and put back afterwards, together with its
    // cursor, so the result does not depend on which page activation selects.
    Menu *page = current_menu;
    page->lastItem = menu_cursor;
    MN_Activate();
    current_menu = page;
    menu_cursor = page->lastItem;
}

// Carries out the accepted prompt. The kind is copied and the prompt state cleared before the
// switch, so an action that raises another prompt does not have it wiped on return.
int32_t MN_PromptAnswer()
{
    const int32_t kind = menu_message_kind;
    menu_message_active = 0;
    menu_message_kind = 0;
    switch (kind)
    {
    case 1:
        G_FinishDemo();
        I_Quit();
    case 2:
        // Pause, player message and pending game action are all cleared before the title loop
        // begins, so nothing from the ended game carries over into it.
        paused = 0;
        P_SetMessage(&players[consoleplayer], "", false);
        gameaction = GA_NOTHING;
        D_BeginTitleLoop();
        return 0;
    case 5:
        // Only a request flag is set here; the player is not touched from inside input handling.
        suicide_request = 1;
        return 1;
    case 6:
    {
        // A slot emptied meanwhile only reopens the menu.
        if (menu_cursor >= 0 && menu_cursor < kSlotsPerPage && slot_filled[menu_cursor])
        {
            // The slot saved into last is kept by its row on the page.
            if (last_save_slot == menu_cursor)
                last_save_slot = -1;
            // Slots are numbered ten to a page: row 3 on save_page 2 is slot 23.
            SV_ClearSaveSlot(save_page * 10 + menu_cursor);
        }
        ReopenOnPage();
        // Marks the slot table as unread, because the texts held for this page still describe the
        // slot as it was before the deletion.
        slots_read = 0;
        return 1;
    }
    case 7:
    case 8:
    case 11:
    case 9:
        // The three binding resets run at once. The settings reset is stored in frame_callback
        // instead, so it has not yet run when the page reopens below.
        if (kind == 7)
            MN_ResetKeyBindings();
        else if (kind == 8)
            MN_ResetMouseBindings();
        else if (kind == 11)
            MN_ResetGamepadBindings();
        else
            frame_callback = MN_ResetSettings;
        MN_PauseGame();
        ReopenOnPage();
        return 1;
    case 10:
        if (load_prompt_wad[0] != '\0')
        {
            // The player takes the data loaded now for the one the save names.
            RestorePause();
            // Set along with the load action so that the retried load does not stop at the same
            // question again.
            skip_wad_check = 1;
            gameaction = GA_LOADGAME;
        }
        else
        {
            MN_OpenLoadPage();
        }
        // Has to come after the test of load_prompt_wad above, since it empties that text.
        ForgetLoadPrompt();
        return 1;
    default:
        return 1;
    }
}

// Answers the prompt shown; -1 when the key is no answer.
static int32_t AnswerPrompt(int32_t key)
{
    const Controls &c = controls;
    const int32_t kind = menu_message_kind;
    // Without another file to load from the question is only a notice.
    if (kind == 10 && load_prompt_wad[0] == '\0')
        return MN_PromptAnswer();
    // The confirm key accepts any question. The forward key also accepts quit, end game and load,
    // but not suicide, deletion or the resets, and pressing a quit key again accepts the quit
    // question.
    const bool yes = Is(key, c.key_menu_confirm, 0) ||
                     ((kind == 1 || kind == 2 || kind == 10) && Is(key, c.key_menu_forward, 0)) ||
                     (kind == 1 && Is(key, c.key_menu_quit, c.key_menu_quit2));
    if (yes)
    {
        MN_PromptAnswer();
        return 0;
    }
    // Escape refuses even when the abort key is bound elsewhere. Other keys fall through and leave
    // the prompt standing.
    if (Is(key, c.key_menu_abort, 0) || key == 27)
    {
        menu_message_active = 0;
        menu_message_kind = 0;
        if (kind == 7 || kind == 8 || kind == 9 || kind == 11)
        {
            // The reset questions go back to the page that asked.
            MN_PauseGame();
            MenuActive = 1;
            // A negative lastItem is no usable row, so the cursor then stays where it is.
            menu_cursor = current_menu->lastItem >= 0 ? current_menu->lastItem : menu_cursor;
            return 1;
        }
        if (kind == 10)
        {
            ForgetLoadPrompt();
            MN_OpenLoadPage();
            return 1;
        }
        RestorePause();
        return 1;
    }
    return 0;
}

/* ---------------------------------------------------------------------------
 * Function keys of the closed menu
 * ------------------------------------------------------------------------- */

// A recorded game is played in a level too, though its user-game flag is
// clear: it may be saved and ended like any other.
static bool InLevel()
{
    return gamestate == GS_LEVEL && (usergame || demorecording);
}

// Turns a request down with a message, a closed menu and a sound; used for the loads and the game
// ending that net play does not allow.
static void Refuse(const char *text)
{
    MN_ShowMessage(text, 1);
    MN_Deactivate();
    MN_PlaySound(MENU_SOUND_PROMPT);
}

// Opens a page from a key: the remembered pause, the page's cursor, a
// fresh slot table.
static void OpenPage(int32_t page, bool pause)
{
    // Must be taken before paused is set below, or closing the page would restore the page's own
    // pause and leave the game stopped.
    saved_pause = paused;
    menu_cursor = menu_pages[page].lastItem;
    MenuActive = 1;
    MN_EndDescriptionEntry();
    menu_time = 0;
    current_menu = &menu_pages[page];
    MN_ResetGlows(current_menu);
    if (pause)
        paused = 1;
    MN_PlaySound(MENU_SOUND_ACTIVATE);
    slots_read = 0;
}

/* ---------------------------------------------------------------------------
 * Level navigation keys
 * ------------------------------------------------------------------------- */

// A jump to another map through the level-leaving road; the intermission on
// the way is shown plain.
static void JumpToWarp(int32_t warp)
{
    // Set before leaving the level so the flag is already up for the intermission. Warp numbers
    // are not map numbers, so P_TranslateMap converts the target first.
    navigation_jump = 1;
    G_LeaveLevel(P_TranslateMap(warp), 0);
}

// The map before is the one whose next map is this map's warp number.
static void PreviousLevel()
{
    if (gamemap == 1)
    {
        G_LeaveLevel(1, 0);
        return;
    }
    // Map data links forward only, so the predecessor is searched for. If this map's warp number
    // is 7 and map 4 names 7 as its next, before becomes 4, and the first match wins. With no
    // match before_warp stays 0 and a new game starts.
    const int32_t warp = P_GetMapWarpTrans(gamemap);
    int32_t before = 0;
    for (int32_t map = 1; map <= 98 && before == 0; ++map)
    {
        if (P_GetMapNextMap(map) == warp)
            before = map;
    }
    const int32_t before_warp = before != 0 ? P_GetMapWarpTrans(before) : 0;
    if (before_warp == 1)
        G_LeaveLevel(1, 0);
    else if (before_warp < 1)
        G_DoNewGame();
    else
        JumpToWarp(before_warp);
}

static void RestartLevel()
{
    // Playback restarts the demo itself, first clearing the two fast-forward flags if it was
    // warped. Otherwise the player is reborn when a reborn slot exists, and a new game is
    // requested when none does.
    if (demoplayback)
    {
        if (demowarp)
        {
            drawing_off = 0;
            single_tic_mode = 0;
        }
        G_StartDemoPlayback();
    }
    else if (SV_RebornSlotAvailable())
        players[consoleplayer].player_state = PST_REBORN;
    else
        G_RequestNewGame();
}

static void NextLevel()
{
    // The next map comes as a warp number, as JumpToWarp expects. Number 1 starts a new game
    // instead of a jump.
    const int32_t next = P_GetMapNextMap(gamemap);
    if (next == 1)
        G_DoNewGame();
    else
        JumpToWarp(next);
}

// Returns -1 when the key is none of these, so the caller goes on to the later handlers. A
// recognised key is used up even when its action is not allowed at the moment.
static int32_t FunctionKey(int32_t key)
{
    const Controls &c = controls;
    const int32_t screen = MN_ScreenSizeKey(key, automapactive != 0);
    if (screen >= 0)
        return screen;
    if (Is(key, c.key_menu_help, c.key_menu_help2))
    {
        MN_OpenHelp();
        return 1;
    }
    if (Is(key, c.key_menu_save, c.key_menu_save2))
    {
        if (InLevel() && !demoplayback)
        {
            OpenPage(MENU_SAVE, !netgame);
            // Opening the same page for a quick save sets this to 1, so an ordinary save has to
            // clear it.
            quick_save_mode = 0;
        }
        return 1;
    }
    if (Is(key, c.key_menu_load, c.key_menu_load2))
    {
        if (netgame)
            Refuse("YOU CAN'T LOAD A GAME IN NETPLAY!");
        else
        {
            OpenPage(MENU_LOAD, !demoplayback);
            quick_load_mode = 0;
        }
        return 1;
    }
    if (Is(key, c.key_menu_volume, c.key_menu_volume2))
    {
        OpenPage(MENU_VOLUME, !netgame && !demoplayback);
        return 1;
    }
    if (Is(key, c.key_menu_detail, c.key_menu_detail2))
    {
        // This binding raises the suicide question, kind 5. The pause is kept first because
        // refusing the question goes through RestorePause.
        if (!MenuActive)
            saved_pause = paused;
        MN_RaiseMessage(5);
        return 1;
    }
    if (Is(key, c.key_menu_qsave, c.key_menu_qsave2))
    {
        if (!InLevel() || demoplayback)
            return 1;
        // Quick slots are stored one above their row: a value of 3 saves into row 2. Zero and -1
        // both mean none is chosen yet, and the save page opens so the player can pick one.
        if (quick_save_slot > 0)
        {
            MN_PlaySound(MENU_SOUND_ACTIVATE);
            slot_typing = 1;
            MN_SaveSlotItem(quick_save_slot - 1);
            return 1;
        }
        OpenPage(MENU_SAVE, !netgame);
        quick_save_mode = 1;
        quick_save_slot = -1;
        return 1;
    }
    if (Is(key, c.key_menu_endgame, c.key_menu_endgame2))
    {
        if (netgame)
            Refuse("YOU CAN'T END A GAME IN NETPLAY!");
        else if (InLevel() && !demoplayback)
        {
            MN_PlaySound(MENU_SOUND_PROMPT);
            // Kept before paused is set to 1 two steps later, so that refusing brings back the
            // earlier state.
            saved_pause = paused;
            MN_RaiseMessage(2);
            paused = 1;
        }
        return 1;
    }
    if (Is(key, c.key_menu_messages, c.key_menu_messages2))
    {
        MN_MessagesItem(0);
        return 1;
    }
    if (Is(key, c.key_menu_qload, c.key_menu_qload2))
    {
        if (netgame)
            Refuse("YOU CAN'T LOAD A GAME IN NETPLAY!");
        else if (quick_load_slot > 0)
            MN_LoadSlotItem(quick_load_slot - 1);
        else
        {
            OpenPage(MENU_LOAD, !demoplayback);
            quick_load_mode = 1;
            quick_load_slot = -1;
        }
        return 1;
    }
    if (Is(key, c.key_menu_quit, c.key_menu_quit2))
    {
        MN_QuitGameItem(0);
        MN_PlaySound(MENU_SOUND_PROMPT);
        return 1;
    }
    if (Is(key, c.key_prevlevel, c.key_prevlevel2))
    {
        if (!netgame && !demorecording && !demoplayback)
            PreviousLevel();
        return 1;
    }
    // A net game blocks level navigation, except while a net demo is being played back, when
    // restarting affects no other player.
    const bool allowed = !netgame || (demoplayback && netdemo);
    if (Is(key, c.key_reloadlevel, c.key_reloadlevel2))
    {
        if (allowed)
            RestartLevel();
        return 1;
    }
    if (Is(key, c.key_nextlevel, c.key_nextlevel2))
    {
        if (allowed && !demoplayback)
            NextLevel();
        return 1;
    }
    return -1;
}

/* ---------------------------------------------------------------------------
 * Gamma
 * ------------------------------------------------------------------------- */

static int32_t GammaKey(int32_t key)
{
    // A zero result means the key is no gamma key. The level has already been stepped when the
    // message is looked up, so the text names the new setting.
    if (!MN_StepGamma(key))
        return 0;
    if (system_variables.msg_show)
        P_SetMessage(&players[consoleplayer], gamma_texts[system_variables.vid_gamma].long_text, false);
    ST_RequestFullRedraw();
    return 1;
}

/* ---------------------------------------------------------------------------
 * Event intake
 * ------------------------------------------------------------------------- */

int MN_HandleEvent(InputEvent *event)
{
    const Controls &c = controls;
    if (testcontrols)
        return MN_TestControlsEvent(event);
    if (event->type == ev_quit)
    {
        // Asking to close the window while the quit question is already up counts as a yes. The
        // first request just raises the question.
        if (!MenuActive && menu_message_active && menu_message_kind == 1)
        {
            G_FinishDemo();
            I_Quit();
        }
        MN_QuitGameItem(0);
        MN_PlaySound(MENU_SOUND_PROMPT);
        return 1;
    }

    int32_t key = 0;
    int32_t character = 0;
    // A nonzero result means the event was used up during translation. A key still at 0 afterwards
    // means the event has no menu meaning, and it is left to the game.
    if (MN_TakeMenuKey(event, &key, &character))
        return 1;
    if (key == 0)
        return 0;

    if (info_page != 0)
    {
        // Any key turns the page: 1, 2, 3, then 0, which closes help. Escape goes to 0 directly.
        info_page = (info_page + 1) % 4;
        if (key == 27)
            info_page = 0;
        if (info_page == 0)
        {
            paused = saved_pause;
            MN_Deactivate();
            ST_RequestFullRedraw();
        }
        MN_PlaySound(MENU_SOUND_ACTIVATE);
        return 1;
    }
    {
        // Comes ahead of the screenshot, prompt and function keys, so a key pressed to be bound is
        // captured instead of acted on. A negative result means no capture took the event.
        const int32_t captured = MN_CaptureEvent(event, key);
        if (captured >= 0)
            return captured;
    }
    if ((tqmpic && key == 187) || Is(key, c.key_menu_screenshot, c.key_menu_screenshot2))
    {
        gameaction = GA_SCREENSHOT;
        S_StartSoundAtVolume(nullptr, sfx_PickupItem, 127);
        return 1;
    }
    if (menu_message_active)
        return AnswerPrompt(key);
    // Skipped while chatting, so keys typed into a message do not trigger saves, loads or level
    // jumps.
    if (!MenuActive && !chat_mode)
    {
        const int32_t used = FunctionKey(key);
        if (used >= 0)
            return used;
    }
    if (GammaKey(key))
        return 1;
    if (!MenuActive)
    {
        if (key == c.key_menu_activate)
        {
            MN_Activate();
            return 1;
        }
        return 0;
    }
    if (slot_typing)
    {
        // The typed character in data3 is passed on for key presses only; other events give 0.
        // Gamma keys were tested earlier and so still work during typing.
        MN_DescriptionKey(key, event->type == ev_keydown ? event->data3 : 0);
        return 1;
    }
    return MN_NavigateKey(key, character);
}
