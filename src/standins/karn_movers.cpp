// Stand-in for the moving sectors: each start operation records its call and
// gives the result the test asked for; nothing moves.
#include "standins/karn_movers.h"

#include "karn/play/level_data.h"

std::string mover_calls;
int32_t mover_result = 1;
int32_t line_blocks_user = 0;
void *active_ceilings[MAXCEILINGS];
void *active_plats[MAXPLATS];

static int32_t Record(const char *what, int32_t kind, const Line *line)
{
    mover_calls += std::string(what) + " " + std::to_string(kind) + " tag " + std::to_string(line->tag) + "\n";
    return mover_result;
}

int32_t EV_StartDoor(Line *line, int32_t type)
{
    return Record("door", type, line);
}

int32_t EV_StartLockedDoor(Line *line, MapObject *)
{
    return Record("locked door", line->special, line);
}

void EV_VerticalDoor(Line *line, MapObject *)
{
    Record("manual door", line->special, line);
}

int32_t EV_MoveFloor(Line *line, int32_t type)
{
    return Record("floor", type, line);
}

int32_t EV_RaiseStairs(Line *line, int32_t kind)
{
    return Record("stairs", kind, line);
}

int32_t EV_DoDonut(Line *line)
{
    return Record("donut", 0, line);
}

int32_t EV_StartCeiling(Line *line, int32_t type)
{
    return Record("ceiling", type, line);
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
    return Record("plat", type * 100 + amount, line);
}

void EV_StopPlats(Line *line)
{
    Record("stop plats", 0, line);
}

int32_t P_FindNextHighestFloor(Sector *, int32_t height)
{
    return height;
}

int32_t P_LowestNeighbourCeiling(Sector *)
{
    return 0x7FFFFFFF;
}

bool P_LineBlocksUser(Line *, MapObject *)
{
    return line_blocks_user != 0;
}

void P_DoorThinker(Thinker *)
{
}
