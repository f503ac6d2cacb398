// Sector specials of the first game: the effects sector numbers start at
// load, what a player standing in a special sector suffers or finds, and the
// per-tic special updates (timer, animations, scrolling walls, buttons).
#pragma once
#include <cstdint>

#include "engine/play/level_specials.h"  // the list: lines of special 48 and 85

struct Player;

// The deathmatch time limit: on/off and the tics left; set by the loader.
extern int32_t level_timer;
extern int32_t level_time_count;

void P_SpawnSpecials();
void P_PlayerInSpecialSector(Player *player);
void P_TickSpecials();
// The number of lines with special 48 (0 when the level has none).
int32_t P_CountScrollLines();
