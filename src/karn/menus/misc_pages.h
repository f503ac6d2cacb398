// The misc ring of the options: the ACCESSIBILITY page and the REWIND page
// (key frames, screenshot format and level, the start-up launcher), the
// ring's page turn and the two folder rows that rebuild a folder at once.
#pragma once
#include <cstdint>

#include "karn/menus/menu_engine.h"

// The ACCESSIBILITY page's rows and draw routine, which the misc ring's
// first page is made of (accessibility_page.cpp; its value texts are with the
// other pages' in features_pages.h).
extern MenuItem accessibility_items[16];
void M_DrawAccessibility();

// Rows 8 and 9 of ACCESSIBILITY, M_ItemOrganizeSaveFiles and
// M_ItemOrganizeScreenshots, are shared by every game (display/option_rules.h).

// Row 15 of both misc pages: the other page, cursor kept on the footer row.
void M_ItemMiscNextPage(int32_t choice);

void M_DrawRewindSettings();
// Row 6 of REWIND: PNG compression 0..10 or JPEG quality 1..100, wrapping.
void M_ItemScreenshotLevel(int32_t choice);
