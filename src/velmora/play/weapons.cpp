// Unlike the first game's weapons: a plain and a tome-powered form, a morphed player's weapon down, attacks apart.
// The second game's weapon overlays and weapon handling: the tables of both
// weapon forms, stepping the overlays through their states with the bob, and
// the ready, fire, re-fire, lower and raise steps of the weapon states.
#include "velmora/play/weapons.h"

#include "config/system_variables.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "engine/play/weapon_bob.h"
#include "engine/play/weapon_sprite_steps.h"
#include "velmora/play/info.h"
#include "velmora/play/map_object.h"
#include "velmora/play/monster_core.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"

WeaponInfo weapon_info[2][NUMWEAPONS] = {
    {
        {am_noammo, S_STAFF_RAISE, S_STAFF_LOWER, S_STAFF_READY, S_STAFF_ATTACK1, S_STAFF_ATTACK1, 0},
        {am_goldwand, 451, 450, 449, 452, 452, 0},
        {am_crossbow, 538, 537, 519, 539, 539, 0},
        {am_blaster, 300, 299, 298, 301, 303, 0},
        {am_skullrod, 380, 379, 378, 381, 381, 0},
        {am_phoenixrod, 476, 475, 474, 477, 477, 0},
        {am_mace, 348, 347, 346, 349, 350, 0},
        {am_noammo, S_GAUNTLETS_RAISE, S_GAUNTLETS_LOWER, S_GAUNTLETS_READY, S_GAUNTLETS_ATTACK1,
         S_GAUNTLETS_ATTACK3, 0},
        {am_noammo, S_BEAK_RAISE, S_BEAK_LOWER, S_BEAK_READY, S_BEAK_ATTACK, S_BEAK_ATTACK, 0},
    },
    {
        {am_noammo, S_POWERED_STAFF_RAISE, S_POWERED_STAFF_LOWER, S_POWERED_STAFF_READY1, S_POWERED_STAFF_ATTACK1,
         S_POWERED_STAFF_ATTACK1, 0},
        {am_goldwand, 451, 450, 449, 456, 456, 0},
        {am_crossbow, 538, 537, 519, 547, 547, 0},
        {am_blaster, 300, 299, 298, 307, 309, 0},
        {am_skullrod, 380, 379, 378, 384, 384, 0},
        {am_phoenixrod, 476, 475, 474, 482, 483, 0},
        {am_mace, 348, 347, 346, 359, 359, 0},
        {am_noammo, S_POWERED_GAUNTLETS_RAISE, S_POWERED_GAUNTLETS_LOWER, S_POWERED_GAUNTLETS_READY1,
         S_POWERED_GAUNTLETS_ATTACK1, S_POWERED_GAUNTLETS_ATTACK3, 0},
        {am_noammo, S_BEAK_RAISE, S_BEAK_LOWER, S_BEAK_READY, S_POWERED_BEAK_ATTACK, S_POWERED_BEAK_ATTACK, 0},
    },
};
int32_t weapon_ammo_use[2][NUMWEAPONS] = {
    {0, 1, 1, 1, 1, 1, 1, 0, 0},
    {0, 1, 1, 5, 5, 1, 5, 0, 0},
};
int32_t weapon_pickup_ammo[NUMWEAPONS] = {0, 25, 10, 30, 50, 2, 50, 0, 0};
int32_t max_ammo_builtin[NUMAMMO] = {100, 50, 200, 200, 20, 150};

static_assert(S_STAFF_READY == 237 && S_POWERED_STAFF_READY1 == 240 && S_BEAK_READY == 261 &&
              S_BEAK_ATTACK == 264 && S_GAUNTLETS_READY == 267 && S_POWERED_GAUNTLETS_ATTACK1 == 282);
static_assert(S_PLAYER_STAND == 573 && S_PLAYER_ATTACK1 == 578 && S_PLAYER_ATTACK2 == 579);
static_assert(S_CHICKEN_PLAYER_STAND == 627 && S_CHICKEN_PLAYER_ATTACK == 632);

int P_WeaponForm(const Player *player)
{
    return player->powers[pw_weaponlevel2] != 0 ? 1 : 0;
}

// A patched or damaged record may hold any weapon number; rows outside the
// table read as the staff's.
static int32_t WeaponRow(int32_t weapon)
{
    return weapon >= 0 && weapon < NUMWEAPONS ? weapon : wp_staff;
}

static const WeaponInfo &HeldWeapon(const Player *player)
{
    return weapon_info[P_WeaponForm(player)][WeaponRow(player->ready_weapon)];
}

int32_t P_WeaponAmmoUse(const Player *player, int32_t weapon)
{
    const int form = deathmatch_mode == 0 ? P_WeaponForm(player) : 0;
    return weapon_ammo_use[form][WeaponRow(weapon)];
}

// The ammunition the weapon in this player's hand uses holds one attack;
// weapons without ammunition always do. A patched ammunition kind outside
// the table counts as none.
static bool HasAmmoForOneAttack(const Player *player)
{
    const int32_t kind = HeldWeapon(player).ammo;
    if (kind < 0 || kind >= NUMAMMO)
        return true;
    return player->ammo[kind] >= P_WeaponAmmoUse(player, player->ready_weapon);
}

void P_SetPlayerSprite(Player *player, int32_t slot, int32_t state)
{
    // The weapon actions reach the body through the player; the body is
    // passed as well, since a patch may lead a weapon's frame into a
    // thing's, whose action acts on the object it is given.
    P_EnterWeaponSpriteState(player, &player->weapon_sprites[slot], state, states, NUMSTATES, player->object);
}

// The classic bob, from the level time.
static fixed_t ClassicBobX(fixed_t amplitude)
{
    return FRACUNIT + FixedMul(amplitude, FineCosine[(level_time * 128) & FINEMASK]);
}

static fixed_t ClassicBobY(fixed_t amplitude)
{
    return WEAPONTOP + FixedMul(amplitude, FineSine[(level_time * 128) & (FINEANGLES / 2 - 1)]);
}

static void BobWeapon(Player *player, PlayerSprite *weapon)
{
    const StateAction action = weapon->state->action;
    const bool moving = weapon->state->misc1 != 0 || action == A_Lower || action == A_Raise;
    const int32_t alignment = system_variables.phys_weapon_alignment;
    const bool improved = alignment >= 3;
    const int32_t style = improved ? alignment - 3 : alignment;
    const fixed_t amplitude = player->weapon_bob;

    bool bob_x;
    bool bob_y;
    if (style == 0)
    {
        bob_x = bob_y = !moving && player->attack_down == 0;
    }
    else if (style == 2 && player->attack_down != 0 && !moving)
    {
        weapon->drawn_x = FRACUNIT;
        weapon->drawn_y = WEAPONTOP;
        return;
    }
    else
    {
        bob_x = true;
        bob_y = !moving;
    }
    if (!bob_x)
        return;
    if (improved)
    {
        P_CalcWeaponBob(&weapon->drawn_x, &weapon->drawn_y, bob_y, amplitude);
        return;
    }
    weapon->drawn_x = ClassicBobX(amplitude);
    if (bob_y)
        weapon->drawn_y = ClassicBobY(amplitude);
}

void P_AdvanceWeaponSprites(Player *player)
{
    P_StepWeaponSprites(player, player->weapon_sprites, P_SetPlayerSprite,
                        [player](PlayerSprite *weapon) { BobWeapon(player, weapon); });
}

static void AlertMonsters(Player *player)
{
    if ((player->cheats & CF_NOTARGET) == 0)
        P_NoiseAlert(player);
}

void P_FireReadyWeapon(Player *player)
{
    if (!HasAmmoForOneAttack(player))
    {
        P_CheckWeaponAmmo(player);
        return;
    }
    const WeaponInfo &weapon = HeldWeapon(player);
    P_SetMobjState(player->object, S_PLAYER_ATTACK2);
    P_SetPlayerSprite(player, ps_weapon, player->refire != 0 ? weapon.held_attack_state : weapon.attack_state);
    AlertMonsters(player);
    if (player->ready_weapon == wp_gauntlets && player->refire == 0)
        S_StartObjectSound(player->object, sfx_gntuse);
}

// More ammunition than one attack of the weapon takes (a weapon patched to
// use none always has).
static bool HasMoreThanOneAttack(const Player *player, int32_t weapon)
{
    const int32_t kind = weapon_info[P_WeaponForm(player)][weapon].ammo;
    if (kind < 0 || kind >= NUMAMMO)
        return true;
    return player->ammo[kind] > P_WeaponAmmoUse(player, weapon);
}

// The weapon to bring up when the one in hand has run dry, best first.
static int32_t ChooseWeaponWithAmmo(const Player *player)
{
    const int32_t tested[] = {wp_skullrod, wp_blaster, wp_crossbow, wp_mace};
    for (int32_t weapon : tested)
    {
        if (player->weapon_owned[weapon] != 0 && HasMoreThanOneAttack(player, weapon))
            return weapon;
    }
    if (HasMoreThanOneAttack(player, wp_goldwand))
        return wp_goldwand;
    if (player->weapon_owned[wp_gauntlets] != 0)
        return wp_gauntlets;
    if (player->weapon_owned[wp_phoenixrod] != 0 && HasMoreThanOneAttack(player, wp_phoenixrod))
        return wp_phoenixrod;
    return wp_staff;
}

void P_CheckWeaponAmmo(Player *player)
{
    player->pending_weapon = ChooseWeaponWithAmmo(player);
    P_SetPlayerSprite(player, ps_weapon, HeldWeapon(player).lower_state);
}

// ----------------------------------------------------------------------
// The weapon states' actions
// ----------------------------------------------------------------------

void A_WeaponReady(MapObject *, Player *player, PlayerSprite *psp)
{
    // A patch file may put a weapon action on a thing's state, which runs
    // it without a player: nothing to do then.
    if (player == nullptr || psp == nullptr)
        return;
    MapObject *body = player->object;
    if (player->morph_tics != 0)
    {
        player->pending_weapon = wp_nochange;
        player->ready_weapon = wp_beak;
        player->weapon_sprites[ps_weapon].y = WEAPONTOP;
        P_SetPlayerSprite(player, ps_weapon, S_BEAK_READY);
        return;
    }
    if (body->state == &states[S_PLAYER_ATTACK1] || body->state == &states[S_PLAYER_ATTACK2])
        P_SetMobjState(body, S_PLAYER_STAND);
    if (player->ready_weapon == wp_staff && psp->state == &states[S_POWERED_STAFF_READY1] && P_NextRandom() < 128)
        S_StartObjectSound(body, sfx_stfcrk);
    if (player->pending_weapon != wp_nochange || player->health == 0)
    {
        P_SetPlayerSprite(player, ps_weapon, HeldWeapon(player).lower_state);
        return;
    }
    if ((player->command.buttons & BT_ATTACK) != 0)
    {
        // The phoenix rod fires once a press.
        if (player->attack_down == 0 || player->ready_weapon != wp_phoenixrod)
        {
            player->attack_down = 1;
            P_FireReadyWeapon(player);
            return;
        }
    }
    else
    {
        player->attack_down = 0;
    }
    psp->x = ClassicBobX(player->bob);
    psp->y = ClassicBobY(player->bob);
}

void A_BeakReady(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may put a weapon action on a thing's state, which runs
    // it without a player: nothing to do then.
    if (player == nullptr)
        return;
    MapObject *body = player->object;
    if ((player->command.buttons & BT_ATTACK) != 0)
    {
        player->attack_down = 1;
        P_SetMobjState(body, S_CHICKEN_PLAYER_ATTACK);
        P_SetPlayerSprite(player, ps_weapon, P_WeaponForm(player) != 0 ? S_POWERED_BEAK_ATTACK : S_BEAK_ATTACK);
        AlertMonsters(player);
        return;
    }
    if (body->state == &states[S_CHICKEN_PLAYER_ATTACK])
        P_SetMobjState(body, S_CHICKEN_PLAYER_STAND);
    player->attack_down = 0;
}

void A_ReFire(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may put a weapon action on a thing's state, which runs
    // it without a player: nothing to do then.
    if (player == nullptr)
        return;
    if ((player->command.buttons & BT_ATTACK) != 0 && player->pending_weapon == wp_nochange && player->health != 0)
    {
        ++player->refire;
        P_FireReadyWeapon(player);
        return;
    }
    player->refire = 0;
    if (!HasAmmoForOneAttack(player))
        P_CheckWeaponAmmo(player);
}

void A_Lower(MapObject *, Player *player, PlayerSprite *psp)
{
    // A patch file may put a weapon action on a thing's state, which runs
    // it without a player: nothing to do then.
    if (player == nullptr || psp == nullptr)
        return;
    if (player->morph_tics != 0)
    {
        psp->y = WEAPONBOTTOM;
    }
    else
    {
        psp->y += RAISESPEED;
        if (psp->y < WEAPONBOTTOM)
            return;
    }
    if (player->state == PST_DEAD)
    {
        psp->y = WEAPONBOTTOM;
        return;
    }
    if (player->health == 0)
    {
        P_SetPlayerSprite(player, ps_weapon, 0);
        return;
    }
    if (player->pending_weapon == wp_gauntlets)
        S_StartObjectSound(player->object, sfx_gntact);
    player->ready_weapon = player->pending_weapon;
    player->pending_weapon = wp_nochange;
    psp->y = WEAPONBOTTOM;
    psp->drawn_y = WEAPONBOTTOM;
    psp->old_drawn_y = WEAPONBOTTOM;
    P_SetPlayerSprite(player, ps_weapon, HeldWeapon(player).raise_state);
}

void A_Raise(MapObject *, Player *player, PlayerSprite *psp)
{
    // A patch file may put a weapon action on a thing's state, which runs
    // it without a player: nothing to do then.
    if (player == nullptr || psp == nullptr)
        return;
    psp->y -= RAISESPEED;
    if (psp->y > WEAPONTOP)
        return;
    psp->y = WEAPONTOP;
    P_SetPlayerSprite(player, ps_weapon, HeldWeapon(player).ready_state);
}

void A_BeakRaise(MapObject *, Player *player, PlayerSprite *psp)
{
    // A patch file may put a weapon action on a thing's state, which runs
    // it without a player: nothing to do then.
    if (player == nullptr || psp == nullptr)
        return;
    psp->y = WEAPONTOP;
    P_SetPlayerSprite(player, ps_weapon, weapon_info[0][WeaponRow(player->ready_weapon)].ready_state);
}

void A_ClearWeaponLight(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may put a weapon action on a thing's state, which runs
    // it without a player: nothing to do then.
    if (player == nullptr)
        return;
    player->extra_light = 0;
}
