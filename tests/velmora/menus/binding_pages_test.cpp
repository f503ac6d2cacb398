// The second game's binding pages in the test process, as the menu input
// feeds them: every keyboard, mouse and gamepad row stores into its own
// configuration variable, the capture rules, clearing, the three resets,
// the names shown and the gamepad settings rows.
#include <gtest/gtest.h>

#include <string>

#include "config/config_table.h"
#include "config/controls.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "display/binding_rules.h"
#include "velmora/play/play_services.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/option_rules.h"
#include "display/timer.h"
#include "config/game_variables.h"
#include "config/game_controls.h"
#include "velmora/menus/binding_pages.h"
#include "velmora/menus/menu_engine.h"

namespace {

// A clock the test moves on by hand: the mouse's repeat time has always
// passed at the next event.
uint64_t fake_ms = 0;
// One count is one millisecond: FakeFrequency reports 1000 counts a second, so the counter and the
// millisecond reading both come straight from fake_ms and cannot drift apart.
uint64_t FakeCounter() { return fake_ms; }
uint64_t FakeFrequency() { return 1000; }
uint64_t FakeMilliseconds() { return fake_ms; }
// Returns at once and leaves fake_ms alone; time passes only where a test or the fixture adds to
// it.
void FakeDelay(uint32_t) {}
const CounterSource fake_clock = {FakeCounter, FakeFrequency, FakeMilliseconds, FakeDelay};
// Past 61,356 seconds the tic count of the clock wraps below zero: the
// mouse's repeat times these tests leave are then negative, and never hold
// back a later test's mouse on the real clock, which starts again from 0.
uint64_t next_start = 61400000;

// The order of the fields matters: ReadPad and the gamepad reset test fill this struct by
// position, so a field added or moved here has to move in both of those lists too.
struct PadSettings
{
    int32_t enable, analog, turn, move, look, x, y, strafe, look_axis, xi, yi, si, li, xd, yd, sd, ld;
};

// Copies the seventeen live settings into one value, which SetUp keeps for TearDown and the
// gamepad reset test compares with the defaults.
PadSettings ReadPad()
{
    return {gamepad_enable,         use_analog,        joystick_turn_sensitivity, joystick_move_sensitivity,
            joystick_look_sensitivity, joystick_x_axis, joystick_y_axis,           joystick_strafe_axis,
            joystick_look_axis,     joystick_x_invert, joystick_y_invert,         joystick_strafe_invert,
            joystick_look_invert,   joystick_x_dead_zone, joystick_y_dead_zone,   joystick_strafe_dead_zone,
            joystick_look_dead_zone};
}

// The reverse of ReadPad. A setting left out here would carry its changed value from one test into
// the next.
void WritePad(const PadSettings &p)
{
    gamepad_enable = p.enable;
    use_analog = p.analog;
    joystick_turn_sensitivity = p.turn;
    joystick_move_sensitivity = p.move;
    joystick_look_sensitivity = p.look;
    joystick_x_axis = p.x;
    joystick_y_axis = p.y;
    joystick_strafe_axis = p.strafe;
    joystick_look_axis = p.look_axis;
    joystick_x_invert = p.xi;
    joystick_y_invert = p.yi;
    joystick_strafe_invert = p.si;
    joystick_look_invert = p.li;
    joystick_x_dead_zone = p.xd;
    joystick_y_dead_zone = p.yd;
    joystick_strafe_dead_zone = p.sd;
    joystick_look_dead_zone = p.ld;
}

// Every test starts with the menu open on no page in particular, no capture
// waiting, and its bindings and settings put back afterwards. The rows'
// configuration variables are bound as the program binds them.
class VelmoraBindingPages : public ::testing::Test
{
  protected:
    // Runs once, before the first test of the suite. Binding ties a configuration name to the
    // address of its variable, and TearDown restores values in place, so the addresses stay good
    // for all the tests. Variable() depends on this step.
    static void SetUpTestSuite()
    {
        M_BindControls();
        M_BindGameControls();
        M_BindChatControls();
        I_BindJoystickSettings();
        M_BindConfigVariable("key_message_refresh", &key_message_refresh);
        M_BindConfigVariable("key_message_refresh2", &key_message_refresh2);
    }

    void SetUp() override
    {
        // Copies of the whole structs, so a test may write to any binding without cleaning up
        // after itself.
        controls_ = controls;
        game_controls_ = game_controls;
        // These two are variables of their own, outside both structs, so the copies above do not
        // cover them.
        refresh_ = key_message_refresh;
        refresh2_ = key_message_refresh2;
        pad_ = ReadPad();
        page_ = current_menu;
        cursor_ = menu_cursor;
        active_ = MenuActive;
        last_button_ = LastMouseButton;
        paused_ = paused;
        // A capture left waiting would swallow the first key or click of the test, so captures are
        // cancelled here and again in TearDown.
        MN_CancelCaptures();
        menu_message_active = 0;
        menu_message_kind = 0;
        pointer_mode = 0;
        // The clocks take their zero at the first reading; then the time
        // jumps past the repeat time the test before left.
        fake_ms = 0;
        // The fake source goes in while fake_ms is still 0, so that the first reading below sets
        // the zero. Jumping to next_start before that reading would make the jump itself the zero
        // point, and no time would seem to have passed.
        I_SetCounterSource(&fake_clock);
        I_GetTime();
        fake_ms = next_start;
    }

    void TearDown() override
    {
        // The next test starts 1,000 seconds after this one ended. A test that begins at
        // 61,400,000 and makes 46 clicks ends at 61,446,000, so the next begins at 62,446,000,
        // well past any repeat time left behind.
        next_start = fake_ms + 1000000;
        I_SetCounterSource(nullptr);
        controls = controls_;
        game_controls = game_controls_;
        key_message_refresh = refresh_;
        key_message_refresh2 = refresh2_;
        WritePad(pad_);
        current_menu = page_;
        menu_cursor = cursor_;
        MenuActive = active_;
        LastMouseButton = last_button_;
        paused = paused_;
        menu_message_active = 0;
        menu_message_kind = 0;
        pointer_mode = 0;
        MN_CancelCaptures();
    }

    // Hands one event to the menu and gives back its answer: 1 when the menu used the event, 0
    // when it passes on to whoever comes next. The tests check both answers.
    static int Send(InputEvent event) { return MN_HandleEvent(&event); }
    // Sends a key press with no release after it; the code goes in the first data field and the
    // rest stay 0.
    static int Key(int32_t key) { return Send({ev_keydown, key, 0, 0, 0, 0}); }
    // A press of mouse button `button` without motion, its repeat time past.
    static int Click(int32_t button)
    {
        fake_ms += 1000;
        // The number a capture stores comes from here. The event's mask has one bit for all
        // buttons from 4 up, so buttons 6 and 7 both send 1 << 4 = 16 and differ only in
        // LastMouseButton.
        LastMouseButton = button;
        return Send({ev_mouse, 1 << (button < 5 ? button : 4), 0, 0, 0, 0});
    }
    // Takes the full set of buttons held down, one bit for each, and not a single button number. A
    // capture looks for newly pressed buttons, so a test sends Pad(0) to let go before it presses
    // the same button again.
    static int Pad(int32_t buttons)
    {
        fake_ms += 1000;
        return Send({ev_joystick, buttons, 0, 0, 0, 0});
    }
    // Puts the menu straight on a page and row without walking there by keys. The cursor is the
    // row's index on the page, counted from 0. A waiting capture is left as it is.
    static void OpenOn(int32_t page, int32_t cursor)
    {
        MenuActive = 1;
        current_menu = &menu_pages[page];
        menu_cursor = cursor;
    }
    // Gives the live variable behind a configuration name, not a copy: a reference taken before a
    // key press shows what the menu stored afterwards, and writing through it changes the binding.
    // The name must belong to an int32_t, since the cast does not check the type.
    static int32_t &Variable(const char *name)
    {
        ConfigVariable *row = M_GetConfigVariable(name);
        EXPECT_NE(row->location, nullptr) << name;
        return *static_cast<int32_t *>(row->location);
    }

  private:
    // The state found by SetUp, held by value until TearDown writes it back.
    Controls controls_;
    GameControls game_controls_;
    int32_t refresh_, refresh2_;
    PadSettings pad_;
    Menu *page_;
    int32_t cursor_, active_, last_button_, paused_;
};

constexpr int32_t kEnter = 13, kEscape = 27, kDelete = 211, kRight = 174, kLeft = 172;
// Neither key is a default in key_row_cases. After a reset, a row that still holds K or J was
// therefore missed and cannot pass for restored.
constexpr int32_t kKeyK = 107, kKeyJ = 106;

// One keyboard row: where it stands in the menu, the names of its two variables and the primary
// key a reset gives it, with 0 for no key. Default secondaries are not listed, because the reset
// test expects one for just two rows.
struct KeyRowCase
{
    int32_t page, row;
    const char *primary, *secondary;
    int32_t default_primary;
};

// The row numbers follow the page, not the place in this table, and have gaps: the first page goes
// from 8 to 10. A key may be the default of two rows in different classes, such as 103 for
// key_map_grid and key_multi_msgplayer1.
const KeyRowCase key_row_cases[] = {
    {MENU_KEYS1 + 0, 0, "key_up", "key_up2", 119},
    {MENU_KEYS1 + 0, 1, "key_down", "key_down2", 115},
    {MENU_KEYS1 + 0, 2, "key_left", "key_left2", 172},
    {MENU_KEYS1 + 0, 3, "key_right", "key_right2", 174},
    {MENU_KEYS1 + 0, 4, "key_strafeleft", "key_strafeleft2", 97},
    {MENU_KEYS1 + 0, 5, "key_straferight", "key_straferight2", 100},
    {MENU_KEYS1 + 0, 6, "key_strafe", "key_strafe2", 184},
    {MENU_KEYS1 + 0, 7, "key_speed", "key_speed2", 182},
    {MENU_KEYS1 + 0, 8, "key_180turn", "key_180turn2", 0},
    {MENU_KEYS1 + 0, 10, "key_fire", "key_fire2", 157},
    {MENU_KEYS1 + 0, 11, "key_use", "key_use2", 32},
    {MENU_KEYS1 + 1, 0, "key_lookup", "key_lookup2", 209},
    {MENU_KEYS1 + 1, 1, "key_lookdown", "key_lookdown2", 211},
    {MENU_KEYS1 + 1, 2, "key_lookcenter", "key_lookcenter2", 207},
    {MENU_KEYS1 + 1, 4, "key_flyup", "key_flyup2", 201},
    {MENU_KEYS1 + 1, 5, "key_flydown", "key_flydown2", 210},
    {MENU_KEYS1 + 1, 6, "key_flycenter", "key_flycenter2", 199},
    {MENU_KEYS1 + 1, 8, "key_invleft", "key_invleft2", 91},
    {MENU_KEYS1 + 1, 9, "key_invright", "key_invright2", 93},
    {MENU_KEYS1 + 1, 10, "key_useartifact", "key_useartifact2", 13},
    {MENU_KEYS1 + 2, 0, "key_autorun", "key_autorun2", 186},
    {MENU_KEYS1 + 2, 1, "key_mouse_look", "key_mouse_look2", 0},
    {MENU_KEYS1 + 2, 2, "key_novert", "key_novert2", 0},
    {MENU_KEYS1 + 2, 4, "key_prevlevel", "key_prevlevel2", 0},
    {MENU_KEYS1 + 2, 5, "key_reloadlevel", "key_reloadlevel2", 0},
    {MENU_KEYS1 + 2, 6, "key_nextlevel", "key_nextlevel2", 0},
    {MENU_KEYS1 + 2, 7, "key_demospeed", "key_demospeed2", 0},
    {MENU_KEYS1 + 2, 8, "key_flip_levels", "key_flip_levels2", 0},
    {MENU_KEYS1 + 2, 9, "key_widget_enable", "key_widget_enable2", 0},
    {MENU_KEYS1 + 2, 11, "key_spectator", "key_spectator2", 0},
    {MENU_KEYS1 + 2, 12, "key_freeze", "key_freeze2", 0},
    {MENU_KEYS1 + 2, 13, "key_notarget", "key_notarget2", 0},
    {MENU_KEYS1 + 2, 14, "key_buddha", "key_buddha2", 0},
    {MENU_KEYS1 + 3, 0, "key_shorttics", "key_shorttics2", 0},
    {MENU_KEYS1 + 3, 1, "key_speed_up", "key_speed_up2", 0},
    {MENU_KEYS1 + 3, 2, "key_speed_down", "key_speed_down2", 0},
    {MENU_KEYS1 + 3, 3, "key_speed_reset", "key_speed_reset2", 0},
    {MENU_KEYS1 + 3, 4, "key_rewind", "key_rewind2", 0},
    {MENU_KEYS1 + 3, 6, "key_weapon1", "key_weapon1_2", 49},
    {MENU_KEYS1 + 3, 7, "key_weapon2", "key_weapon2_2", 50},
    {MENU_KEYS1 + 3, 8, "key_weapon3", "key_weapon3_2", 51},
    {MENU_KEYS1 + 3, 9, "key_weapon4", "key_weapon4_2", 52},
    {MENU_KEYS1 + 3, 10, "key_weapon5", "key_weapon5_2", 53},
    {MENU_KEYS1 + 3, 11, "key_weapon6", "key_weapon6_2", 54},
    {MENU_KEYS1 + 3, 12, "key_weapon7", "key_weapon7_2", 55},
    {MENU_KEYS1 + 3, 13, "key_prevweapon", "key_prevweapon2", 0},
    {MENU_KEYS1 + 3, 14, "key_nextweapon", "key_nextweapon2", 0},
    {MENU_KEYS1 + 4, 0, "key_arti_quartz", "key_arti_quartz2", 0},
    {MENU_KEYS1 + 4, 1, "key_arti_urn", "key_arti_urn2", 0},
    {MENU_KEYS1 + 4, 2, "key_arti_bomb", "key_arti_bomb2", 0},
    {MENU_KEYS1 + 4, 3, "key_arti_tome", "key_arti_tome2", 127},
    {MENU_KEYS1 + 4, 4, "key_arti_ring", "key_arti_ring2", 0},
    {MENU_KEYS1 + 4, 5, "key_arti_chaosdevice", "key_arti_chaosdevice2", 0},
    {MENU_KEYS1 + 4, 6, "key_arti_shadowsphere", "key_arti_shadowsphere2", 0},
    {MENU_KEYS1 + 4, 7, "key_arti_wings", "key_arti_wings2", 0},
    {MENU_KEYS1 + 4, 8, "key_arti_torch", "key_arti_torch2", 0},
    {MENU_KEYS1 + 4, 9, "key_arti_morph", "key_arti_morph2", 0},
    {MENU_KEYS1 + 5, 0, "key_map_toggle", "key_map_toggle2", 9},
    {MENU_KEYS1 + 5, 1, "key_map_mini", "key_map_mini2", 0},
    {MENU_KEYS1 + 5, 2, "key_map_zoomin", "key_map_zoomin2", 61},
    {MENU_KEYS1 + 5, 3, "key_map_zoomout", "key_map_zoomout2", 45},
    {MENU_KEYS1 + 5, 4, "key_map_maxzoom", "key_map_maxzoom2", 48},
    {MENU_KEYS1 + 5, 5, "key_map_follow", "key_map_follow2", 102},
    {MENU_KEYS1 + 5, 6, "key_map_rotate", "key_map_rotate2", 114},
    {MENU_KEYS1 + 5, 7, "key_map_overlay", "key_map_overlay2", 111},
    {MENU_KEYS1 + 5, 8, "key_map_mousepan", "key_map_mousepan2", 0},
    {MENU_KEYS1 + 5, 9, "key_map_highlight", "key_map_highlight2", 104},
    {MENU_KEYS1 + 5, 10, "key_map_grid", "key_map_grid2", 103},
    {MENU_KEYS1 + 5, 11, "key_map_mark", "key_map_mark2", 109},
    {MENU_KEYS1 + 5, 12, "key_map_clearmark", "key_map_clearmark2", 99},
    {MENU_KEYS1 + 6, 0, "key_menu_help", "key_menu_help2", 187},
    {MENU_KEYS1 + 6, 1, "key_menu_save", "key_menu_save2", 188},
    {MENU_KEYS1 + 6, 2, "key_menu_load", "key_menu_load2", 189},
    {MENU_KEYS1 + 6, 3, "key_menu_volume", "key_menu_volume2", 190},
    {MENU_KEYS1 + 6, 4, "key_menu_detail", "key_menu_detail2", 191},
    {MENU_KEYS1 + 6, 5, "key_menu_qsave", "key_menu_qsave2", 192},
    {MENU_KEYS1 + 6, 6, "key_menu_endgame", "key_menu_endgame2", 193},
    {MENU_KEYS1 + 6, 7, "key_menu_messages", "key_menu_messages2", 194},
    {MENU_KEYS1 + 6, 8, "key_menu_qload", "key_menu_qload2", 195},
    {MENU_KEYS1 + 6, 9, "key_menu_quit", "key_menu_quit2", 196},
    {MENU_KEYS1 + 6, 10, "key_menu_gammad", "key_menu_gammad2", 0},
    {MENU_KEYS1 + 6, 11, "key_menu_gamma", "key_menu_gamma2", 215},
    {MENU_KEYS1 + 6, 12, "key_spy", "key_spy2", 216},
    {MENU_KEYS1 + 7, 0, "key_pause", "key_pause2", 255},
    {MENU_KEYS1 + 7, 1, "key_menu_screenshot", "key_menu_screenshot2", 217},
    {MENU_KEYS1 + 7, 2, "key_menu_cleanshot", "key_menu_cleanshot2", 0},
    {MENU_KEYS1 + 7, 3, "key_message_refresh", "key_message_refresh2", 0},
    {MENU_KEYS1 + 7, 4, "key_demo_quit", "key_demo_quit2", 113},
    {MENU_KEYS1 + 7, 5, "key_switch_ost", "key_switch_ost2", 0},
    {MENU_KEYS1 + 7, 7, "key_multi_msg", "key_multi_msg2", 116},
    {MENU_KEYS1 + 7, 8, "key_multi_msgplayer1", "key_multi_msgplayer1_2", 103},
    {MENU_KEYS1 + 7, 9, "key_multi_msgplayer2", "key_multi_msgplayer2_2", 105},
    {MENU_KEYS1 + 7, 10, "key_multi_msgplayer3", "key_multi_msgplayer3_2", 98},
    {MENU_KEYS1 + 7, 11, "key_multi_msgplayer4", "key_multi_msgplayer4_2", 114},
};

// Has no default field, as most mouse rows reset to -1; the reset test names the five that do not.
struct MouseRowCase
{
    int32_t page, row;
    const char *primary, *secondary;
};

const MouseRowCase mouse_row_cases[] = {
    {MENU_MOUSEBIND1, 0, "mouseb_fire", "mouseb_fire2"},
    {MENU_MOUSEBIND1, 1, "mouseb_forward", "mouseb_forward2"},
    {MENU_MOUSEBIND1, 2, "mouseb_backward", "mouseb_backward2"},
    {MENU_MOUSEBIND1, 3, "mouseb_use", "mouseb_use2"},
    {MENU_MOUSEBIND1, 4, "mouseb_speed", "mouseb_speed2"},
    {MENU_MOUSEBIND1, 5, "mouseb_strafe", "mouseb_strafe2"},
    {MENU_MOUSEBIND1, 6, "mouseb_strafeleft", "mouseb_strafeleft2"},
    {MENU_MOUSEBIND1, 7, "mouseb_straferight", "mouseb_straferight2"},
    {MENU_MOUSEBIND1, 8, "mouseb_prevweapon", "mouseb_prevweapon2"},
    {MENU_MOUSEBIND1, 9, "mouseb_nextweapon", "mouseb_nextweapon2"},
    {MENU_MOUSEBIND1, 10, "mouseb_invleft", "mouseb_invleft2"},
    {MENU_MOUSEBIND1, 11, "mouseb_invright", "mouseb_invright2"},
    {MENU_MOUSEBIND1, 12, "mouseb_useartifact", "mouseb_useartifact2"},
    {MENU_MOUSEBIND2, 0, "mouseb_arti_quartz", "mouseb_arti_quartz2"},
    {MENU_MOUSEBIND2, 1, "mouseb_arti_urn", "mouseb_arti_urn2"},
    {MENU_MOUSEBIND2, 2, "mouseb_arti_bomb", "mouseb_arti_bomb2"},
    {MENU_MOUSEBIND2, 3, "mouseb_arti_tome", "mouseb_arti_tome2"},
    {MENU_MOUSEBIND2, 4, "mouseb_arti_ring", "mouseb_arti_ring2"},
    {MENU_MOUSEBIND2, 5, "mouseb_arti_chaosdevice", "mouseb_arti_chaosdevice2"},
    {MENU_MOUSEBIND2, 6, "mouseb_arti_shadowsphere", "mouseb_arti_shadowsphere2"},
    {MENU_MOUSEBIND2, 7, "mouseb_arti_wings", "mouseb_arti_wings2"},
    {MENU_MOUSEBIND2, 8, "mouseb_arti_torch", "mouseb_arti_torch2"},
    {MENU_MOUSEBIND2, 9, "mouseb_arti_morph", "mouseb_arti_morph2"},
};

// Gamepad rows are known by an action number, the value binding_pad_row holds while a capture
// waits, and have one button with no secondary. A default of -1 means no button.
struct PadRowCase
{
    int32_t action;
    const char *button;
    int32_t default_button;
};

const PadRowCase pad_row_cases[] = {
    {2000, "joybtn_fire", 0},
    {2001, "joybtn_strafe", 1},
    {2002, "joybtn_use", 2},
    {2003, "joybtn_speed", -1},
    {2004, "joybtn_strafeleft", -1},
    {2005, "joybtn_straferight", -1},
    {2006, "joybtn_prevweapon", 9},
    {2007, "joybtn_nextweapon", 10},
    {2008, "joybtn_menu_activate", 6},
    {2009, "joybtn_toggle_automap", 3},
    {2010, "joybtn_invleft", -1},
    {2011, "joybtn_invright", -1},
    {2012, "joybtn_useartifact", -1},
    {2013, "joybtn_flyup", -1},
    {2014, "joybtn_flydown", -1},
    {2015, "joybtn_flycenter", -1},
};

}  // namespace

// Delete clears the row; Enter starts its capture and the next key becomes
// the primary, and after another Enter the key after it the secondary.
TEST_F(VelmoraBindingPages, EveryKeyboardRowBindsItsOwnVariables)
{
    // Keeps the loop honest about its size: a row added to or dropped from the table has to be
    // counted here as well, or the test stops before it starts.
    ASSERT_EQ(sizeof(key_row_cases) / sizeof(key_row_cases[0]), 94u);
    for (const KeyRowCase &c : key_row_cases)
    {
        SCOPED_TRACE(c.primary);
        int32_t &primary = Variable(c.primary);
        int32_t &secondary = Variable(c.secondary);
        OpenOn(c.page, c.row);
        // The row has to be empty first, or K would land beside a default primary instead of
        // becoming the primary itself.
        EXPECT_EQ(Key(kDelete), 1);
        EXPECT_EQ(primary, 0);
        EXPECT_EQ(secondary, 0);
        EXPECT_EQ(Key(kEnter), 1);
        EXPECT_EQ(binding_key_capture, 1);
        // The waiting capture uses up the key, hence the 1, and ends with it. The secondary
        // therefore needs an Enter of its own further down.
        EXPECT_EQ(Key(kKeyK), 1);
        EXPECT_EQ(binding_key_capture, 0);
        EXPECT_EQ(primary, kKeyK);
        EXPECT_EQ(Key(kEnter), 1);
        EXPECT_EQ(Key(kKeyJ), 1);
        // All rows bind the same two keys, so the checks come right after the binding: the next
        // row of the same class takes K and J away from this one.
        EXPECT_EQ(primary, kKeyK);
        EXPECT_EQ(secondary, kKeyJ);
    }
}

// The keyboard reset's Yes gives every row its default pair.
TEST_F(VelmoraBindingPages, TheKeyboardResetRestoresEveryRowsDefault)
{
    // Fills every row with keys that are not defaults, so that the checks at the end can tell a
    // restored row from an untouched one.
    for (const KeyRowCase &c : key_row_cases)
    {
        Variable(c.primary) = kKeyK;
        Variable(c.secondary) = kKeyJ;
    }
    // Row 13 is the reset row; it holds no binding and so is missing from key_row_cases.
    OpenOn(MENU_KEYS8, 13);
    EXPECT_EQ(Key(kEnter), 1);
    // The kind tells which question is open: 6 for the keyboard reset here, 7 for the mouse and 10
    // for the gamepad in their own tests. The menu counts as closed while the question waits, and
    // opens again on the same page after the answer.
    EXPECT_EQ(menu_message_kind, 6);
    EXPECT_EQ(MenuActive, 0);
    // Enter does not answer a reset; the confirm key does.
    Key(kEnter);
    EXPECT_EQ(Variable("key_up"), kKeyK);
    // The confirm key has no row in the table, so filling the rows with K and J above did not
    // change it.
    Key(controls.key_menu_confirm);
    EXPECT_EQ(menu_message_active, 0);
    EXPECT_EQ(MenuActive, 1);
    EXPECT_EQ(current_menu, &menu_pages[MENU_KEYS8]);
    for (const KeyRowCase &c : key_row_cases)
    {
        EXPECT_EQ(Variable(c.primary), c.default_primary) << c.primary;
        // Only the two zoom rows have a default secondary: key_map_zoomin ends as 61 and 251,
        // key_map_zoomout as 45 and 252, while key_up ends as 119 and 0.
        const int32_t second = std::string(c.primary) == "key_map_zoomin"    ? 251
                               : std::string(c.primary) == "key_map_zoomout" ? 252
                                                                              : 0;
        EXPECT_EQ(Variable(c.secondary), second) << c.secondary;
    }
}

// A click answers a mouse row's capture: first the primary, then the
// secondary; Delete clears both.
TEST_F(VelmoraBindingPages, EveryMouseRowBindsItsOwnVariables)
{
    ASSERT_EQ(sizeof(mouse_row_cases) / sizeof(mouse_row_cases[0]), 23u);
    for (const MouseRowCase &c : mouse_row_cases)
    {
        SCOPED_TRACE(c.primary);
        int32_t &primary = Variable(c.primary);
        int32_t &secondary = Variable(c.secondary);
        OpenOn(c.page, c.row);
        EXPECT_EQ(Key(kDelete), 1);
        // An empty mouse binding is -1 where an empty key is 0, because 0 is a real mouse button,
        // the left one.
        EXPECT_EQ(primary, -1);
        EXPECT_EQ(secondary, -1);
        EXPECT_EQ(Key(kEnter), 1);
        EXPECT_EQ(binding_mouse_capture, 1);
        // Buttons 7 and 6 send the same mask, so this pair also shows that the capture stores the
        // exact button number and not one worked out from the mask.
        EXPECT_EQ(Click(7), 1);
        EXPECT_EQ(binding_mouse_capture, 0);
        EXPECT_EQ(primary, 7);
        EXPECT_EQ(Key(kEnter), 1);
        EXPECT_EQ(Click(6), 1);
        EXPECT_EQ(primary, 7);
        EXPECT_EQ(secondary, 6);
    }
}

TEST_F(VelmoraBindingPages, TheMouseResetRestoresTheDefaults)
{
    // Buttons 6 and 7 are no row's default, so a row the reset skips shows up below.
    for (const MouseRowCase &c : mouse_row_cases)
    {
        Variable(c.primary) = 6;
        Variable(c.secondary) = 7;
    }
    OpenOn(MENU_MOUSEBIND2, 11);
    Key(kEnter);
    EXPECT_EQ(menu_message_kind, 7);
    Key(controls.key_menu_confirm);
    EXPECT_EQ(current_menu, &menu_pages[MENU_MOUSEBIND2]);
    for (const MouseRowCase &c : mouse_row_cases)
    {
        const std::string name = c.primary;
        // Five rows have a default button, and the other eighteen end at -1. No row keeps a
        // secondary.
        const int32_t expected = name == "mouseb_fire"         ? 0
                                 : name == "mouseb_forward"    ? 2
                                 : name == "mouseb_strafe"     ? 1
                                 : name == "mouseb_prevweapon" ? 4
                                 : name == "mouseb_nextweapon" ? 3
                                                               : -1;
        EXPECT_EQ(Variable(c.primary), expected) << name;
        EXPECT_EQ(Variable(c.secondary), -1) << name;
    }
}

// Without an open controller the pad rows neither capture nor clear; a
// capture that waits takes the lowest newly pressed button into its row.
TEST_F(VelmoraBindingPages, EveryGamepadRowBindsItsOwnVariable)
{
    ASSERT_EQ(sizeof(pad_row_cases) / sizeof(pad_row_cases[0]), 16u);
    // The first half needs a process with no controller open; with one open, Enter could start a
    // capture and the checks below would mean nothing.
    ASSERT_EQ(I_ControllerOpen(), 0);
    // Switched on so that a disabled gamepad cannot be the reason the capture does not start.
    gamepad_enable = 1;
    OpenOn(MENU_GAMEPAD1, 2);
    Key(kEnter);
    EXPECT_EQ(binding_pad_capture, 0);
    const int32_t fire = controls.joybtn_fire;
    Key(kDelete);
    EXPECT_EQ(controls.joybtn_fire, fire);

    // Tells the menu that no button is held, so the first press in the loop counts as new.
    Pad(0);
    for (const PadRowCase &c : pad_row_cases)
    {
        SCOPED_TRACE(c.button);
        int32_t &button = Variable(c.button);
        // Enter cannot start a capture without a controller, as shown above, so the test sets the
        // two capture variables itself and feeds the button events directly.
        binding_pad_capture = 1;
        binding_pad_row = c.action;
        // Buttons 4 and 17 newly pressed: the lower one is taken.
        EXPECT_EQ(Pad((1 << 4) | (1 << 17)), 1);
        EXPECT_EQ(binding_pad_capture, 0);
        EXPECT_EQ(button, 4);
        // Button 4 has to be let go here, or the second press of it would not be new and the
        // waiting capture would ignore it.
        Pad(0);
        // Its own button again unbinds it.
        binding_pad_capture = 1;
        binding_pad_row = c.action;
        Pad(1 << 4);
        // The row ends with no button, so button 4 is free again when the next row of the table
        // takes it.
        EXPECT_EQ(button, -1);
        Pad(0);
    }
}

TEST_F(VelmoraBindingPages, APadCaptureSkipsButtonsAboveNineteenAndEscapeCancelsIt)
{
    Pad(0);
    binding_pad_capture = 1;
    binding_pad_row = 2003;
    // Bit 20 is just past the last button a capture accepts. The event passes on with 0 and the
    // capture goes on waiting instead of ending empty.
    EXPECT_EQ(Pad(1 << 20), 0);
    EXPECT_EQ(binding_pad_capture, 1);
    Pad(0);
    // Other keys pass on and leave it waiting; Escape cancels and passes on.
    EXPECT_EQ(Key(kKeyK), 0);
    EXPECT_EQ(binding_pad_capture, 1);
    EXPECT_EQ(Key(kEscape), 0);
    EXPECT_EQ(binding_pad_capture, 0);
    // The button another row has leaves it.
    controls.joybtn_speed = -1;
    binding_pad_capture = 1;
    binding_pad_row = 2003;
    // Presses whatever button fire has. The check after it expects 0, so fire must still be on its
    // default here: mask 1 << 0 = 1, which moves button 0 to speed and leaves fire at -1.
    Pad(1 << controls.joybtn_fire);
    EXPECT_EQ(controls.joybtn_speed, 0);
    EXPECT_EQ(controls.joybtn_fire, -1);
}

TEST_F(VelmoraBindingPages, TheGamepadResetRestoresButtonsAndAxes)
{
    // Button 12 is no row's default.
    for (const PadRowCase &c : pad_row_cases)
        Variable(c.button) = 12;
    // By position: gamepad on, analog off, sensitivities 3, 4 and 5, all four axes 6, all inverts
    // on, dead zones 90 to 93. Apart from the first, each value differs from the default checked
    // below, so a setting the reset misses is seen.
    WritePad({1, 0, 3, 4, 5, 6, 6, 6, 6, 1, 1, 1, 1, 90, 91, 92, 93});
    OpenOn(MENU_GAMEPAD1 + 1, 7);
    Key(kEnter);
    EXPECT_EQ(menu_message_kind, 10);
    Key(controls.key_menu_confirm);
    EXPECT_EQ(current_menu, &menu_pages[MENU_GAMEPAD1 + 1]);
    for (const PadRowCase &c : pad_row_cases)
        EXPECT_EQ(Variable(c.button), c.default_button) << c.button;
    const PadSettings p = ReadPad();
    EXPECT_EQ(p.enable, 1) << "the gamepad stays on";
    EXPECT_EQ(p.analog, 1);
    EXPECT_EQ(p.turn, 10);
    EXPECT_EQ(p.move, 10);
    EXPECT_EQ(p.look, 10);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 1);
    EXPECT_EQ(p.strafe, 0);
    EXPECT_EQ(p.look_axis, 3);
    // With flags of 0 or 1 the sum is 0 only when all four inverts are off.
    EXPECT_EQ(p.xi + p.yi + p.si + p.li, 0);
    EXPECT_EQ(p.xd, 33);
    EXPECT_EQ(p.yd, 33);
    EXPECT_EQ(p.sd, 33);
    EXPECT_EQ(p.ld, 33);
}

TEST_F(VelmoraBindingPages, NoLeavesTheBindingsAndReturnsToThePage)
{
    // K is not the default of key_up, which is 119, so a reset carried out in spite of the No
    // would show.
    controls.key_up = kKeyK;
    OpenOn(MENU_KEYS8, 13);
    Key(kEnter);
    EXPECT_EQ(Key(controls.key_menu_abort), 1);
    EXPECT_EQ(controls.key_up, kKeyK);
    EXPECT_EQ(MenuActive, 1);
    EXPECT_EQ(current_menu, &menu_pages[MENU_KEYS8]);
}

/* ---- The capture rules ---- */

TEST_F(VelmoraBindingPages, AKeyLeavesOtherRowsOfItsClassOnly)
{
    // '=' zooms in on the automap by default; bound to MOVE FORWARD it stays
    // there, and leaves the other general row that had it.
    controls.key_fire = 61;
    OpenOn(MENU_KEYS1, 0);
    // Without clearing first, '=' would become the secondary of key_up, which has a default
    // primary.
    Key(kDelete);
    Key(kEnter);
    Key(61);
    EXPECT_EQ(controls.key_up, 61);
    EXPECT_EQ(controls.key_map_zoomin, 61);
    EXPECT_EQ(controls.key_fire, 0);
    // Bound to an automap row, it leaves the other automap row.
    OpenOn(MENU_KEYS1 + 5, 4);  // MAXIMUM ZOOM OUT
    Key(kEnter);
    // The row keeps its default primary, 48, so '=' goes into the secondary this time.
    Key(61);
    EXPECT_EQ(controls.key_map_maxzoom2, 61);
    // A key taken by another row leaves a hole: the primary becomes 0 and the secondary, 251,
    // stays in its place. This differs from pressing a row's own primary, where the secondary
    // moves up. The general row key_up keeps its '=', being of another class.
    EXPECT_EQ(controls.key_map_zoomin, 0);
    EXPECT_EQ(controls.key_map_zoomin2, 251);
    EXPECT_EQ(controls.key_up, 61);
}

TEST_F(VelmoraBindingPages, OwnKeysUnbindAndAThirdKeyReplacesTheSecondary)
{
    OpenOn(MENU_KEYS1, 0);
    // Both keys are set by hand, so the steps below start from a known pair: 119 and K.
    controls.key_up = 119;
    controls.key_up2 = kKeyK;
    // The own primary: gone, the secondary moves up.
    Key(kEnter);
    Key(119);
    EXPECT_EQ(controls.key_up, kKeyK);
    EXPECT_EQ(controls.key_up2, 0);
    // A second key, then a third: it replaces the secondary.
    Key(kEnter);
    Key(kKeyJ);
    Key(kEnter);
    // The pair goes from K and 0 to K and J, and this third key, 120, makes it K and 120. The
    // primary is never pushed out by a new key; it goes when it is pressed again or when another
    // row of its class takes it.
    Key(120);
    EXPECT_EQ(controls.key_up, kKeyK);
    EXPECT_EQ(controls.key_up2, 120);
    // The own secondary: gone.
    Key(kEnter);
    Key(120);
    EXPECT_EQ(controls.key_up, kKeyK);
    EXPECT_EQ(controls.key_up2, 0);
}

TEST_F(VelmoraBindingPages, EscapeCancelsAKeyboardCaptureAndPassesOn)
{
    OpenOn(MENU_KEYS1, 0);
    const int32_t before = controls.key_up;
    Key(kEnter);
    // The 0 lets the same Escape go on to the handlers after the menu's capture, yet the menu
    // itself is still open afterwards and the binding is unchanged.
    EXPECT_EQ(Key(kEscape), 0);
    EXPECT_EQ(binding_key_capture, 0);
    EXPECT_EQ(controls.key_up, before);
    EXPECT_EQ(MenuActive, 1);
    // Mouse events pass by a waiting keyboard capture.
    Key(kEnter);
    EXPECT_EQ(Click(0), 0);
    // The capture is still waiting when the test ends; TearDown cancels it.
    EXPECT_EQ(binding_key_capture, 1);
}

TEST_F(VelmoraBindingPages, AKeyCancelsAMouseCaptureAndAClickTakesItsButtonFromOtherRows)
{
    OpenOn(MENU_MOUSEBIND1, 2);  // MOVE BACKWARD
    Key(kEnter);
    // A mouse capture ends at a key it cannot use and does not store it, whereas a gamepad capture
    // keeps waiting through other keys until Escape.
    EXPECT_EQ(Key(kKeyK), 0);
    EXPECT_EQ(binding_mouse_capture, 0);
    // Gives button 0 to fire and empties the row under the cursor, so the click has one row to
    // take the button from and one to give it to.
    controls.mouseb_backward = -1;
    controls.mouseb_fire = 0;
    Key(kEnter);
    Click(0);
    EXPECT_EQ(controls.mouseb_backward, 0);
    EXPECT_EQ(controls.mouseb_fire, -1);
    // Its own primary again: gone.
    Key(kEnter);
    // Pressing the button the row already has removes it. There is no secondary to move up, so the
    // primary ends at -1.
    Click(0);
    EXPECT_EQ(controls.mouseb_backward, -1);
}

/* ---- Names ---- */

struct NameCase
{
    // The kind selects the set of names: 0 for keys, 1 for mouse buttons, 2 for gamepad buttons.
    // The same value reads differently in each, as 0 is LEFT on the mouse and A on the gamepad.
    int32_t value, kind;
    const char *name;
};

// Numbered names count from 1, so mouse button 7 shows as BTN8 and gamepad button 15 as PAD16. A
// key without a name and an empty button both show as three dashes.
const NameCase name_cases[] = {
    {127, 0, "BACKSP"}, {184, 0, "ALT"},   {91, 0, "("},     {93, 0, ")"},       {92, 0, "BACKSLASH"},
    {96, 0, "TILDE"},   {250, 0, "NUM/"},  {215, 0, "F11"},  {97, 0, "A"},       {48, 0, "0"},
    {1, 0, "---"},      {0, 1, "LEFT"},    {4, 1, "WHLDN"},  {7, 1, "BTN8"},     {-1, 1, "---"},
    {0, 2, "A"},        {9, 2, "LSHOULDR"}, {14, 2, "DPAD_RT"}, {15, 2, "PAD16"}, {21, 2, "LTRIGGER"},
    {22, 2, "RTRIGGER"}, {-1, 2, "---"},
};

// Needs no fixture: the names depend on the value alone, not on an open page, a capture or the
// clock.
TEST(VelmoraBindingNames, KeysButtonsAndAxes)
{
    for (const NameCase &c : name_cases)
    {
        char buffer[24];
        // Key names need no buffer; button names are given one with its size. Either result is
        // copied into the string before the comparison.
        const std::string shown = c.kind == 0 ? MN_KeyName(c.value) : M_ButtonName(c.value, c.kind, buffer, 24);
        EXPECT_EQ(shown, c.name) << c.value << " kind " << c.kind;
    }
    // Listed from axis -1, so axis n stands at n + 1: -1 finds OFF at index 0 and 5 finds R
    // TRIGGER at index 6. Axes 6 and 7 have no name and show their number.
    const char *const axes[] = {"OFF", "LEFT X", "LEFT Y", "RIGHT X", "RIGHT Y", "L TRIGGER", "R TRIGGER", "6", "7"};
    for (int32_t axis = -1; axis <= 7; ++axis)
    {
        char buffer[16];
        EXPECT_STREQ(MN_AxisName(axis, buffer), axes[axis + 1]);
    }
}

/* ---- The gamepad settings rows ---- */

struct PadSettingCase
{
    // A label for failure messages, needed because several cases share one variable.
    const char *what;
    int32_t page, row;
    int32_t *variable;
    // The value set beforehand, the key pressed on the row and the value expected after it. In the
    // "held" cases before and after are equal.
    int32_t before, key, after;
};

// Switches flip with either side key or Enter, whatever the direction. The other rows move by one
// and stop at their ends: 0 and 20 for sensitivities, -1 and 7 for axes, 0 and 100 for dead zones.
const PadSettingCase pad_setting_cases[] = {
    {"gamepad on", MENU_GAMEPAD1, 0, &gamepad_enable, 0, kRight, 1},
    {"gamepad off by left too", MENU_GAMEPAD1, 0, &gamepad_enable, 1, kLeft, 0},
    {"analog on", MENU_GAMEPAD1 + 2, 0, &use_analog, 0, kLeft, 1},
    {"turn sensitivity up", MENU_GAMEPAD1 + 2, 1, &joystick_turn_sensitivity, 10, kRight, 11},
    {"turn sensitivity held at 20", MENU_GAMEPAD1 + 2, 1, &joystick_turn_sensitivity, 20, kRight, 20},
    {"move sensitivity down", MENU_GAMEPAD1 + 2, 2, &joystick_move_sensitivity, 10, kLeft, 9},
    {"move sensitivity held at 0", MENU_GAMEPAD1 + 2, 2, &joystick_move_sensitivity, 0, kLeft, 0},
    {"look sensitivity up", MENU_GAMEPAD1 + 2, 3, &joystick_look_sensitivity, 19, kRight, 20},
    {"x axis off", MENU_GAMEPAD1 + 2, 4, &joystick_x_axis, 0, kLeft, -1},
    {"x axis held at -1", MENU_GAMEPAD1 + 2, 4, &joystick_x_axis, -1, kLeft, -1},
    {"y axis up", MENU_GAMEPAD1 + 2, 5, &joystick_y_axis, 1, kRight, 2},
    {"strafe axis held at 7", MENU_GAMEPAD1 + 2, 6, &joystick_strafe_axis, 7, kRight, 7},
    {"look axis down", MENU_GAMEPAD1 + 2, 7, &joystick_look_axis, 3, kLeft, 2},
    {"x invert", MENU_GAMEPAD1 + 3, 0, &joystick_x_invert, 0, kRight, 1},
    {"y invert", MENU_GAMEPAD1 + 3, 1, &joystick_y_invert, 1, kLeft, 0},
    {"strafe invert", MENU_GAMEPAD1 + 3, 2, &joystick_strafe_invert, 0, kEnter, 1},
    {"look invert", MENU_GAMEPAD1 + 3, 3, &joystick_look_invert, 0, kRight, 1},
    {"x dead zone up", MENU_GAMEPAD1 + 3, 4, &joystick_x_dead_zone, 33, kRight, 34},
    {"y dead zone held at 100", MENU_GAMEPAD1 + 3, 5, &joystick_y_dead_zone, 100, kRight, 100},
    {"strafe dead zone down", MENU_GAMEPAD1 + 3, 6, &joystick_strafe_dead_zone, 33, kLeft, 32},
    {"look dead zone held at 0", MENU_GAMEPAD1 + 3, 7, &joystick_look_dead_zone, 0, kLeft, 0},
};

TEST_F(VelmoraBindingPages, EveryGamepadSettingsRowChangesItsVariable)
{
    for (const PadSettingCase &c : pad_setting_cases)
    {
        *c.variable = c.before;
        OpenOn(c.page, c.row);
        // The answer is 1 even when the value is already at its end and does not move, so the key
        // press goes no further.
        EXPECT_EQ(Key(c.key), 1) << c.what;
        EXPECT_EQ(*c.variable, c.after) << c.what;
    }
}

TEST_F(VelmoraBindingPages, TheBindingPagesTurnWithThePageKeys)
{
    OpenOn(MENU_KEYS1, 0);
    // 209 turns one page forward and 201 one back. From the second page, the first 201 returns to
    // MENU_KEYS1 and the second wraps round to the last keyboard page, MENU_KEYS8.
    Key(209);
    EXPECT_EQ(current_menu, &menu_pages[MENU_KEYS1 + 1]);
    Key(201);
    Key(201);
    EXPECT_EQ(current_menu, &menu_pages[MENU_KEYS8]);
    // Side keys turn the keyboard and mouse pages.
    OpenOn(MENU_MOUSEBIND1, 0);
    // The same key changes a value on the gamepad settings rows; on this page it turns to the next
    // one instead.
    Key(kRight);
    EXPECT_EQ(current_menu, &menu_pages[MENU_MOUSEBIND2]);
}
