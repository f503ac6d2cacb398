// Unlike the first game's doors: no blazing kinds, a turning door sounds as opening, an opened one stops its sound.
// The second game's vertical doors; the record, its start and end and the
// plane movement are shared (engine/play/door_mover.h).
#include "velmora/play/doors.h"

#include "config/system_variables.h"
#include "engine/play/plane_movement.h"
#include "patch/patch_strings.h"
#include "velmora/play/map_object.h"
#include "velmora/play/player.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"

// A door closed by its close-wait-open line stays shut this long.
static constexpr int32_t CLOSED_WAIT_TICS = 30 * 35;

/* -------------------------------------------------------------------------
 * The thinker
 * ------------------------------------------------------------------------- */

static void DoorSound(const DoorMover *door, int32_t sound)
{
    S_StartObjectSound(&door->sector->sound_origin, sound);
}

static void DoorWaitingOpen(DoorMover *door)
{
    // Acts only on reaching exactly 0, so the count must start at 1 or more; a start of 0 would
    // run on below it.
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
        // DoorOpening has no case for the five-minute kind; as a normal door it waits at the top
        // and closes again.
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
    // The record stays on the sector with direction 0, and DoorWaitingOpen counts top_wait down
    // before closing.
    case DOOR_NORMAL:
        door->direction = 0;
        door->top_countdown = door->top_wait;
        break;
    case DOOR_CLOSE_30_THEN_OPEN:
    case DOOR_OPEN:
        // The sector is read through door after P_FinishDoor, so that call must leave the record
        // readable.
        P_FinishDoor(door);
        S_StopObjectSound(&door->sector->sound_origin);
        break;
    default:
        break;
    }
}

static void DoorClosing(DoorMover *door)
{
    Sector *sector = door->sector;
    // The floor height is read afresh each tic, so the door closes on the floor where it is now.
    const int32_t result = P_MovePlane(sector, door->speed, sector->floor_height, 0, PLANE_CEILING, -1);
    if (result == PLANE_PASTDEST)
    {
        switch (door->type)
        {
        case DOOR_NORMAL:
        case DOOR_CLOSE:
            P_FinishDoor(door);
            DoorSound(door, sfx_dorcls);
            break;
        // Direction 0 leads to DoorWaitingOpen, which sends it up after 1050 tics. If something
        // blocks it on the way down, it goes up at once without that wait, and ends at the top.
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
    // The cast relies on the Thinker standing at the start of DoorMover.
    DoorMover *door = reinterpret_cast<DoorMover *>(thinker);
    door->sector->sound_origin.z = door->sector->ceiling_height;
    // Direction 0 waits at the end of a move, 2 waits for the first opening, 1 goes up and -1 goes
    // down.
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

int32_t EV_StartDoor(Line *line, int32_t kind, fixed_t speed)
{
    return P_StartInFreeTaggedSectors(line, [&](Sector *sector) {
        DoorMover *door = P_NewDoor(sector, kind, speed);
        sector->sound_origin.z = sector->ceiling_height;
        switch (kind)
        {
        case DOOR_NORMAL:
        case DOOR_OPEN:
            door->top_height = P_DoorOpenHeight(sector);
            door->direction = 1;
            // A door already at its full height gets a record but makes no sound; its first tics
            // end the move.
            if (door->top_height != sector->ceiling_height)
                DoorSound(door, sfx_doropn);
            break;
        case DOOR_CLOSE_30_THEN_OPEN:
            // Goes back to the height it has now, not to one worked out from its neighbours.
            door->top_height = sector->ceiling_height;
            door->direction = -1;
            DoorSound(door, sfx_doropn);
            break;
        case DOOR_CLOSE:
            // This kind does not rise by itself, but a use through EV_VerticalDoor can turn it
            // upwards, and then this is its limit.
            door->top_height = P_DoorOpenHeight(sector);
            door->direction = -1;
            DoorSound(door, sfx_doropn);
            break;
        default:
            break;
        }
    });
}

/* -------------------------------------------------------------------------
 * Doors opened by use
 * ------------------------------------------------------------------------- */

namespace {

struct DoorLock
{
    int16_t special;
    int32_t key;
    const char *message;
};
// Each key has two specials: 26 to 28 can be used again, while 32 to 34 are cleared by
// EV_VerticalDoor after one opening. A special not listed needs no key.
constexpr DoorLock door_locks[] = {
    {26, key_blue, "YOU NEED A BLUE KEY TO OPEN THIS DOOR"},
    {32, key_blue, "YOU NEED A BLUE KEY TO OPEN THIS DOOR"},
    {27, key_yellow, "YOU NEED A YELLOW KEY TO OPEN THIS DOOR"},
    {34, key_yellow, "YOU NEED A YELLOW KEY TO OPEN THIS DOOR"},
    {28, key_green, "YOU NEED A GREEN KEY TO OPEN THIS DOOR"},
    {33, key_green, "YOU NEED A GREEN KEY TO OPEN THIS DOOR"},
};

// Whether the thing may open the line's door; a player without the key is
// told so.
bool MayOpen(const Line *line, MapObject *thing)
{
    for (const DoorLock &lock : door_locks)
    {
        if (lock.special != line->special)
            continue;
        Player *player = thing->player;
        // Things that are no player hold no keys, so locked doors stay shut to them, without sound
        // or message.
        if (player == nullptr)
            return false;
        if (player->keys[lock.key])
            return true;
        if (system_variables.msg_show && !message_lock)
        {
            // The lookup lets a patch replace the text. It stays for 140 tics, 4 seconds; the
            // refusal sound below plays even when messages are off.
            player->message = DEH_LookupString(lock.message);
            player->message_tics = 140;
            player->message_extra = 0;
        }
        S_StartObjectSound(nullptr, sfx_plroof);
        return false;
    }
    return true;
}

}  // namespace

void EV_VerticalDoor(Line *line, MapObject *thing)
{
    if (!MayOpen(line, thing))
        return;
    // A one-sided line has no door behind it.
    if (line->side_num[1] == NO_SIDE)
        return;
    // The door is the sector behind the line, so the missing side has to be ruled out before its
    // number is used as an index.
    Sector *sector = sides[line->side_num[1]].sector;
    sector->sound_origin.z = sector->ceiling_height;
    const int32_t special = line->special;
    const bool reusable = special == 1 || (special >= 26 && special <= 28);
    // A second use turns the running door instead of starting another record on the same sector.
    if (sector->special_data != nullptr && reusable)
    {
        // Only a door's record can be turned; another mover keeps its way.
        Thinker *mover = static_cast<Thinker *>(sector->special_data);
        if (mover->function != P_DoorThinker)
            return;
        DoorMover *door = reinterpret_cast<DoorMover *>(mover);
        // Anything allowed to open the door can send a closing one back up, but only a player can
        // send it down, whether it is rising or waiting at the top. A monster therefore never
        // shuts a door on itself.
        if (door->direction == -1)
            door->direction = 1;
        else if (thing->player == nullptr)
            return;
        else
            door->direction = -1;
        DoorSound(door, sfx_dormov);
        return;
    }

    S_StartObjectSound(&sector->sound_origin, sfx_doropn);
    // A reusable line gives a door that waits and closes again; the others open for good.
    DoorMover *door = P_NewDoor(sector, reusable ? DOOR_NORMAL : DOOR_OPEN, VDOORSPEED);
    door->direction = 1;
    door->top_height = P_DoorOpenHeight(sector);
    // Clearing the special makes the line plain, so it opens its door only once.
    if (!reusable)
        line->special = 0;
}
