// The walk-over dispatch: the version and projectile rules that decide
// whether a crossing counts, then one row of the walk-over table (in
// walk_specials.inc) run against the line's tagged sectors.
#include "karn/play/line_specials.h"

#include <cstddef>
#include <cstdio>

#include "karn/play/play_services.h"
#include "karn/play/ceilings.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/play/level_data.h"
#include "karn/play/lights.h"
#include "karn/play/map_object.h"
#include "karn/play/plane_movement.h"
#include "karn/play/platforms.h"
#include "karn/play/teleport.h"
#include "core/system.h"

namespace {

enum Repeat : uint8_t
{
    ONCE,
    REPEAT,
};

enum Who : uint8_t
{
    ALL,
    PLAYERS,
    MONSTERS,  // the two teleports that ignore players
};

enum Action : uint8_t
{
    DOOR,
    FLOOR,
    CEILING,
    CEILING_THEN_FLOOR,
    PLAT,
    STAIRS,
    LIGHT_LEVEL,
    LIGHT_BRIGHTEST,
    LIGHT_DARKEST,
    LIGHT_STROBE,
    TELEPORT,
    EXIT,
    SECRET_EXIT,
    STOP_PLATS,
    STOP_CRUSHERS,
};

struct WalkSpecial
{
    int16_t special;
    Repeat repeat;
    Who who;
    Action action;
    int16_t argument;
};

constexpr WalkSpecial walk_specials[] = {
#define WALK(special, repeat, who, action, argument) {special, repeat, who, action, argument},
#include "karn/play/walk_specials.inc"
#undef WALK
};

// The highest special number with a row; the lookup is indexed by number.
constexpr int MAX_WALK_SPECIAL = 141;

struct WalkLookup
{
    const WalkSpecial *rows[MAX_WALK_SPECIAL + 1] = {};
    constexpr WalkLookup()
    {
        for (const WalkSpecial &row : walk_specials)
            rows[row.special] = &row;
    }
};
constexpr WalkLookup walk_lookup;

const WalkSpecial *FindWalkSpecial(int32_t special)
{
    if (special < 0 || special > MAX_WALK_SPECIAL)
        return nullptr;
    return walk_lookup.rows[special];
}

// Thing-type rows of the projectiles that never trigger lines (except
// under the oldest version, which had no such rule).
bool IsProjectileType(int32_t type)
{
    switch (type)
    {
    case MT_BARON_SHOT:
    case MT_IMP_SHOT:
    case MT_CACO_SHOT:
    case MT_ROCKET:
    case MT_PLASMA:
    case MT_BFG_SHOT:
        return true;
    default:
        return false;
    }
}

bool MonstersMayTrigger(int32_t special)
{
    switch (special)
    {
    case 4:
    case 10:
    case 39:
    case 88:
    case 97:
    case 125:
    case 126:
        return true;
    default:
        return false;
    }
}

}  // namespace

static_assert(MT_BARON_SHOT == 16 && MT_IMP_SHOT == 31 && MT_BFG_SHOT == 35, "projectile rows");

void P_CrossLineSpecial(Line *line, int32_t side, MapObject *thing)
{
    const int32_t special = line->special;
    if (game_version == version_1_2)
    {
        if (special > 98 && special != 104)
            return;
    }
    else if (thing->player == nullptr && IsProjectileType(thing->type))
    {
        return;
    }
    if (thing->player == nullptr && !MonstersMayTrigger(special))
        return;

    const WalkSpecial *row = FindWalkSpecial(special);
    if (row == nullptr)
        return;
    if (row->who == MONSTERS && thing->player != nullptr)
        return;

    switch (row->action)
    {
    case DOOR:
        EV_StartDoor(line, row->argument);
        break;
    case FLOOR:
        EV_MoveFloor(line, row->argument);
        break;
    case CEILING:
        // The crushers restart their stopped tag-mates inside the start.
        EV_StartCeiling(line, row->argument);
        break;
    case CEILING_THEN_FLOOR:
        EV_StartCeiling(line, 1);
        EV_MoveFloor(line, 1);
        break;
    case PLAT:
        EV_StartPlat(line, row->argument, 0);
        break;
    case STAIRS:
        EV_RaiseStairs(line, row->argument);
        break;
    case LIGHT_LEVEL:
        EV_SetTagLight(line, row->argument);
        break;
    case LIGHT_BRIGHTEST:
        EV_LightToBrightestNeighbour(line);
        break;
    case LIGHT_DARKEST:
        EV_LightToDarkestNeighbour(line);
        break;
    case LIGHT_STROBE:
        EV_StartLightStrobing(line);
        break;
    case TELEPORT:
        EV_TeleportThing(line, side, thing);
        break;
    case EXIT:
        G_ExitLevel();
        break;
    case SECRET_EXIT:
        G_SecretExitLevel();
        break;
    case STOP_PLATS:
        EV_StopPlats(line);
        break;
    case STOP_CRUSHERS:
        P_StopCeilings(line);
        break;
    }
    // Once-only specials go also when nothing was tagged.
    if (row->repeat == ONCE)
        line->special = 0;
}

/* -------------------------------------------------------------------------
 * The next higher floor, the first game's way
 * ------------------------------------------------------------------------- */

// The second game counts its higher floors without these quirks
// (velmora/play/floors.cpp). The list of higher floors is kept between
// calls; it is never smaller than the sector's line count, so no sector can
// overrun it, however many neighbours it has.
static fixed_t *higher_floors = nullptr;
static int32_t higher_floors_capacity = 0;

int32_t P_FindNextHighestFloor(Sector *sector, int32_t height)
{
    if (higher_floors_capacity < sector->line_count)
    {
        int32_t capacity = higher_floors_capacity == 0 ? 20 : higher_floors_capacity;
        while (capacity < sector->line_count)
            capacity *= 2;
        higher_floors = static_cast<fixed_t *>(I_Realloc(higher_floors, size_t(capacity) * sizeof(fixed_t)));
        higher_floors_capacity = capacity;
    }

    int32_t count = 0;
    fixed_t h = height;
    for (int32_t i = 0; i < sector->line_count; ++i)
    {
        const Sector *other = P_NeighbourAcross(sector->lines[i], sector);
        if (other == nullptr || other->floor_height <= h)
            continue;
        // The old executables kept 20 heights on the stack; what they did
        // past that is mirrored so levels that rely on it still agree.
        if (count == 21)
            h = other->floor_height;
        else if (count == 22)
            fprintf(stderr, "Sector with more than 22 adjoining sectors. Vanilla will crash here\n");
        higher_floors[count++] = other->floor_height;
    }

    if (count == 0)
        return game_version == version_1_2 ? 0 : height;
    fixed_t lowest = higher_floors[0];
    for (int32_t i = 1; i < count; ++i)
        if (higher_floors[i] < lowest)
            lowest = higher_floors[i];
    return lowest;
}
