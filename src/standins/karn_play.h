// Stand-in for the parts of the first game's play simulation that are not
// built yet: walk-over line specials, the special updates and the melee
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

void P_InitSwitchList();
// The saved game's path for a slot, in the save folder; a static buffer.
const char *P_SaveGameName(int slot);

// Sets up the level's specials (counted here).
void P_SpawnSpecials();
extern int32_t specials_spawned;

// The deathmatch time limit's level timer.
extern int32_t level_timer;
extern int32_t level_time_count;
// Recorded: counted calls, the last arguments.
void P_CrossLineSpecial(int32_t line, int32_t side, MapObject *thing);
extern int32_t line_specials_crossed;
extern int32_t last_line_crossed;
// Runs only the animation and swirl steps of the special updates.
void P_TickSpecials();

