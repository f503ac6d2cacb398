// Stand-in play-simulation values and callbacks.
#include "standins/karn_play.h"

#include "karn/flow/game_main.h"
#include "karn/menus/save_pages.h"
#include "karn/play/level_data.h"
#include "karn/play/thinker.h"
#include "string_helpers.h"

// Supplies four ammunition limits as writable data, so a changed entry stays changed.
int32_t ammo_max_builtin[4] = {200, 50, 300, 50};

