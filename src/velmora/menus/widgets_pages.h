// The second game's WIDGETS and AUTOMAP settings pages and the first two
// pages of the gameplay group (VISUAL, STATUS BAR); and the setting rows
// every feature page is made of: a configuration variable with its step
// rule, the names of its values and what a change applies at once.
#pragma once
#include <cstddef>
#include <cstdint>

#include "velmora/menus/menu_engine.h"

enum SettingRule : int32_t
{
    RULE_NONE,   // the row's own routine steps it
    RULE_FLIP,   // on and off, the argument ignored, no sound
    RULE_WRAP,   // low..high, round at both ends
    RULE_CLAMP,  // low..high, stopping at the ends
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
};

// Steps the row's variable by its rule, plays "keyup" for a changed wrap
// or clamp value unless a step row of the open menu is selected, then
// applies it.
void MN_StepSetting(const SettingRow &row, int32_t argument);
template <const auto &Rows, int32_t Row>
void MN_SettingItem(int32_t argument)
{
    MN_StepSetting(Rows[Row], argument);
}

// The rows of a page's table, and its items.
#define SETTING(variable, rule, low, high, names, apply, disabled) \
    {&(variable), rule, low, high, names, apply, nullptr, 0, nullptr, disabled}
#define SETTING_FLIP(variable, names) SETTING(variable, RULE_FLIP, 0, 1, names, nullptr, nullptr)
#define SETTING_CHOICES(variable, rule, low, high, names) SETTING(variable, rule, low, high, names, nullptr, nullptr)
#define SETTING_NONE {nullptr, RULE_NONE, 0, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr}
#define SETTING_ITEM(kind, caption, rows, row) {kind, caption, MN_SettingItem<rows, row>, 0, MENU_NONE, 0}
#define MENU_EMPTY_ROW {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0}
extern const char *const setting_on_off[2];  // "OFF", "ON"

// The text a row shows (numbers formatted into the buffer), or null for a
// row without a value.
const char *MN_SettingText(const SettingRow &row, char *buffer, size_t size);
// Writes one value so that it ends at 320 - the page's x on its row, with
// the row's glow, in the colour pair given.
void MN_DrawItemValue(int32_t row, const char *text, int32_t translation, int32_t overlay);
// Every row's value of the current page (rows without a variable skipped).
void MN_DrawSettingValues(const SettingRow *rows, int32_t count);
// The page title at y 10 and a subheading, centred, in the title colour.
void MN_DrawPageTitle(const char *text, int32_t y);

// The gameplay group's scroll row (row 13 of all four pages): 1 the next
// page of the ring, 0 the previous one, the cursor kept on row 13.
void MN_GameplayScrollItem(int32_t argument);

extern MenuItem widgets_items[14];
extern MenuItem automap_items[16];
extern MenuItem visual_items[14];
extern MenuItem status_bar_items[14];
extern const SettingRow widgets_rows[14];
extern const SettingRow automap_rows[16];
extern const SettingRow visual_rows[14];
extern const SettingRow status_bar_rows[14];
void MN_DrawWidgetsMenu();
void MN_DrawAutomapMenu();
void MN_DrawVisualMenu();
void MN_DrawStatusBarMenu();
