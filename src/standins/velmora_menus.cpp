// Stand-in for the second game's menus: the values the display code reads.
#include "display/game_hooks.h"

int32_t MenuActive = 0;
