// What every game's player record shares: the cheat bits, the view height
// of a standing player and the weapon overlay record.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

struct MobjState;

// The player's cheat bits.
constexpr int32_t CF_NOCLIP = 0x1;
constexpr int32_t CF_GODMODE = 0x2;
constexpr int32_t CF_NOMOMENTUM = 0x4;
constexpr int32_t CF_NOTARGET = 0x8;  // monsters do not target this player
constexpr int32_t CF_BUDDHA = 0x10;

// The view height of a standing player.
constexpr fixed_t VIEWHEIGHT = 41 * FRACUNIT;

// One weapon overlay (0 the weapon, 1 the muzzle flash).
struct PlayerSprite
{
    MobjState *state;  // null: not drawn
    int32_t tics;      // -1 forever
    fixed_t x, y;      // the rest position: x 1 unit, y 32 units raised and centred, 128 lowered
    fixed_t drawn_x, drawn_y;          // the rest position plus bob
    fixed_t old_drawn_x, old_drawn_y;  // for frame interpolation
};
