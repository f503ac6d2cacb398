// The first game's WIDGETS and AUTOMAP pages, the VISUAL, STATUS BAR and
// GAMEPLAY ring and the ACCESSIBILITY page: their records, the routines other
// pages reach, and the value text each row shows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "karn/menus/menu_engine.h"
#include "karn/menus/options_pages.h"

extern Menu widgets_menu;
extern Menu automap_menu;
// The ring pages themselves are features_menus and features_ring
// (menu_pages.h).

// The ACCESSIBILITY page's rows and draw routine. Its record is the first of
// misc_menus, which lives with the second page of that ring (the rewind page)
// and is built from these.
extern MenuItem accessibility_items[16];
void M_DrawAccessibility();

// Entries from the OPTIONS page.
void M_ItemWidgetsSettings(int32_t choice);
void M_ItemAutomapSettings(int32_t choice);

void M_ItemLineSmoothing(int32_t choice);
void M_ItemPlaySoundsInFullLength(int32_t choice);
// Page-turn rows: the features ring (row 15 of VISUAL, STATUS BAR and
// GAMEPLAY) and the misc ring (row 15 of ACCESSIBILITY and the rewind page).
void M_ItemGameplayNextPage(int32_t choice);
void M_ItemMiscNextPage(int32_t choice);

// The folder rows of ACCESSIBILITY (rows 8 and 9): they flip their variable
// and rebuild the save-game or screenshot folder; the folder organisation
// code beside the rewind page provides them.
void M_ItemOrganizeSaveFiles(int32_t choice);
void M_ItemOrganizeScreenshots(int32_t choice);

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
// The text of a stored value from a table; a stored value outside the table
// (only the configuration file gives one) shows "UNKNOWN" until it is stepped.
inline const char *M_ChoiceText(int32_t value, const char *const *texts, int32_t count)
{
    return value >= 0 && value < count ? texts[value] : "UNKNOWN";
}

// The sound rule of the settings routines: stnmov when the value changes,
// then the store.
void M_SetWithSound(int32_t *variable, int32_t value);
