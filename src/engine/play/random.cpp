// The random table, its three indexes and the cosmetic generator.
#include "engine/play/random.h"

// Draws numbers by stepping an index through one fixed 256-entry table, with separate indexes for
// play, cosmetics and sound so that a draw for one use never shifts the sequence of another. Play
// draws also report to the watcher when one is set. The effect seed is a separate arithmetic
// generator, and M_ClearRandom leaves it alone.
static const uint8_t builtin_random_table[256] = {
#include "engine/play/random_table.inc"
};

const uint8_t *random_table = builtin_random_table;
int32_t play_random_index = 0;
int32_t cosmetic_random_index = 0;
int32_t sound_random_index = 0;
uint32_t effect_seed = 0;
PlayRandomWatcher play_random_watcher = nullptr;

// The index moves before the read, so the first draw after a clear returns entry 1; after 255 it
// wraps to 0.
static int DrawFrom(int32_t *index)
{
    *index = (*index + 1) & 0xFF;
    return random_table[*index];
}

int P_NextRandomFor(const char *caller)
{
    const int value = DrawFrom(&play_random_index);
    if (play_random_watcher != nullptr) [[unlikely]]
        play_random_watcher(caller, play_random_index, value);
    return value;
}

int P_RandomDifferenceFor(const char *caller)
{
    // Two statements: the order of the draws is part of the simulation.
    const int first = P_NextRandomFor(caller);
    const int second = P_NextRandomFor(caller);
    return first - second;
}

int M_NextRandom()
{
    return DrawFrom(&cosmetic_random_index);
}

int S_NextRandom()
{
    return DrawFrom(&sound_random_index);
}

void M_ClearRandom()
{
    play_random_index = 0;
    cosmetic_random_index = 0;
    sound_random_index = 0;
}

uint32_t M_StepEffectSeed()
{
    effect_seed = effect_seed * 214013u + 2531011u;
    return effect_seed;
}
