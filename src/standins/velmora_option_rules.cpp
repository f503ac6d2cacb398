// Stand-in for what the shared options rules (display/option_rules.cpp, which
// the picture effects' active flags live in) ask of the second game's menus
// and rewind, until the menus land: the rewind row's key-frame reset.
#include <cstdint>

#include "display/option_rules.h"
#include "velmora/flow/rewind.h"

void G_FreeKeyFrames(int32_t free_list)
{
    G_ResetRewindCounters();
    if (free_list)
        G_DiscardKeyFrames();
}
