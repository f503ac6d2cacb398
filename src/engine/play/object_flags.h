// The first word of map-object flags as far as every game gives its bits the
// same meaning; each game's map_object.h adds the bits above 27 it uses.
#pragma once
#include <cstdint>

constexpr uint32_t MF_SPECIAL = 0x1;
constexpr uint32_t MF_SOLID = 0x2;
constexpr uint32_t MF_SHOOTABLE = 0x4;
constexpr uint32_t MF_NOSECTOR = 0x8;
constexpr uint32_t MF_NOBLOCKMAP = 0x10;
constexpr uint32_t MF_AMBUSH = 0x20;
constexpr uint32_t MF_JUSTHIT = 0x40;
constexpr uint32_t MF_JUSTATTACKED = 0x80;
constexpr uint32_t MF_SPAWNCEILING = 0x100;
constexpr uint32_t MF_NOGRAVITY = 0x200;
constexpr uint32_t MF_DROPOFF = 0x400;
constexpr uint32_t MF_PICKUP = 0x800;
constexpr uint32_t MF_NOCLIP = 0x1000;
constexpr uint32_t MF_SLIDE = 0x2000;  // the second game's movement never reads it
constexpr uint32_t MF_FLOAT = 0x4000;
constexpr uint32_t MF_TELEPORT = 0x8000;
constexpr uint32_t MF_MISSILE = 0x10000;
constexpr uint32_t MF_DROPPED = 0x20000;
constexpr uint32_t MF_SHADOW = 0x40000;
constexpr uint32_t MF_NOBLOOD = 0x80000;
constexpr uint32_t MF_CORPSE = 0x100000;
constexpr uint32_t MF_INFLOAT = 0x200000;
constexpr uint32_t MF_COUNTKILL = 0x400000;
constexpr uint32_t MF_COUNTITEM = 0x800000;
constexpr uint32_t MF_SKULLFLY = 0x1000000;
constexpr uint32_t MF_NOTDMATCH = 0x2000000;
constexpr uint32_t MF_TRANSLATION = 0xC000000;  // bits 26-27: player colour translation, 0 none
constexpr int MF_TRANSSHIFT = 26;
