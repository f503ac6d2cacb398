// Kept apart from the first game's (karn/play/movement.h): the check record finds the thing
// below for standing on things, and the special-line list has no overflow to emulate.
// How the second game's map objects fit and move through a level: the
// position check against things and lines, move attempts, the telefrag move,
// the thing an object stands on, and the shoot-activation of lines that a
// player's missile hit.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "velmora/play/map_object.h"

// What the last check found; valid until the next one.
struct CollisionState
{
    MapObject *thing;
    uint32_t flags;
    fixed_t x, y;
    fixed_t box[4];
    fixed_t floor_z, ceiling_z, drop_off_z;
    Line *ceiling_line;  // the last line that lowered ceiling_z
    bool float_ok;       // the spot has room for the mover's height
    MapObject *thing_below;  // the solid thing PIT_CheckStandOn found
};
extern CollisionState collision;

// The special lines the last check touched, in the order touched (grows as
// needed); -1 after a completed move.
extern Line **special_lines;
extern int32_t special_line_count;
// The list's room: 0 before the first special line, then 8, doubling.
extern int32_t special_line_room;

bool P_CheckPosition(MapObject *thing, fixed_t x, fixed_t y);
bool P_AttemptMove(MapObject *thing, fixed_t x, fixed_t y);
bool P_TeleportMove(MapObject *thing, fixed_t x, fixed_t y);
bool PIT_CheckStandOn(MapObject *thing);
// The solid thing that overlaps the object where it is now (at its present
// z), found through PIT_CheckStandOn; null when none, or when the object
// has NOCLIP. The collision state is set up for its x and y as
// P_CheckPosition sets it, and the object does not move.
MapObject *P_FindThingBelow(MapObject *thing);
void P_MissileHitLines(MapObject *missile);

// The walk-over action of the line's special for a mover that crossed it,
// coming from side (0 front, 1 back).
void P_CrossSpecialLine(Line *line, int side, MapObject *mover);
