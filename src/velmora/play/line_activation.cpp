// The lines of the second game that are used or shot: which special starts
// which mover, whether and how its switch flips, the exits, and the donut.
#include "velmora/play/line_activation.h"

#include <cstring>

#include "velmora/play/ceilings.h"
#include "velmora/play/doors.h"
#include "velmora/play/floors.h"
#include "velmora/play/map_object.h"
#include "velmora/play/platforms.h"
#include "velmora/play/play_services.h"
#include "velmora/play/switches.h"
#include "core/zone.h"

namespace {

// Turns the use or the shot of a line into a moving sector, an exit or a switch flip. A used line
// is matched against a table whose row gives the action, its parameters and the way the switch
// flips; manual doors are handled before the table, and shot lines have a short list of their own.
// Exits move nothing but leave a request for the game flow. The donut is built here from two floor
// movers, which P_FloorThinker then runs.
constexpr uint16_t ML_SECRET = 0x20;
constexpr fixed_t kDoorSpeed = 2 * FRACUNIT;

enum UseAction : uint8_t
{
    USE_STAIRS,
    USE_DONUT,
    USE_EXIT,
    USE_SECRET_EXIT,
    USE_PLATFORM,
    USE_FLOOR,
    USE_DOOR,
    USE_CEILING,
};

enum SwitchFlip : uint8_t
{
    FLIP_ONCE,         // once, when the action started something
    FLIP_ONCE_ALWAYS,  // once, whatever the action did
    FLIP_REPEAT,       // a button, when the action started something
};

// RunUseAction reads the action and its numbers, P_ActivateUsedLine the flip. The amount is passed
// on for platforms alone, and exits and the donut use neither number.
struct UseSpecial
{
    int16_t special;
    UseAction action;
    int32_t kind;    // the mover kind; the step height in units for stairs
    int32_t amount;  // a platform's raise in units
    SwitchFlip flip;
};

// The first match wins and each special has one row, so the order of rows does not matter but a
// second row for a special would never run. Many actions come in pairs: 29 and 63 both start door
// kind 0, once and repeatable. A row for a manual door would not be reached.
constexpr UseSpecial use_specials[] = {
    {7, USE_STAIRS, 8, 0, FLIP_ONCE},
    {9, USE_DONUT, 0, 0, FLIP_ONCE},
    {11, USE_EXIT, 0, 0, FLIP_ONCE_ALWAYS},
    {14, USE_PLATFORM, 2, 32, FLIP_ONCE},
    {15, USE_PLATFORM, 2, 24, FLIP_ONCE},
    {18, USE_FLOOR, 4, 0, FLIP_ONCE},
    {20, USE_PLATFORM, 3, 0, FLIP_ONCE},
    {21, USE_PLATFORM, 1, 0, FLIP_ONCE},
    {23, USE_FLOOR, 1, 0, FLIP_ONCE},
    {29, USE_DOOR, 0, 0, FLIP_ONCE},
    {41, USE_CEILING, 0, 0, FLIP_ONCE},
    {42, USE_DOOR, 2, 0, FLIP_REPEAT},
    {43, USE_CEILING, 0, 0, FLIP_REPEAT},
    {45, USE_FLOOR, 0, 0, FLIP_REPEAT},
    {49, USE_CEILING, 2, 0, FLIP_ONCE},
    {50, USE_DOOR, 2, 0, FLIP_ONCE},
    {51, USE_SECRET_EXIT, 0, 0, FLIP_ONCE_ALWAYS},
    {55, USE_FLOOR, 9, 0, FLIP_ONCE},
    {60, USE_FLOOR, 1, 0, FLIP_REPEAT},
    {61, USE_DOOR, 3, 0, FLIP_REPEAT},
    {62, USE_PLATFORM, 1, 1, FLIP_REPEAT},
    {63, USE_DOOR, 0, 0, FLIP_REPEAT},
    {64, USE_FLOOR, 3, 0, FLIP_REPEAT},
    {65, USE_FLOOR, 9, 0, FLIP_REPEAT},
    {66, USE_PLATFORM, 2, 24, FLIP_REPEAT},
    {67, USE_PLATFORM, 2, 32, FLIP_REPEAT},
    {68, USE_PLATFORM, 3, 0, FLIP_REPEAT},
    {69, USE_FLOOR, 4, 0, FLIP_REPEAT},
    {70, USE_FLOOR, 2, 0, FLIP_REPEAT},
    {71, USE_FLOOR, 2, 0, FLIP_ONCE},
    {101, USE_FLOOR, 3, 0, FLIP_ONCE},
    {102, USE_FLOOR, 0, 0, FLIP_ONCE},
    {103, USE_DOOR, 3, 0, FLIP_ONCE},
    {107, USE_STAIRS, 16, 0, FLIP_ONCE},
    {159, USE_FLOOR, 12, 0, FLIP_ONCE},
    {161, USE_FLOOR, 13, 0, FLIP_ONCE},
    {164, USE_CEILING, 4, 0, FLIP_ONCE},
    {24722, USE_FLOOR, 15, 0, FLIP_ONCE},
};

// These doors bypass the table: EV_VerticalDoor is given the user as well as the line, and no
// switch is flipped here.
bool IsManualDoor(int32_t special)
{
    return special == 1 || (special >= 26 && special <= 28) || (special >= 31 && special <= 34);
}

// The level does not end inside this call; the request waits in game_action. secret_exit is
// written for both kinds of exit, so an old value cannot linger.
void RequestExit(int32_t secret)
{
    secret_exit = secret;
    game_action = GA_COMPLETED;
}

// Starts what the row says; whether it started something.
int32_t RunUseAction(const UseSpecial &row, Line *line)
{
    switch (row.action)
    {
    case USE_STAIRS:
        // The table holds whole units: special 7 gives steps of 8, special 107 steps of 16.
        return EV_BuildStairSteps(line, row.kind * FRACUNIT);
    case USE_DONUT:
        return EV_DoDonut(line);
    case USE_EXIT:
        RequestExit(0);
        return 1;
    case USE_SECRET_EXIT:
        RequestExit(1);
        return 1;
    case USE_PLATFORM:
        return EV_StartPlatform(line, row.kind, row.amount);
    case USE_FLOOR:
        return EV_StartFloor(line, row.kind);
    case USE_DOOR:
        return EV_StartDoor(line, row.kind, kDoorSpeed);
    case USE_CEILING:
        return EV_StartCeiling(line, row.kind);
    }
    return 0;
}

}  // namespace

// A player's use always returns 1, even where the special is unknown or nothing started. 0 is
// returned only to a user without a player.
int32_t P_ActivateUsedLine(MapObject *user, Line *line)
{
    const int32_t special = line->special;
    if (user->player == nullptr)
    {
        // A line marked secret is refused to monsters before its special is looked at.
        if (line->flags & ML_SECRET)
            return 0;
        // Monsters may open 1 and 32 to 34 only. All four are manual doors, so a monster never
        // gets as far as the table and cannot trigger an exit or a lift.
        if (special != 1 && (special < 32 || special > 34))
            return 0;
    }
    if (IsManualDoor(special))
    {
        EV_VerticalDoor(line, user);
        return 1;
    }
    for (const UseSpecial &row : use_specials)
    {
        if (row.special != special)
            continue;
        // The exits flip first: the level may end before the next tic.
        if (row.flip == FLIP_ONCE_ALWAYS)
        {
            P_FlipSwitchTextures(line, 0);
            RunUseAction(row, line);
            return 1;
        }
        // The switch stays as it is when nothing started, so it does not show an action that never
        // happened. Repeatable rows pass 1, the others 0.
        if (RunUseAction(row, line))
            P_FlipSwitchTextures(line, row.flip == FLIP_REPEAT ? 1 : 0);
        return 1;
    }
    return 1;
}

void P_ActivateShotLine(MapObject *shooter, Line *line)
{
    const int32_t special = line->special;
    // 46 is the one special that a monster's shot can set off.
    if (shooter->player == nullptr && special != 46)
        return;
    // Unlike most used switches, these flip whatever the mover call returned. The kinds match
    // table rows: 24 starts the floor of 101, 46 the door of 61, and 47 the platform of 20.
    switch (special)
    {
    case 24:
        EV_StartFloor(line, 3);
        P_FlipSwitchTextures(line, 0);
        break;
    case 46:
        EV_StartDoor(line, 3, kDoorSpeed);
        P_FlipSwitchTextures(line, 1);
        break;
    case 47:
        EV_StartPlatform(line, 3, 0);
        P_FlipSwitchTextures(line, 0);
        break;
    default:
        break;
    }
}

/* -------------------------------------------------------------------------
 * The donut
 * ------------------------------------------------------------------------- */

static Sector *Across(const Line *line, const Sector *sector)
{
    return line->front_sector == sector ? line->back_sector : line->front_sector;
}

static void StartDonutFloor(Sector *sector, int32_t kind, int32_t direction, const Sector *model)
{
    FloorMover *floor = static_cast<FloorMover *>(Z_Malloc(sizeof(FloorMover), PU_LEVSPEC, nullptr));
    // Clears the fields that are not set below, such as the texture and special of the sinking
    // hole.
    memset(floor, 0, sizeof(*floor));
    P_AddThinker(&floor->thinker);
    // Marks the sector as busy: EV_DoDonut passes over a tagged sector that already has a mover.
    sector->special_data = floor;
    floor->thinker.function = P_FloorThinker;
    floor->type = kind;
    floor->crush = 0;
    floor->sector = sector;
    floor->direction = direction;
    floor->speed = FLOORSPEED / 2;
    // The height is copied now, so a later move of the model sector does not change where this
    // floor stops.
    floor->destination = model->floor_height;
    if (kind == FLOOR_DONUT_RAISE)
    {
        floor->texture = model->floor_pic;
        floor->new_special = 0;
    }
}

int32_t EV_DoDonut(Line *line)
{
    int32_t found = 0;
    for (int32_t s = 0; s < numsectors; ++s)
    {
        Sector *hole = &sectors[s];
        if (hole->tag != line->tag || hole->special_data != nullptr)
            continue;
        // Set before the shape is checked: a tagged sector that turns out to have no usable ring
        // still counts, and the switch flips.
        found = 1;
        // A level whose hole has no ring, or whose ring has no sector beyond
        // it, gets no donut there.
        if (hole->line_count == 0)
            continue;
        // The ring is whatever lies across the hole's first line, so that line has to border the
        // ring.
        Sector *ring = Across(hole->lines[0], hole);
        if (ring == nullptr)
            continue;
        for (int32_t i = 0; i < ring->line_count; ++i)
        {
            // The first ring line that does not have the hole behind it decides the model. If
            // nothing is behind that line, the search ends without a donut.
            const Line *edge = ring->lines[i];
            if (edge->back_sector == hole)
                continue;
            const Sector *model = edge->back_sector;
            if (model == nullptr)
                break;
            // Both floors head for the model's height. With the hole at 64, the ring at 0 and the
            // model at 32, the ring rises 32 units and the hole sinks 32, ending level.
            StartDonutFloor(ring, FLOOR_DONUT_RAISE, 1, model);
            StartDonutFloor(hole, FLOOR_LOWER_TO_HIGHEST, -1, model);
            break;
        }
    }
    return found;
}
