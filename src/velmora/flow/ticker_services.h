// What the second game's ticker calls in the game-flow and play modules
// beside it, gathered in one header: each name is declared by its owner.
#pragma once
#include <cstdint>

#include "engine/play/rewind_list.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_input.h"
#include "velmora/flow/game_requests.h"
#include "velmora/flow/game_responder.h"
#include "velmora/flow/save_game.h"
#include "velmora/flow/tic_command.h"
#include "velmora/play/key_frames.h"
#include "velmora/play/player.h"

// The main loop's save picture, wanted from the next drawn frame.
#include "velmora/flow/main_loop.h"

