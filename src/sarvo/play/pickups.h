// The third game's pickups: a thing that walks into an item takes it.
#pragma once

struct MapObject;

void P_TouchSpecialThing(MapObject *special, MapObject *toucher);
