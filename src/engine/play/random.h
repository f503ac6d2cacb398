// The first game's random numbers: one fixed 256-byte table read through
// three independent indexes, and the clock-seeded generator for looks only.
// Only the play index may ever influence the simulation.
#pragma once
#include <cstdint>

// Points at the built-in table; the game main sets it at start-up.
extern const uint8_t *random_table;

// Each index is 0-255 and only ever moves by drawing from it.
extern int32_t play_random_index;
extern int32_t cosmetic_random_index;
extern int32_t sound_random_index;

// State of the cosmetic generator; seeded once per run from the calendar
// time, shared by every purely visual choice.
extern uint32_t effect_seed;

// The play index: everything that changes the world. Each draw names its
// caller, which only a demo trace reads: with no watcher set the name costs
// one untaken branch.
int P_NextRandomFor(const char *caller);
// The first draw minus the second, -255 to 255.
int P_RandomDifferenceFor(const char *caller);
#define P_NextRandom() P_NextRandomFor(__func__)
#define P_RandomDifference() P_RandomDifferenceFor(__func__)

// Told of every play draw when set: the caller, the index after the draw and
// the value drawn. Null (the default) watches nothing.
using PlayRandomWatcher = void (*)(const char *caller, int32_t index, int value);
extern PlayRandomWatcher play_random_watcher;
// The cosmetic index: effects that must not disturb the simulation.
int M_NextRandom();
// The sound index: pitch variation.
int S_NextRandom();
// All three indexes back to 0 (a new game).
void M_ClearRandom();

// One step of the cosmetic generator; callers use bits of the result >> 17.
uint32_t M_StepEffectSeed();
