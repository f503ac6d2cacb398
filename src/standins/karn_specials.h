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
// The walk-over special of a line that is not one of the level's (a scratch
// line), crossed from a side ("cross LINE SIDE").
void P_CrossLineSpecial(Line *line, int32_t side, MapObject *thing);

// One entry per call, in order: "use LINE SIDE", "flip LINE AGAIN",
// "door LINE TYPE", "floor LINE TYPE", "plat LINE TYPE AMOUNT",
// "sector PLAYER", "cross LINE SIDE" (line numbers are indexes into the
// level's lines; -1 for a line outside them).
extern char specials_calls[4096];
void SpecialsClearCalls();
// What P_UseLineSpecial answers (1 unless a test sets it), and the special,
// tag and user's player health of the last line a call was given (-1 health
// for a user without a player).
extern int32_t use_special_answer;
extern int16_t last_special_line_special;
extern int16_t last_special_line_tag;
extern int32_t last_special_user_health;
