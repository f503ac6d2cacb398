// The menu's input: every event is offered here before the game responder.
// Keys, mouse and gamepad become menu keys that move the cursor, run items
// and turn pages; the question boxes are answered here; with the menu
// closed the function keys (help, files, quick save and load, end game,
// quit, gamma, screen size, screenshots, level jumps) act.
// Unlike the third game's menu input: a fourth help page in one edition, the
// gamma keys drop the view's tint and rebuild the colour tables, the
// screenshot key leaves a pending game action alone and has a clean-view
// companion, and the next-level key runs a playing demo ahead to the next
// level's start.
#include <cstdio>
#include <cstring>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/neighbour_services.h"
#include "display/timer.h"
#include "display/screenshot.h"
#include "display/window.h"
#include "display/game_hooks.h"
#include "game_data/game_data_search.h"
#include "engine/render/view_border.h"
#include "engine/render/view_setup.h"
#include "patch/patch_strings.h"
#include "core/system.h"
#include "velmora/flow/chat.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_requests.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/save_game.h"
#include "velmora/flow/ticker_services.h"  // G_StartDemoPlayback
#include "display/option_rules.h"
#include "velmora/menus/binding_pages.h"
#include "velmora/menus/file_slots.h"
#include "velmora/menus/reset_settings.h"
#include "velmora/menus/menu_engine.h"
#include "velmora/menus/menu_pages.h"
#include "engine/menus/menu_events.h"
#include "engine/menus/menu_text.h"
#include "velmora/menus/video_pages.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Unlike the third game's: a level out of range shows level 10's text.
const char *MN_GammaShortText(int32_t level)
{
    // Levels 0 to 40 index the table directly; the bound here must stay in step with the number of
    // entries in gamma_texts.
    return gamma_texts[level >= 0 && level <= 40 ? level : 10].short_text;
}


// Tells whether a key is one of a control's two bindings. Key 0 matches nothing, so an unbound
// control, stored as 0, cannot fire, and callers with only one binding pass 0 as the second.
static bool Is(int32_t key, int32_t first, int32_t second)
{
    return key != 0 && (key == first || key == second);
}

// The save, end-game and level-jump keys depend on this test; both the level state and user_game
// must hold, so a level shown by a demo or the title loop needs more than game_state to count.
static bool InLevel()
{
    return game_state == 0 && user_game;
}

// The pause a box's No gives back: the game's own while the menu is open
// (opening it paused the game), else the pause now.
static void RememberPause()
{
    // With the menu open, saved_pause already holds the state from before the menu; writing it
    // again would store the menu's own pause, and No would then leave the game paused.
    if (!MenuActive)
        saved_pause = paused;
}

// Shared by the menu row, the quit key and the window's close event, so the argument is ignored.
// The pause has to be remembered before MN_PauseGame, or answering No could not bring back the
// earlier state.
void MN_QuitGameItem(int32_t)
{
    RememberPause();
    MN_RaiseMessage(1);
    MN_PauseGame();
}

// Puts back palette 0, dropping a damage or pickup tint, but leaves the palette alone while a demo
// is being run ahead to DemoWarpTarget.
static void ClearTint()
{
    if (DemoWarpTarget == 0)
        I_ApplyPalette(0);
}

/* ---------------------------------------------------------------------------
 * Level jumps
 * ------------------------------------------------------------------------- */

static uint8_t level_order[6][9] = {
    {12, 13, 14, 15, 16, 19, 18, 21, 17}, {22, 23, 24, 29, 26, 27, 28, 31, 25}, {32, 33, 34, 39, 36, 37, 38, 41, 35},
    {42, 43, 44, 49, 46, 47, 48, 51, 45}, {52, 53, 59, 55, 56, 57, 58, 61, 54}, {62, 63, 11, 11, 11, 11, 11, 11, 11},
};

// Adjusts level_order, whose cell [episode - 1][map - 1] holds the following level as ten times
// the episode plus the map. Episode 1 map 6 reads 19 and so goes to map 9, whose own cell reads 17
// and leads back to map 7. The change is written into the table itself; repeating it before each
// jump writes the same value again.
static void FixLevelOrder()
{
    // The last episode of the edition wraps to the first.
    if (game_mode == 0)
        level_order[0][7] = 11;
    // Episode 3 map 8 now leads to 11 instead of 41, so neither direction of the level keys can
    // reach episode 4 from here.
    if (game_mode == 1)
        level_order[2][7] = 11;
}

// Looks up the current level's cell and requests a new game there at the same skill. Returns 0,
// with nothing requested, outside a level. An episode or map beyond the table keeps the preset 11,
// which also keeps the index in bounds.
int32_t MN_GoToNextLevel()
{
    if (!InLevel())
        return 0;
    FixLevelOrder();
    int32_t next = 11;
    if (game_episode >= 1 && game_episode <= 6 && game_map >= 1 && game_map <= 9)
        next = level_order[game_episode - 1][game_map - 1];
    // The code splits back into its two digits: 21 becomes episode 2, map 1.
    G_RequestNewGame(game_skill, next / 10, next % 10);
    return 1;
}

// Searches level_order backwards: the cell that holds the current level belongs to the level
// before it. For episode 1 map 7 the code 17 is found in row 0, column 8, which gives 10 * 1 + 8 +
// 1 = 19, the ninth map. A level found in no cell keeps its own code and is simply started again.
int32_t MN_GoToPreviousLevel()
{
    if (!InLevel())
        return 0;
    FixLevelOrder();
    int32_t c = 10 * game_episode + game_map;
    bool found = false;
    // The first match wins and ends both loops. Only three cells of the last row are looked at,
    // since the rest are filler 11s; from episode 1 map 1 the third cell gives episode 6 map 3,
    // unless FixLevelOrder put an earlier 11 into the table.
    for (int32_t r = 0; r < 6 && !found; ++r)
        for (int32_t p = 0; p < (r == 5 ? 3 : 9) && !found; ++p)
            if (level_order[r][p] == c)
            {
                c = 10 * (r + 1) + p + 1;
                found = true;
            }
    G_RequestNewGame(game_skill, c / 10, c % 10);
    return 1;
}

/* ---------------------------------------------------------------------------
 * Question boxes
 * ------------------------------------------------------------------------- */

static const char *const message_texts[10] = {
    "ARE YOU SURE YOU WANT TO QUIT?",
    "ARE YOU SURE YOU WANT TO END THE GAME?",
    "",
    "",
    "DO YOU WANT TO DELETE THE GAME NAMED",
    "RESET KEYBOARD BINDINGS TO DEFAULT VALUES?",
    "RESET MOUSE BINDINGS TO DEFAULT VALUES?",
    "",
    "",
    "RESET GAMEPAD BINDINGS TO DEFAULT VALUES?",
};

// The text goes through the patch lookup before it is drawn, so a patch can replace any line
// passed here. File and level names are drawn without this helper for that reason.
static void Centred(const char *text, int32_t y)
{
    MN_DrawSmallTextCentred(DEH_LookupString(text), y, kMenuNoTranslation);
}

void MN_FillFlatBackdrop()
{
    const int32_t lump = W_GetNumForName(DEH_LookupString("FLOOR16"));
    // A flat is 64 by 64 bytes, 4096 in all; a shorter lump would be read past its end, so the
    // program stops with an error instead.
    if (W_LumpLength(lump) < 4096)
        I_Error("MN_DrawMenu: %s is not a flat", DEH_LookupString("FLOOR16"));
    V_FillFlat(0, ScreenHeight, static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_CACHE)), FrameBuffer);
}

// Draws the pending question from menu_message_kind alone. Kinds 6, 7 and 10 get a backdrop and
// their own key hint, while 8 and 9 write out all their lines below.
void MN_DrawMessageBox()
{
    const int32_t kind = menu_message_kind;
    if (kind == 6 || kind == 7 || kind == 10)
    {
        MN_FillFlatBackdrop();
        Centred("PRESS Y OR N.", 100);
    }
    // Kinds count from 1 and the table from 0, so kind 6 reads entry 5, the keyboard question. The
    // range check must stay ahead of the lookup, because kind is 0 when no box is pending.
    if (kind >= 1 && kind <= 10 && message_texts[kind - 1][0] != '\0')
        Centred(message_texts[kind - 1], 80);
    // The name comes from the slot under the cursor, so the cursor must not move while this box is
    // up. A name 40 wide starts at x 140 and its question mark follows at 180.
    if (kind == 5 && menu_cursor >= 0 && menu_cursor < kSlotsPerPage)
    {
        const char *name = slot_text[menu_cursor];
        const int32_t width = MN_SmallTextWidth(name);
        MN_DrawSmallText(name, 160 - width / 2, 90, kMenuNoTranslation);
        MN_DrawSmallText("?", 160 + width / 2, 90, kMenuNoTranslation);
    }
    if (kind == 8)
    {
        Centred("GRAPHICAL, AUDIO AND GAMEPLAY SETTINGS", 70);
        Centred("WILL BE RESET TO DEFAULT VALUES.", 80);
        Centred("ARE YOU SURE WANT TO CONTINUE?", 100);
        Centred("PRESS Y OR N.", 120);
    }
    if (kind == 9)
    {
        Centred("THIS SAVEGAME REQUIRES THE FILE", 62);
        MN_DrawSmallTextCentred(required_file.file, 72, kMenuNoTranslation);
        Centred("TO RESTORE", 82);
        MN_DrawSmallTextCentred(required_file.level, 92, kMenuNoTranslation);
        // The two endings match the two ways AnswerMessage treats this kind: a real yes or no when
        // the load can go on, otherwise a notice that any key closes.
        if (required_file.can_continue)
        {
            Centred("CONTINUE TO RESTORE FROM", 110);
            MN_DrawSmallTextCentred(required_file.current, 120, kMenuNoTranslation);
            Centred("PRESS Y OR N.", 138);
        }
        else
        {
            Centred("MAP IS CURRENTLY NOT AVAILABLE!", 115);
            Centred("PRESS A KEY.", 138);
        }
    }
}

static void ClearRequiredFile()
{
    required_file = {};
}

// Runs the yes of the pending box. The kind is copied and the box cleared first, so whatever the
// action opens next does not find the old question still pending.
int32_t MN_DoConfirmedAction()
{
    const int32_t kind = menu_message_kind;
    menu_message_active = 0;
    menu_message_kind = 0;
    switch (kind)
    {
    // This case has no break and counts on I_Quit not coming back; the demo is finished first,
    // while the program is still running.
    case 1:
        G_FinishDemo();
        I_Quit();
    case 2:
    {
        // Pause, player message, tint and any pending game action are all cleared before the title
        // loop begins, so nothing of the ended game carries over into it.
        paused = 0;
        coop_spawns = 0;
        Player &p = players[console_player];
        p.message = nullptr;
        p.message_tics = 0;
        ClearTint();
        game_action = 0;
        D_BeginTitleLoop();
        break;
    }
    case 5:
        MN_DeleteCursorSlot();
        MN_ReopenMenu();
        break;
    case 9:
        // Continuing restores the remembered pause and only asks for the load through game_action,
        // with load_anyway set. required_file is cleared after the branch because can_continue is
        // still needed here.
        if (required_file.can_continue)
        {
            if (!net_game && !demo_playback)
                paused = saved_pause;
            load_anyway = 1;
            game_action = GA_LOADGAME;
        }
        else
        {
            MN_ReopenMenu();
        }
        ClearRequiredFile();
        break;
    default:
        // The binding resets run at once, but kind 8 is handed to frame_callback, because
        // MN_ResetSettings rebuilds the window and the renderer's tables. Afterwards the player is
        // returned to a paused menu.
        if (kind == 6)
            MN_ResetKeyBindings();
        else if (kind == 7)
            MN_ResetMouseBindings();
        else if (kind == 8)
            frame_callback = MN_ResetSettings;
        else if (kind == 10)
            MN_ResetGamepadBindings();
        MN_PauseGame();
        MN_ReopenMenu();
        break;
    }
    return 1;
}

// Answers a pending box; -1 when the event is not an answer.
static int32_t AnswerMessage(const InputEvent *event, int32_t key)
{
    const int32_t kind = menu_message_kind;
    // With nothing to continue from, the box is only a notice: whichever key arrives confirms it,
    // and MN_DoConfirmedAction takes the branch that reopens the menu.
    if (kind == 9 && !required_file.can_continue)
    {
        MN_DoConfirmedAction();
        return 1;
    }
    // The confirm key answers every kind; the forward key also serves for quit, end game and the
    // missing-file box. The quit key confirms only its own question, so pressing it twice leaves
    // the program.
    const bool yes = Is(key, controls.key_menu_confirm, 0) ||
                     ((kind == 1 || kind == 2 || kind == 9) && Is(key, controls.key_menu_forward, 0)) ||
                     (kind == 1 && Is(key, controls.key_menu_quit, controls.key_menu_quit2));
    if (yes)
    {
        MN_DoConfirmedAction();
        // The game responder sees the answering key too.
        return 0;
    }
    if (Is(key, controls.key_menu_abort, 0) || key == 27)
    {
        // Kinds 6 and up go back to the menu on No. The lower ones return to play, so they restore
        // the remembered pause and wipe the player's message instead.
        if (kind >= 6)
        {
            MN_PauseGame();
            MN_ReopenMenu();
            if (kind == 9)
                ClearRequiredFile();
        }
        else
        {
            // Net games and demos keep their current pause; saved_pause is applied only to an
            // ordinary game.
            if (!net_game && !demo_playback)
                paused = saved_pause;
            players[console_player].message_tics = 0;
        }
        menu_message_active = 0;
        menu_message_kind = 0;
        return 1;
    }
    (void)event;
    // Other keys leave the box up, and the event passes on to the game responder.
    return 0;
}

/* ---------------------------------------------------------------------------
 * Function keys
 * ------------------------------------------------------------------------- */

static void NetplayRefusal(const char *text)
{
    // Tells the player why the key was refused, then closes the menu; callers still report the key
    // as used.
    MN_PlayerMessage(text);
    MN_DeactivateMenu();
}

static void ShowMessage(const char *text)
{
    // Respects both the player's message setting and message_lock, so the text is dropped, not
    // queued, when either forbids it.
    if (system_variables.msg_show && !message_lock)
    {
        Player &p = players[console_player];
        p.message = DEH_LookupString(text);
        p.message_tics = 140;
        p.message_extra = 0;
    }
}

// The function keys of the closed menu; -1 when the key is none of them.
static int32_t FunctionKey(int32_t key)
{
    const Controls &c = controls;
    // The screen size keys are asked first and are told whether the automap is open; a negative
    // answer means the key is not theirs.
    const int32_t screen = MN_ScreenSizeKey(key, automap_active != 0);
    if (screen >= 0)
        return screen;
    if (Is(key, c.key_menu_help, c.key_menu_help2))
    {
        MN_OpenHelp();
        return 1;
    }
    if (Is(key, c.key_menu_save, c.key_menu_save2))
    {
        // The key is used up even when saving is not possible, so the game never acts on it in its
        // place.
        if (InLevel() && !demo_playback)
        {
            MN_OpenFilePage(MENU_SAVE, 0);
            MN_StartSound(sfx_dorcls);
        }
        return 1;
    }
    if (Is(key, c.key_menu_load, c.key_menu_load2))
    {
        if (net_game)
        {
            NetplayRefusal("YOU CAN'T LOAD A GAME IN NETPLAY!");
            return 1;
        }
        MN_OpenFilePage(MENU_LOAD, 0);
        MN_StartSound(sfx_dorcls);
        return 1;
    }
    if (Is(key, c.key_menu_volume, c.key_menu_volume2))
    {
        // Opens the volume page without going through the main menu, so it does the opening steps
        // itself. saved_pause must be taken before MN_PauseGame, and current_menu set before its
        // glows are reset and its remembered row is read.
        saved_pause = paused;
        MenuActive = 1;
        MN_EndSlotTyping();
        menu_time = 0;
        current_menu = &menu_pages[MENU_VOLUME];
        MN_ResetGlows(current_menu);
        menu_cursor = current_menu->lastItem;
        MN_PauseGame();
        MN_StartSound(sfx_dorcls);
        return 1;
    }
    if (Is(key, c.key_menu_detail, c.key_menu_detail2))
    {
        system_variables.dp_detail_level = !system_variables.dp_detail_level;
        // The new detail level is already stored, so the view is rebuilt with it at the unchanged
        // size and the message names the level just chosen.
        R_SetViewSize(system_variables.dp_screen_size, system_variables.dp_detail_level);
        ShowMessage(system_variables.dp_detail_level == 0 ? "HIGH DETAIL" : "LOW DETAIL");
        MN_StartSound(sfx_switch);
        return 1;
    }
    if (Is(key, c.key_menu_qsave, c.key_menu_qsave2))
    {
        if (InLevel() && !demo_playback)
            MN_QuickSave();
        return 1;
    }
    if (Is(key, c.key_menu_endgame, c.key_menu_endgame2))
    {
        if (net_game)
        {
            NetplayRefusal("YOU CAN'T END A GAME IN NETPLAY!");
            return 1;
        }
        if (InLevel() && !demo_playback)
        {
            MN_StartSound(sfx_chat);
            // This box appears without the menu, so the pause is saved and then set by hand;
            // answering No copies saved_pause back.
            saved_pause = paused;
            MN_RaiseMessage(2);
            paused = 1;
        }
        return 1;
    }
    if (Is(key, c.key_menu_messages, c.key_menu_messages2))
    {
        // The display page's messages row: the player is told either way.
        MN_MessagesItem(1);
        MN_StartSound(sfx_switch);
        return 1;
    }
    if (Is(key, c.key_menu_qload, c.key_menu_qload2))
    {
        if (net_game)
        {
            NetplayRefusal("YOU CAN'T LOAD A GAME IN NETPLAY!");
            return 1;
        }
        MN_QuickLoad();
        return 1;
    }
    if (Is(key, c.key_menu_quit, c.key_menu_quit2))
    {
        MN_QuitGameItem(0);
        MN_StartSound(sfx_chat);
        return 1;
    }
    // Going back a level needs a plain single-player game: it is refused in net games, while
    // recording and during playback.
    const bool alone = !net_game && !demo_recording && !demo_playback;
    if (Is(key, c.key_prevlevel, c.key_prevlevel2))
    {
        if (alone)
            MN_GoToPreviousLevel();
        return 1;
    }
    // Looser than the test above: a net demo being played back counts as allowed although net_game
    // is set.
    const bool allowed = !net_game || (demo_playback && net_demo);
    if (Is(key, c.key_reloadlevel, c.key_reloadlevel2))
    {
        if (allowed)
        {
            // During playback, reloading starts the demo again; in a level, it requests the same
            // episode, map and skill.
            if (demo_playback)
                G_StartDemoPlayback();
            else if (InLevel())
                G_RequestNewGame(game_skill, game_episode, game_map);
        }
        return 1;
    }
    if (Is(key, c.key_nextlevel, c.key_nextlevel2))
    {
        if (!allowed)
            return 1;
        if (!demo_playback)
            MN_GoToNextLevel();
        else if (!paused)
        {
            // Run unseen and uncapped to the next level's start; a time
            // demo is drawn as it times.
            demo_skip_request = 1;
            single_tic_mode = 1;
            if (!timing_demo)
                fast_forward_no_draw = 1;
        }
        return 1;
    }
    return -1;
}

// Unlike the first game's gamma keys: "keyup" unless a step row is
// selected, the message only while messages show, the view's tint dropped.
static int32_t GammaKey(int32_t key)
{
    // Returns 0 before touching anything when the key did not step the gamma, so the caller can go
    // on trying other uses.
    if (!MN_StepGamma(key))
        return 0;
    ShowMessage(gamma_texts[system_variables.vid_gamma].long_text);
    ClearTint();
    // The tables depend on the gamma level, so they are rebuilt after the step, and then the
    // border and status bar are redrawn because their pixels were drawn with the old ones.
    R_InitColormaps();
    I_InitColorTables();
    R_FillBackScreen();
    ST_RequestFullRedraw();
    return 1;
}

/* ---------------------------------------------------------------------------
 * Event intake
 * ------------------------------------------------------------------------- */

int MN_HandleEvent(InputEvent *event)
{
    const Controls &c = controls;
    // While the controls test is on it receives every event, even the window's close request, so
    // nothing below can act by accident.
    if (test_controls)
        return MN_TestControlsEvent(event);
    if (event->type == ev_quit)
    {
        // A second close request while the quit question stands over a closed menu counts as yes;
        // otherwise the request only raises the question.
        if (!MenuActive && menu_message_active && menu_message_kind == 1)
        {
            G_FinishDemo();
            I_Quit();
        }
        MN_QuitGameItem(0);
        MN_StartSound(sfx_chat);
        return 1;
    }

    int32_t key = 0;
    int32_t character = 0;
    // Reduces keyboard, mouse and gamepad events to one key and one character. A true result means
    // the event is already dealt with, while key 0 or -1 means it holds nothing for the menu.
    if (MN_TakeMenuKey(event, &key, &character))
        return 1;
    if (key == -1 || key == 0)
        return 0;

    if (info_page != 0)
    {
        // Each key turns one page and 0 means closed. With game_mode 0 page 4 gives 5 % 5 = 0, so
        // four pages are shown; otherwise page 3 is the last. Escape closes from any page, and
        // closing restores the remembered pause.
        info_page = (info_page + 1) % (game_mode == 0 ? 5 : 4);
        if (key == 27)
            info_page = 0;
        if (info_page == 0)
        {
            paused = saved_pause;
            MN_DeactivateMenu();
            ST_RequestFullRedraw();
        }
        MN_StartSound(sfx_dorcls);
        return 1;
    }

    {
        // Asked ahead of the screenshot, answer and function keys, so a key captured for a binding
        // does not also trigger its present use. A negative result means nothing was being
        // captured.
        const int32_t captured = MN_CaptureEvent(event, key);
        if (captured >= 0)
            return captured;
    }

    // This comes before FunctionKey, so with screenshot_on_f1 set key 187 takes a picture and
    // never reaches the help test.
    if ((screenshot_on_f1 && key == 187) || Is(key, c.key_menu_screenshot, c.key_menu_screenshot2))
    {
        // A load, save or new game asked for in this tic is not overwritten:
        // the picture is then taken before the next frame instead.
        if (game_action == GA_NOTHING)
            game_action = GA_SCREENSHOT;
        else if (frame_callback == nullptr)
            frame_callback = V_ScreenShot;
        MN_StartSound(sfx_itemup);
        return 1;
    }
    if (Is(key, c.key_menu_cleanshot, c.key_menu_cleanshot2))
    {
        // The view is set to size 13 for the picture without writing dp_screen_size here;
        // CleanScreenshot marks the request for later handling.
        R_SetViewSize(13, system_variables.dp_detail_level);
        CleanScreenshot = 1;
        MN_StartSound(sfx_itemup);
        return 1;
    }

    // A pending question comes before all keys below, so function keys, gamma and navigation stay
    // out of reach until it is answered.
    if (menu_message_active)
    {
        const int32_t answered = AnswerMessage(event, key);
        if (answered >= 0)
            return answered;
    }

    // Chat typing must keep its letters, so the function keys are skipped while chat_mode is on,
    // as they are with the menu open.
    if (!MenuActive && !chat_mode)
    {
        const int32_t used = FunctionKey(key);
        if (used >= 0)
            return used;
    }
    // Tried with the menu open or closed, and before the slot text, so a gamma key steps the gamma
    // even while a save name is being typed.
    if (GammaKey(key))
        return 1;
    if (!MenuActive)
    {
        if (key == c.key_menu_activate)
        {
            MN_OpenMainMenu();
            return 1;
        }
        return 0;
    }
    if (slot_typing)
    {
        // Typing prefers the character in data3 and falls back to data2 when that is 0. Events
        // other than a key press pass 0, and the event is used up either way.
        MN_SlotTextKey(key, event->type == ev_keydown ? (event->data3 != 0 ? event->data3 : event->data2) : 0);
        return 1;
    }
    return MN_NavigateKey(key, character);
}
