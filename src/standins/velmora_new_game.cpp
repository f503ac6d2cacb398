// Stand-in for the new game's respawning-monsters flag, which the game
// requests set at the start of a game (until the game requests land).
#include <cstdint>

#include "velmora/play/play_services.h"

int32_t respawn_monsters = 0;
