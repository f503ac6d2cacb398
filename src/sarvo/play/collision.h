// How the third game's map objects fit and move through a level: the
// position check against things and lines (with pickups touched, missile
// impacts and the pushes and crossings of special lines), moves, the slide
// along walls, the spawn-spot test and the re-fit of things after a floor or
// ceiling moved.
// Kept apart from the second game's: rippers, lightning, the holy spirit,
// blasted bodies, stepping onto things and impact lines follow this game's rules.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "sarvo/play/line_specials.h"  // how a move starts a line's special
#include "sarvo/play/map_object.h"

// What the last check found; valid until the next one (a check started
// inside another, by a pickup or an activation, overwrites it).
struct MoveCheck
{
    MapObject *thing;
    uint32_t flags;  // the mover's flags at the start of the check
    fixed_t x, y;
    fixed_t box[4];
    fixed_t floor_z, ceiling_z, drop_off_z;
    int32_t floor_pic;
    Line *ceiling_line;  // the line that set the lowest ceiling
    MapObject *blocking_thing;  // the last thing examined as a blocker
    bool float_ok;  // the mover fits the height of the opening
};
extern MoveCheck move_check;

// The lines with a special that the last check's box touched, in the order
// touched. Lines past the room are not recorded: a move crosses, pushes or
// hits at most this many.
constexpr int32_t MAX_SPECIAL_LINES = 8;
extern Line *special_lines[MAX_SPECIAL_LINES];
extern int32_t special_line_count;


// The step a body climbs without jumping.
constexpr fixed_t MAX_STEP_HEIGHT = 24 * FRACUNIT;

bool P_CheckPosition(MapObject *mobj, fixed_t x, fixed_t y);
bool P_TryMove(MapObject *mobj, fixed_t x, fixed_t y);
// True when the object fits where it is; nothing is picked up.
bool P_TestMobjLocation(MapObject *mobj);
// Moves along the wall that blocked the momentum (its momentum becomes the
// move along the wall); when that fails, one axis at a time.
void P_SlideMove(MapObject *mobj);
// Re-fits every thing near the sector after its floor or ceiling moved,
// crushing by crush every fourth tic; true when a shootable thing no
// longer fits.
bool P_ChangeSector(Sector *sector, int32_t crush);
// Moves the object to x, y; things in the way are telefragged.
bool P_TeleportMove(MapObject *thing, fixed_t x, fixed_t y);
