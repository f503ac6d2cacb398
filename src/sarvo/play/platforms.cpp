// Unlike the other games' lifts and doors: sound sequences instead of
// sounds, speeds, waits and heights from a special's bytes, lifts that end
// at either end by kind, and every end wakes the scripts of the sector's
// tag. The plane step, record allocation, open height and table of active
// platforms are the shared ones (engine/play/).
#include "sarvo/play/platforms.h"

#include "engine/play/plane_movement.h"
#include "engine/play/random.h"
#include "sarvo/play/floors.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/world.h"

// Runs lifts as moving floors and doors as moving ceilings, one plane step a tic. A starter passes
// over a sector whose special_data is already set, fills a new mover with its end heights, speed
// and wait, and starts the sound sequence; the thinker then works through the mover's states until
// its kind ends it. FinishPlat and FinishDoor give up the record before they wake the tag's
// scripts, so nothing may read a mover after them. Speed bytes count eighths of a map unit a tic:
// 8 is one unit, 20 is 2.5.
static fixed_t ByteSpeed(uint8_t value)
{
    return fixed_t(value) * (FRACUNIT / 8);
}

/* -------------------------------------------------------------------------
 * Platforms
 * ------------------------------------------------------------------------- */

static void FinishPlat(PlatMover *plat)
{
    // The sector is taken out first, because the tag is still needed once the record has been
    // given up.
    Sector *sector = plat->sector;
    P_RemoveActivePlat(plat);
    P_TagFinished(sector->tag);
}

void P_PlatThinker(Thinker *thinker)
{
    PlatMover *plat = reinterpret_cast<PlatMover *>(thinker);
    Sector *sector = plat->sector;
    switch (plat->status)
    {
    case PLAT_UP:
    {
        const int32_t result = P_MovePlane(sector, plat->speed, plat->high, plat->crush, PLANE_FLOOR, 1);
        if (result == PLANE_PASTDEST)
        {
            // Count and status are written before the kind is looked at, since FinishPlat gives
            // the record up. A kind that does not end here rests at the top for its wait and then
            // goes down.
            plat->count = plat->wait;
            plat->status = PLAT_WAITING;
            P_StopSectorSequence(sector);
            if (plat->type == PLAT_SARVO_DOWN_WAIT_UP_STAY || plat->type == PLAT_SARVO_DOWN_BY_VALUE_WAIT_UP_STAY)
                FinishPlat(plat);
        }
        else if (result == PLANE_CRUSHED && plat->crush == 0)
        {
            // Something is in the way: the lift goes back down.
            plat->count = plat->wait;
            // Only a lift with no crush value turns round, and it does so at once: PLAT_DOWN does
            // not read the count, which is set afresh at the bottom.
            plat->status = PLAT_DOWN;
            P_StartPlatformSequence(sector);
        }
        break;
    }
    case PLAT_DOWN:
        // Going down passes no crush value and acts on arrival alone; any other result just means
        // another step next tic.
        if (P_MovePlane(sector, plat->speed, plat->low, 0, PLANE_FLOOR, -1) == PLANE_PASTDEST)
        {
            plat->count = plat->wait;
            plat->status = PLAT_WAITING;
            if (plat->type == PLAT_SARVO_UP_WAIT_DOWN_STAY || plat->type == PLAT_SARVO_UP_BY_VALUE_WAIT_DOWN_STAY)
                FinishPlat(plat);
            // This uses the local sector, not plat->sector, because FinishPlat may have given the
            // record up on the line before.
            P_StopSectorSequence(sector);
        }
        break;
    case PLAT_WAITING:
        // A wait of 0 counts down past 0 and waits all but for ever.
        if (--plat->count == 0)
        {
            // The way on is read from where the floor stands, not from a stored direction: at the
            // low end it goes up, anywhere else it goes down. That is how a perpetual lift keeps
            // swinging between its ends.
            plat->status = sector->floor_height == plat->low ? PLAT_UP : PLAT_DOWN;
            P_StartPlatformSequence(sector);
        }
        break;
    default:
        break;
    }
}

bool EV_StartPlat(const uint8_t *args, int32_t kind)
{
    bool result = false;
    for (int32_t n = -1; (n = P_FindSectorFromTag(args[0], n)) >= 0;)
    {
        Sector *sector = &sectors[n];
        // One mover to a sector: a busy sector keeps the one it has. The result is true if at
        // least one sector of the tag was free.
        if (sector->special_data != nullptr)
            continue;
        result = true;
        PlatMover *plat = P_NewSectorMover<PlatMover>(sector, P_PlatThinker);
        plat->type = kind;
        plat->crush = 0;
        plat->tag = args[0];
        plat->speed = ByteSpeed(args[1]);
        plat->wait = args[2];
        const fixed_t floor = sector->floor_height;
        // These two clamps keep the starting floor between low and high, so a lift never has to go
        // up to reach its low end or down to reach its high end.
        auto at_most_floor = [floor](fixed_t h) { return h < floor ? h : floor; };
        auto at_least_floor = [floor](fixed_t h) { return h > floor ? h : floor; };
        switch (kind)
        {
        case PLAT_SARVO_PERPETUAL:
            // Low is 8 units above the lowest neighbour, but not above the floor itself. With the
            // floor at 0 and the lowest neighbour at 0, 8 is clamped back to 0; with that
            // neighbour at -64, low is -56.
            plat->low = at_most_floor(P_LowestNeighbourFloor(sector) + 8 * FRACUNIT);
            plat->high = at_least_floor(P_HighestNeighbourFloor(sector));
            // The first way is a play random number, drawn in sector order.
            plat->status = P_NextRandom() & 1;
            break;
        case PLAT_SARVO_DOWN_WAIT_UP_STAY:
            plat->low = at_most_floor(P_LowestNeighbourFloor(sector) + 8 * FRACUNIT);
            plat->high = floor;
            plat->status = PLAT_DOWN;
            break;
        case PLAT_SARVO_DOWN_BY_VALUE_WAIT_UP_STAY:
            // The fourth byte counts steps of 8 units: 4 takes the lift 32 units below its
            // starting floor.
            plat->low = at_most_floor(floor - args[3] * 8 * FRACUNIT);
            plat->high = floor;
            plat->status = PLAT_DOWN;
            break;
        case PLAT_SARVO_UP_WAIT_DOWN_STAY:
            plat->low = floor;
            plat->high = at_least_floor(P_HighestNeighbourFloor(sector));
            plat->status = PLAT_UP;
            break;
        case PLAT_SARVO_UP_BY_VALUE_WAIT_DOWN_STAY:
            plat->low = floor;
            plat->high = at_least_floor(floor + args[3] * 8 * FRACUNIT);
            plat->status = PLAT_UP;
            break;
        default:
            break;
        }
        // The lift enters the table of active platforms only when it is filled in; EV_HaltPlat
        // finds it there by its tag.
        P_AddActivePlat(plat);
        P_StartPlatformSequence(sector);
    }
    return result;
}

bool EV_HaltPlat(int32_t tag)
{
    // Its sound sequence goes on: only the lift stops.
    for (PlatMover *plat : active_plats)
        if (plat != nullptr && plat->tag == tag)
        {
            // Halting ends the lift where it stands instead of pausing it, and wakes the tag's
            // scripts. The loop leaves at the first match, so one call ends one lift.
            FinishPlat(plat);
            break;
        }
    return false;
}

/* -------------------------------------------------------------------------
 * Doors
 * ------------------------------------------------------------------------- */

// A close-then-open door stays shut 30 seconds.
static constexpr int32_t DOOR_CLOSED_WAIT = 1050;

static void FinishDoor(DoorMover *door)
{
    Sector *sector = door->sector;
    P_FinishDoor(door);
    P_TagFinished(sector->tag);
}

void P_DoorThinker(Thinker *thinker)
{
    DoorMover *door = reinterpret_cast<DoorMover *>(thinker);
    Sector *sector = door->sector;
    switch (door->direction)
    {
    case -1:
    {
        // The target is the floor height as it is this tic, so a door closing over a moving floor
        // still meets it.
        const int32_t result = P_MovePlane(sector, door->speed, sector->floor_height, 0, PLANE_CEILING, -1);
        if (result == PLANE_PASTDEST)
        {
            P_StopSectorSequence(sector);
            if (door->type == DOOR_NORMAL || door->type == DOOR_CLOSE)
                FinishDoor(door);
            else if (door->type == DOOR_CLOSE_30_THEN_OPEN)
            {
                // Direction 0 is the wait at either end; the door's type decides which way it goes
                // when the count runs out.
                door->direction = 0;
                door->top_countdown = DOOR_CLOSED_WAIT;
            }
        }
        else if (result == PLANE_CRUSHED && door->type != DOOR_CLOSE)
            door->direction = 1;  // back up off what is in the way; a close-only door keeps pressing
        break;
    }
    case 1:
        if (P_MovePlane(sector, door->speed, door->top_height, 0, PLANE_CEILING, 1) == PLANE_PASTDEST)
        {
            P_StopSectorSequence(sector);
            if (door->type == DOOR_NORMAL)
            {
                // A normal door rests open for its own wait and then closes. The other two kinds
                // handled here are done once they are open.
                door->direction = 0;
                door->top_countdown = door->top_wait;
            }
            else if (door->type == DOOR_CLOSE_30_THEN_OPEN || door->type == DOOR_OPEN)
                FinishDoor(door);
        }
        break;
    case 0:
        // The count is lowered before the test, so a wait of 0 goes straight past 0 and the door
        // stays where it is.
        if (--door->top_countdown == 0)
        {
            if (door->type == DOOR_NORMAL)
            {
                door->direction = -1;
                P_StartDoorSequence(sector);
            }
            else if (door->type == DOOR_CLOSE_30_THEN_OPEN)
                door->direction = 1;  // opens without a sound start
        }
        break;
    case 2:
        // Direction 2 is a delay before the first opening. When it runs out the door becomes a
        // normal one, so it will also wait at the top and close again.
        if (--door->top_countdown == 0 && door->type == DOOR_RAISE_IN_5_MINS)
        {
            door->direction = 1;
            door->type = DOOR_NORMAL;
        }
        break;
    default:
        break;
    }
}

bool EV_StartDoor(const uint8_t *args, int32_t kind)
{
    bool result = false;
    for (int32_t n = -1; (n = P_FindSectorFromTag(args[0], n)) >= 0;)
    {
        Sector *sector = &sectors[n];
        if (sector->special_data != nullptr)
            continue;
        result = true;
        DoorMover *door = P_NewDoor(sector, kind, ByteSpeed(args[1]));
        door->top_wait = args[2];
        switch (kind)
        {
        case DOOR_NORMAL:
        case DOOR_OPEN:
            door->direction = 1;
            door->top_height = P_DoorOpenHeight(sector);
            break;
        case DOOR_CLOSE_30_THEN_OPEN:
            door->direction = -1;
            // This kind starts open, so the ceiling's present height is what it must come back to
            // after the wait.
            door->top_height = sector->ceiling_height;
            break;
        case DOOR_CLOSE:
            door->direction = -1;
            door->top_height = P_DoorOpenHeight(sector);
            break;
        default:
            break;
        }
        P_StartDoorSequence(sector);
    }
    return result;
}

// The open-door special, spent when a line opens its door by hand.
static constexpr uint8_t SPECIAL_DOOR_OPEN = 11;

bool EV_ManualDoor(Line *line)
{
    // The door is the sector behind the line, so a line with no valid second side has nothing to
    // open.
    if (line->side_num[1] == NO_SIDE || line->side_num[1] >= numsides)
        return false;
    Sector *sector = sides[line->side_num[1]].sector;
    // A door already moving is left alone: using it again does not turn it round.
    if (sector == nullptr || sector->special_data != nullptr)
        return false;
    LineSpecial *special = &line_specials[line - lines];
    int32_t kind = DOOR_NORMAL;
    if (special->special == SPECIAL_DOOR_OPEN)
    {
        kind = DOOR_OPEN;
        // The special is kept both in the line and in the parallel line_specials table, so both
        // are cleared; the line then works once only.
        special->special = 0;
        line->special = 0;
    }
    // Speed and wait sit in the same bytes as for EV_StartDoor. The tag byte is not needed, as the
    // line itself names the sector.
    DoorMover *door = P_NewDoor(sector, kind, ByteSpeed(special->args[1]));
    door->direction = 1;
    door->top_wait = special->args[2];
    door->top_height = P_DoorOpenHeight(sector);
    P_StartDoorSequence(sector);
    return true;
}
