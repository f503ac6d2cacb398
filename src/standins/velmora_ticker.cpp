// Stand-in for the second game's game ticker: the consistency bytes each
// command carries, until the game ticker lands.
#include "velmora/flow/tic_command.h"

uint8_t consistency_table[MAXPLAYERS][128];
