// Stand-in for the first game's moving sectors (doors, floors and stairs,
// platforms, ceilings) until that module lands: the operations the line and
// sector specials start, recorded with the tag they were given, and the
// records the sector specials create directly.
#pragma once
#include <cstdint>
#include <string>

#include "fixed_math.h"
#include "karn/play/thinker.h"

struct Line;
struct Sector;
struct MapObject;

int32_t EV_StartDoor(Line *line, int32_t type);
int32_t EV_StartLockedDoor(Line *line, MapObject *thing);
void EV_VerticalDoor(Line *line, MapObject *thing);
int32_t EV_MoveFloor(Line *line, int32_t type);
int32_t EV_RaiseStairs(Line *line, int32_t kind);
int32_t EV_DoDonut(Line *line);
int32_t EV_StartCeiling(Line *line, int32_t type);
void P_ReactivateCeilings(Line *line);
int32_t P_StopCeilings(Line *line);
int32_t EV_StartPlat(Line *line, int32_t type, int32_t amount);
void EV_StopPlats(Line *line);

int32_t P_FindNextHighestFloor(Sector *sector, int32_t height);
int32_t P_LowestNeighbourCeiling(Sector *sector);
// The line is in the user's way: its opening is closed, too high to step
// into, or lower than the user's top.
bool P_LineBlocksUser(Line *line, MapObject *user);

struct DoorMover
{
    Thinker thinker;
    int32_t type;
    Sector *sector;
    fixed_t top_height;
    fixed_t speed;
    int32_t direction;
    int32_t top_wait;
    int32_t top_countdown;
};
void P_DoorThinker(Thinker *thinker);

constexpr int MAXCEILINGS = 30;
constexpr int MAXPLATS = 7681;
extern void *active_ceilings[MAXCEILINGS];
extern void *active_plats[MAXPLATS];

// Recorded: one line per operation ("door 3 tag 5"). A start takes every
// tagged sector without an active mover, as the real ones do: the sector's
// special_data points at standin_mover and standin_mover_kind names what
// started there ("door 3"). It gives 1 when it took a sector.
extern std::string mover_calls;
extern char standin_mover;
std::string StandinMoverKind(const Sector *sector);
void StandinClearMovers();
// P_LineBlocksUser's answer.
extern int32_t line_blocks_user;
