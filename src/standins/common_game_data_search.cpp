// Stand-in for the game-data search's installed list: finds nothing. It
// steps aside by itself once the real module's header is in the tree.
#if !__has_include("game_data_search.h")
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
#endif
