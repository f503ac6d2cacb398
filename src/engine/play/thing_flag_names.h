// The names the built-in thing rows give the first flag word's bits, for the
// games' info.cpp alone (short names, in a namespace of their own).
#pragma once
#include <cstdint>

#include "engine/play/object_flags.h"

namespace thing_flags {
constexpr uint32_t SPECIAL = MF_SPECIAL;
constexpr uint32_t SOLID = MF_SOLID;
constexpr uint32_t SHOOTABLE = MF_SHOOTABLE;
constexpr uint32_t NOSECTOR = MF_NOSECTOR;
constexpr uint32_t NOBLOCKMAP = MF_NOBLOCKMAP;
constexpr uint32_t SPAWNCEILING = MF_SPAWNCEILING;
constexpr uint32_t NOGRAVITY = MF_NOGRAVITY;
constexpr uint32_t DROPOFF = MF_DROPOFF;
constexpr uint32_t PICKUP = MF_PICKUP;
constexpr uint32_t NOCLIP = MF_NOCLIP;
constexpr uint32_t FLOAT = MF_FLOAT;
constexpr uint32_t MISSILE = MF_MISSILE;
constexpr uint32_t SHADOW = MF_SHADOW;
constexpr uint32_t NOBLOOD = MF_NOBLOOD;
constexpr uint32_t COUNTKILL = MF_COUNTKILL;
constexpr uint32_t COUNTITEM = MF_COUNTITEM;
constexpr uint32_t NOTDMATCH = MF_NOTDMATCH;
}  // namespace thing_flags
