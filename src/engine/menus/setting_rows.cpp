// The shared setting rows: stepping a row's variable by its rule with the
// menu's other-value sound, its shown text and the drawing of a page's
// values.
#include "engine/menus/setting_rows.h"

#include <cstdio>

#include "display/option_rules.h"
#include "engine/menus/menu_text.h"
#include "patch/patch_strings.h"

// Steps and draws settings from tables of rows. A step writes through the row's pointer, and each
// draw reads that variable afresh, so no text is kept between them. A row's index in its table is
// also its line on the page, so the table must run parallel to the menu's items.
const char *const setting_on_off[2] = {"OFF", "ON"};
#define SETTING_NAMES(table, count, ...) const char *const table[count] = {__VA_ARGS__};
#include "engine/menus/setting_value_names.inc"
#undef SETTING_NAMES

void MN_StepSetting(const SettingRow &row, int32_t argument)
{
    int32_t *v = row.variable;
    if (v != nullptr)
    {
        int32_t next = *v;
        switch (row.rule)
        {
        case RULE_FLIP:
            next = V_Toggle(*v);
            break;
        case RULE_WRAP:
            next = V_StepWrap(*v, argument, row.low, row.high);
            break;
        case RULE_CLAMP:
            next = V_StepClamp(*v, argument, row.low, row.high);
            break;
        default:
            break;
        }
        // Compares with the old value, so it must precede the store; a step that changes nothing
        // is silent.
        if (row.rule != RULE_FLIP && next != *v && !MN_StepItemSelected())
            MN_PlaySound(MENU_SOUND_OTHER_VALUE);
        *v = next;
    }
    // Runs even when the value did not change or the row has no variable.
    if (row.apply != nullptr)
        row.apply();
}

const char *MN_SettingText(const SettingRow &row, char *buffer, size_t size)
{
    if (row.variable == nullptr)
        return nullptr;
    const int32_t value = *row.variable;
    // The range check keeps the index inside the table: with low 1 and high 3, a value of 3 reads
    // names[2] and 4 gives UNKNOWN.
    if (row.names != nullptr)
        return value >= row.low && value <= row.high ? row.names[value - row.low] : "UNKNOWN";
    if (value == 0 && row.zero != nullptr)
        return row.zero;
    // Widened before multiplying so that a large value times its scale cannot overflow 32 bits; a
    // scale of 0 counts as 1.
    snprintf(buffer, size, "%lld%s", static_cast<long long>(value) * (row.scale != 0 ? row.scale : 1),
             row.suffix != nullptr ? row.suffix : "");
    return buffer;
}

void MN_DrawItemValue(int32_t row, const char *text, int32_t translation, int32_t overlay)
{
    const Menu *menu = current_menu;
    const int32_t glow = row >= 0 && row < menu->itemCount ? menu->items[row].glow : 0;
    const char *shown = DEH_LookupString(text);
    // Measures the looked-up string, since that is the one drawn: menu x 40 and width 50 start it
    // at 230, ending at 280. Glow is held to 0..5, the six entries of menu_glow_alpha.
    MN_DrawSmallTextGlow(shown, 320 - menu->x - MN_SmallTextWidth(shown), menu->y + row * 10, translation, overlay,
                         menu_glow_alpha[glow < 0 ? 0 : glow > 5 ? 5 : glow]);
}

void MN_DrawSettingRows(const SettingRow *rows, int32_t count, const SettingPalette &palette)
{
    // One buffer serves all rows because each text is drawn before the next is formatted.
    char buffer[32];
    for (int32_t i = 0; i < count; ++i)
    {
        const SettingRow &row = rows[i];
        const char *text = MN_SettingText(row, buffer, sizeof(buffer));
        if (text == nullptr)
            continue;
        SettingColours colours = *row.variable == row.low ? palette.off : palette.on;
        // Disabled colours win over the row's own, which replace the palette's pair.
        if (row.disabled != nullptr && row.disabled())
            colours = palette.disabled;
        else if (row.colours != nullptr)
            colours = row.colours(*row.variable);
        MN_DrawItemValue(i, text, colours.base, colours.glow);
    }
}
