// Stand-in for the second game's tic command builder, until v-ticcmd lands:
// every command is empty.
#include <cstring>

#include "standins/velmora_loop_standins.h"
#include "velmora/play/player.h"

void G_BuildTicCommand(TicCommand *command, int)
{
    memset(command, 0, sizeof(*command));
}
