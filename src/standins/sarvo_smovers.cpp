// Stand-in for what the third game's movers call and other parts own: the
// sound sequences (silent), the scripts waiting for a tag or polyobject
// (none wait), the fit of a thing at a place (every
// place fits) and the re-fit of a moved sector's things: each thing of the
// sector takes its floor and ceiling, and one that is shootable and taller
// than the room left does not fit. Delete when the sound sequences, the
// script interpreter and collision land.
#include "sarvo/play/collision.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/scripts.h"

void SN_StartSequence(SoundOrigin *, int32_t) {}
void SN_StopSequence(SoundOrigin *) {}
void P_TagFinished(int32_t) {}
void ACS_PolyobjFinished(int32_t) {}

bool P_CheckPosition(MapObject *, fixed_t, fixed_t)
{
    return true;
}

bool P_ChangeSector(Sector *sector, int32_t)
{
    bool no_fit = false;
    for (MapObject *mo = sector->thing_list; mo != nullptr; mo = mo->sector_next)
    {
        const bool on_floor = mo->z == mo->floor_z;
        mo->floor_z = sector->floor_height;
        mo->ceiling_z = sector->ceiling_height;
        if (on_floor)
            mo->z = mo->floor_z;
        else if (mo->z + mo->height > mo->ceiling_z)
            mo->z = mo->ceiling_z - mo->height;
        if (mo->ceiling_z - mo->floor_z < mo->height && (mo->flags & MF_SHOOTABLE))
            no_fit = true;
    }
    return no_fit;
}
