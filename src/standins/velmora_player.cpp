// Stand-in for the second game's player until the player record exists: no
// player has a body or a weapon in hand, and the aimed-monster notice goes
// nowhere; a test may watch the notice. Delete when the player lands.
#include "velmora/play/player_body.h"

void (*standin_notice_hook)(const char *text, int32_t health, int32_t max_health, int32_t tics) = nullptr;

MapObject *P_PlayerBody(const Player *)
{
    return nullptr;
}

int32_t P_PlayerReadyWeapon(const Player *)
{
    return 1;
}

void P_SetCounterNotice(const char *text, int32_t health, int32_t max_health, int32_t tics)
{
    if (standin_notice_hook != nullptr)
        standin_notice_hook(text, health, max_health, tics);
}

void P_SetCounterNoticeTics(int32_t tics)
{
    if (standin_notice_hook != nullptr)
        standin_notice_hook(nullptr, 0, 0, tics);
}
