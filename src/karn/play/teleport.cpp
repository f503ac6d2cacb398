// Moving a thing to the teleport destination of a tagged sector: the stomping
// position move, the fogs at both ends and the pause that follows for players.
#include "karn/play/teleport.h"

#include "karn/play/play_services.h"
#include "karn/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/play/mobj_life.h"
#include "karn/play/movement.h"
#include "karn/play/play_maths.h"
#include "core/fixed_math.h"

// The first destination thing in the thinker list standing in the sector.
static MapObject *DestinationIn(const Sector *sector)
{
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_MobjThinker)
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        if (mo->type == MT_TELEPORT_DEST && mo->subsector != nullptr && mo->subsector->sector == sector)
            return mo;
    }
    return nullptr;
}

int32_t EV_TeleportThing(Line *line, int32_t side, MapObject *thing)
{
    // Missiles never teleport, and the back side lets a player walk out.
    if (thing->flags & MF_MISSILE)
        return 0;
    if (side == 1)
        return 0;

    MapObject *destination = nullptr;
    for (int32_t i = 0; i < numsectors && destination == nullptr; ++i)
        if (sectors[i].tag == line->tag)
            destination = DestinationIn(&sectors[i]);
    if (destination == nullptr)
        return 0;

    const fixed_t old_x = thing->x;
    const fixed_t old_y = thing->y;
    const fixed_t old_z = thing->z;
    if (!P_TeleportMove(thing, destination->x, destination->y))
        return 0;

    // The last executable left the height alone; things then float or sink
    // until gravity or the next move sets them.
    if (game_version != version_final)
        thing->z = thing->floor_z;
    if (thing->player != nullptr)
    {
        thing->player->view_z = thing->z + thing->player->view_height;
        thing->player->look = 0;
    }

    MapObject *fog = P_SpawnMobj(old_x, old_y, old_z, MT_TELEPORT_FOG, false);
    S_StartObjectSound(fog, sfx_telept);
    const uint32_t fine = destination->angle >> ANGLETOFINESHIFT;
    fog = P_SpawnMobj(destination->x + 20 * FineSine[fine + FINEANGLES / 4], destination->y + 20 * FineSine[fine],
                      thing->z, MT_TELEPORT_FOG, false);
    S_StartObjectSound(fog, sfx_telept);

    if (thing->player != nullptr)
        thing->reaction_time = 18;
    thing->angle = destination->angle;
    thing->momentum_x = thing->momentum_y = thing->momentum_z = 0;
    return 1;
}
