// The first game's WIDGETS and AUTOMAP pages and the VISUAL, STATUS BAR and
// GAMEPLAY ring: their records, the routines other pages reach, and the
// value text each row shows (also of the ACCESSIBILITY page, whose records
// are the misc ring's, misc_pages.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/options_pages.h"

extern Menu widgets_menu;
extern Menu automap_menu;
// The ring pages themselves are features_menus and features_ring
// (menu_pages.h).

// The pages of the features and misc rings: sixteen small-font rows under
// the OPTIONS page, a row that only spaces the list, and row 15 turning the
// page.
constexpr MenuItem kSpacerRow = {-1, 0, "", nullptr, 0};
constexpr Menu M_RingPage(MenuItem *items, void (*draw)())
{
    return {16, &options_menu, items, draw, 32, 18, 0, 1, 0, 1};
}

// Entries from the OPTIONS page.
void M_ItemWidgetsSettings(int32_t choice);
void M_ItemAutomapSettings(int32_t choice);

void M_ItemLineSmoothing(int32_t choice);
void M_ItemPlaySoundsInFullLength(int32_t choice);
// The features ring's page turn (row 15 of VISUAL, STATUS BAR and GAMEPLAY).
void M_ItemGameplayNextPage(int32_t choice);

/* ---------------------------------------------------------------------------
 * Value texts
 * ------------------------------------------------------------------------- */

// What a row shows: its value text (null for a row without one) and colours.
struct ShownValue
{
    const char *text;
    ValueColours colours;
};
using ShownValueRoutine = ShownValue (*)(int32_t row, char *buffer, size_t size);

// The value of a row of one of these pages; numbers are formatted into the
// buffer. Null text for other pages and rows without a value.
ShownValue M_ShownValue(const Menu *page, int32_t row, char *buffer, size_t size);
ShownValue M_WidgetsValue(int32_t row, char *buffer, size_t size);
ShownValue M_AutomapValue(int32_t row, char *buffer, size_t size);
ShownValue M_VisualValue(int32_t row, char *buffer, size_t size);
ShownValue M_StatusBarValue(int32_t row, char *buffer, size_t size);
ShownValue M_GameplayValue(int32_t row, char *buffer, size_t size);
ShownValue M_AccessibilityValue(int32_t row, char *buffer, size_t size);

// Writes the value of every row of the current page.
void M_DrawShownValues(ShownValueRoutine value);

// G for a nonzero value, D for 0.
inline ValueColours M_OnOffColours(int32_t value)
{
    return value != 0 ? kColourOn : kColourOff;
}
// A toggle shown with its own two texts, or as ON and OFF.
inline ShownValue M_PairValue(int32_t value, const char *on, const char *off)
{
    return {value != 0 ? on : off, M_OnOffColours(value)};
}
inline ShownValue M_OnOffValue(int32_t value)
{
    return M_PairValue(value, "ON", "OFF");
}
// The text of a stored value from a table; a stored value outside the table
// (only the configuration file gives one) shows "UNKNOWN" until it is stepped.
inline const char *M_ChoiceText(int32_t value, const char *const *texts, int32_t count)
{
    return value >= 0 && value < count ? texts[value] : "UNKNOWN";
}
// That text, coloured as a toggle (D for the first choice, G for others).
inline ShownValue M_ChoiceValue(int32_t value, const char *const *texts, int32_t count)
{
    return {M_ChoiceText(value, texts, count), M_OnOffColours(value)};
}

// The sound rule of the settings routines: stnmov when the value changes,
// then the store.
void M_SetWithSound(int32_t *variable, int32_t value);
