// Stand-in for the game-data search's installed list until that module lands;
// the names are the module's own. Delete with common_game_data_search.cpp and
// include game_data_search.h instead.
#pragma once
#include <cstdint>

#include "iwad_table.h"

struct IwadSearchResult
{
    const IwadInfo *row;  // null in the terminating entry
    char *path;           // canonical path, owned by the list
    const char *label;    // edition label, or null
    int32_t addon;        // 1: an add-on for "-file", 0: main data for "-iwad"
};

IwadSearchResult *D_ListInstalledIwads();
void D_FreeIwadList(IwadSearchResult *list);
