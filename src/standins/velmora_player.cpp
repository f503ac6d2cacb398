// Stand-in for the second game's player until the player record exists: no
// player has a body or a weapon in hand, and the aimed-monster notice goes
// nowhere. Delete when the player lands.
#include "velmora/play/player_body.h"

MapObject *P_PlayerBody(const Player *)
{
    return nullptr;
}

int32_t P_PlayerReadyWeapon(const Player *)
{
    return 1;
}

void P_SetCounterNotice(const char *, int32_t, int32_t, int32_t)
{
}

void P_SetCounterNoticeTics(int32_t)
{
}
