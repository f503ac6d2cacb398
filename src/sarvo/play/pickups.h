// The third game's pickups: a thing that walks into an item takes it.
#pragma once

struct MapObject;

void P_TouchSpecialThing(MapObject *special, MapObject *toucher);
struct Player;
// The player's living dark servant summoned less than 875 tics ago, or null.
MapObject *P_FindActiveDarkServant(Player *player);
