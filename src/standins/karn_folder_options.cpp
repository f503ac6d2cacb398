// Stand-in for the folder rows of the first game's ACCESSIBILITY page until
// the folder organisation lands: each flips its variable and records itself
// in standin_calls; neither folder is rebuilt.
#include "game_folders.h"
#include "game_variables.h"
#include "karn/menus/features_pages.h"
#include "standins/karn_game_flow.h"
#include "string_helpers.h"

void M_ItemOrganizeSaveFiles(int32_t)
{
    organize_savefiles = organize_savefiles != 0 ? 0 : 1;
    M_StringConcat(standin_calls, "organize save files\n", sizeof(standin_calls));
}

void M_ItemOrganizeScreenshots(int32_t)
{
    organize_screenshots = organize_screenshots != 0 ? 0 : 1;
    M_StringConcat(standin_calls, "organize screenshots\n", sizeof(standin_calls));
}
