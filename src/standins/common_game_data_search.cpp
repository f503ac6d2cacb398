// Stand-in for the game-data search's installed list: finds nothing.
#include "standins/common_game_data_search.h"

#include <cstdlib>

IwadSearchResult *D_ListInstalledIwads()
{
    return static_cast<IwadSearchResult *>(calloc(1, sizeof(IwadSearchResult)));
}

void D_FreeIwadList(IwadSearchResult *list)
{
    if (list == nullptr)
    {
        return;
    }
    for (IwadSearchResult *e = list; e->row != nullptr; ++e)
    {
        free(e->path);
    }
    free(list);
}
