// The eight walking directions of monsters, the search for a new one toward
// the target, and the chase's turn toward the current one: the same in both
// games. Each game passes its own step (how a monster tries to walk one
// step, and what it opens or splashes on the way).
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/random.h"
#include "core/system.h"

// Movement directions of a map object's move_dir.
enum MoveDirection : int32_t
{
    DI_EAST,
    DI_NORTHEAST,
    DI_NORTH,
    DI_NORTHWEST,
    DI_WEST,
    DI_SOUTHWEST,
    DI_SOUTH,
    DI_SOUTHEAST,
    DI_NODIR,
};

inline constexpr int32_t opposite_direction[9] = {DI_WEST,      DI_SOUTHWEST, DI_SOUTH,     DI_SOUTHEAST, DI_EAST,
                                                  DI_NORTHEAST, DI_NORTH,     DI_NORTHWEST, DI_NODIR};
// By (target below: 2) + (target east: 1).
inline constexpr int32_t diagonal_direction[4] = {DI_NORTHWEST, DI_NORTHEAST, DI_SOUTHWEST, DI_SOUTHEAST};

// A step of one unit of speed in each direction: 47000/65536 is a little
// above 1/sqrt(2), so diagonal steps are slightly long.
inline constexpr fixed_t move_step_x[8] = {FRACUNIT, 47000, 0, -47000, -FRACUNIT, -47000, 0, 47000};
inline constexpr fixed_t move_step_y[8] = {0, 47000, FRACUNIT, 47000, 0, -47000, -FRACUNIT, -47000};

// A target nearer than this along an axis gives no direction on it.
constexpr fixed_t DIRECTION_DEAD_ZONE = 10 * FRACUNIT;

// Magnitudes in 64 bits, so the most negative coordinate difference has one.
inline int64_t P_Magnitude(fixed_t value)
{
    return value < 0 ? -int64_t(value) : int64_t(value);
}

// The new direction toward the actor's target. try_direction(d) sets the
// move direction to d and tries one step (drawing the new move count when
// it succeeds); true when it walked.
template <typename Actor, typename TryDirection>
void P_SearchChaseDirection(Actor *actor, TryDirection &&try_direction)
{
    if (actor->target == nullptr)
        I_Error("P_NewChaseDir: called with no target");

    const int32_t old_direction = actor->move_dir >= 0 && actor->move_dir <= DI_NODIR ? actor->move_dir : DI_NODIR;
    const int32_t turnaround = opposite_direction[old_direction];
    const fixed_t dx = actor->target->x - actor->x;
    const fixed_t dy = actor->target->y - actor->y;
    int32_t wish[2];
    wish[0] = dx > DIRECTION_DEAD_ZONE ? DI_EAST : dx < -DIRECTION_DEAD_ZONE ? DI_WEST : DI_NODIR;
    wish[1] = dy < -DIRECTION_DEAD_ZONE ? DI_SOUTH : dy > DIRECTION_DEAD_ZONE ? DI_NORTH : DI_NODIR;

    if (wish[0] != DI_NODIR && wish[1] != DI_NODIR)
    {
        const int32_t diagonal = diagonal_direction[(dy < 0) * 2 + (dx > 0)];
        actor->move_dir = diagonal;
        if (diagonal != turnaround && try_direction(diagonal))
            return;
    }

    const int swap_draw = P_NextRandomFor("NewChaseDir");
    if (swap_draw > 200 || P_Magnitude(dy) > P_Magnitude(dx))
    {
        const int32_t t = wish[0];
        wish[0] = wish[1];
        wish[1] = t;
    }
    for (int32_t &w : wish)
        if (w == turnaround)
            w = DI_NODIR;

    for (int32_t w : wish)
        if (w != DI_NODIR && try_direction(w))
            return;

    if (old_direction != DI_NODIR && try_direction(old_direction))
        return;

    const int order_draw = P_NextRandomFor("NewChaseDir");
    if (order_draw & 1)
    {
        for (int32_t d = DI_EAST; d <= DI_SOUTHEAST; ++d)
            if (d != turnaround && try_direction(d))
                return;
    }
    else
    {
        for (int32_t d = DI_SOUTHEAST; d >= DI_EAST; --d)
            if (d != turnaround && try_direction(d))
                return;
    }

    if (turnaround != DI_NODIR && try_direction(turnaround))
        return;
    actor->move_dir = DI_NODIR;
}

// The chase's turn: the angle rounded down to a multiple of 45 degrees, then
// 45 degrees toward the direction's angle (none when it is already there).
inline uint32_t P_TurnTowardDirection(uint32_t angle, int32_t direction)
{
    angle &= 0xE0000000u;
    const int32_t delta = static_cast<int32_t>(angle - (uint32_t(direction) << 29));
    if (delta > 0)
        angle -= 0x20000000u;
    else if (delta < 0)
        angle += 0x20000000u;
    return angle;
}
