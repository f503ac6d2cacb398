// The second game's level records from its map lumps: the level's marker found
// by name, its lines in the second game's own format (or the third game's),
// and the map-lump steps shared with the first game (engine/play/map_records.h).
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"
#include "engine/play/map_records.h"

// Reads the map lumps of level "E%dM%d" into the level records. The level's
// earlier blocks must already be freed (the level start does it).
// replacement_episode_data: the archives carry a second copy of the fifth
// episode, whose seventh level needs one line special repaired.
void P_LoadLevelMap(int32_t episode, int32_t map, bool replacement_episode_data);

// The name and marker lump of the level read last ("" and -1 before the first).
extern char level_map_name[9];
extern int32_t level_map_lump;
