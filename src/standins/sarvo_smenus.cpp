// Stand-ins for what the menus ask of parts of the game flow not built yet:
// the chat mode flag. Each does the least:
// stores, or nothing.
#include <cstdint>

#include "sarvo/flow/game_flow_services.h"
#include "sarvo/menus/menu_services.h"

int32_t chat_mode = 0;

