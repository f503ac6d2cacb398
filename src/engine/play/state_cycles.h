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
