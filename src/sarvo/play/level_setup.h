// Loading a level of the third game: the map lumps in every node form, the
// blockmap, the reject matrix, the coloured sector light, the map things
// and the thing-ID list, with one report line.
#pragma once
#include <cstdint>

#include "sarvo/play/map_things.h"  // the things and specials it sets up
#include "sarvo/play/world.h"

// 1 when the level's fade table is COLORMAP, 0 when it is fogged (FOGMAP):
// full-bright frames, brightmaps, additive blends and shadows need it set.
extern int32_t level_uses_normal_colormap;

// Loads map gamemap for the game flow's skill and mode and prints the
// report line.
void P_SetupLevel();

// The map-lump steps alone, map being the marker lump.
void P_LoadSarvoMapLumps(int32_t map);

// The player whose number (1-based) is the start's type, at the start.
void P_SpawnPlayer(const SarvoMapThing *start);
