// The level-name tables: the built-in title of a mission's map, which the
// level loader passes through the patch-file string replacement and keeps
// as the current level title for the automap and the HUD.
#pragma once
#include <cstdint>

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

// The title of the map before replacement: the first game's episode table
// for missions 0 and 4 (episodes 1-4, maps 1-9); the second edition's
// table for missions 1 and 5, with the Tendon titles in place of maps 1-9
// while the Tendon levels are loaded (tendon_loaded); the QRN table for
// mission 2 and the Calvoria table for mission 3 (maps 1-32).
// "UNKNOWN LEVEL" for any other mission, a map or episode outside its
// table, or a map the table has no title for.
const char *G_LevelName(int32_t mission, int32_t episode, int32_t map);
