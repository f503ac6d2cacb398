// The start-up's built-in tables that the play simulation reads: the switch
// textures, the empty button list and the terrain types of flats.
#pragma once

void P_InitSwitchList();
void P_InitTerrainTypes();
