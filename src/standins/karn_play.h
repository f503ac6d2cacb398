// Stand-in for the parts of the first game's play simulation that are not
// built yet: the swirl tables, the saved game's name of a slot and the melee
// range. The recording stand-ins count their calls so tests can see them.
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "karn/play/animations.h"
#include "karn/play/mobj_life.h"
#include "karn/play/play_tic.h"
#include "standins/karn_game_flow.h"

struct MapObject;
struct Player;

// Swirling flats: per kind 1..4 the 256 offset tables of 4096 texel
// positions, selected by level time AND 255 (null until the animation
// set-up builds them), and the two flow offsets of the specials update.
extern const int32_t *swirl_offsets[4];
extern fixed_t swirl_flow[2];

// The slot file names now come from the save stream.
#include "karn/play/save_stream.h"

// The ammunition limits without a backpack, per ammunition type.
extern int32_t ammo_max_builtin[4];

