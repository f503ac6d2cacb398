// Kept apart from the second game's (velmora/play/collision.h): the check record keeps the words
// the emulated special-line overflow writes, and monsters step by their own check.
// How the first game's map objects move through a level: the position check
// against things and lines, move attempts with their step and drop-off
// rules, teleport moves, and the refit (and crushing)
// of things after a floor or ceiling has moved.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "karn/play/map_object.h"

constexpr fixed_t MAXSTEP = 24 * FRACUNIT;
constexpr fixed_t MAXRADIUS = 32 * FRACUNIT;

// What the last check found; valid until the next one.
struct CollisionState
{
    MapObject *thing;
    uint32_t flags;
    fixed_t x, y;
    fixed_t box[4];
    fixed_t floor_z, ceiling_z, drop_off_z;
    Line *ceiling_line;
    bool float_ok;
    // Crush change and no fit are 32-bit because the special-line overflow
    // writes emulated addresses into them.
    int32_t crush_change;
    int32_t no_fit;
};
extern CollisionState collision;

// The special lines the last check touched (grows as needed).
extern Line **special_lines;
extern int32_t special_line_count;
// Base of the emulated old special-line list's neighbours; 0 until needed.
extern uint32_t spechit_base;

bool P_CheckPosition(MapObject *thing, fixed_t x, fixed_t y);
bool P_AttemptMove(MapObject *thing, fixed_t x, fixed_t y);
// A monster's step: P_CheckPosition and P_AttemptMove with the same answer
// and the same special lines; after a false answer the rest of the
// collision record may differ, and a step reads none of it.
bool P_CheckStepPosition(MapObject *thing, fixed_t x, fixed_t y);
bool P_AttemptStep(MapObject *thing, fixed_t x, fixed_t y);
bool P_TeleportMove(MapObject *thing, fixed_t x, fixed_t y);
bool P_SectorHeightChanged(Sector *sector, bool crush_change);

bool PIT_ThingCollision(MapObject *thing);
bool PIT_CheckLine(Line *line);
bool PIT_TelefragThing(MapObject *thing);
bool PIT_SectorCrush(MapObject *thing);

