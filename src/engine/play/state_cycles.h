// The bound on a chain of state rows of no tics followed within one tic.
// Such a chain that goes on longer never ends: entering every row of a state
// table once takes fewer steps, and so does an action that walks a weapon
// sprite to its rest in steps (raise or lower) from the farthest offset a
// patch file can give (about 5,500 steps). A patch that leads rows of no
// tics round in a circle is stopped with the fatal error after this many,
// before its actions (a shot, a spawned thing, an explosion each time) can
// run long enough to stall the game or fill its memory.
#pragma once
#include <cstdint>

constexpr int32_t STATE_CYCLE_LIMIT = 10000;

// Entries into states running inside one another: an action may enter a
// state again (a weapon's ready row that fires, a chase that finds its
// target and enters the attack), and a patch can make such actions lead
// round, each entry nested in the one before, until the stack overflows.
// Deeper than the limit is the state cycle's fatal error. One count for each
// kind of state holder; kept right on every way out, a fatal error's too.
template <typename Holder>
struct StateNesting
{
    static constexpr int32_t limit = 64;
    static inline int32_t depth = 0;
    StateNesting() { ++depth; }
    ~StateNesting() { --depth; }
    StateNesting(const StateNesting &) = delete;
    StateNesting &operator=(const StateNesting &) = delete;
};

using WeaponSpriteNesting = StateNesting<struct WeaponSpriteHolder>;
using ThingStateNesting = StateNesting<struct ThingStateHolder>;
