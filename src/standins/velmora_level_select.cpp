// Stand-in for the level-select pages until they land: the values a game
// started from them begins with.
#include "velmora/flow/game_requests.h"

LevelSelectValues level_select = {};
