// The second game's weapons as the player holds them: the two overlay
// sprites (the weapon and its flash) stepped through the state table with
// the weapon bob, the weapon tables of the plain and the tome-powered form,
// the ammunition each attack needs, and the steps that bring a weapon up,
// lower it, fire it and pick another when the ammunition runs out. The
// attacks themselves are state actions of their own module.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "velmora/play/player.h"

// One row of a weapon table: seven signed 32-bit values in the order patch
// files number them.
struct WeaponInfo
{
    int32_t ammo;  // an AmmoKind, am_noammo for none
    int32_t raise_state;
    int32_t lower_state;
    int32_t ready_state;
    int32_t attack_state;
    int32_t held_attack_state;  // while refire is non-zero
    int32_t flash_state;  // 0 in every built-in row
};
static_assert(sizeof(WeaponInfo) == 28, "seven 32-bit fields, as patch files number them");

// [0] the plain form, [1] the form with weapon power (the tome).
extern WeaponInfo weapon_info[2][NUMWEAPONS];
// Ammunition one attack takes, plain and powered.
extern int32_t weapon_ammo_use[2][NUMWEAPONS];
// Ammunition a weapon brings when picked up, by weapon.
extern int32_t weapon_pickup_ammo[NUMWEAPONS];
// Ammunition limits without the bag of holding.
extern int32_t max_ammo_builtin[NUMAMMO];

// Overlay heights: raised, lowered, and the step of raising and lowering.
constexpr fixed_t WEAPONTOP = 32 * FRACUNIT;
constexpr fixed_t WEAPONBOTTOM = 128 * FRACUNIT;
constexpr fixed_t RAISESPEED = 6 * FRACUNIT;

// The form of the player's weapons now: 1 with weapon power, else 0.
int P_WeaponForm(const Player *player);
// Ammunition one attack of the weapon takes for this player now (the powered
// amounts only with weapon power outside deathmatch).
int32_t P_WeaponAmmoUse(const Player *player, int32_t weapon);

// Sets an overlay (ps_weapon or ps_flash) to a state and runs its action,
// chaining on through states of no tics (a chain that never ends is fatal).
void P_SetPlayerSprite(Player *player, int32_t slot, int32_t state);
// The per-tic step of both overlays, with the weapon bob.
void P_AdvanceWeaponSprites(Player *player);
// Fires the weapon in hand when its ammunition allows, else changes weapon.
void P_FireReadyWeapon(Player *player);
// Picks the best weapon with ammunition to come up next and lowers the one
// in hand.
void P_CheckWeaponAmmo(Player *player);
