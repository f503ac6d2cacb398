// Stand-in for the moving sectors: each start operation records its call and
// gives the result the test asked for; nothing moves.
#include "standins/karn_movers.h"

#include <map>

#include "karn/play/level_data.h"
#include "karn/play/map_object.h"

// Records each request to start or stop a moving sector and marks the sectors it would have taken.
// Most start operations go through Start, which logs the call, finds the sectors by the line's tag
// and claims the free ones through Take. Claimed sectors get a non-null special_data and an entry
// in mover_kinds, which StandinMoverKind reads back for tests.
std::string mover_calls;
char standin_mover;
static std::map<const Sector *, std::string> mover_kinds;

std::string StandinMoverKind(const Sector *sector)
{
    // Looks the sector up with find because operator[] would add an empty entry for a sector that
    // was never taken.
    auto found = mover_kinds.find(sector);
    return found == mover_kinds.end() ? "" : found->second;
}

void StandinClearMovers()
{
    // The sectors' special_data and line_blocks_user are not touched, so a sector taken earlier
    // still counts as busy for Start.
    mover_calls.clear();
    mover_kinds.clear();
}
int32_t line_blocks_user = 0;
void *active_ceilings[MAXCEILINGS];
void *active_plats[MAXPLATS];

static int32_t Record(const char *what, int32_t kind, const Line *line)
{
    mover_calls += std::string(what) + " " + std::to_string(kind) + " tag " + std::to_string(line->tag) + "\n";
    return 1;
}

static void Take(Sector *sector, const std::string &kind)
{
    // Sectors share this one marker. It just makes the pointer non-null and must not be read as a
    // real mover.
    sector->special_data = &standin_mover;
    mover_kinds[sector] = kind;
}

static int32_t Start(const char *what, int32_t kind, Line *line)
{
    Record(what, kind, line);
    int32_t started = 0;
    // The search begins at -1 and goes on from the last sector found until the result is negative.
    for (int32_t s = P_FindSectorFromLineTag(line, -1); s >= 0; s = P_FindSectorFromLineTag(line, s))
    {
        // A busy sector is passed over, so the result is 0 when no sector matches or all matching
        // ones are busy; the call is logged either way.
        if (sectors[s].special_data != nullptr)
            continue;
        Take(&sectors[s], std::string(what) + " " + std::to_string(kind));
        started = 1;
    }
    return started;
}

int32_t EV_StartDoor(Line *line, int32_t type)
{
    return Start("door", type, line);
}

// Keys are not checked here: players always get the blazing door.
int32_t EV_StartLockedDoor(Line *line, MapObject *thing)
{
    // A thing that is not a player is turned away before Start, so this attempt leaves no line in
    // mover_calls.
    if (thing->player == nullptr)
        return 0;
    return Start("door", 6, line);
}

void EV_VerticalDoor(Line *line, MapObject *)
{
    Record("manual door", line->special, line);
    // A one-sided line has no sector behind it to take; the call has already been recorded by
    // then.
    if (line->side_num[1] == NO_SIDE)
        return;
    Sector *sector = sides[line->side_num[1]].sector;
    if (sector->special_data == nullptr)
        Take(sector, "manual door " + std::to_string(line->special));
}

int32_t EV_MoveFloor(Line *line, int32_t type)
{
    return Start("floor", type, line);
}

int32_t EV_RaiseStairs(Line *line, int32_t kind)
{
    return Start("stairs", kind, line);
}

int32_t EV_DoDonut(Line *line)
{
    return Start("donut", 0, line);
}

int32_t EV_StartCeiling(Line *line, int32_t type)
{
    return Start("ceiling", type, line);
}

void P_ReactivateCeilings(Line *line)
{
    Record("reactivate ceilings", 0, line);
}

int32_t P_StopCeilings(Line *line)
{
    return Record("stop ceilings", 0, line);
}

int32_t EV_StartPlat(Line *line, int32_t type, int32_t amount)
{
    // Type and amount are packed into one number for the log: type 2 with amount 32 is recorded as
    // "plat 232". Amounts from 0 to 99 keep the two parts readable.
    return Start("plat", type * 100 + amount, line);
}

void EV_StopPlats(Line *line)
{
    Record("stop plats", 0, line);
}

int32_t P_FindNextHighestFloor(Sector *, int32_t height)
{
    // Gives back the height passed in, as if no neighbouring floor were higher.
    return height;
}

int32_t P_LowestNeighbourCeiling(Sector *)
{
    // The largest int32_t, so a caller taking the minimum with another height keeps that other
    // height.
    return 0x7FFFFFFF;
}

bool P_LineBlocksUser(Line *, MapObject *)
{
    return line_blocks_user != 0;
}

void P_DoorThinker(Thinker *)
{
}
