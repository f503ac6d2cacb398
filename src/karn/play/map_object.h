// Map objects of the first game: every monster, player body, missile, item,
// decoration and effect; their flag bits with the names patch files use, and
// the lookup of a thing type by its editor number.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "engine/play/object_flags.h"
#include "engine/play/thinker.h"
#include "karn/play/info.h"
#include "karn/play/player.h"

// ----------------------------------------------------------------------
// Flag bits
// ----------------------------------------------------------------------

// Bits 0-27: engine/play/object_flags.h.
constexpr uint32_t MF_UNUSED2 = 0x10000000;
constexpr uint32_t MF_BOUNCES = 0x20000000;
constexpr uint32_t MF_UNUSED4 = 0x40000000;  // may be drawn mirrored
constexpr uint32_t MF_TRANSLUCENT = 0x80000000;

// Internal flags (not saved).
constexpr int32_t MIF_FALLING = 0x1;

// The names of the flag bits as patch-file "Bits" values give them. Several
// names share a bit; the order is the order the reader tries them.
struct MobjFlagName
{
    const char *name;
    uint32_t value;
};
constexpr int NUM_MOBJ_FLAG_NAMES = 35;
extern const MobjFlagName mobj_flag_names[NUM_MOBJ_FLAG_NAMES];

// ----------------------------------------------------------------------
// The map object
// ----------------------------------------------------------------------

// The fields are grouped by use: what every play tic's walk and think read
// and write come first (two cache lines' worth), then what a move and the
// position checks read, then what the monster logic reads, then the rest.
struct MapObject
{
    Thinker thinker;  // function P_MobjThinker
    fixed_t x, y, z;
    uint32_t angle;
    // 0 new, -n the next n tics store no old values, 1 old values stored.
    int32_t interp_state;
    int32_t interp_tic;
    fixed_t old_x, old_y, old_z;
    uint32_t old_angle;
    fixed_t momentum_x, momentum_y, momentum_z;
    fixed_t floor_z, ceiling_z;
    fixed_t floating_z;
    fixed_t old_floating_z;
    uint32_t flags;
    int32_t tics;  // -1: stays forever
    MobjState *state;
    Player *player;
    int32_t flicker_level;
    int32_t flicker_phase;

    fixed_t radius, height;
    MapObject *block_next;
    MapObject *block_previous;
    Subsector *subsector;
    MapObject *sector_next;
    MapObject *sector_previous;
    int32_t type;
    int32_t health;
    MobjInfo *info;

    MapObject *target;
    int32_t move_dir;    // 0-7, 8 none
    int32_t move_count;  // also the respawn counter of dead monsters
    int32_t reaction_time;
    int32_t threshold;
    int32_t sprite;
    int32_t frame;  // bits 0-14 frame, 0x8000 full bright
    int32_t valid_count;
    int32_t internal_flags;
    MapObject *tracer;
    int32_t last_look;
    int16_t gear;
    int32_t gear_tics;
    MapThing spawn_point;
    int32_t bob_phase;
    // The lists the object is in, as it was put in them: taken out of those
    // whatever its flags or place say by then (cell + 1, 0 in none).
    int32_t linked_cell;
    Sector *linked_sector;
    // The record keeps its size in each game.
    uint8_t unused[4];
};
static_assert(sizeof(MapObject) == 288, "map objects are 288 bytes in each game");
static_assert(offsetof(MapObject, x) == offsetof(SoundOrigin, x), "a SoundOrigin mirrors the head");

// The lookup table behind P_FindThingType: a purgeable zone block owned by
// this pointer, so the zone nulls it when it purges the block and the next
// lookup builds it again from the current rows.
struct ThingTypeSlot
{
    int32_t first;
    int32_t next;
};
extern ThingTypeSlot *thing_type_lookup;

// The thing-type row whose editor number is n, or NUMMOBJTYPES when none.
// Duplicated numbers find the highest row; -1 is never found.
int32_t P_FindThingType(int32_t editor_number);
