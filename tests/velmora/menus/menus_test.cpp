// The second game's menus in the test process: the pointer's rows, the
// value stepper, the rings, the question boxes' answers, the function keys,
// the level jumps, the file slots' reading and typing and the classic
// pages' routines, case by case.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/drawing_fixture.h"
#include "config/controls.h"
#include "config/system_variables.h"
#include "display/events.h"
#include "display/input.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "config/game_variables.h"
#include "karn/render/view_setup.h"
#include "support/run_program.h"
#include "velmora/flow/chat.h"
#include "velmora/flow/sound_control.h"
#include "velmora/flow/game_requests.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/save_game.h"
#include "velmora/menus/file_slots.h"
#include "velmora/menus/menu_engine.h"
#include "velmora/menus/menu_pages.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"


namespace {

// Saves what the menus change and puts it back; every test starts with the
// menu closed on the main page, at resolution 1 without widescreen.
class MenuGuard
{
  public:
    // The copies are taken in the initialiser list, so they hold the values from before the body
    // overwrites them. A global that a test changes must be listed here or put back by the test
    // itself.
    MenuGuard()
        : variables_(system_variables), controls_(controls), page_(current_menu), cursor_(menu_cursor),
          active_(MenuActive), message_(menu_message_active), kind_(menu_message_kind), paused_(paused),
          saved_pause_(saved_pause), pointer_(pointer_mode), x_(MenuPointerX), y_(MenuPointerY),
          wide_(WidescreenDelta), state_(game_state), user_(user_game), action_(game_action),
          episode_(game_episode), map_(game_map), skill_(game_skill), save_page_(save_page), sfx_(sfx_volume),
          music_(music_volume), message_lock_(message_lock), save_dir_(save_dir), player_(players[console_player])
    {
        system_variables.vid_resolution = 1;
        system_variables.vid_widescreen = 0;
        WidescreenDelta = 0;
        MenuActive = 0;
        menu_message_active = 0;
        menu_message_kind = 0;
        current_menu = &menu_pages[MENU_MAIN];
        menu_cursor = -1;
        pointer_mode = 0;
        slot_typing = 0;
        quick_save_state = quick_load_state = 0;
        // The last items are kept in page order, because the destructor puts them back by index.
        for (Menu &page : menu_pages)
            lasts_.push_back(page.lastItem);
    }
    ~MenuGuard()
    {
        system_variables = variables_;
        controls = controls_;
        // A test may point current_menu at a Menu on its own stack, so the pointer has to go back
        // before the next test reads it.
        current_menu = page_;
        menu_cursor = cursor_;
        MenuActive = active_;
        menu_message_active = message_;
        menu_message_kind = kind_;
        paused = paused_;
        saved_pause = saved_pause_;
        pointer_mode = pointer_;
        MenuPointerX = x_;
        MenuPointerY = y_;
        WidescreenDelta = wide_;
        game_state = state_;
        user_game = user_;
        game_action = action_;
        game_episode = episode_;
        game_map = map_;
        game_skill = skill_;
        save_page = save_page_;
        sfx_volume = sfx_;
        music_volume = music_;
        message_lock = message_lock_;
        save_dir = save_dir_;
        players[console_player] = player_;
        // From here to info_page nothing was saved: these are set to fixed values, so a half-typed
        // slot, slots already read or a pending load do not reach the next test.
        slot_typing = 0;
        slots_read = 0;
        quick_save_state = quick_load_state = 0;
        required_file = {};
        load_anyway = 0;
        info_page = 0;
        for (size_t i = 0; i < lasts_.size(); ++i)
            menu_pages[i].lastItem = lasts_[i];
    }

  private:
    // Whole structures are kept by value, so a test may change any setting or control without
    // listing it here.
    SystemVariables variables_;
    Controls controls_;
    Menu *page_;
    int32_t cursor_, active_, message_, kind_, paused_, saved_pause_, pointer_, x_, y_, wide_;
    int32_t state_, user_, action_, episode_, map_, skill_, save_page_, sfx_, music_, message_lock_;
    char *save_dir_;
    Player player_;
    std::vector<int32_t> lasts_;
};

// A key press; character stays 0 unless given, which suits keys matched by their code alone. Tests
// of typed letters pass both.
InputEvent Key(int32_t key, int32_t character = 0)
{
    return {ev_keydown, key, character, 0, 0, 0};
}

// Takes the event by value so that a temporary can be passed and still have an address. The result
// is the handler's own: 1 when the menu keeps the key, 0 when it goes on to the game.
int Send(InputEvent event)
{
    return MN_HandleEvent(&event);
}

// Sets the three variables directly instead of going through the opening routines, so the pause
// and the page's lastItem stay as they were.
void OpenOn(int32_t page, int32_t cursor)
{
    MenuActive = 1;
    current_menu = &menu_pages[page];
    menu_cursor = cursor;
}

}  // namespace

/* ---- The pointer ---- */

struct PointerCase
{
    const char *what;
    // wide is the value for WidescreenDelta; item is the expected row index, or -1 for no item.
    int32_t page, x, y, wide, item;
};

// MENU_GAME: x 88, y 30, rows of 20: END GAME, MOUSE SENSITIVITY, an
// empty row (70..90), MORE...; MENU_VOLUME: x 72, y 20, sliders two rows.
const PointerCase pointer_cases[] = {
    {"on the first row", MENU_GAME, 160, 35, 0, 0},
    {"on the second row", MENU_GAME, 160, 55, 0, 1},
    {"over the empty row", MENU_GAME, 160, 80, 0, -1},
    {"on the last row", MENU_GAME, 160, 95, 0, 3},
    {"below the rows", MENU_GAME, 160, 111, 0, -1},
    {"left of the captions", MENU_GAME, 87, 35, 0, -1},
    {"right of the mirrored edge", MENU_GAME, 233, 35, 0, -1},
    {"above the first row", MENU_GAME, 160, 29, 0, -1},
    {"a big-page slider's second row", MENU_VOLUME, 160, 55, 0, 0},
    {"the row under it", MENU_VOLUME, 160, 65, 0, 2},
    {"widescreen: the hit area moves right", MENU_GAME, 100, 35, 30, -1},
    {"widescreen: inside the moved area", MENU_GAME, 120, 35, 30, 0},
};

// Worked on MENU_GAME: y 55 gives (55 - 30) / 20 = row 1, and the right edge mirrors the left one,
// 320 - 88 = 232, so x 233 misses. With a delta of 30 the left edge becomes 118: x 100 misses and
// 120 hits. On MENU_VOLUME y 55 falls in row 1, which belongs to the slider of row 0.
TEST(VelmoraMenuEngine, ItemUnderThePointer)
{
    for (const PointerCase &c : pointer_cases)
    {
        SCOPED_TRACE(c.what);
        MenuGuard guard;
        current_menu = &menu_pages[c.page];
        // Set after the guard is built, since its constructor zeroes the delta.
        WidescreenDelta = c.wide;
        MenuPointerX = c.x;
        MenuPointerY = c.y;
        EXPECT_EQ(MN_ItemUnderPointer(), c.item);
    }
}

TEST(VelmoraMenuEngine, ASliderOnASmallFontPageTakesThreeRows)
{
    MenuGuard guard;
    // The slider's caption, the two empty rows it is drawn on, a row below.
    MenuItem items[4] = {{ITEM_SLIDER, "A", nullptr, 0, MENU_NONE, 0},
                         {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
                         {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
                         {ITEM_ACTION, "B", nullptr, 0, MENU_NONE, 0}};
    // The page lives on the stack; the guard is declared earlier, so it is destroyed later, but
    // nothing looks at current_menu in between.
    Menu page = {48, 20, nullptr, 4, items, -1, 1, 0, 0, MENU_NONE};
    current_menu = &page;
    MenuPointerX = 160;
    // Rows are 10 high from y 20, so B begins at 50. That shared edge still counts as the
    // slider's; 55 is B, and 61 lies past the end of the last row at 60.
    const int32_t rows[][2] = {{25, 0}, {35, 0}, {45, 0}, {50, 0}, {55, 3}, {61, -1}};
    for (const auto &row : rows)
    {
        MenuPointerY = row[0];
        EXPECT_EQ(MN_ItemUnderPointer(), row[1]) << "y " << row[0];
    }
}

// The cursor starts on END GAME, so a cursor left there by mistake would raise its question. The
// tick comes first because it moves the cursor to the pointer's row: y 80 is the empty row, hence
// -1. Enter is then kept by the menu but chooses nothing.
TEST(VelmoraMenuEngine, OverAnEmptyRowEnterDoesNothing)
{
    MenuGuard guard;
    OpenOn(MENU_GAME, 0);
    pointer_mode = 1;
    MenuPointerX = 160;
    MenuPointerY = 80;
    MN_Tick();
    EXPECT_EQ(menu_cursor, -1);
    EXPECT_EQ(Send(Key(controls.key_menu_forward)), 1);
    EXPECT_EQ(MenuActive, 1);
    EXPECT_EQ(menu_message_active, 0) << "END GAME was not chosen";
    EXPECT_EQ(current_menu, &menu_pages[MENU_GAME]);
}

TEST(VelmoraMenuEngine, OpeningWhileABoxIsPendingKeepsThePauseOfTheBox)
{
    MenuGuard guard;
    paused = 0;
    // The question stores the old pause, 0, in saved_pause and then pauses the game.
    MN_QuitGameItem(0);
    EXPECT_EQ(menu_message_active, 1);
    EXPECT_EQ(paused, 1);
    // Opening the menu now must not store the pause again: it would remember the box's own 1, and
    // closing the menu would leave the game paused.
    MN_OpenMainMenu();
    EXPECT_EQ(saved_pause, 0) << "the pause remembered when the box came";
    // The box is taken away by hand, without an answer, so that the pause can come back only
    // through MN_DeactivateMenu.
    menu_message_active = 0;
    MN_DeactivateMenu();
    EXPECT_EQ(paused, 0);
}

TEST(VelmoraMenuEngine, ItemGlowByHighlightSetting)
{
    MenuGuard guard;
    OpenOn(MENU_MAIN, 1);
    // All items start at 3, between the ends, so that both a rise and a fall can be seen after one
    // tick.
    for (MenuItem &item : main_items)
        item.glow = 3;
    // Setting 1 puts the item under the cursor at 5 at once and fades the others by one a tick, 3
    // to 2. Setting 2 drops the others straight to 0, and setting 0 darkens the chosen item too.
    system_variables.menu_highlight = 1;
    MN_Tick();
    EXPECT_EQ(main_items[1].glow, 5);
    EXPECT_EQ(main_items[0].glow, 2);
    system_variables.menu_highlight = 2;
    MN_Tick();
    EXPECT_EQ(main_items[1].glow, 5);
    EXPECT_EQ(main_items[0].glow, 0);
    system_variables.menu_highlight = 0;
    MN_Tick();
    EXPECT_EQ(main_items[1].glow, 0);
    // The guard does not keep the items' glows, so they are cleared here.
    MN_ResetGlows(current_menu);
}

struct StepCase
{
    float value, minimum, maximum, step;
    // 1 steps up, 0 steps down and -1 leaves the value where it is.
    int32_t direction;
    float result;
};

TEST(VelmoraMenuEngine, StepValue)
{
    MenuGuard guard;
    const StepCase cases[] = {
        {1.0f, 0.0f, 2.0f, 0.1f, 1, 1.1f},    {1.0f, 0.0f, 2.0f, 0.1f, 0, 0.9f}, {1.95f, 0.0f, 2.0f, 0.1f, 1, 2.0f},
        {0.05f, 0.0f, 2.0f, 0.1f, 0, 0.0f},   {1.5f, 0.0f, 2.0f, 0.1f, -1, 1.5f}, {0.1234f, 0.0f, 1.0f, 0.0f, 1, 0.123f},
    };
    for (const StepCase &c : cases)
        EXPECT_FLOAT_EQ(MN_StepValue(c.value, c.minimum, c.maximum, c.step, c.direction), c.result)
            << c.value << " " << c.direction;
}

TEST(VelmoraMenuEngine, PageRings)
{
    // Each row is a page, a direction and the expected neighbour. A ring wraps at both ends, as
    // from MENU_KEYS1 back to MENU_KEYS8; a page outside the rings gives -1.
    const int32_t cases[][3] = {
        {MENU_VIDEO1, 1, MENU_VIDEO2},   {MENU_VIDEO2, 1, MENU_VIDEO1},      {MENU_KEYS1, -1, MENU_KEYS8},
        {MENU_KEYS8, 1, MENU_KEYS1},     {23, -1, 22},                       {MENU_GAMEPAD4, 1, MENU_GAMEPAD1},
        {MENU_GAMEPLAY1, -1, 33},        {MENU_MISC2, 1, MENU_MISC1},        {MENU_LEVELSELECT3, 1, MENU_LEVELSELECT1},
        {MENU_LOAD, 1, -1},              {MENU_OPTIONS, 1, -1},              {MENU_MAIN, -1, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MN_RingNeighbour(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

/* ---- Input ---- */

TEST(VelmoraMenuInput, AYesByKeyIsAlsoOfferedToTheGame)
{
    MenuGuard guard;
    MN_AskWrongDataFile("OTHER.WAD", "E1M1", "velmora.wad");
    EXPECT_EQ(menu_message_kind, 9);
    // The 0 does not mean that the key was ignored: the box has closed, and the answer has set
    // load_anyway and asked for the load.
    EXPECT_EQ(Send(Key(controls.key_menu_confirm, 'y')), 0) << "passed on";
    EXPECT_EQ(menu_message_active, 0);
    EXPECT_EQ(load_anyway, 1);
    EXPECT_EQ(game_action, GA_LOADGAME);
}

TEST(VelmoraMenuInput, OnlyConfirmAnswersADelete)
{
    MenuGuard guard;
    fixture::TempDir folder;
    std::string dir = folder.path() + "/";
    // save_dir points into a local string that is destroyed before the guard puts the old pointer
    // back, so the string must outlive every use of the folder in the test.
    save_dir = dir.data();
    // 400 bytes are enough for the slot to count as used, which the delete key needs to have
    // something to ask about.
    fixture::WriteTextFile(folder.File("vlmrsav0.sav"), std::string(400, 'A'));
    OpenOn(MENU_LOAD, 0);
    MN_ReadSaveSlots();
    ASSERT_EQ(slot_used[0], 1);
    // The key acts on the slot under the cursor and only raises the question, kind 5; the file is
    // untouched until the answer.
    EXPECT_EQ(Send(Key(211)), 1);
    EXPECT_EQ(menu_message_kind, 5);
    EXPECT_EQ(Send(Key(13)), 0) << "Enter is no answer to a delete";
    EXPECT_EQ(menu_message_active, 1);
    EXPECT_TRUE(fixture::ReadTextFile(folder.File("vlmrsav0.sav")).size() == 400);
    // A yes deletes the file and returns to the page with its slots brought up to date, while the
    // key itself is passed on, as with other questions answered by key.
    EXPECT_EQ(Send(Key(controls.key_menu_confirm)), 0);
    EXPECT_EQ(menu_message_active, 0);
    EXPECT_EQ(MenuActive, 1) << "back on the page";
    EXPECT_EQ(slot_used[0], 0) << "the file is gone";
}

TEST(VelmoraMenuInput, NoRestoresThePauseAndClosesTheBox)
{
    MenuGuard guard;
    paused = 0;
    MN_QuitGameItem(0);
    // The character is 0 here, so the key code alone answers. Unlike a yes, a no is kept from the
    // game.
    EXPECT_EQ(Send(Key('n')), 1);
    EXPECT_EQ(menu_message_active, 0);
    EXPECT_EQ(MenuActive, 0);
    EXPECT_EQ(paused, 0);
}

struct EscapeCase
{
    int32_t page;
    int32_t esc_key;
    bool stays_open;
    // The page expected in current_menu afterwards; when the menu closes it is still the page that
    // was open.
    int32_t page_after;
};

// With the setting at 1 Escape goes back to the parent page, but the main, volume, load and save
// pages close the menu even then. With 0 it closes from the options page as well.
TEST(VelmoraMenuInput, EscapeClosesOrGoesBackByTheSetting)
{
    const EscapeCase cases[] = {
        {MENU_OPTIONS, 1, true, MENU_MAIN}, {MENU_SKILL, 1, true, MENU_EPISODE}, {MENU_MAIN, 1, false, MENU_MAIN},
        {MENU_VOLUME, 1, false, MENU_VOLUME}, {MENU_LOAD, 1, false, MENU_LOAD},  {MENU_SAVE, 1, false, MENU_SAVE},
        {MENU_OPTIONS, 0, false, MENU_OPTIONS},
    };
    for (const EscapeCase &c : cases)
    {
        // Page and setting in one number: the last digit is the setting.
        SCOPED_TRACE(c.page * 10 + c.esc_key);
        MenuGuard guard;
        system_variables.menu_esc_key = c.esc_key;
        OpenOn(c.page, 0);
        EXPECT_EQ(Send(Key(27)), 1);
        EXPECT_EQ(MenuActive != 0, c.stays_open);
        EXPECT_EQ(current_menu, &menu_pages[c.page_after]);
    }
}

// With widescreen off, as the guard leaves it, the size goes from 10 to 12, then to 13, and stays
// there.
TEST(VelmoraMenuInput, IncreaseScreenSizeSkipsElevenOnAFourByThreeScreen)
{
    MenuGuard guard;
    system_variables.dp_screen_size = 10;
    for (int32_t size : {12, 13})
    {
        // Cleared before each press, so that the 1 below comes from that press and not from the
        // one before.
        view_size_changed = 0;
        EXPECT_EQ(Send(Key(controls.key_menu_incscreen)), 1);
        EXPECT_EQ(system_variables.dp_screen_size, size);
        EXPECT_EQ(view_size_changed, 1);
    }
    view_size_changed = 0;
    EXPECT_EQ(Send(Key(controls.key_menu_incscreen)), 1);
    EXPECT_EQ(system_variables.dp_screen_size, 13);
    EXPECT_EQ(view_size_changed, 0) << "at 13 nothing happens";
}

// The search starts after the cursor and wraps: Q from row 0 finds row 4, and O from row 4 comes
// round to row 1. A letter without a match leaves the cursor alone and is passed on.
TEST(VelmoraMenuInput, HotLetters)
{
    MenuGuard guard;
    OpenOn(MENU_MAIN, 0);
    EXPECT_EQ(Send(Key('q', 'q')), 1);
    EXPECT_EQ(menu_cursor, 4) << "QUIT GAME";
    EXPECT_EQ(Send(Key('o', 'o')), 1);
    EXPECT_EQ(menu_cursor, 1) << "OPTIONS, after wrapping round";
    EXPECT_EQ(Send(Key('z', 'z')), 0) << "no caption starts with Z: the game gets it";
    EXPECT_EQ(menu_cursor, 1);
}

// Row 2 of this page is empty, so down from 1 lands on 3, down again wraps to 0, and up from 0
// wraps back to 3.
TEST(VelmoraMenuInput, CursorSkipsEmptyRowsAndWraps)
{
    MenuGuard guard;
    OpenOn(MENU_GAME, 1);
    Send(Key(controls.key_menu_down));
    EXPECT_EQ(menu_cursor, 3);
    Send(Key(controls.key_menu_down));
    EXPECT_EQ(menu_cursor, 0);
    Send(Key(controls.key_menu_up));
    EXPECT_EQ(menu_cursor, 3);
}

struct JumpCase
{
    int32_t mode, episode, map, next_episode, next_map;
    // True runs the jump to the level before, false the one to the level after.
    bool previous;
};

// Map 9 is visited between 6 and 7, in both directions. Past map 8 comes the next episode's first
// map, but in mode 0 the same episode starts again. The ends join: 6,3 leads on to 1,1, and 1,1
// leads back to 6,3.
TEST(VelmoraMenuInput, LevelJumps)
{
    const JumpCase cases[] = {
        {2, 1, 7, 1, 9, true},  {2, 1, 9, 1, 6, true},  {2, 1, 1, 6, 3, true},  {2, 2, 1, 1, 8, true},
        {2, 1, 6, 1, 9, false}, {2, 1, 9, 1, 7, false}, {2, 1, 8, 2, 1, false}, {0, 1, 8, 1, 1, false},
        {2, 6, 3, 1, 1, false},
    };
    for (const JumpCase &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.episode) + "," + std::to_string(c.map) + (c.previous ? " back" : " on"));
        MenuGuard guard;
        // The guard does not keep game_mode. The checks below are EXPECTs, which carry on after a
        // failure, so the line that restores it is still reached; an ASSERT would leave the test
        // first.
        const int32_t mode = game_mode;
        game_mode = c.mode;
        game_state = 0;
        user_game = 1;
        game_episode = c.episode;
        game_map = c.map;
        EXPECT_EQ(c.previous ? MN_GoToPreviousLevel() : MN_GoToNextLevel(), 1);
        // The jump only names its target in the new_game variables, so the result is read there
        // and not from game_episode and game_map.
        EXPECT_EQ(new_game_episode, c.next_episode);
        EXPECT_EQ(new_game_map, c.next_map);
        game_mode = mode;
    }
}

// While the chat line is typed the function keys are the chat's: the quit
// key raises no question and passes on.
TEST(VelmoraMenuInput, FunctionKeysWaitWhileTheChatLineIsTyped)
{
    MenuGuard guard;
    controls.key_menu_quit = 'x';
    chat_mode = 1;
    EXPECT_EQ(Send(Key('x')), 0);
    EXPECT_EQ(menu_message_active, 0);
    // Also the clean-up: chat_mode is not among the guard's variables, and leaving it set would
    // silence the function keys in later tests.
    chat_mode = 0;
    EXPECT_EQ(Send(Key('x')), 1);
    EXPECT_EQ(menu_message_active, 1);
    EXPECT_EQ(menu_message_kind, 1);
}

// The next-level key during a playback skips it ahead, unseen and uncapped
// (a time demo drawn as it times), and starts no game; paused, nothing.
TEST(VelmoraMenuInput, TheNextLevelKeySkipsAPlayingDemoAhead)
{
    struct Case
    {
        int32_t paused, timing;
        // The expected demo_skip_request, single_tic_mode and fast_forward_no_draw. A time demo
        // keeps drawing, so its last value is 0.
        int32_t skip, fast, no_draw;
    } const cases[] = {{1, 0, 0, 0, 0}, {0, 0, 1, 1, 1}, {0, 1, 1, 1, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.paused) + " " + std::to_string(c.timing));
        MenuGuard guard;
        // These five are outside the guard and are restored at the end of each case, in the same
        // order.
        const int32_t saved[5] = {demo_playback, timing_demo, net_game, single_tic_mode, fast_forward_no_draw};
        controls.key_nextlevel = 'n';
        demo_playback = 1;
        net_game = 0;
        timing_demo = c.timing;
        paused = c.paused;
        game_state = 0;
        game_action = GA_NOTHING;
        demo_skip_request = single_tic_mode = fast_forward_no_draw = 0;
        // The key is kept even while paused, when it changes nothing.
        EXPECT_EQ(Send(Key('n')), 1);
        EXPECT_EQ(demo_skip_request, c.skip);
        EXPECT_EQ(single_tic_mode, c.fast);
        EXPECT_EQ(fast_forward_no_draw, c.no_draw);
        EXPECT_EQ(game_action, GA_NOTHING) << "no new game";
        demo_skip_request = 0;
        demo_playback = saved[0], timing_demo = saved[1], net_game = saved[2];
        single_tic_mode = saved[3], fast_forward_no_draw = saved[4];
    }
}

/* ---- File slots ---- */

namespace {

// A save file of `size` bytes with a description, level fields and a
// level time, and the picture trailer when asked for.
std::string SaveBytes(const std::string &name, int size, bool trailer, int32_t tics = 700)
{
    // Starts as zeros, so any field not written below reads as 0.
    std::string bytes(size_t(size), '\0');
    // The smaller length keeps a name longer than the file from being written past its end.
    memcpy(bytes.data(), name.data(), std::min<size_t>(name.size(), bytes.size()));
    // The last byte of the level time is at 314, so a file needs at least 315 bytes to hold these
    // fields; a shorter one gets the description alone.
    if (size > 314)
    {
        bytes[40] = 3, bytes[41] = 2, bytes[42] = 5;
        // Three bytes, highest first: 700 tics become 0, 2 and 188, as 2 * 256 + 188 = 700.
        bytes[312] = char(tics >> 16), bytes[313] = char(tics >> 8), bytes[314] = char(tics);
    }
    // 3252 is the picture's 3240 bytes plus the 12 of the trailer, which ends the file. In a file
    // of 4000 bytes the picture starts at 748 and the trailer at 3988.
    if (trailer && size >= 3252)
    {
        // The pattern repeats every 251 bytes, which does not divide the picture's length or its
        // 72-byte side, so a picture read from a shifted place shows up as wrong values.
        for (int i = 0; i < 3240; ++i)
            bytes[size_t(size - 12 - 3240 + i)] = char(i % 251);
        // 72 times 45 is 3240, and the length follows low byte first: 168 and 12, as 12 * 256 +
        // 168 = 3240. The casts are needed because 168 may not fit a plain char, and braces refuse
        // a narrowing constant.
        const char tail[12] = {'I', 'S', 'V', 'P', 1, 72, 45, 0, char(3240 & 0xff), char(3240 >> 8), 0, 0};
        memcpy(bytes.data() + size - 12, tail, 12);
    }
    return bytes;
}

}  // namespace

struct SlotCase
{
    const char *what;
    std::string bytes;
    // Expected flags: used needs a full description, valid also the level time, and picture an
    // intact trailer.
    int32_t used, valid, picture;
};

TEST(VelmoraFileSlots, ReadingTheSlots)
{
    std::string wrong = SaveBytes("WRONG", 4000, true);
    // Spoils the first byte of the trailer only, so the save stays valid and just loses its
    // picture.
    wrong[4000 - 12] = 'X';
    const SlotCase cases[] = {
        {"a whole save", SaveBytes("WHOLE", 4000, true), 1, 1, 1},
        {"a wrong trailer", wrong, 1, 1, 0},
        {"no trailer", SaveBytes("NOTRAILER", 400, false), 1, 1, 0},
        {"too short for the level time", SaveBytes("SHORT", 300, false), 1, 0, 0},
        {"shorter than a description", SaveBytes("TINY", 10, false), 0, 0, 0},
    };
    for (const SlotCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        MenuGuard guard;
        fixture::TempDir folder;
        std::string dir = folder.path() + "/";
        save_dir = dir.data();
        fixture::WriteTextFile(folder.File("vlmrsav0.sav"), c.bytes);
        MN_ReadSaveSlots();
        EXPECT_EQ(slot_used[0], c.used);
        EXPECT_EQ(slot_details[0].valid, c.valid);
        EXPECT_EQ(slot_has_picture[0], c.picture);
        EXPECT_EQ(slot_used[1], 0) << "no file";
        if (c.valid)
        {
            EXPECT_EQ(slot_details[0].skill, 3);
            EXPECT_EQ(slot_details[0].episode, 2);
            EXPECT_EQ(slot_details[0].map, 5);
            EXPECT_EQ(slot_details[0].level_time, 700);
        }
        if (c.picture)
        {
            // The last byte of the picture, 3239 % 251 = 227. The cast matches the unsigned
            // pixels, since a plain char could hold it as a negative number.
            EXPECT_EQ(slot_pictures[0][3239], uint8_t(3239 % 251));
        }
    }
}

TEST(VelmoraFileSlots, ThePageNumberCountsInTheFileName)
{
    MenuGuard guard;
    fixture::TempDir folder;
    std::string dir = folder.path() + "/";
    save_dir = dir.data();
    fixture::WriteTextFile(folder.File("vlmrsav15.sav"), SaveBytes("THIRD ON PAGE 2", 400, false));
    // A page holds six slots, so page 2 and slot 3 make file 2 * 6 + 3 = 15.
    save_page = 2;
    MN_ReadSaveSlots();
    EXPECT_EQ(slot_used[3], 1);
    EXPECT_STREQ(slot_text[3], "THIRD ON PAGE 2");
    // The page keys stop at both ends.
    OpenOn(MENU_LOAD, 0);
    // Twenty turns are more than the 16 pages, 0 to 15, so a step past either end would show.
    for (int i = 0; i < 20; ++i)
        MN_StepSlotPage(1);
    EXPECT_EQ(save_page, 15);
    for (int i = 0; i < 20; ++i)
        MN_StepSlotPage(-1);
    EXPECT_EQ(save_page, 0);
    EXPECT_EQ(quick_save_state, -1) << "a page turn forgets the quick slot";
}

struct TypingStartCase
{
    const char *text, *typed;
};

// An empty text, or one starting with E, a digit, M and a digit in either case, gives way to the
// current level's name, here E2M4. "E1M" is too short and "EXMY" has no digits, so both are kept.
// The '[' is the typing cursor at the end of the text.
TEST(VelmoraFileSlots, TypingStartsFromTheLevelNameForLevelShapedTexts)
{
    const TypingStartCase cases[] = {
        {"", "E2M4["},        {"e3m1 hall", "E2M4["}, {"E1M9", "E2M4["},
        {"E1M", "E1M["},      {"HELLO", "HELLO["},    {"EXMY", "EXMY["},
    };
    for (const TypingStartCase &c : cases)
    {
        SCOPED_TRACE(c.text);
        MenuGuard guard;
        game_episode = 2;
        game_map = 4;
        OpenOn(MENU_SAVE, 0);
        strcpy(slot_text[0], c.text);
        // Kept in step with the text, so that Escape has a true earlier state to return to in both
        // the empty and the filled case.
        slot_used[0] = c.text[0] != '\0';
        MN_SaveSlotItem(0);
        EXPECT_EQ(slot_typing, 1);
        EXPECT_STREQ(slot_text[0], c.typed);
        MN_SlotTextKey(27, 0);
        EXPECT_STREQ(slot_text[0], c.text) << "Escape gives the old text back";
        EXPECT_EQ(slot_used[0], c.text[0] != '\0');
    }
}

TEST(VelmoraFileSlots, TypingTakesTwentyTwoCharactersInUpperCase)
{
    MenuGuard guard;
    OpenOn(MENU_SAVE, 0);
    slot_text[0][0] = '\0';
    MN_SaveSlotItem(0);
    // The empty slot starts with a level name of four characters; four backspaces remove it and
    // leave the cursor alone.
    for (int i = 0; i < 4; ++i)
        MN_SlotTextKey(127, 0);
    const char *typed = "ab, c-d.e!f?g*";
    for (const char *p = typed; *p != '\0'; ++p)
        MN_SlotTextKey(*p, *p);
    EXPECT_STREQ(slot_text[0], "AB, C-D.E!FG[") << "? and * are not taken";
    // Twelve characters are in already, so ten of the thirty X's fit and the rest are dropped. The
    // length of 23 is the 22 characters and the cursor.
    for (int i = 0; i < 30; ++i)
        MN_SlotTextKey('x', 'x');
    EXPECT_EQ(strlen(slot_text[0]), 23u);
    EXPECT_STREQ(slot_text[0], "AB, C-D.E!FGXXXXXXXXXX[");
    // Ends the typing, which would otherwise still be open when the test returns.
    MN_SlotTextKey(27, 0);
}

// Times count 35 tics to the second and drop the remainder: 125999 is one tic short of an hour and
// still reads 59:59. Hours appear only once there are any, and a negative time reads as zero.
TEST(VelmoraFileSlots, LevelTimeTexts)
{
    const std::pair<int32_t, const char *> cases[] = {
        {-5, "0:00"}, {0, "0:00"}, {35 * 61, "1:01"}, {125999, "59:59"}, {126000, "1:00:00"}, {126000 * 2 + 35 * 75, "2:01:15"},
    };
    for (const auto &c : cases)
    {
        char text[32];
        MN_FormatSlotTime(c.first, text, sizeof(text));
        EXPECT_STREQ(text, c.second) << c.first;
    }
}

TEST(VelmoraFileSlots, TheFilesPageForgetsTheQuickSlots)
{
    MenuGuard guard;
    quick_save_state = 3;
    quick_load_state = 2;
    // Drawing the page has this side effect, so a quick save or load waiting for its slot is given
    // up as soon as the page is shown.
    MN_DrawFilesMenu();
    EXPECT_EQ(quick_save_state, 0);
    EXPECT_EQ(quick_load_state, 0);
}

TEST(VelmoraFileSlots, SaveGameOnlyWhilePlaying)
{
    MenuGuard guard;
    OpenOn(MENU_FILES, 1);
    user_game = 0;
    MN_SaveGameItem(0);
    EXPECT_EQ(current_menu, &menu_pages[MENU_FILES]);
    EXPECT_STREQ(players[console_player].message, "YOU CAN'T SAVE IF YOU AREN'T PLAYING");
    // Four seconds at 35 tics each.
    EXPECT_EQ(players[console_player].message_tics, 140);
    user_game = 1;
    MN_SaveGameItem(0);
    EXPECT_EQ(current_menu, &menu_pages[MENU_SAVE]);
}

/* ---- Classic pages ---- */

TEST(VelmoraClassicPages, ScreenSizeStepsOverElevenOnAFourByThreeScreen)
{
    MenuGuard guard;
    system_variables.dp_screen_size = 10;
    std::vector<int32_t> sizes;
    for (int i = 0; i < 3; ++i)
    {
        MN_ScreenSizeItem(1);
        sizes.push_back(system_variables.dp_screen_size);
    }
    for (int i = 0; i < 3; ++i)
    {
        MN_ScreenSizeItem(0);
        sizes.push_back(system_variables.dp_screen_size);
    }
    // Up from 10 gives 12, 13 and 13 again at the limit; down gives 12, then 10, passing over 11,
    // and 9.
    EXPECT_EQ(sizes, (std::vector<int32_t>{12, 13, 13, 12, 10, 9}));
    system_variables.vid_widescreen = 1;
    system_variables.dp_screen_size = 10;
    MN_ScreenSizeItem(1);
    EXPECT_EQ(system_variables.dp_screen_size, 11) << "widescreen keeps 11";
}

TEST(VelmoraClassicPages, MusicVolumeZeroPausesTheMusicAndRaisingItResumes)
{
    MenuGuard guard;
    music_volume = 1;
    // Makes sure the music is running, so that the pause seen below comes from the volume reaching
    // 0.
    S_ResumeMusic();
    music_paused_by_volume = 0;
    MN_MusicVolumeItem(0);
    EXPECT_EQ(music_volume, 0);
    EXPECT_EQ(music_paused, 1);
    EXPECT_EQ(music_paused_by_volume, 1);
    // Lowering again at 0 must neither go below it nor lift the pause.
    MN_MusicVolumeItem(0);
    EXPECT_EQ(music_paused, 1) << "still paused";
    // The first step up from 0 lifts the pause that the volume itself had set, and clears its
    // flag.
    MN_MusicVolumeItem(1);
    EXPECT_EQ(music_volume, 1);
    EXPECT_EQ(music_paused, 0);
    EXPECT_EQ(music_paused_by_volume, 0);
}

TEST(VelmoraClassicPages, AClickAtTheRightEndOfTheEffectsSliderSetsFifteen)
{
    MenuGuard guard;
    // The effects volume loads the sound curve again.
    if (W_CheckNumForName("SNDCURVE") < 0)
        fixture::AddGameData({{"SNDCURVE", fixture::Bytes(1600, 64)}});
    OpenOn(MENU_VOLUME, 0);
    sfx_volume = 3;
    // The mouse only moves the slider while this is set. The call clears it, so it is set again
    // for the second click.
    slider_drag = 1;
    // The slider starts at x 94 and is 132 wide, so this is its last column and must give the top
    // value.
    MenuPointerX = 94 + 132;
    MenuPointerY = 50;
    MN_SliderMouse(94, 40, 132, &sfx_volume, 0, 15);
    EXPECT_EQ(sfx_volume, 15);
    EXPECT_EQ(slider_drag, 0);
    // At the left end: 0 (5 pixels in still counts as the start).
    slider_drag = 1;
    MenuPointerX = 94;
    MN_SliderMouse(94, 40, 132, &sfx_volume, 0, 15);
    EXPECT_EQ(sfx_volume, 0);
}

// The episode is the cursor's row plus one: row 1 starts episode 2. The skill page opens on its
// lastItem, 2, and one step up chooses skill 1, which is the row number itself. The game starts on
// map 1, and the menu closes.
TEST(VelmoraClassicPages, EpisodeAndSkillStartTheGame)
{
    MenuGuard guard;
    OpenOn(MENU_EPISODE, 1);
    menu_pages[MENU_SKILL].lastItem = 2;
    Send(Key(controls.key_menu_forward));
    EXPECT_EQ(current_menu, &menu_pages[MENU_SKILL]);
    EXPECT_EQ(menu_cursor, 2);
    Send(Key(controls.key_menu_up));
    Send(Key(controls.key_menu_forward));
    EXPECT_EQ(MenuActive, 0);
    EXPECT_EQ(game_action, GA_NEWGAME);
    EXPECT_EQ(new_game_skill, 1);
    EXPECT_EQ(new_game_episode, 2);
    EXPECT_EQ(new_game_map, 1);
}
