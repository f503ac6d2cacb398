// Stand-in for what the level scripts and line specials call before its
// owner lands: script messages (set on the player and written to standard
// output until the message line exists). Delete when it lands.
#include <cstdio>
#include <cstring>

#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"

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

