// Stand-in for the first game's line specials, switches and movers until
// their modules land: the use dispatch, the switch flip, the door, floor and
// platform starts that the shot lines call, and the per-tic sector check of
// the player think. Each call is recorded so tests can see it.
#pragma once
#include <cstdint>

struct Line;
struct MapObject;
struct Player;

int32_t P_UseLineSpecial(MapObject *thing, Line *line, int32_t side);
void P_FlipSwitchTexture(Line *line, int32_t use_again);
int32_t EV_StartDoor(Line *line, int32_t type);
int32_t EV_MoveFloor(Line *line, int32_t type);
int32_t EV_StartPlat(Line *line, int32_t type, int32_t amount);
void P_PlayerInSpecialSector(Player *player);

// One entry per call, in order: "use LINE SIDE", "flip LINE AGAIN",
// "door LINE TYPE", "floor LINE TYPE", "plat LINE TYPE AMOUNT",
// "sector PLAYER" (line numbers are indexes into the level's lines).
extern char specials_calls[4096];
void SpecialsClearCalls();
