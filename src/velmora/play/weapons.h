// The second game's weapon overlays and weapon tables: the two forms of
// each weapon (plain, and powered by the tome) and the stepping of the
// weapon and flash overlays.
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "velmora/play/player.h"

// One row of a weapon table; patch files may change every field.
struct WeaponInfo
{
    int32_t ammo;  // am_noammo for none
    int32_t raise_state;
    int32_t lower_state;
    int32_t ready_state;
    int32_t attack_state;
    int32_t hold_attack_state;  // while refire is non-zero
    int32_t flash_state;
};

// [0] the plain form, [1] the powered form.
extern WeaponInfo weapon_info[2][NUMWEAPONS];

// Rest heights of the weapon overlay.
constexpr fixed_t WEAPONTOP = 32 * FRACUNIT;
constexpr fixed_t WEAPONBOTTOM = 128 * FRACUNIT;

// Sets an overlay to a state (0: not drawn) and runs its action.
void P_SetPlayerSprite(Player *player, int32_t slot, int32_t state);
// The per-tic step of both overlays with the weapon bob.
void P_AdvanceWeaponSprites(Player *player);
