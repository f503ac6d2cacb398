// Map objects of the second game: every monster, player body, item,
// decoration, missile, puff and effect; the two words of type flags; and
// their creation, state changes and removal.
// Unlike the third game's record: no thing ID, special or arguments, and second-word flag
// bits the third game uses left unused, so the records and constants stay apart.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "engine/play/object_flags.h"
#include "engine/play/play_maths.h"  // P_ApproxDistance
#include "engine/play/settled_state.h"
#include "engine/play/thinker.h"
#include "velmora/play/info.h"

// ----------------------------------------------------------------------
// The first flag word ("Bits 1")
// ----------------------------------------------------------------------

// Bits 0-27: engine/play/object_flags.h.
// 0x10000000 and 0x20000000 are not used by this game.
constexpr uint32_t MF_TRANSLUCENT = 0x40000000;
// With SHOOTABLE clear, the lowest bit of health mirrors the sprite.
constexpr uint32_t MF_MIRRORABLE = 0x80000000;

// ----------------------------------------------------------------------
// The second flag word ("Bits 2")
// ----------------------------------------------------------------------

constexpr uint32_t MF2_LOWGRAVITY = 0x1;
constexpr uint32_t MF2_WINDBLOWN = 0x2;
constexpr uint32_t MF2_FLOORBOUNCE = 0x4;
constexpr uint32_t MF2_GHOSTPASS = 0x8;
constexpr uint32_t MF2_FLYING = 0x10;
constexpr uint32_t MF2_FOOTCLIPS = 0x20;
constexpr uint32_t MF2_RANDOMSPAWNZ = 0x40;
constexpr uint32_t MF2_NOTELEPORTING = 0x80;
constexpr uint32_t MF2_RIPPER = 0x100;
constexpr uint32_t MF2_PUSHABLE = 0x200;
constexpr uint32_t MF2_WALLSLIDE = 0x400;
constexpr uint32_t MF2_ONTHING = 0x800;
constexpr uint32_t MF2_THINGPASS = 0x1000;
constexpr uint32_t MF2_NOPUSHING = 0x2000;
constexpr uint32_t MF2_FEETCLIPPED = 0x4000;
constexpr uint32_t MF2_BOSS = 0x8000;
constexpr uint32_t MF2_BURNS = 0x10000;
constexpr uint32_t MF2_NOKNOCKBACK = 0x20000;
constexpr uint32_t MF2_TELEFRAGS = 0x40000;
constexpr uint32_t MF2_BOBBING = 0x80000;
constexpr uint32_t MF2_HIDDEN = 0x100000;

// Internal flags: moved horizontally in the last tic (the torque reads it).
constexpr int32_t MIF_MOVED = 0x1;

// The z values P_SpawnMobj reads as on the floor, hanging from the
// ceiling, and at a random height between them.
constexpr fixed_t ONFLOORZ = INT32_MIN;
constexpr fixed_t ONCEILINGZ = INT32_MAX;
constexpr fixed_t RANDOMHEIGHTZ = INT32_MAX - 1;

// Tics of horizontal movement a new object has in which the torque applies.
constexpr int32_t TORQUE_BUDGET = 525;

// ----------------------------------------------------------------------
// The map object
// ----------------------------------------------------------------------

struct MapObject
{
    Thinker thinker;  // P_MobjThinker (or the fast missile's); removed: the mark
    fixed_t x, y, z;
    MapObject *sector_next;
    MapObject *sector_previous;
    uint32_t angle;
    int32_t sprite;
    int32_t frame;  // bits 0-14 frame, 0x8000 full bright
    MapObject *block_next;
    MapObject *block_previous;
    // The lists the object is in, as it was put in them: taken out of those
    // whatever its flags or place say by then (cell + 1, 0 in none).
    int32_t linked_cell;
    Sector *linked_sector;
    Subsector *subsector;
    // The highest floor and lowest ceiling in contact at the last check.
    fixed_t floor_z, ceiling_z;
    fixed_t radius, height;
    fixed_t momentum_x, momentum_y, momentum_z;
    int32_t valid_count;
    int32_t type;
    MobjInfo *info;
    int32_t tics;  // -1: stays forever
    MobjState *state;  // null once removed through state 0
    int32_t damage;
    uint32_t flags;
    uint32_t flags2;
    // Meaning by type: a counter, or a map object (a seeker's tracer, a
    // chicken's morph time and former type, a pod's generator, a boss's
    // counters).
    int64_t scratch1;
    int64_t scratch2;
    int32_t health;  // BOBBING things: the index into the bob table
    int32_t move_dir;  // 0 east .. 7 south-east, 8 none
    // Steps before a new direction; a dead monster waiting to respawn counts
    // the tics since its death here.
    int32_t move_count;
    MapObject *target;
    int32_t reaction_time;
    int32_t threshold;
    Player *player;
    int32_t last_look;  // 0-3
    MapThing spawn_point;
    int32_t internal_flags;
    int16_t gear;  // 0-22
    int32_t torque_budget;
    // -1 do not interpolate (and skip this tic's store), 0 not interpolated,
    // 1 interpolated.
    int32_t interp_state;
    fixed_t old_x, old_y, old_z;
    uint32_t old_angle;
    int32_t interp_tic;  // the level time the old values were stored at
};
static_assert(offsetof(MapObject, x) == offsetof(SoundOrigin, x), "a SoundOrigin mirrors the head");

// The thinker of every map object (map-object movement).
void P_MobjThinker(Thinker *thinker);

// True when the thinker is a map object's (the thinker list holds movers
// and lights too).
inline bool P_IsMapObject(const Thinker *thinker)
{
    return thinker->function == P_MobjThinker;
}

// cosmetic: the object only decorates and must leave the play random stream
// alone (its last look comes from the second index; a random height still
// draws from the play stream).
MapObject *P_SpawnMobj(fixed_t x, fixed_t y, fixed_t z, int32_t type, bool cosmetic);
// False when state 0 removed the object. A zero-tic state's action runs
// here; the chain after it is the thinker's to follow.
bool P_SetMobjState(MapObject *mobj, int32_t state);
// In place: out of its lists, its sounds stopped, its thinker marked. The
// memory stays until the play tic frees it, so it may still be read this
// tic.
void P_RemoveMobj(MapObject *mobj);
// Whether a thing of the type keeps a map object in scratch1 (which 1) or
// scratch2 (which 2): the seekers their tracer, the pod its generator.
bool P_ScratchHoldsObject(int32_t type, int32_t which);
// The object the thing's scratch value keeps, or null where its type keeps
// a number there: a patch may give a seeker's or a pod's frame to any kind
// of thing, and that frame's action must not take the number for an object.
// Nor is a number in a kind that keeps one (patched frames may write a count
// there) followed: only a thing still in the thinker ring is given back.
MapObject *P_ScratchObject(const MapObject *owner, int32_t which);

// The one bit the cosmetic generator gives (bit 17 of its next state); it
// never touches the play random stream.
int32_t P_CosmeticBit();
