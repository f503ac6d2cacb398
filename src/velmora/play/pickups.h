// Pickups of the second game: what touching an item gives its toucher.
#pragma once

#include <cstdint>

struct MapObject;
struct Player;

void P_SpecialThing(MapObject *item, MapObject *toucher);
// 1 when health was given: up to 100, or 30 while morphed.
int32_t P_AddHealth(Player *player, int32_t amount);
