// Stand-in for the parts of the first game's play simulation that are not
// built yet: the saved game's name of a slot and the melee range. The recording stand-ins count their calls so tests can see them.
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "karn/play/animations.h"
#include "karn/play/mobj_life.h"
#include "karn/play/play_tic.h"
#include "standins/karn_game_flow.h"

struct MapObject;
struct Player;

// The slot file names now come from the save stream.
#include "karn/play/save_stream.h"

// The ammunition limits without a backpack, per ammunition type.
extern int32_t ammo_max_builtin[4];

