// The torque of corpses in every game: a body hanging over a ledge tips off
// it. Each program compiles it against its own map objects
// (game_records.h).
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "game_records.h"

// One tic of the torque: a push off every ledge the body hangs over, then
// its gear and moving flag (the bit moving_flag of *flag_word, the game's
// word of such marks) for the next tic; *budget, the tics of movement the
// torque has left, falls by one when it moves.
void P_ApplyLedgeTorque(MapObject *mo, int32_t *flag_word, int32_t moving_flag, int32_t *budget);
