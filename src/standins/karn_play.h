// Stand-in for the parts of the first game's play simulation that are not
// built yet and that the map utilities refer to: the weapons' bullet slope,
// the display-aim mark of the aiming code, and the two blockmap callbacks the
// neighbour pass of the thing iteration must leave out.
#pragma once
#include <cstdint>

#include "fixed_math.h"

struct MapObject;

extern fixed_t bullet_slope;
extern int32_t display_aim;

bool PIT_BlastThing(MapObject *thing);
bool PIT_SectorCrush(MapObject *thing);

// Players in the game and the one this program controls.
extern int32_t player_in_game[4];
extern int32_t console_player;
// Spectator mode: the view is a free camera.
extern int32_t spectating;

void P_InitSwitchList();
void P_InitPicAnims();
// The saved game's path for a slot, in the save folder; a static buffer.
const char *P_SaveGameName(int slot);
