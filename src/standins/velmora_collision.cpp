// Stand-in for the second game's collision until it exists: every spot is
// free and every move succeeds, the floor and ceiling being those of the
// sector of the point. Nothing is ever found to stand on. A test may watch
// the tried points, and refuse one, through the watch point below. Delete
// when collision lands.
#include "velmora/play/collision.h"

#include "karn/play/block_links.h"
#include "karn/play/play_maths.h"

CollisionState collision;
Line **special_lines = nullptr;
int32_t special_line_count = -1;
bool (*standin_attempt_move)(MapObject *thing, fixed_t x, fixed_t y) = nullptr;

bool P_CheckPosition(MapObject *thing, fixed_t x, fixed_t y)
{
    collision.thing = thing;
    collision.flags = thing->flags;
    collision.x = x;
    collision.y = y;
    const Sector *sector = R_SubsectorAtPoint(x, y)->sector;
    collision.floor_z = collision.drop_off_z = sector->floor_height;
    collision.ceiling_z = sector->ceiling_height;
    collision.ceiling_line = nullptr;
    collision.float_ok = collision.ceiling_z - collision.floor_z >= thing->height;
    collision.thing_below = nullptr;
    return true;
}

bool P_AttemptMove(MapObject *thing, fixed_t x, fixed_t y)
{
    if (standin_attempt_move != nullptr && !standin_attempt_move(thing, x, y))
        return false;
    P_CheckPosition(thing, x, y);
    P_MoveThingLinks(thing, x, y);
    thing->floor_z = collision.floor_z;
    thing->ceiling_z = collision.ceiling_z;
    return true;
}

bool P_TeleportMove(MapObject *thing, fixed_t x, fixed_t y)
{
    return P_AttemptMove(thing, x, y);
}

bool PIT_CheckStandOn(MapObject *)
{
    return true;
}

void P_MissileHitLines(MapObject *)
{
}
