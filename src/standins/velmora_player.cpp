// Stand-in for the second game's player think: the aimed-monster notice goes
// nowhere; a test may watch it. Delete when the player think lands.
#include "velmora/play/player_body.h"

void (*standin_notice_hook)(const char *text, int32_t health, int32_t max_health, int32_t tics) = nullptr;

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
