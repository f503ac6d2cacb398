// The first game's load-level action: resets the game state for a new level,
// builds the level's records from the map lumps, spawns things and specials,
// precaches what the level shows and prints the load report.
#pragma once
#include <cstdint>

#include "karn/play/node_formats.h"

// What the last load found: the node form, whether the level has no nodes,
// whether it is in the third game's format, and whether the blockmap came
// from the map (0: built).
extern NodeFormat level_node_format;
extern int32_t level_no_nodes;
extern int32_t level_sarvo_format;
extern int32_t level_blockmap_loaded;
// The level's title for the automap and HUD.
extern const char *level_title;

void G_LoadLevel();

// The level set-up's pieces, in the order G_LoadLevel runs them; each reads
// the lump at its distance from the map marker.
void P_LoadVertexes(int32_t lump);
void P_LoadSectors(int32_t lump);
void P_LoadSideDefs(int32_t lump);
void P_LoadLineDefs(int32_t lump);
void P_LoadLineDefsSarvo(int32_t lump);
void P_GroupLines();
void P_LoadReject(int32_t lump);
void P_RemoveSlimeTrails();
