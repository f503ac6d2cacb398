// Stand-ins for what the third game's game ticker, level start and tic
// commands call of parts not built yet: the player's messages and artifact
// use, the responder's inventory bar, the teleport move (it only places the object), saved games and key frames (none exist), the
// intermission (ends at once), the finale, the status bar. Delete when they land.
#include <cstring>

#include "core/string_helpers.h"
#include "engine/play/rewind_list.h"
#include "sarvo/flow/chat.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_responder.h"
#include "sarvo/flow/screens.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/player.h"
#include "sarvo/play/save_game.h"
#include "sarvo/play/scripts.h"
#include "sarvo/render/automap.h"





void R_FillBorderBuffer() {}

