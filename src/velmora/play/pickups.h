// Pickups of the second game: what touching an item gives its toucher.
#pragma once

struct MapObject;

void P_SpecialThing(MapObject *item, MapObject *toucher);
