// The third game's pickups: a thing that walks into an item takes it, and
// the search for a player's summoned dark servant.
#pragma once

struct MapObject;
struct Player;

void P_TouchSpecialThing(MapObject *special, MapObject *toucher);
// The player's living dark servant summoned less than 875 tics ago, or null.
MapObject *P_FindActiveDarkServant(Player *player);
