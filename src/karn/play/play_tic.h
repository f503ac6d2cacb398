// One tic of the first game's world: the players, every thinker in list
// order, the per-tic special updates, the deathmatch item respawn, and the
// level clock.
#pragma once
#include <cstdint>

// Tics since the level started; stands still in freeze mode.
extern int32_t level_time;
// Advanced at the end of every tic that runs (also in freeze mode), reset
// by the level loader. The game ticker copies it to play_tic_seen before
// each tic's work, so the renderer interpolates exactly when the last game
// tic moved the world. It never feeds the simulation.
extern int32_t play_tic_count;
extern int32_t interp_frame_tic;
// Odd while the thinkers of a play tic run, during which the node tree
// cannot change; point lookups may then be remembered. Each tic takes a new
// value; it turns even when the tic ends or a level loads.
extern uint32_t play_tic_serial;

// Deathmatch items return this many tics after they were taken.
constexpr int32_t ITEM_RESPAWN_DELAY = 1050;

void P_RunTic();
