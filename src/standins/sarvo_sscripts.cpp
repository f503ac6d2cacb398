// Stand-in for what the level scripts and line specials call before its
// owners land: script messages (set on the player and written to standard
// output until the message line exists) and the thing specials (nothing
// starts, and each reports failure). Delete when they land.
#include <cstdio>
#include <cstring>

#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"
#include "sarvo/play/thing_specials.h"

void P_SetUltimateMessage(Player *player, const char *message, int32_t tics, bool yellow)
{
    snprintf(player->message, sizeof(player->message), "%s", message);
    player->message_tics = tics;
    player->message_extra = 0;
    player->yellow_message = yellow;
    player->ultimate_message = 1;
    const size_t length = strlen(message);
    printf("%s%s", message, length > 0 && message[length - 1] == '\n' ? "" : "\n");
    fflush(stdout);
}

bool EV_LaunchFromThings(uint8_t *, bool) { return false; }
bool EV_SpawnAtThings(uint8_t *, bool) { return false; }
bool EV_ThingActivate(int32_t) { return false; }
bool EV_ThingDeactivate(int32_t) { return false; }
bool EV_ThingRemove(int32_t) { return false; }
bool EV_ThingDestroy(int32_t) { return false; }
bool EV_StartQuake(uint8_t *) { return false; }
bool EV_UsePuzzleItem(Line *, MapObject *) { return false; }
