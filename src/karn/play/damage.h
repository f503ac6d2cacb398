// The one way the first game hurts a map object: thrust, armour, pain and
// anger, and death with its counting, animation and dropped item.
#pragma once
#include <cstdint>

#include "karn/play/map_object.h"

// 100 × 1/8 unit: the push of one point of damage against a mass of 1.
constexpr int32_t THRUST_FACTOR = 819200;

void P_DamageMobj(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage);
