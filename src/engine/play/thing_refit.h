// A thing fitted again to its spot after a sector's floor or ceiling moved,
// in every game: its old position stored for drawing it moving smoothly (not
// for a player's body, and once a tic), the room found again, and the thing
// kept on the floor it stood on or pushed down under a lower ceiling.
#pragma once
#include <cstdint>

// The thing's old position, stored once a tic (now: the level time).
template <typename Thing>
inline void P_StoreOldPlace(Thing *thing, int32_t now)
{
    if (thing->interp_tic != now)
    {
        thing->interp_tic = now;
        thing->old_x = thing->x;
        thing->old_y = thing->y;
        thing->old_z = thing->z;
    }
}

// The start of a map object's tic in the second and third games: a thing
// marked -1 (just placed) is drawn where it is this tic; any other but a
// player's own body (which stores its own) keeps its old place and angle
// for drawing it eased between tics. interp: the record's easing mode.
template <typename Thing>
inline void P_KeepOldPlaceForEasing(Thing *thing, int32_t *interp, bool players_body, int32_t now)
{
    if (*interp == -1)
    {
        *interp = 0;
    }
    else if (!players_body)
    {
        *interp = 1;
        P_StoreOldPlace(thing, now);
        thing->old_angle = thing->angle;
    }
}

// check_room(thing) finds the room at the thing's spot and sets its floor_z
// and ceiling_z. True when the thing fits.
template <typename Thing, typename CheckRoom>
inline bool P_RefitThing(Thing *thing, bool store_old, int32_t now, CheckRoom check_room)
{
    if (store_old)
        P_StoreOldPlace(thing, now);

    const bool on_floor = thing->z == thing->floor_z;
    check_room(thing);
    if (on_floor)
        thing->z = thing->floor_z;
    else if (thing->z + thing->height > thing->ceiling_z)
        thing->z = thing->ceiling_z - thing->height;
    return thing->ceiling_z - thing->floor_z >= thing->height;
}
