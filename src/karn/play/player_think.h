// The per-tic think of a player of the first game: turning and thrust from
// the tic command, view height and bob, weapon change and use requests, the
// countdown of powers and palette counters, the fixed colour map, and the
// think of a dead player.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/player.h"

constexpr fixed_t MAXBOB = 16 * FRACUNIT;
constexpr fixed_t DEADVIEWHEIGHT = 6 * FRACUNIT;
constexpr int32_t LOOK_UP_LIMIT = 720;
constexpr int32_t LOOK_DOWN_LIMIT = -880;
constexpr int32_t INVERSECOLORMAP = 32;

void P_PlayerThink(Player *player);
void P_ApplyPlayerCommand(Player *player);
void P_CalcViewHeight(Player *player);

// Module values shared by all players: the on-ground flag of the last
// movement, the tics spent in the air, and the breathing offset with its
// direction (1 rising).
extern bool player_on_ground;
extern int32_t player_air_time;
extern int32_t breathing_offset;
extern int32_t breathing_rising;
