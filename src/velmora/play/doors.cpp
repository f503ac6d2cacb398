// The second game's vertical doors. They differ from the first game's in
// their kinds (no fast doors) and their sounds (a door turning to close
// sounds as one opening; a door that ends open stops its sounds); the plane
// movement is the first game's.
#include "velmora/play/doors.h"

#include <cstring>

#include "karn/play/plane_movement.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"
#include "zone.h"

// A door closed by its close-wait-open line stays shut this long.
static constexpr int32_t CLOSED_WAIT_TICS = 30 * 35;

/* -------------------------------------------------------------------------
 * The thinker
 * ------------------------------------------------------------------------- */

static void DoorSound(const DoorMover *door, int32_t sound)
{
    S_StartObjectSound(&door->sector->sound_origin, sound);
}

// The door's sector is free again and the record goes with the next play tic.
static void FinishDoor(DoorMover *door)
{
    door->sector->special_data = nullptr;
    P_RemoveThinker(&door->thinker);
}

static void DoorWaitingOpen(DoorMover *door)
{
    if (--door->top_countdown != 0)
        return;
    if (door->type == DOOR_NORMAL)
    {
        door->direction = -1;
        DoorSound(door, sfx_doropn);
    }
    else if (door->type == DOOR_CLOSE_30_THEN_OPEN)
    {
        door->direction = 1;
        DoorSound(door, sfx_doropn);
    }
}

static void DoorWaitingToOpen(DoorMover *door)
{
    if (--door->top_countdown != 0)
        return;
    if (door->type == DOOR_RAISE_IN_5_MINS)
    {
        door->direction = 1;
        door->type = DOOR_NORMAL;
        DoorSound(door, sfx_doropn);
    }
}

static void DoorOpening(DoorMover *door)
{
    const int32_t result = P_MovePlane(door->sector, door->speed, door->top_height, 0, PLANE_CEILING, 1);
    if (result != PLANE_PASTDEST)
        return;
    switch (door->type)
    {
    case DOOR_NORMAL:
        door->direction = 0;
        door->top_countdown = door->top_wait;
        break;
    case DOOR_CLOSE_30_THEN_OPEN:
    case DOOR_OPEN:
        FinishDoor(door);
        S_StopObjectSound(&door->sector->sound_origin);
        break;
    default:
        break;
    }
}

static void DoorClosing(DoorMover *door)
{
    Sector *sector = door->sector;
    const int32_t result = P_MovePlane(sector, door->speed, sector->floor_height, 0, PLANE_CEILING, -1);
    if (result == PLANE_PASTDEST)
    {
        switch (door->type)
        {
        case DOOR_NORMAL:
        case DOOR_CLOSE:
            FinishDoor(door);
            DoorSound(door, sfx_dorcls);
            break;
        case DOOR_CLOSE_30_THEN_OPEN:
            door->direction = 0;
            door->top_countdown = CLOSED_WAIT_TICS;
            break;
        default:
            break;
        }
    }
    else if (result == PLANE_CRUSHED && door->type != DOOR_CLOSE)
    {
        // Something is in the way: the door goes back up; a door that only
        // closes keeps pressing down.
        door->direction = 1;
        DoorSound(door, sfx_doropn);
    }
}

void P_DoorThinker(Thinker *thinker)
{
    DoorMover *door = reinterpret_cast<DoorMover *>(thinker);
    door->sector->sound_origin.z = door->sector->ceiling_height;
    switch (door->direction)
    {
    case 0:
        DoorWaitingOpen(door);
        break;
    case 2:
        DoorWaitingToOpen(door);
        break;
    case 1:
        DoorOpening(door);
        break;
    case -1:
        DoorClosing(door);
        break;
    default:
        break;
    }
}

/* -------------------------------------------------------------------------
 * Starting
 * ------------------------------------------------------------------------- */

// The open door's ceiling: 4 units below the lowest neighbouring ceiling.
static fixed_t OpenHeight(Sector *sector)
{
    return P_LowestNeighbourCeiling(sector) - 4 * FRACUNIT;
}

int32_t EV_StartDoor(Line *line, int32_t kind, fixed_t speed)
{
    return P_StartInFreeTaggedSectors(line, [&](Sector *sector) {
        // Cleared, so the fields a kind does not set are 0 in saved games.
        DoorMover *door = static_cast<DoorMover *>(Z_Malloc(sizeof(DoorMover), PU_LEVSPEC, nullptr));
        memset(door, 0, sizeof(*door));
        P_AddThinker(&door->thinker);
        sector->special_data = door;
        door->thinker.function = P_DoorThinker;
        door->sector = sector;
        door->type = kind;
        door->speed = speed;
        door->top_wait = VDOORWAIT;
        sector->sound_origin.z = sector->ceiling_height;
        switch (kind)
        {
        case DOOR_NORMAL:
        case DOOR_OPEN:
            door->top_height = OpenHeight(sector);
            door->direction = 1;
            if (door->top_height != sector->ceiling_height)
                DoorSound(door, sfx_doropn);
            break;
        case DOOR_CLOSE_30_THEN_OPEN:
            door->top_height = sector->ceiling_height;
            door->direction = -1;
            DoorSound(door, sfx_doropn);
            break;
        case DOOR_CLOSE:
            door->top_height = OpenHeight(sector);
            door->direction = -1;
            DoorSound(door, sfx_doropn);
            break;
        default:
            break;
        }
    });
}
