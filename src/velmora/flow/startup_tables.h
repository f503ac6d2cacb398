// Tables the second game's start-up builds once for the play simulation
// and the renderer: the terrain of each flat and the player colours.
#pragma once

// One terrain type per flat (play_services.h); flats the built-in table
// does not name are solid. Run after the renderer's flats are known.
void P_InitTerrainTypes();
// The three player colour translations: each moves the green ramp
// (palette indexes 225 to 240) to another colour and keeps the rest.
void R_InitTranslationTables();
