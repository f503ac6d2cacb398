// The level-name tables: the built-in title of a mission's map, which the
// level loader passes through the patch-file string replacement and keeps
// as the current level title for the automap and the HUD.
#pragma once
#include <cstdint>
#include "karn/play/play_services.h"  // what play reads of this module

// One title a "[STRINGS]" line may replace by its mnemonic.
struct LevelNameRow
{
    const char *mnemonic;
    const char *text;
};
extern const LevelNameRow level_name_rows[];
extern const int32_t level_name_row_count;

// The Tendon add-on's titles of maps 1 to 9.
extern const char *const tendon_level_names[9];
