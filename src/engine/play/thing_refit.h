// A thing fitted again to its spot after a sector's floor or ceiling moved,
// in every game: its old position stored for drawing it moving smoothly (not
// for a player's body, and once a tic), the room found again, and the thing
// kept on the floor it stood on or pushed down under a lower ceiling.
#pragma once
#include <cstdint>

// check_room(thing) finds the room at the thing's spot and sets its floor_z
// and ceiling_z. True when the thing fits.
template <typename Thing, typename CheckRoom>
inline bool P_RefitThing(Thing *thing, bool store_old, int32_t now, CheckRoom check_room)
{
    if (store_old && thing->interp_tic != now)
    {
        thing->interp_tic = now;
        thing->old_x = thing->x;
        thing->old_y = thing->y;
        thing->old_z = thing->z;
    }

    const bool on_floor = thing->z == thing->floor_z;
    check_room(thing);
    if (on_floor)
        thing->z = thing->floor_z;
    else if (thing->z + thing->height > thing->ceiling_z)
        thing->z = thing->ceiling_z - thing->height;
    return thing->ceiling_z - thing->floor_z >= thing->height;
}
