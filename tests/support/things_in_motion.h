// Things in motion on the grid of rooms 160 units square, for the
// benchmarks and digest tests of both games: where they are spread, and the
// push that keeps them moving, and the thinkers of a tic run over the shared
// ring. Templates, as each game has its own map objects.
#pragma once
#include <cstddef>
#include <vector>

#include "core/fixed_math.h"
#include "core/zone.h"
#include "engine/play/thinker.h"

namespace fixture {

// The thinkers of one play tic, in the play tic's order: a thinker marked
// for removal is freed, every other one with a function runs. Without the
// games' freeze and flicker steps, which the fixtures never need.
inline void RunThinkersOnce()
{
    for (Thinker *t = thinker_ring.next; t != &thinker_ring;)
    {
        if (P_ThinkerIsRemoved(t))
        {
            t = P_FreeRemovedThinker(t);
            continue;
        }
        if (t->function != nullptr)
            t->function(t);
        t = t->next;
    }
}

// Spreads count things over the rooms, at most two a room, in the order of
// i: spawn(x, y, i) places thing i at (x, y) (whole units) and returns it;
// the even ones `near` units from their room's south-west corner on both
// axes, the odd ones `far`. The first `moving` are returned.
template <class Spawn>
inline auto SpreadOverGrid(int columns, int rows, int count, int moving, Spawn spawn, int near = 32, int far = 96)
{
    std::vector<decltype(spawn(0, 0, 0))> things;
    for (int i = 0; i < count; ++i)
    {
        const int room = (i * 7) % (rows * columns);
        const int x = (room % columns) * 160 + (i % 2 == 0 ? near : far);
        const int y = (room / columns) * 160 + (i % 2 == 0 ? near : far);
        auto *mo = spawn(x, y, i);
        if (i < moving)
            things.push_back(mo);
    }
    return things;
}

// Pushes the things to and fro every 8 tics, so each stays inside its room
// and keeps moving (and now and then meets a wall).
template <class Thing>
inline void PushToAndFro(const std::vector<Thing *> &things, int tic)
{
    if (tic % 8 != 0)
        return;
    for (size_t i = 0; i < things.size(); ++i)
    {
        const fixed_t sign = (tic / 8 + int(i / 2)) % 2 == 0 ? 1 : -1;
        const fixed_t side = i % 2 == 0 ? 1 : -1;
        things[i]->momentum_x = side * sign * static_cast<fixed_t>(3 + i % 4) * FRACUNIT;
        things[i]->momentum_y = side * sign * static_cast<fixed_t>(2 + i % 3) * FRACUNIT;
    }
}

}  // namespace fixture
