// Key, mouse-button and gamepad-button bindings as the binding pages show
// and change them: the static row tables, the key names, the value texts,
// the capture rules and the clearing of rows; also the gamma texts.
#pragma once
#include <cstdint>

struct Menu;

struct KeyBindingRow
{
    int32_t code;  // 100 + row on page 1, ... 600 + row on page 6
    Menu *page;
    int32_t item;
    int32_t *first;
    int32_t *second;
    int32_t default_first;
    int32_t default_second;
    int32_t group;  // 0 general, 1 automap, 2 message recipients
};

struct MouseBindingRow
{
    int32_t code;  // 1000..1009
    int32_t item;
    int32_t *first;
    int32_t *second;
    int32_t default_first;
    int32_t default_second;
};

struct PadBindingRow
{
    int32_t code;  // 2000..2009
    int32_t item;  // 2..11 on the first gamepad page
    int32_t *button;
    int32_t default_button;
};

struct KeyName
{
    int32_t key;
    const char *name;
};

struct GammaText
{
    const char *long_text;
    const char *short_text;
};

constexpr int kKeyBindingRows = 76;
constexpr int kMouseBindingRows = 10;
constexpr int kPadBindingRows = 10;
constexpr int kKeyNames = 100;

extern const KeyBindingRow key_binding_rows[kKeyBindingRows];
extern const MouseBindingRow mouse_binding_rows[kMouseBindingRows];
extern const PadBindingRow pad_binding_rows[kPadBindingRows];
extern const KeyName key_names[kKeyNames];
extern const GammaText gamma_texts[42];

// Gamepad buttons of the previous gamepad event, and those that act only
// after being released.
extern int32_t pad_buttons_last;
extern int32_t pad_buttons_ignored;

// The value text of a binding: kind 0 keyboard, 1 mouse, 2 gamepad.
const char *M_BindingName(int32_t item, int32_t value, int32_t kind);
void M_DrawKeyBinding(int32_t item, int32_t y, int32_t first, int32_t second);
void M_DrawMouseBinding(int32_t item, int32_t y, int32_t first, int32_t second);
void M_DrawPadBinding(int32_t item, int32_t y, int32_t button);
void M_DrawBindingFooter(const char *page_text, int32_t keyboard);
// Left x of a value text that ends at 320 - the current page's x.
int32_t M_ValueTextX(const char *text);

// The waiting keyboard row takes the key; the waiting mouse row the last
// pressed button; the waiting gamepad row a button.
void M_BindKey(int32_t key);
void M_BindMouseButton();
void M_BindPadButton(int32_t button);
void M_ClearKeyFromGroup(int32_t key, int32_t group);
void M_ClearPadButton(int32_t button);
void M_ClearKeyBinding(const Menu *page, int32_t item);
void M_ClearMouseBinding(int32_t item);
void M_ClearPadBinding(int32_t item);
