// The first game's weapons: the weapon and ammunition tables, the two player
// sprites (weapon and muzzle flash) with their state machine and bobbing
// styles, the weapon aim, and the steps the weapon state actions share.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/map_object.h"
#include "karn/play/player.h"
#include "karn/play/weapon_bob.h"

// One row of the weapon table; patch files may change every field.
struct WeaponInfo
{
    int32_t ammo;          // 0-3, or 5 = none
    int32_t raise_state;   // while it comes up
    int32_t lower_state;   // while it goes down
    int32_t ready_state;
    int32_t attack_state;
    int32_t flash_state;   // first flash state; 0 = none
};
static_assert(sizeof(WeaponInfo) == 24, "six signed 32-bit fields, as patch files number them");

extern WeaponInfo weapon_info[NUMWEAPONS];
// Ammunition limits without a backpack, and the amount of a small pickup.
extern int32_t max_ammo_builtin[NUMAMMO];
extern int32_t clip_ammo[NUMAMMO];

// Screen offsets of the weapon sprite.
constexpr fixed_t WEAPONTOP = 32 * FRACUNIT;
constexpr fixed_t WEAPONBOTTOM = 128 * FRACUNIT;
constexpr fixed_t RAISESPEED = 6 * FRACUNIT;

constexpr int PS_WEAPON = 0;
constexpr int PS_FLASH = 1;

// The aim slope of the current hitscan weapon attack.
extern fixed_t bullet_slope;

void P_SetPlayerSprite(Player *player, int32_t position, int32_t state);
void P_AdvancePlayerSprites(Player *player);
void P_WeaponAimSlope(MapObject *body);
// The divisor that turns a look slope into an aim slope for the field of view.
double P_AimFovScale();
// The player's look as a slope: ((look / 8) << 16) / 160.
fixed_t P_LookSlope(const Player *player);
// The look slope divided by P_AimFovScale, truncated.
fixed_t P_LookAimSlope(const Player *player);

bool P_CheckWeaponAmmo(Player *player);
void P_FireReadyWeapon(Player *player);
void P_RaiseNewWeapon(Player *player);
void P_SpendAmmo(Player *player, int32_t amount);
void P_FireBullet(MapObject *body, bool accurate);

// The weapon's raise and lower states; 0 for a weapon number outside the
// table (a damaged saved game), which empties the sprite.
int32_t P_WeaponRaiseState(int32_t weapon);
int32_t P_WeaponLowerState(int32_t weapon);
