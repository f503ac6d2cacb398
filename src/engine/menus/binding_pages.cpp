// The shared binding pages. A row's item runs the one bind routine with its
// action number; the wait it starts ends with the next key, mouse button or
// pad button, which the game's menu input hands to the rules below. The
// drawers show every row's bindings by name at the right of its caption.
#include "engine/menus/binding_pages.h"

#include <cstdio>

#include "config/controls.h"
#include "display/binding_rules.h"
#include "display/gamepad.h"
#include "display/option_rules.h"
#include "engine/menus/menu_text.h"
#include "patch/patch_strings.h"

const BindingTables *binding_tables = nullptr;

/* ---------------------------------------------------------------------------
 * Bind routines and capture rules
 * ------------------------------------------------------------------------- */

void MN_BindActionItem(int32_t action)
{
    const BindingTables &t = *binding_tables;
    for (int32_t i = 0; i < t.keyCount; ++i)
        if (t.keys[i].code == action)
        {
            binding_key_capture = 1;
            binding_key_row = action;
            return;
        }
    for (int32_t i = 0; i < t.mouseCount; ++i)
        if (t.mice[i].code == action)
        {
            binding_mouse_capture = 1;
            binding_mouse_row = action;
            return;
        }
    if (!gamepad_enable || !I_ControllerOpen())
        return;
    for (int32_t i = 0; i < t.padCount; ++i)
        if (t.pads[i].code == action)
        {
            binding_pad_capture = 1;
            binding_pad_row = action;
            return;
        }
}

int32_t MN_CaptureWaiting()
{
    return binding_key_capture || binding_mouse_capture || binding_pad_capture;
}

void MN_CancelCaptures()
{
    binding_key_capture = binding_key_row = 0;
    binding_mouse_capture = binding_mouse_row = 0;
    binding_pad_capture = binding_pad_row = 0;
}

void MN_BindKey(int32_t key)
{
    M_ApplyCapturedKey(binding_tables->keys, binding_tables->keyCount, binding_key_row, key);
}

void MN_BindMouseButton(int32_t button)
{
    M_ApplyCapturedMouseButton(binding_tables->mice, binding_tables->mouseCount, binding_mouse_row, button);
}

void MN_BindPadButton(int32_t button)
{
    M_ApplyCapturedPadButton(binding_tables->pads, binding_tables->padCount, binding_pad_row, button);
}

void MN_ClearCursorBinding()
{
    const BindingTables &t = *binding_tables;
    const Menu *page = current_menu;
    for (int32_t i = 0; i < t.keyCount; ++i)
        if (t.keys[i].page == page && t.keys[i].item == menu_cursor)
            *t.keys[i].first = *t.keys[i].second = 0;
    for (int32_t i = 0; i < t.mouseCount; ++i)
        if (t.mice[i].page == page && t.mice[i].item == menu_cursor)
            *t.mice[i].first = *t.mice[i].second = -1;
    if (!gamepad_enable || !I_ControllerOpen())
        return;
    for (int32_t i = 0; i < t.padCount; ++i)
        if (t.pads[i].page == page && t.pads[i].item == menu_cursor)
            *t.pads[i].button = -1;
}

void MN_ResetKeyBindings()
{
    const BindingTables &t = *binding_tables;
    for (int32_t i = 0; i < t.keyCount; ++i)
    {
        *t.keys[i].first = t.keys[i].default_first;
        *t.keys[i].second = t.keys[i].default_second;
    }
}

void MN_ResetMouseBindings()
{
    const BindingTables &t = *binding_tables;
    for (int32_t i = 0; i < t.mouseCount; ++i)
    {
        *t.mice[i].first = t.mice[i].default_first;
        *t.mice[i].second = t.mice[i].default_second;
    }
}

void MN_ResetGamepadBindings()
{
    const BindingTables &t = *binding_tables;
    for (int32_t i = 0; i < t.padCount; ++i)
        *t.pads[i].button = t.pads[i].default_button;
    M_ResetGamepadSettings();
}

/* ---------------------------------------------------------------------------
 * Names and row drawing
 * ------------------------------------------------------------------------- */

// Searched from the top; the first match wins.
static const struct
{
    int32_t key;
    const char *name;
} key_names[100] = {
    {127, "BACKSP"}, {9, "TAB"},     {210, "INS"},    {211, "DEL"},    {201, "PGUP"},   {209, "PGDN"},
    {13, "ENTER"},   {27, "ESC"},    {187, "F1"},     {188, "F2"},     {189, "F3"},     {190, "F4"},
    {191, "F5"},     {192, "F6"},    {193, "F7"},     {194, "F8"},     {195, "F9"},     {196, "F10"},
    {215, "F11"},    {216, "F12"},   {199, "HOME"},   {207, "END"},    {45, "-"},       {61, "="},
    {197, "NUMLCK"}, {198, "SCRLCK"}, {255, "PAUSE"}, {217, "PRTSC"},  {173, "UP"},     {175, "DOWN"},
    {172, "LEFT"},   {174, "RIGHT"}, {184, "ALT"},    {184, "ALT"},    {182, "SHIFT"},  {186, "CAPS"},
    {157, "CTRL"},   {32, "SPACE"},  {240, "NUM0"},   {241, "NUM1"},   {242, "NUM2"},   {243, "NUM3"},
    {244, "NUM4"},   {245, "NUM5"},  {246, "NUM6"},   {247, "NUM7"},   {248, "NUM8"},   {249, "NUM9"},
    {250, "NUM/"},   {253, "NUM*"},  {252, "NUM-"},   {251, "NUM+"},   {254, "NUM."},   {97, "A"},
    {98, "B"},       {99, "C"},      {100, "D"},      {101, "E"},      {102, "F"},      {103, "G"},
    {104, "H"},      {105, "I"},     {106, "J"},      {107, "K"},      {108, "L"},      {109, "M"},
    {110, "N"},      {111, "O"},     {112, "P"},      {113, "Q"},      {114, "R"},      {115, "S"},
    {116, "T"},      {117, "U"},     {118, "V"},      {119, "W"},      {120, "X"},      {121, "Y"},
    {122, "Z"},      {48, "0"},      {49, "1"},       {50, "2"},       {51, "3"},       {52, "4"},
    {53, "5"},       {54, "6"},      {55, "7"},       {56, "8"},       {57, "9"},       {91, "("},
    {93, ")"},       {59, ";"},      {96, "TILDE"},   {44, ","},       {46, "."},       {47, "/"},
    {92, "BACKSLASH"}, {39, "'"},    {42, "*"},       {43, "+"},
};

const char *MN_KeyName(int32_t key)
{
    for (const auto &name : key_names)
        if (name.key == key)
            return name.name;
    return "---";
}

static int32_t RowAlpha(int32_t row)
{
    const int32_t glow = row >= 0 && row < current_menu->itemCount ? current_menu->items[row].glow : 0;
    return menu_glow_alpha[glow < 0 ? 0 : glow > 5 ? 5 : glow];
}

// The row's text at the right margin in the glow writer: gold on the row a
// wait is on, else the game's bound colours when anything is bound and red
// when not.
static void DrawRowValue(int32_t row, int32_t y, const char *text, bool bound)
{
    int32_t base = bound ? binding_tables->boundBase : 9;
    int32_t overlay = bound ? binding_tables->boundGlow : 10;
    if (MN_CaptureWaiting() && row == menu_cursor)
    {
        base = 23;
        overlay = 24;
    }
    MN_DrawSmallTextGlow(text, 320 - current_menu->x - MN_SmallTextWidth(text), y, base, overlay, RowAlpha(row));
}

// A pair of bindings by name; `none` is the unbound value.
static void DrawPair(int32_t row, int32_t y, int32_t kind, int32_t first, int32_t second, int32_t none)
{
    char a[24], b[24], text[64];
    const auto name = [kind](int32_t value, char *buffer) {
        return kind == 0 ? MN_KeyName(value) : M_ButtonName(value, kind, buffer, 24);
    };
    const char *shown;
    if (MN_CaptureWaiting() && row == menu_cursor)
        shown = "?";
    else if (first != none && second != none)
    {
        snprintf(text, sizeof(text), "%s OR %s", name(first, a), name(second, b));
        shown = text;
    }
    else if (first != none)
        shown = name(first, a);
    else if (second != none)
        shown = name(second, b);
    else
        shown = "---";
    DrawRowValue(row, y, shown, first != none || second != none);
}

void MN_DrawKeyBinding(int32_t row, int32_t y, int32_t primary, int32_t secondary)
{
    DrawPair(row, y, 0, primary, secondary, 0);
}

void MN_DrawMouseBinding(int32_t row, int32_t y, int32_t primary, int32_t secondary)
{
    DrawPair(row, y, 1, primary, secondary, -1);
}

void MN_DrawGamepadBinding(int32_t row, int32_t y, int32_t button)
{
    char buffer[24];
    const char *shown =
        MN_CaptureWaiting() && row == menu_cursor ? "?" : M_ButtonName(button, 2, buffer, sizeof(buffer));
    DrawRowValue(row, y, shown, button != -1);
}

void MN_DrawPageBindings()
{
    const BindingTables &t = *binding_tables;
    const int32_t top = current_menu->y;
    for (int32_t i = 0; i < t.keyCount; ++i)
        if (t.keys[i].page == current_menu)
            MN_DrawKeyBinding(t.keys[i].item, top + 10 * t.keys[i].item, *t.keys[i].first, *t.keys[i].second);
    for (int32_t i = 0; i < t.mouseCount; ++i)
        if (t.mice[i].page == current_menu)
            MN_DrawMouseBinding(t.mice[i].item, top + 10 * t.mice[i].item, *t.mice[i].first, *t.mice[i].second);
    for (int32_t i = 0; i < t.padCount; ++i)
        if (t.pads[i].page == current_menu)
            MN_DrawGamepadBinding(t.pads[i].item, top + 10 * t.pads[i].item, *t.pads[i].button);
}

/* ---------------------------------------------------------------------------
 * Footers and headings
 * ------------------------------------------------------------------------- */

void MN_DrawBindingHeading(const char *text, int32_t y)
{
    MN_DrawSmallTextCentred(DEH_LookupString(text), y, 23);
}

static void PageLine(const char *pageText)
{
    MN_DrawSmallText(DEH_LookupString("PGUP"), 48, 180, 30);
    MN_DrawSmallTextCentred(pageText, 180, 30);
    const char *down = DEH_LookupString("PGDN");
    MN_DrawSmallText(down, 320 - current_menu->x - MN_SmallTextWidth(down), 180, 30);
}

void MN_DrawKeyBindFooter(const char *pageText)
{
    MN_DrawSmallTextCentred(DEH_LookupString("PRESS ENTER TO BIND, DEL TO CLEAR"), 170, 30);
    PageLine(pageText);
}

void MN_DrawGamepadPageFooter(const char *pageNumberText)
{
    char text[32];
    snprintf(text, sizeof(text), "%s%s/4", DEH_LookupString("PAGE "), pageNumberText);
    PageLine(text);
}

void MN_DrawControllerLine()
{
    const int32_t y = binding_tables->controllerY;
    MN_DrawBindingHeading("DETECTED CONTROLLER:", y);
    if (!gamepad_enable)
        MN_DrawSmallTextCentred(DEH_LookupString("GAMEPAD DISABLED"), y + 10, 11);
    else
        MN_DrawSmallTextCentred(ControllerName, y + 10, I_ControllerOpen() ? binding_tables->boundBase : 11);
}

const char *MN_AxisName(int32_t axis, char *buffer)
{
    static const char *const names[6] = {"LEFT X", "LEFT Y", "RIGHT X", "RIGHT Y", "L TRIGGER", "R TRIGGER"};
    if (axis < 0)
        return "OFF";
    if (axis < 6)
        return names[axis];
    snprintf(buffer, 16, "%d", axis);
    return buffer;
}

/* ---------------------------------------------------------------------------
 * Gamepad settings
 * ------------------------------------------------------------------------- */

// A gamepad settings value: ON, numbers and axis names in the bound
// colours, OFF and negative axes red.
static void DrawPadValue(int32_t row, const char *text, bool on)
{
    MN_DrawSmallTextGlow(text, 320 - current_menu->x - MN_SmallTextWidth(text), current_menu->y + 10 * row,
                         on ? binding_tables->boundBase : 9, on ? binding_tables->boundGlow : 10, RowAlpha(row));
}

static void DrawOnOff(int32_t row, int32_t value)
{
    DrawPadValue(row, DEH_LookupString(value ? "ON" : "OFF"), value != 0);
}

static void DrawNumber(int32_t row, int32_t value)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    DrawPadValue(row, text, true);
}

static void DrawAxis(int32_t row, int32_t axis)
{
    char buffer[16];
    DrawPadValue(row, MN_AxisName(axis, buffer), axis >= 0);
}

void MN_DrawGamepadEnabled()
{
    DrawOnOff(0, gamepad_enable);
}

void MN_DrawGamepadSettings3()
{
    DrawOnOff(0, use_analog);
    DrawNumber(1, joystick_turn_sensitivity);
    DrawNumber(2, joystick_move_sensitivity);
    DrawNumber(3, joystick_look_sensitivity);
    DrawAxis(4, joystick_x_axis);
    DrawAxis(5, joystick_y_axis);
    DrawAxis(6, joystick_strafe_axis);
    DrawAxis(7, joystick_look_axis);
}

void MN_DrawGamepadSettings4()
{
    DrawOnOff(0, joystick_x_invert);
    DrawOnOff(1, joystick_y_invert);
    DrawOnOff(2, joystick_strafe_invert);
    DrawOnOff(3, joystick_look_invert);
    DrawNumber(4, joystick_x_dead_zone);
    DrawNumber(5, joystick_y_dead_zone);
    DrawNumber(6, joystick_strafe_dead_zone);
    DrawNumber(7, joystick_look_dead_zone);
}

static void Flip(int32_t *value)
{
    *value = *value ? 0 : 1;
}

// One step within the bounds; the other-value sound on a change unless a
// step or choice row is selected.
static void Step(int32_t *value, int32_t direction, int32_t low, int32_t high)
{
    *value = int32_t(MN_StepValue(float(*value), float(low), float(high), 1.0f, direction));
}

void MN_GamepadEnableItem(int32_t) { Flip(&gamepad_enable); }
void MN_AnalogMovementItem(int32_t) { Flip(&use_analog); }
void MN_TurnSensitivityItem(int32_t d) { Step(&joystick_turn_sensitivity, d, 0, 20); }
void MN_MoveSensitivityItem(int32_t d) { Step(&joystick_move_sensitivity, d, 0, 20); }
void MN_LookSensitivityItem(int32_t d) { Step(&joystick_look_sensitivity, d, 0, 20); }
void MN_XAxisItem(int32_t d) { Step(&joystick_x_axis, d, -1, 7); }
void MN_YAxisItem(int32_t d) { Step(&joystick_y_axis, d, -1, 7); }
void MN_StrafeAxisItem(int32_t d) { Step(&joystick_strafe_axis, d, -1, 7); }
void MN_LookAxisItem(int32_t d) { Step(&joystick_look_axis, d, -1, 7); }
void MN_XInvertItem(int32_t) { Flip(&joystick_x_invert); }
void MN_YInvertItem(int32_t) { Flip(&joystick_y_invert); }
void MN_StrafeInvertItem(int32_t) { Flip(&joystick_strafe_invert); }
void MN_LookInvertItem(int32_t) { Flip(&joystick_look_invert); }
void MN_XDeadZoneItem(int32_t d) { Step(&joystick_x_dead_zone, d, 0, 100); }
void MN_YDeadZoneItem(int32_t d) { Step(&joystick_y_dead_zone, d, 0, 100); }
void MN_StrafeDeadZoneItem(int32_t d) { Step(&joystick_strafe_dead_zone, d, 0, 100); }
void MN_LookDeadZoneItem(int32_t d) { Step(&joystick_look_dead_zone, d, 0, 100); }

void MN_DeleteKey(const int32_t *slot_used, int32_t slots, int32_t question)
{
    const int32_t page = MN_CurrentPage();
    if (page == menu_game->loadPage || page == menu_game->savePage)
    {
        if (menu_cursor >= 0 && menu_cursor < slots && slot_used[menu_cursor])
        {
            MN_RaiseMessage(question);
            MN_PauseGame();
            MN_PlaySound(MENU_SOUND_PROMPT);
        }
    }
    else if (MN_IsBindingPage(page))
    {
        MN_ClearCursorBinding();
    }
}
