// The first game's CONTROLS CONFIGURATION page, the six keyboard-binding
// pages, the mouse-binding page and the three gamepad pages, with their
// reset-to-defaults questions.
#include <cstring>

#include "config/controls.h"
#include "display/binding_rules.h"
#include "config/system_variables.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/option_rules.h"
#include "karn/flow/status_bar.h"
#include "karn/menus/menu_bindings.h"
#include "karn/menus/menu_drawing.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_sounds.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/options_pages.h"
#include "karn/flow/game_main.h"
#include "karn/play/player.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "core/string_helpers.h"

// Ties the control settings to menu pages: each Menu record joins an item array, whose routines
// change a variable or start a binding capture, to a draw routine that reads the variables back.
// Binding rows share one routine per device, which finds its action by looking up the cursor row
// in a table of bindings; the same tables drive the drawing and the reset to defaults. Keyboard
// rows are filled in during static initialisation, the others are written out. Drawing a keyboard
// or gamepad page records its index in keys_last_page or pad_last_page, so the entry rows can
// reopen that page.
int32_t pad_last_page = 0;

static int32_t RowGlow(int32_t row)
{
    // A row outside the current menu counts as glow 0 instead of reading past its items. The clamp
    // that follows keeps the index inside the six entries of glow_opacity.
    int32_t glow = row >= 0 && row < current_menu->item_count ? current_menu->items[row].glow : 0;
    glow = glow < 0 ? 0 : glow > 5 ? 5 : glow;
    return glow_opacity[glow];
}

static void SetWithSound(int32_t *variable, int32_t value)
{
    // The comparison comes before the store, so a step against a limit is silent: at 255 a further
    // step up is clamped to 255, equals the old value and plays nothing.
    if (value != *variable)
        M_StartSound(sfx_stnmov);
    *variable = value;
}

static void DrawOnOff(int32_t row, int32_t value)
{
    M_DrawValue(row, value != 0 ? "ON" : "OFF", value != 0 ? kColourOn : kColourRed);
}

static void DrawNumber(int32_t row, int32_t value, ValueColours colours)
{
    // Sixteen characters hold any 32-bit number; the longest, -2147483648, needs eleven and the
    // terminator.
    char text[16];
    M_snprintf(text, sizeof(text), "%d", value);
    M_DrawValue(row, text, colours);
}

// The binding pages draw over the whole frame.
static void DrawBindingPageBase(const char *title)
{
    // The backdrop covers the status bar's part of the frame too, so the bar is asked to redraw
    // itself in full and not just the parts that changed.
    st_full_redraw = 1;
    M_DrawFlatBackdrop();
    M_DrawTextCentered(9, title, 23);
}

/* ---------------------------------------------------------------------------
 * CONTROLS CONFIGURATION
 * ------------------------------------------------------------------------- */

void M_ItemMouseBindings(int32_t)
{
    M_SetNextMenu(&mouse_binding_menu);
}

void M_ItemGamepadSettings(int32_t)
{
    // Only 1 and 2 are taken from pad_last_page; any other value opens the first page, so the
    // index stays inside gamepad_menus.
    M_SetNextMenu(&gamepad_menus[pad_last_page == 1 ? 1 : pad_last_page == 2 ? 2 : 0]);
}

static void M_ItemHorizontalSensitivity(int32_t choice)
{
    // Stepping reaches 255, far beyond the 14 that the slider in DrawSensitivity is given as its
    // top. Larger values can therefore be read only from the number beside the slider.
    SetWithSound(&mouse_sensitivity, V_StepClamp(mouse_sensitivity, choice, 0, 255));
}
static void M_ItemVerticalSensitivity(int32_t choice)
{
    SetWithSound(&mouse_sensitivity_y, V_StepClamp(mouse_sensitivity_y, choice, 0, 255));
}
static void M_ItemAcceleration(int32_t choice)
{
    // Steps of 0.1 between 1.0 and 5.0. The sound test below is written out because SetWithSound
    // takes an integer variable.
    const float value = V_StepFloat(mouse_acceleration, choice, 1.0f, 5.0f, 0.1f);
    if (value != mouse_acceleration)
        M_StartSound(sfx_stnmov);
    mouse_acceleration = value;
}
static void M_ItemAccelerationThreshold(int32_t choice)
{
    SetWithSound(&mouse_threshold, V_StepClamp(mouse_threshold, choice, 0, 32));
}
static void M_ItemControlsMouseLook(int32_t)
{
    system_variables.mouse_look = V_Toggle(system_variables.mouse_look);
    // With mouse look off the player's stored look is cleared, otherwise the view would keep the
    // tilt it had at the moment of switching.
    if (!system_variables.mouse_look)
        players[console_player].look = 0;
    // Runs for both directions of the switch, after the new value is stored, so the sky setup sees
    // the current mode.
    R_InitSkyMap();
}
static void M_ItemControlsVerticalMouseMovement(int32_t)
{
    // The variable holds the opposite of the caption: 1 means vertical movement is off.
    // M_DrawControlSettings therefore shows "ON" when it is 0.
    mouse_novert = V_Toggle(mouse_novert);
}
static void M_ItemInvertVerticalAxis(int32_t)
{
    mouse_y_invert = V_Toggle(mouse_y_invert);
}
static void M_ItemDoubleClickActsAsUse(int32_t)
{
    controls.mouse_dclick_use = V_Toggle(controls.mouse_dclick_use);
}

static void DrawSensitivity(int32_t item, int32_t y, int32_t *value)
{
    M_DrawSlider(46, y, 15, *value, item);
    // The value is passed by pointer because a click may change it. The number is formatted after
    // this call, so it already shows the clicked value, while the slider above was drawn from the
    // value before it.
    M_SliderClick(52, y, 124, value, 0, 14.0);
    char text[16];
    M_snprintf(text, sizeof(text), "%d", *value);
    // Plain marks 0..14, the part the slider covers; 15..254 take the "on" colours and the limit
    // 255 is gold.
    const ValueColours c = *value < 15 ? kColourPlain : *value < 255 ? kColourOn : kColourGold;
    M_DrawTextGlow(184, y + 3, text, c.base, c.overlay, RowGlow(item));
}

static void M_DrawControlSettings()
{
    M_DrawTextCentered(9, "CONTROLS CONFIGURATION", 23);
    M_DrawHeading(3, "MOUSE CONFIGURATION");
    // The sliders stand below their captions: 63 is 18 + 9 * 5, under row 4, and 90 is 18 + 9 * 8,
    // under row 7. Moving either row means changing its y here as well.
    DrawSensitivity(4, 63, &mouse_sensitivity);
    DrawSensitivity(7, 90, &mouse_sensitivity_y);
    char text[16];
    M_snprintf(text, sizeof(text), "%.1f", double(mouse_acceleration));
    const float a = mouse_acceleration;
    // Colour follows the distance from 2.0: 1.0 is dark, values between 1.0 and 2.0 are gold, 2.0
    // is plain and higher ones take the "on" colours. The threshold below works the same way
    // around 10.
    M_DrawValue(10, text, a == 1.0f ? kColourOff : a < 2.0f ? kColourGold : a == 2.0f ? kColourPlain : kColourOn);
    const int32_t t = mouse_threshold;
    DrawNumber(11, t, t == 0 ? kColourOff : t < 10 ? kColourGold : t == 10 ? kColourPlain : kColourOn);
    DrawOnOff(12, system_variables.mouse_look);
    DrawOnOff(13, mouse_novert == 0);
    DrawOnOff(14, mouse_y_invert);
    DrawOnOff(15, controls.mouse_dclick_use);
}

// Positions matter, as M_DrawControlSettings writes values by row number. The blank rows with
// status -1 leave room for the heading at row 3 and for the two sliders.
static MenuItem control_items[16] = {
    {1, 0, "KEYBOARD BINDINGS", M_ItemKeyboardBindings, 'k'},
    {1, 0, "MOUSE BINDINGS", M_ItemMouseBindings, 'm'},
    {1, 0, "GAMEPAD SETTINGS", M_ItemGamepadSettings, 'g'},
    {-1, 0, "", nullptr, 0},
    {4, 0, "HORIZONTAL SENSITIVITY", M_ItemHorizontalSensitivity, 'h'},
    {-1, 0, "", nullptr, 0},
    {-1, 0, "", nullptr, 0},
    {4, 0, "VERTICAL SENSITIVITY", M_ItemVerticalSensitivity, 'v'},
    {-1, 0, "", nullptr, 0},
    {-1, 0, "", nullptr, 0},
    {2, 0, "ACCELERATION", M_ItemAcceleration, 'a'},
    {2, 0, "ACCELERATION THRESHOLD", M_ItemAccelerationThreshold, 'a'},
    {3, 0, "MOUSE LOOK", M_ItemControlsMouseLook, 'm'},
    {3, 0, "VERTICAL MOUSE MOVEMENT", M_ItemControlsVerticalMouseMovement, 'v'},
    {3, 0, "INVERT VERTICAL AXIS", M_ItemInvertVerticalAxis, 'v'},
    {3, 0, "DOUBLE CLICK ACTS AS \"USE\"", M_ItemDoubleClickActsAsUse, 'd'},
};
Menu control_settings_menu = {16, &options_menu, control_items, M_DrawControlSettings, 48, 18, 0, 1, 0, 0};

/* ---------------------------------------------------------------------------
 * Keyboard and mouse binding pages
 * ------------------------------------------------------------------------- */

// Every binding row starts the capture of its own row; the row is the
// current item of the current page.
static void M_ItemKeyBinding(int32_t)
{
    // Page and item must both match, since the six keyboard pages reuse the same item numbers. A
    // row with no table entry starts no capture.
    for (const KeyBindingRow &row : key_binding_rows)
    {
        if (row.page == current_menu && row.item == current_item)
        {
            M_BindActionRoutine(row.code);
            return;
        }
    }
}

static void M_ItemMouseBinding(int32_t)
{
    // The mouse has a single binding page, so the item number alone identifies the row. The
    // gamepad routine below relies on the same thing: only the first gamepad page has binding
    // rows.
    for (const MouseBindingRow &row : mouse_binding_rows)
    {
        if (row.item == current_item)
        {
            M_BindActionRoutine(row.code);
            return;
        }
    }
}

static void M_ItemPadBinding(int32_t)
{
    for (const PadBindingRow &row : pad_binding_rows)
    {
        if (row.item == current_item)
        {
            M_BindActionRoutine(row.code);
            return;
        }
    }
}

static void OpenResetQuestion(const char *question, void (*answer)(int32_t key))
{
    // The longest question has 42 characters and the added prompt 15, so 96 leaves room. A longer
    // question must still fit together with the prompt.
    char text[96];
    M_snprintf(text, sizeof(text), "%s\n\npress y or n.", question);
    M_OpenHeapMessageBox(text, answer, 1);
    message_backdrop = 1;
}

void M_ItemKeyResetBindingsToDefault(int32_t)
{
    // Nothing is reset here. The box receives the answer routine, and the bindings change only
    // when that routine is called with the confirm key.
    OpenResetQuestion("RESET KEYBOARD BINDINGS TO DEFAULT VALUES?", M_KeyResetAnswer);
}
void M_ItemMouseResetBindingsToDefault(int32_t)
{
    OpenResetQuestion("RESET MOUSE BINDINGS TO DEFAULT VALUES?", M_MouseResetAnswer);
}
void M_ItemPadResetBindingsToDefault(int32_t)
{
    OpenResetQuestion("RESET GAMEPAD BINDINGS TO DEFAULT VALUES?", M_PadResetAnswer);
}

void M_KeyResetAnswer(int32_t key)
{
    // Every key but the configured confirm key leaves the bindings as they are.
    if (key != controls.key_menu_confirm)
        return;
    // The table rows point at the live binding variables, so one pass restores all six pages, not
    // just the one on screen. A new binding needs a row with both defaults to take part in the
    // reset.
    for (const KeyBindingRow &row : key_binding_rows)
    {
        *row.first = row.default_first;
        *row.second = row.default_second;
    }
}

void M_MouseResetAnswer(int32_t key)
{
    if (key != controls.key_menu_confirm)
        return;
    for (const MouseBindingRow &row : mouse_binding_rows)
    {
        *row.first = row.default_first;
        *row.second = row.default_second;
    }
}

void M_PadResetAnswer(int32_t key)
{
    if (key != controls.key_menu_confirm)
        return;
    // Gamepad rows hold one button each, unlike the pairs of the keyboard and mouse tables. What
    // the table does not carry is left to M_ResetGamepadSettings afterwards.
    for (const PadBindingRow &row : pad_binding_rows)
        *row.button = row.default_button;
    M_ResetGamepadSettings();
}

// Title and up to two headings of one keyboard page. Entry i of headings belongs to entry i of
// heading_rows; a row of -1 skips the pair, so its null text is never drawn.
struct KeyPageText
{
    const char *title;
    const char *headings[2];
    int32_t heading_rows[2];  // -1 none
};
// Indexed by page number, in step with key_items and key_binding_menus. Heading rows have to be
// rows left blank in key_items: on the last page "RESET" stands on row 12, directly above the
// reset row 13.
static const KeyPageText key_page_texts[6] = {
    {"MOVEMENT", {"ACTION", nullptr}, {9, -1}},
    {"ADVANCED MOVEMENT", {"SPECIAL KEYS", "SPECIAL MODES"}, {3, 10}},
    {"SPECIAL MODES", {"WEAPONS", nullptr}, {4, -1}},
    {"AUTOMAP", {nullptr, nullptr}, {-1, -1}},
    {"FUNCTION KEYS", {nullptr, nullptr}, {-1, -1}},
    {"SHORTCUT KEYS", {"MULTIPLAYER", "RESET"}, {6, 12}},
};

static void DrawKeyPage(int32_t page)
{
    // Stored on every draw, so the page remembered is the one last seen, however the player
    // reached it.
    keys_last_page = page;
    const KeyPageText &texts = key_page_texts[page];
    DrawBindingPageBase(texts.title);
    for (int i = 0; i < 2; ++i)
    {
        if (texts.heading_rows[i] >= 0)
            M_DrawHeading(texts.heading_rows[i], texts.headings[i]);
    }
    for (const KeyBindingRow &row : key_binding_rows)
    {
        // The table covers all pages, so rows are filtered by their page pointer. Row 4, for
        // example, is drawn at y 18 + 9 * 4 = 54, level with its caption.
        if (row.page == &key_binding_menus[page])
            M_DrawKeyBinding(row.item, 18 + 9 * row.item, *row.first, *row.second);
    }
    // Adding the page to '1' gives "1" to "6" for pages 0 to 5. It works for single-digit page
    // numbers only, so a tenth page would need real formatting.
    const char number[2] = {char('1' + page), '\0'};
    M_DrawBindingFooter(number, 1);
}

// Menu records take a draw routine without arguments, so each page gets a small wrapper that
// supplies its number.
static void M_DrawKeyBindings1() { DrawKeyPage(0); }
static void M_DrawKeyBindings2() { DrawKeyPage(1); }
static void M_DrawKeyBindings3() { DrawKeyPage(2); }
static void M_DrawKeyBindings4() { DrawKeyPage(3); }
static void M_DrawKeyBindings5() { DrawKeyPage(4); }
static void M_DrawKeyBindings6() { DrawKeyPage(5); }

static MenuItem key_items[6][16];
// The number of rows in use on each page, out of sixteen stored. The last entry is 14, which makes
// the reset row, index 13, the final row of that page.
static const int16_t key_item_counts[6] = {12, 16, 15, 13, 13, 14};

// The page records are filled from the row table when the program starts;
// rows the table does not name stay blank (headings).
static bool BuildKeyPages()
{
    // Static storage starts as zeros, which would give unnamed rows status 0. Each of the 96 rows
    // is first made blank with -1, then the named ones are overwritten.
    for (auto &page : key_items)
        for (MenuItem &item : page)
            item = MenuItem{-1, 0, "", nullptr, 0};
    struct Caption
    {
        int page, item;
        const char *text;
        char hot_key;
    };
    // The included list is turned into array entries by KEY_ITEM, which exists only around the
    // include. Each line there gives page, item, caption and hot key.
    static const Caption captions[] = {
#define KEY_ITEM(page, item, text, hot) {page, item, text, hot},
#include "karn/menus/key_binding_items.inc"
#undef KEY_ITEM
    };
    for (const Caption &c : captions)
    {
        // The indices are used unchecked, so the list must keep page in 0..5 and item in 0..15.
        MenuItem &item = key_items[c.page][c.item];
        item.status = 1;
        M_StringCopy(item.name, c.text, sizeof(item.name));
        // One routine serves all captions and finds its action from the cursor position. A caption
        // therefore needs a row in key_binding_rows with the same page and item, or choosing it
        // does nothing.
        item.routine = M_ItemKeyBinding;
        item.hot_key = c.hot_key;
    }
    // The reset row opens a question instead of a capture, so it is added by hand and not through
    // the caption list.
    MenuItem &reset = key_items[5][13];
    reset.status = 1;
    M_StringCopy(reset.name, "RESET BINDINGS TO DEFAULT", sizeof(reset.name));
    reset.routine = M_ItemKeyResetBindingsToDefault;
    reset.hot_key = 'r';
    return true;
}
// Initialising this constant is what runs BuildKeyPages before main begins. key_binding_menus
// holds only addresses of the rows, so it does not matter whether the records or the rows are set
// up first.
static const bool key_pages_built = BuildKeyPages();

static void (*const key_draw_routines[6])() = {M_DrawKeyBindings1, M_DrawKeyBindings2, M_DrawKeyBindings3,
                                               M_DrawKeyBindings4, M_DrawKeyBindings5, M_DrawKeyBindings6};
// The index here is the page number that DrawKeyPage stores and M_ItemKeyboardBindings uses to
// reopen a page, so the order must match key_page_texts and key_draw_routines.
Menu key_binding_menus[6] = {
    {key_item_counts[0], &control_settings_menu, key_items[0], key_draw_routines[0], 32, 18, 0, 1, 1, 1},
    {key_item_counts[1], &control_settings_menu, key_items[1], key_draw_routines[1], 32, 18, 0, 1, 1, 1},
    {key_item_counts[2], &control_settings_menu, key_items[2], key_draw_routines[2], 32, 18, 0, 1, 1, 1},
    {key_item_counts[3], &control_settings_menu, key_items[3], key_draw_routines[3], 32, 18, 0, 1, 1, 1},
    {key_item_counts[4], &control_settings_menu, key_items[4], key_draw_routines[4], 32, 18, 0, 1, 1, 1},
    {key_item_counts[5], &control_settings_menu, key_items[5], key_draw_routines[5], 32, 18, 0, 1, 1, 1},
};

static void M_DrawMouseBindings()
{
    DrawBindingPageBase("MOUSE BINDINGS");
    // Captions come from mouse_items and buttons from the row table; the item number alone joins
    // them, at y 18 + 9 * item in both.
    for (const MouseBindingRow &row : mouse_binding_rows)
        M_DrawMouseBinding(row.item, 18 + 9 * row.item, *row.first, *row.second);
    M_DrawHeading(10, "RESET");
    M_DrawTextCentered(180, "PRESS ENTER TO BIND, DEL TO CLEAR", 5);
}

static MenuItem mouse_items[12] = {
    {1, 0, "FIRE/ATTACK", M_ItemMouseBinding, 'f'},  {1, 0, "MOVE FORWARD", M_ItemMouseBinding, 'm'},
    {1, 0, "MOVE BACKWARD", M_ItemMouseBinding, 'm'}, {1, 0, "USE", M_ItemMouseBinding, 'u'},
    {1, 0, "SPEED ON", M_ItemMouseBinding, 's'},     {1, 0, "STRAFE ON", M_ItemMouseBinding, 's'},
    {1, 0, "STRAFE LEFT", M_ItemMouseBinding, 's'},  {1, 0, "STRAFE RIGHT", M_ItemMouseBinding, 's'},
    {1, 0, "PREV WEAPON", M_ItemMouseBinding, 'p'},  {1, 0, "NEXT WEAPON", M_ItemMouseBinding, 'n'},
    {-1, 0, "", nullptr, 0},
    {1, 0, "RESET BINDINGS TO DEFAULT", M_ItemMouseResetBindingsToDefault, 'r'},
};
Menu mouse_binding_menu = {12, &control_settings_menu, mouse_items, M_DrawMouseBindings, 48, 18, 0, 1, 0, 0};

/* ---------------------------------------------------------------------------
 * Gamepad pages
 * ------------------------------------------------------------------------- */

const char *M_AxisName(int32_t axis, char buffer[16])
{
    // Names exist for axes 0 to 5, while the axis rows step from -1 to 7: -1 reads "OFF", and 6
    // and 7 are written as numbers. Numbers are returned in the caller's buffer, which must live
    // until the text has been drawn.
    static const char *const names[6] = {"LEFT X", "LEFT Y", "RIGHT X", "RIGHT Y", "L TRIGGER", "R TRIGGER"};
    if (axis < 0)
        return "OFF";
    if (axis < 6)
        return names[axis];
    M_snprintf(buffer, 16, "%d", axis);
    return buffer;
}

static void M_ItemGamepadEnabled(int32_t)
{
    gamepad_enable = V_Toggle(gamepad_enable);
}

// Generates a row routine that steps within fixed limits and sounds on change. The variable is
// expanded twice, once as an address, so it has to be a plain variable and not an expression with
// side effects.
#define PAD_CLAMP(name, variable, low, high) \
    static void name(int32_t choice) { SetWithSound(&(variable), V_StepClamp(variable, choice, low, high)); }
#define PAD_TOGGLE(name, variable) \
    static void name(int32_t) { variable = V_Toggle(variable); }

// Limits by kind: sensitivities 0..20, axes from -1 (off) to 7, dead zones 0..100. The toggles
// ignore the direction and play no sound of their own.
PAD_TOGGLE(M_ItemAnalogMovement, use_analog)
PAD_CLAMP(M_ItemTurnSensitivity, joystick_turn_sensitivity, 0, 20)
PAD_CLAMP(M_ItemMoveSensitivity, joystick_move_sensitivity, 0, 20)
PAD_CLAMP(M_ItemLookSensitivity, joystick_look_sensitivity, 0, 20)
PAD_CLAMP(M_ItemTurnAxis, joystick_x_axis, -1, 7)
PAD_CLAMP(M_ItemMoveAxis, joystick_y_axis, -1, 7)
PAD_CLAMP(M_ItemStrafeAxis, joystick_strafe_axis, -1, 7)
PAD_CLAMP(M_ItemLookAxis, joystick_look_axis, -1, 7)
PAD_TOGGLE(M_ItemTurnAxisInvert, joystick_x_invert)
PAD_TOGGLE(M_ItemMoveAxisInvert, joystick_y_invert)
PAD_TOGGLE(M_ItemStrafeAxisInvert, joystick_strafe_invert)
PAD_TOGGLE(M_ItemLookAxisInvert, joystick_look_invert)
PAD_CLAMP(M_ItemTurnDeadZone, joystick_x_dead_zone, 0, 100)
PAD_CLAMP(M_ItemMoveDeadZone, joystick_y_dead_zone, 0, 100)
PAD_CLAMP(M_ItemStrafeDeadZone, joystick_strafe_dead_zone, 0, 100)
PAD_CLAMP(M_ItemLookDeadZone, joystick_look_dead_zone, 0, 100)

// The controller lines and the page footer of all three pages.
static void DrawPadFooter(const char *page, const char *hint)
{
    M_DrawTextCentered(148, "DETECTED CONTROLLER:", 23);
    // The enable switch is tested before the device, so a connected controller is not named while
    // gamepad support is off.
    if (!gamepad_enable)
        M_DrawTextCentered(157, "GAMEPAD DISABLED", 11);
    else
    {
        // The name comes from the device: cut where it would leave the screen.
        char name[sizeof(ControllerName)];
        M_StringCopy(name, ControllerName[0] != '\0' ? ControllerName : "NOT CONNECTED", sizeof(name));
        // Characters are dropped from the end one at a time and the text is measured again after
        // each, as the limit is 320 pixels and not a character count. At worst the loop ends with
        // an empty name.
        for (size_t n = strlen(name); n > 0 && M_TextWidth(name) > 320; --n)
            name[n - 1] = '\0';
        M_DrawTextCentered(157, name, I_ControllerOpen() ? 12 : 11);
    }
    M_DrawTextCentered(171, hint, 5);
    M_DrawText(48, 180, "< PGUP", 7);
    char text[32];
    M_snprintf(text, sizeof(text), "PAGE %s/3", page);
    M_DrawTextCentered(180, text, 6);
    // Subtracting the width makes the text end at x 272, which is 48 from the right edge of a
    // 320-wide screen, mirroring "< PGUP" at 48.
    M_DrawText(272 - M_TextWidth("PGDN >"), 180, "PGDN >", 7);
}

static void DrawPadBase(int32_t page, const char *title)
{
    // All three gamepad pages pass through here, which keeps pad_last_page in step with the page
    // on screen.
    pad_last_page = page;
    DrawBindingPageBase(title);
}

static void M_DrawGamepadSettings()
{
    DrawPadBase(0, "ENABLE GAMEPAD");
    DrawOnOff(0, gamepad_enable);
    M_DrawHeading(1, "GAMEPAD BINDINGS");
    for (const PadBindingRow &row : pad_binding_rows)
        M_DrawPadBinding(row.item, 18 + 9 * row.item, *row.button);
    M_DrawHeading(12, "RESET");
    DrawPadFooter("1", "PRESS ENTER TO BIND, DEL TO CLEAR");
}

static void DrawAxis(int32_t row, int32_t axis)
{
    // The buffer must outlast the M_DrawValue call below, because M_AxisName may return a pointer
    // into it.
    char buffer[16];
    M_DrawValue(row, M_AxisName(axis, buffer), axis < 0 ? kColourRed : kColourOn);
}

static void M_DrawGamepadSensitivity()
{
    DrawPadBase(1, "GAMEPAD SETTINGS");
    DrawOnOff(0, use_analog);
    DrawNumber(1, joystick_turn_sensitivity, kColourOn);
    DrawNumber(2, joystick_move_sensitivity, kColourOn);
    DrawNumber(3, joystick_look_sensitivity, kColourOn);
    DrawAxis(4, joystick_x_axis);
    DrawAxis(5, joystick_y_axis);
    DrawAxis(6, joystick_strafe_axis);
    DrawAxis(7, joystick_look_axis);
    DrawPadFooter("2", "PRESS ENTER/LEFT/RIGHT TO CHANGE");
}

static void M_DrawGamepadAxes()
{
    DrawPadBase(2, "GAMEPAD SETTINGS");
    DrawOnOff(0, joystick_x_invert);
    DrawOnOff(1, joystick_y_invert);
    DrawOnOff(2, joystick_strafe_invert);
    DrawOnOff(3, joystick_look_invert);
    DrawNumber(4, joystick_x_dead_zone, kColourOn);
    DrawNumber(5, joystick_y_dead_zone, kColourOn);
    DrawNumber(6, joystick_strafe_dead_zone, kColourOn);
    DrawNumber(7, joystick_look_dead_zone, kColourOn);
    DrawPadFooter("3", "PRESS ENTER/LEFT/RIGHT TO CHANGE");
}

// Rows 2 to 11 are binding rows, and their positions have to agree with the item numbers in
// pad_binding_rows. Rows 1 and 12 stay blank for the headings.
static MenuItem pad_items1[14] = {
    {1, 0, "GAMEPAD ENABLED", M_ItemGamepadEnabled, 'g'},
    {-1, 0, "", nullptr, 0},
    {1, 0, "FIRE/ATTACK", M_ItemPadBinding, 'f'},
    {1, 0, "STRAFE ON", M_ItemPadBinding, 's'},
    {1, 0, "USE", M_ItemPadBinding, 'u'},
    {1, 0, "SPEED ON", M_ItemPadBinding, 's'},
    {1, 0, "STRAFE LEFT", M_ItemPadBinding, 's'},
    {1, 0, "STRAFE RIGHT", M_ItemPadBinding, 's'},
    {1, 0, "PREV WEAPON", M_ItemPadBinding, 'p'},
    {1, 0, "NEXT WEAPON", M_ItemPadBinding, 'n'},
    {1, 0, "ACTIVATE MENU", M_ItemPadBinding, 'a'},
    {1, 0, "TOGGLE AUTOMAP", M_ItemPadBinding, 't'},
    {-1, 0, "", nullptr, 0},
    {1, 0, "RESET BINDINGS TO DEFAULT", M_ItemPadResetBindingsToDefault, 'r'},
};
static MenuItem pad_items2[8] = {
    {3, 0, "ANALOG MOVEMENT", M_ItemAnalogMovement, 'a'},   {2, 0, "TURN SENSITIVITY", M_ItemTurnSensitivity, 't'},
    {2, 0, "MOVE SENSITIVITY", M_ItemMoveSensitivity, 'm'}, {2, 0, "LOOK SENSITIVITY", M_ItemLookSensitivity, 'l'},
    {2, 0, "TURN AXIS", M_ItemTurnAxis, 't'},               {2, 0, "MOVE AXIS", M_ItemMoveAxis, 'm'},
    {2, 0, "STRAFE AXIS", M_ItemStrafeAxis, 's'},           {2, 0, "LOOK AXIS", M_ItemLookAxis, 'l'},
};
static MenuItem pad_items3[8] = {
    {3, 0, "TURN AXIS INVERT", M_ItemTurnAxisInvert, 't'},     {3, 0, "MOVE AXIS INVERT", M_ItemMoveAxisInvert, 'm'},
    {3, 0, "STRAFE AXIS INVERT", M_ItemStrafeAxisInvert, 's'}, {3, 0, "LOOK AXIS INVERT", M_ItemLookAxisInvert, 'l'},
    {2, 0, "TURN DEAD ZONE", M_ItemTurnDeadZone, 't'},         {2, 0, "MOVE DEAD ZONE", M_ItemMoveDeadZone, 'm'},
    {2, 0, "STRAFE DEAD ZONE", M_ItemStrafeDeadZone, 's'},     {2, 0, "LOOK DEAD ZONE", M_ItemLookDeadZone, 'l'},
};
// The positions equal the page numbers handed to DrawPadBase, so M_ItemGamepadSettings can use the
// stored number as an index.
Menu gamepad_menus[3] = {
    {14, &control_settings_menu, pad_items1, M_DrawGamepadSettings, 48, 18, 0, 1, 0, 1},
    {8, &control_settings_menu, pad_items2, M_DrawGamepadSensitivity, 48, 18, 0, 1, 0, 1},
    {8, &control_settings_menu, pad_items3, M_DrawGamepadAxes, 48, 18, 0, 1, 0, 1},
};
