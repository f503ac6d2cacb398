// Kept apart from the second game's (velmora/play/info.cpp): other rows, and a thing record
// with the behaviour fields and raise state; the row record is shared (state_row.h).
// The first game's built-in world tables, filled from the row files beside this
// program's play/bindings/ folder (thing_table.inc).
#include "karn/play/info.h"

#include "engine/play/thing_flag_names.h"
#include "karn/play/sound_table.h"

// Initial map-object flags, by their patch-file names, for the thing rows:
// the shared names (engine/play/thing_flag_names.h) and this game's own.
namespace thing_flags {
constexpr uint32_t BOUNCES = 0x20000000;
}  // namespace thing_flags

namespace {

constexpr int32_t UNITS(int32_t n)
{
    return n * 65536;
}

// The five monster-behaviour fields after the gib health, by row; the patch-file
// Thing section sets the same values again before any patch is read.
constexpr int32_t DroppedItem(int row)
{
    return row == MT_ZOMBIE || row == MT_SS_GUARD ? MT_CLIP
           : row == MT_SHOTGUY                    ? MT_SHOTGUN_WEAPON
           : row == MT_CHAINGUY                   ? MT_CHAINGUN_WEAPON
                                                  : -1;
}
constexpr int32_t MeleeThreshold(int row)
{
    return row == MT_REVENANT ? 196 : 0;
}
constexpr int32_t MaxTargetRange(int row)
{
    return row == MT_VILE ? 896 : 0;
}
constexpr int32_t MinMissileChance(int row)
{
    return row == MT_CYBERDEMON ? 160 : 200;
}
constexpr int32_t MissileChanceMultiplier(int row)
{
    return row == MT_REVENANT || row == MT_SKULL || row == MT_SPIDER || row == MT_CYBERDEMON ? 0x8000 : 0x10000;
}

}  // namespace

// The sprite names and the state rows: engine/play/world_tables.cpp.
using namespace thing_flags;
MobjInfo mobjinfo[NUMMOBJTYPES] = {
#define SFX(name) sfx_##name
#define THING(name, ednum, spawn, health, see, seesound, reaction, attacksound, pain, painchance, painsound,    \
              melee, missile, death, xdeath, deathsound, speed, radius, height, mass, damage, activesound,      \
              flags, raise)                                                                                     \
    {ednum, S_##spawn, health, S_##see, seesound, reaction, attacksound, S_##pain, painchance, painsound,       \
     S_##melee, S_##missile, S_##death, S_##xdeath, deathsound, speed, radius, height, mass, damage,            \
     activesound, static_cast<int32_t>(flags), S_##raise, 0, DroppedItem(MT_##name), MeleeThreshold(MT_##name), \
     MaxTargetRange(MT_##name), MinMissileChance(MT_##name), MissileChanceMultiplier(MT_##name)},
#include "thing_table.inc"  // play/bindings/
#undef THING
#undef SFX
};
