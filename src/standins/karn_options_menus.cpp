// Stand-in for the first game's options pages that have not landed: the
// features page records with their layout, ring and previous page, and the
// ACCESSIBILITY page of the misc ring with only its folder rows and page
// turn working.
#include "display/option_rules.h"
#include "karn/menus/main_pages.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/misc_pages.h"
#include "karn/menus/options_pages.h"

static MenuItem ring_items[3][16];
Menu features_menus[3] = {
    {16, &options_menu, ring_items[0], nullptr, 32, 18, 0, 1, 0, 1},
    {16, &options_menu, ring_items[1], nullptr, 32, 18, 0, 1, 0, 1},
    {16, &options_menu, ring_items[2], nullptr, 32, 18, 0, 1, 0, 1},
};

Menu *const features_ring[3] = {&features_menus[0], &features_menus[1], &features_menus[2]};

MenuItem accessibility_items[16] = {
    {}, {}, {}, {}, {}, {}, {}, {},
    {3, 0, "ORGANIZE SAVE FILES", M_ItemOrganizeSaveFiles, 'o'},
    {3, 0, "ORGANIZE SCREENSHOTS", M_ItemOrganizeScreenshots, 'o'},
    {}, {}, {}, {}, {},
    {3, 0, "", M_ItemMiscNextPage, 's'},
};

void M_DrawAccessibility()
{
    misc_last_page = 0;
}
