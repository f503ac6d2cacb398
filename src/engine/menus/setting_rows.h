// The setting rows every settings page of the second and third games is
// made of: a configuration variable with its step rule (flip, wrap, clamp),
// the names of its values, what a change applies at once, and the drawing
// of the values right-aligned on their rows in the game's colours.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/menus/menu_core.h"

enum SettingRule : int32_t
{
    RULE_NONE,   // the row's own routine steps it
    RULE_FLIP,   // on and off, the argument ignored, no sound
    RULE_WRAP,   // low..high, round at both ends
    RULE_CLAMP,  // low..high, stopping at the ends
};

// A value's text colours: its base translation and the glow translation
// drawn over it at the row's glow.
struct SettingColours
{
    int32_t base;
    int32_t glow;
};

struct SettingRow
{
    int32_t *variable;  // null: the row shows no value of this kind
    int32_t rule;
    int32_t low, high;
    // The shown text of each value from low up; null shows the number
    // (times `scale` when set, followed by `suffix`), and `zero` for 0.
    const char *const *names;
    void (*apply)();  // runs after every step (may be none)
    const char *zero;
    int32_t scale;
    const char *suffix;
    // The value is drawn as disabled while this says so (may be none).
    int32_t (*disabled)();
    // The value's own colours (may be none: the page's off colours for the
    // lowest value, its on colours for any other).
    SettingColours (*colours)(int32_t value);
};

// A game's colours for the rows without their own.
struct SettingPalette
{
    SettingColours off, on, disabled;
};

// Steps the row's variable by its rule, plays the other-value sound for a
// changed wrap or clamp value unless a step row of the open menu is
// selected, then applies it.
void MN_StepSetting(const SettingRow &row, int32_t argument);
template <const auto &Rows, int32_t Row>
void MN_SettingItem(int32_t argument)
{
    MN_StepSetting(Rows[Row], argument);
}

// The rows of a page's table, and its items.
#define SETTING(variable, rule, low, high, names, apply, disabled) \
    {&(variable), rule, low, high, names, apply, nullptr, 0, nullptr, disabled, nullptr}
#define SETTING_COLOURED(variable, rule, low, high, names, apply, colours) \
    {&(variable), rule, low, high, names, apply, nullptr, 0, nullptr, nullptr, colours}
#define SETTING_FLIP(variable, names) SETTING(variable, RULE_FLIP, 0, 1, names, nullptr, nullptr)
#define SETTING_CHOICES(variable, rule, low, high, names) SETTING(variable, rule, low, high, names, nullptr, nullptr)
#define SETTING_NONE {nullptr, RULE_NONE, 0, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr}
#define SETTING_ITEM(kind, caption, rows, row) {kind, caption, MN_SettingItem<rows, row>, 0, MENU_NONE, 0}
#define MENU_EMPTY_ROW {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0}
extern const char *const setting_on_off[2];  // "OFF", "ON"
#define SETTING_NAMES(table, count, ...) extern const char *const table[count];
#include "engine/menus/setting_value_names.inc"
#undef SETTING_NAMES

// The text a row shows (numbers formatted into the buffer), or null for a
// row without a value.
const char *MN_SettingText(const SettingRow &row, char *buffer, size_t size);
// Writes one value so that it ends at 320 - the page's x on its row, with
// the row's glow, in the colour pair given.
void MN_DrawItemValue(int32_t row, const char *text, int32_t translation, int32_t overlay);
// Every row's value of the current page (rows without a variable skipped).
void MN_DrawSettingRows(const SettingRow *rows, int32_t count, const SettingPalette &palette);
