// Stand-in for the third game's menus: the values the display code reads.
#include "display/game_hooks.h"

int32_t MenuActive = 0;
