// The first game's load-level action: resets the game state for a new level,
// builds the level's records from the map lumps, spawns things and specials,
// precaches what the level shows and prints the load report.
#pragma once
#include <cstdint>

#include "engine/play/map_records.h"

// The level's title for the automap and HUD.
extern const char *level_title;

void G_LoadLevel();
