// Kept apart from the first game's (karn/play/info.cpp): other rows, and a thing record with
// a crash state and a second flag word; the row record is shared (state_row.h).
// The second game's built-in world tables, filled from the row files beside this
// program's play/bindings/ folder (thing_table.inc).
#include "velmora/play/info.h"

#include "engine/play/thing_flag_names.h"
#include "velmora/play/sound_table.h"

// Initial map-object flags, by their names, for the thing rows: the first flag
// word ("Bits 1", beyond the shared names of engine/play/thing_flag_names.h)
// and the second ("Bits 2").
namespace thing_flags {
constexpr uint32_t TRANSLUCENT = 0x40000000;
constexpr uint32_t MIRRORABLE = 0x80000000;

constexpr uint32_t LOWGRAVITY = 0x1;
constexpr uint32_t WINDBLOWN = 0x2;
constexpr uint32_t FLOORBOUNCE = 0x4;
constexpr uint32_t GHOSTPASS = 0x8;
constexpr uint32_t FOOTCLIPS = 0x20;
constexpr uint32_t RANDOMSPAWNZ = 0x40;
constexpr uint32_t NOTELEPORTING = 0x80;
constexpr uint32_t RIPPER = 0x100;
constexpr uint32_t PUSHABLE = 0x200;
constexpr uint32_t WALLSLIDE = 0x400;
constexpr uint32_t THINGPASS = 0x1000;
constexpr uint32_t NOPUSHING = 0x2000;
constexpr uint32_t BOSS = 0x8000;
constexpr uint32_t BURNS = 0x10000;
constexpr uint32_t TELEFRAGS = 0x40000;
constexpr uint32_t BOBBING = 0x80000;
}  // namespace thing_flags

namespace {

constexpr int32_t UNITS(int32_t n)
{
    return n * 65536;
}

}  // namespace

// The sprite names and the state rows: engine/play/world_tables.cpp.
using namespace thing_flags;
MobjInfo mobjinfo[NUMMOBJTYPES] = {
#define SFX(name) sfx_##name
#define THING(name, ednum, spawn, health, see, seesound, reaction, attacksound, pain, painchance, painsound, \
              melee, missile, crash, death, xdeath, deathsound, speed, radius, height, mass, damage,         \
              activesound, flags, flags2)                                                                    \
    {ednum, S_##spawn, health, S_##see, seesound, reaction, attacksound, S_##pain, painchance, painsound,    \
     S_##melee, S_##missile, S_##crash, S_##death, S_##xdeath, deathsound, speed, radius, height, mass,      \
     damage, activesound, static_cast<int32_t>(flags), static_cast<int32_t>(flags2)},
#include "thing_table.inc"  // play/bindings/
#undef THING
#undef SFX
};
