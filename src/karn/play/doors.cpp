// Unlike the second game's doors: blazing kinds, keys from a table, locked switch doors, lifts turned by use.
// Doors: a sector whose ceiling rises to open, waits and falls to the floor
// to close; the tagged start operations, the key-checked switch doors and
// the manual doors used from their own line.
#include "karn/play/doors.h"

#include <cstdio>

#include "config/system_variables.h"
#include "karn/play/map_object.h"
#include "karn/play/map_utilities.h"
#include "engine/play/plane_movement.h"
#include "karn/play/platforms.h"
#include "karn/play/player.h"
#include "patch/patch_strings.h"
#include "core/fixed_math.h"
#include "karn/play/play_services.h"

// A closing door that waits before opening again waits 30 seconds.
static constexpr int32_t CLOSE_THEN_OPEN_WAIT = 1050;
static constexpr int32_t KEY_BLINK_TICS = 56;
static constexpr int32_t PLAYER_MESSAGE_TICS = 140;

struct DoorKeyRow
{
    int16_t special;
    int16_t card;
    const char *message;
};

static const DoorKeyRow door_keys[] = {
#include "karn/play/door_keys.inc"
};

/* -------------------------------------------------------------------------
 * The thinker
 * ------------------------------------------------------------------------- */

static void DoorSound(const DoorMover *door, int32_t sound)
{
    S_StartObjectSound(&door->sector->sound_origin, sound);
}

static void DoorWaitingOpen(DoorMover *door)
{
    if (--door->top_countdown != 0)
        return;
    switch (door->type)
    {
    case DOOR_BLAZE_RAISE:
        door->direction = -1;
        DoorSound(door, sfx_bdcls);
        break;
    case DOOR_NORMAL:
        door->direction = -1;
        DoorSound(door, sfx_dorcls);
        break;
    case DOOR_CLOSE_30_THEN_OPEN:
        door->direction = 1;
        DoorSound(door, sfx_doropn);
        break;
    default:
        break;
    }
}

static void DoorWaitingToOpen(DoorMover *door)
{
    if (--door->top_countdown != 0 || door->type != DOOR_RAISE_IN_5_MINS)
        return;
    door->direction = 1;
    door->type = DOOR_NORMAL;
    DoorSound(door, sfx_doropn);
}

static void DoorClosing(DoorMover *door)
{
    Sector *sector = door->sector;
    const int32_t result = P_MovePlane(sector, door->speed, sector->floor_height, 0, PLANE_CEILING, -1);
    if (result == PLANE_PASTDEST)
    {
        switch (door->type)
        {
        case DOOR_BLAZE_RAISE:
        case DOOR_BLAZE_CLOSE:
            P_FinishDoor(door);
            DoorSound(door, sfx_bdcls);
            break;
        case DOOR_NORMAL:
        case DOOR_CLOSE:
            P_FinishDoor(door);
            break;
        case DOOR_CLOSE_30_THEN_OPEN:
            door->direction = 0;
            door->top_countdown = CLOSE_THEN_OPEN_WAIT;
            break;
        default:
            break;
        }
    }
    else if (result == PLANE_CRUSHED)
    {
        switch (door->type)
        {
        case DOOR_CLOSE:
        case DOOR_BLAZE_CLOSE:
            // Closing doors keep pressing on whatever is under them.
            break;
        case DOOR_BLAZE_RAISE:
            door->direction = 1;
            DoorSound(door, sfx_bdopn);
            break;
        default:
            door->direction = 1;
            DoorSound(door, sfx_doropn);
            break;
        }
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
    case DOOR_BLAZE_RAISE:
        door->direction = 0;
        door->top_countdown = door->top_wait;
        break;
    case DOOR_CLOSE_30_THEN_OPEN:
    case DOOR_OPEN:
    case DOOR_BLAZE_OPEN:
        P_FinishDoor(door);
        break;
    default:
        break;
    }
}

void P_DoorThinker(Thinker *thinker)
{
    DoorMover *door = reinterpret_cast<DoorMover *>(thinker);
    switch (door->direction)
    {
    case 0:
        DoorWaitingOpen(door);
        break;
    case 2:
        DoorWaitingToOpen(door);
        break;
    case -1:
        DoorClosing(door);
        break;
    case 1:
        DoorOpening(door);
        break;
    default:
        break;
    }
}

/* -------------------------------------------------------------------------
 * Starting doors
 * ------------------------------------------------------------------------- */

int32_t EV_StartDoor(Line *line, int32_t type)
{
    return P_StartInFreeTaggedSectors(line, [&](Sector *sector) {
        DoorMover *door = P_NewDoor(sector, type, VDOORSPEED);
        switch (type)
        {
        case DOOR_NORMAL:
        case DOOR_OPEN:
            door->direction = 1;
            door->top_height = P_DoorOpenHeight(sector);
            if (door->top_height != sector->ceiling_height)
                DoorSound(door, sfx_doropn);
            break;
        case DOOR_CLOSE_30_THEN_OPEN:
            door->top_height = sector->ceiling_height;
            door->direction = -1;
            DoorSound(door, sfx_dorcls);
            break;
        case DOOR_CLOSE:
            door->top_height = P_DoorOpenHeight(sector);
            door->direction = -1;
            DoorSound(door, sfx_dorcls);
            break;
        case DOOR_BLAZE_RAISE:
        case DOOR_BLAZE_OPEN:
            door->direction = 1;
            door->top_height = P_DoorOpenHeight(sector);
            door->speed = 4 * VDOORSPEED;
            if (door->top_height != sector->ceiling_height)
                DoorSound(door, sfx_bdopn);
            break;
        case DOOR_BLAZE_CLOSE:
            door->top_height = P_DoorOpenHeight(sector);
            door->direction = -1;
            door->speed = 4 * VDOORSPEED;
            DoorSound(door, sfx_bdcls);
            break;
        default:
            break;
        }
    });
}

/* -------------------------------------------------------------------------
 * Keys
 * ------------------------------------------------------------------------- */

static const DoorKeyRow *KeyFor(int32_t special)
{
    for (const DoorKeyRow &row : door_keys)
        if (row.special == special)
            return &row;
    return nullptr;
}

// The user's own message, under the rule every play message follows: only
// with messages on and no message that must stay on screen.
static void SetUserMessage(Player *player, const char *text)
{
    if (!system_variables.msg_show || message_lock)
        return;
    player->message = DEH_LookupString(text);
    player->message_time = PLAYER_MESSAGE_TICS;
    player->message_color = nullptr;
}

// Whether the user could not walk through the line as it stands: then the
// refusal also grunts.
bool P_LineBlocksUser(const Line *line, const MapObject *thing)
{
    P_ComputeOpening(line);
    return opening_range <= 0 || opening_bottom > thing->z + 24 * FRACUNIT ||
           opening_top < thing->z + thing->height;
}

// True when the user may go on: no key is needed or the player holds the
// card or skull key of the colour. A refusal shows the message, blinks the
// key and grunts when the way is blocked.
static bool UserHasKey(Line *line, MapObject *thing, const DoorKeyRow *key)
{
    Player *player = thing->player;
    if (key == nullptr)
        return true;
    if (player->cards[key->card] || player->cards[key->card + 3])
        return true;
    SetUserMessage(player, key->message);
    player->key_blink_tics[key->card] = KEY_BLINK_TICS;
    if (P_LineBlocksUser(line, thing))
        S_StartObjectSound(nullptr, sfx_oof);
    return false;
}

int32_t EV_StartLockedDoor(Line *line, MapObject *thing)
{
    if (thing->player == nullptr)
        return 0;
    const DoorKeyRow *key = KeyFor(line->special);
    // Only the switch rows count here; a manual door's special asks nothing.
    if (key != nullptr && key->special < 99)
        key = nullptr;
    if (!UserHasKey(line, thing, key))
        return 0;
    return EV_StartDoor(line, DOOR_BLAZE_OPEN);
}

/* -------------------------------------------------------------------------
 * Manual doors
 * ------------------------------------------------------------------------- */

// Which platform record, if any, is the sector's active mover. A stopped
// platform has no thinker function, so the table is searched too.
static PlatMover *MoverAsPlatform(void *mover)
{
    Thinker *thinker = static_cast<Thinker *>(mover);
    if (thinker->function == P_PlatThinker)
        return static_cast<PlatMover *>(mover);
    for (PlatMover *plat : active_plats)
        if (plat == mover)
            return plat;
    return nullptr;
}

// A door used again: a closing one goes back up; otherwise a player closes
// it. A platform answers through its own fields, and any other mover is
// left as it is.
static void UseMovingDoor(Line *line, MapObject *thing, Sector *sector)
{
    void *mover = sector->special_data;
    const bool blazing = line->special == 117;
    if (static_cast<Thinker *>(mover)->function == P_DoorThinker)
    {
        DoorMover *door = static_cast<DoorMover *>(mover);
        if (door->direction == -1)
        {
            door->direction = 1;
            DoorSound(door, blazing ? sfx_bdopn : sfx_doropn);
        }
        else if (thing->player != nullptr)
        {
            door->direction = -1;
            DoorSound(door, blazing ? sfx_bdcls : sfx_dorcls);
        }
        return;
    }
    if (PlatMover *plat = MoverAsPlatform(mover))
    {
        if (plat->count == -1)
            plat->count = 1;
        else if (thing->player != nullptr)
            plat->wait = -1;
        return;
    }
    // Monsters never close doors, so only a player's use is a close request.
    if (thing->player != nullptr)
        fprintf(stderr, "EV_VerticalDoor: Tried to close something that wasn't a door.\n");
}

void EV_VerticalDoor(Line *line, MapObject *thing)
{
    const int32_t special = line->special;
    const DoorKeyRow *key = KeyFor(special);
    if (key != nullptr && key->special >= 99)
        key = nullptr;
    if (key != nullptr && (thing->player == nullptr || !UserHasKey(line, thing, key)))
        return;

    if (line->side_num[1] == NO_SIDE)
    {
        fprintf(stderr, "EV_VerticalDoor: DR special type on 1-sided linedef\n");
        return;
    }
    Sector *sector = sides[line->side_num[1]].sector;

    const bool reusable = special == 1 || special == 26 || special == 27 || special == 28 || special == 117;
    if (sector->special_data != nullptr && reusable)
    {
        UseMovingDoor(line, thing, sector);
        return;
    }

    const bool blazing = special == 117 || special == 118;
    S_StartObjectSound(&sector->sound_origin, blazing ? sfx_bdopn : sfx_doropn);
    // A mover already in the sector keeps running on its own.
    DoorMover *door = P_NewDoor(sector, DOOR_NORMAL, VDOORSPEED);
    door->direction = 1;
    switch (special)
    {
    case 31:
    case 32:
    case 33:
    case 34:
        door->type = DOOR_OPEN;
        line->special = 0;
        break;
    case 117:
        door->type = DOOR_BLAZE_RAISE;
        door->speed = 4 * VDOORSPEED;
        break;
    case 118:
        door->type = DOOR_BLAZE_OPEN;
        door->speed = 4 * VDOORSPEED;
        line->special = 0;
        break;
    default:
        break;
    }
    door->top_height = P_DoorOpenHeight(sector);
}
