// Unlike the second game's weapons: one weapon form, bobbing styles, the weapon aim and every weapon action here.
// Weapons and player sprites: the weapon table, the player-sprite state
// machine, the drawn weapon offsets with their bobbing styles, the weapon aim
// and every weapon state action.
#include "karn/play/weapons.h"

#include <cstdlib>
#include <initializer_list>

#include "config/controls.h"
#include "config/system_variables.h"
#include "karn/play/play_services.h"
#include "karn/play/aiming.h"
#include "karn/play/damage.h"
#include "karn/play/misc_values.h"
#include "karn/play/mobj_life.h"
#include "karn/play/movement.h"
#include "karn/play/play_tic.h"
#include "engine/play/random.h"
#include "engine/play/play_maths.h"
#include "core/fixed_math.h"
#include "karn/play/player.h"
#include "karn/play/monster_ai.h"
#include "engine/play/weapon_sprite_steps.h"
#include "core/system.h"

// Each row of the included table expands to one initializer in WeaponInfo's field order. The rows
// must stand in weapon-number order, because ready_weapon indexes this array directly through
// ReadyInfo.
WeaponInfo weapon_info[NUMWEAPONS] = {
#define WEAPON(ammo, raise, lower, ready, attack, flash) {ammo, raise, lower, ready, attack, flash},
#include "karn/play/weapon_table.inc"
#undef WEAPON
};
int32_t max_ammo_builtin[NUMAMMO] = {200, 50, 300, 50};
int32_t clip_ammo[NUMAMMO] = {10, 4, 20, 1};

// Module state: the slope of the current hitscan attack.
fixed_t bullet_slope;

static_assert(MT_BOLT1 == 140 && MT_BOLT2 == 141, "the early big gun fires these two bolt types");
static_assert(MT_ROCKET == 33 && MT_PLASMA == 34 && MT_BFG_SHOT == 35 && MT_BFG_SPRAY == 42);

// Angles are 32-bit fractions of a turn that wrap on overflow, so 2^32 / 2^26 = 64 steps make the
// circle and one step is 5.625 degrees.
constexpr uint32_t AIM_SPREAD = 1u << 26;  // 1/64 turn either side of the facing
// This limits the three-way autoaim and the traces of A_BFGSpray. Bullets fly MISSILERANGE
// instead, so their reach does not depend on this value.
constexpr fixed_t AIM_RANGE = 1024 * FRACUNIT;

static int32_t StateNumber(const MobjState *state)
{
    // The subtraction yields an index only for a pointer into states. A null state counts as
    // number 0.
    return state != nullptr ? static_cast<int32_t>(state - states) : 0;
}

// The ready weapon's row; a weapon number outside the table (a damaged saved
// game) reads the fist's row rather than memory beside the table.
static const WeaponInfo &ReadyInfo(const Player *player)
{
    const int32_t w = player->ready_weapon;
    return weapon_info[w >= 0 && w < NUMWEAPONS ? w : WP_FIST];
}

// Ammunition kinds with a slot; others (a patch file's 4, 6 or -1) have none.
static bool HasAmmoSlot(int32_t kind)
{
    return kind >= 0 && kind < NUMAMMO;
}

int32_t P_WeaponRaiseState(int32_t weapon)
{
    return weapon >= 0 && weapon < NUMWEAPONS ? weapon_info[weapon].raise_state : 0;
}

int32_t P_WeaponLowerState(int32_t weapon)
{
    return weapon >= 0 && weapon < NUMWEAPONS ? weapon_info[weapon].lower_state : 0;
}

// ----------------------------------------------------------------------
// The player-sprite state machine
// ----------------------------------------------------------------------

void P_SetPlayerSprite(Player *player, int32_t position, int32_t state)
{
    // The position indexes psprites unchecked, so callers must pass PS_WEAPON or PS_FLASH.
    P_EnterWeaponSpriteState(player, &player->psprites[position], state, states, NUMSTATES, player->mo);
}

// The bob curve of the original styles, or the improved one for styles 3-5.
static void BobCurve(PlayerSprite *weapon, int32_t style, fixed_t b, bool set_y)
{
    if (style >= 3 && style <= 5)
    {
        P_CalcWeaponBob(&weapon->drawn_x, &weapon->drawn_y, set_y, b);
        return;
    }
    const int32_t t = level_time;
    // The sway advances 128 fine angles a tic and so repeats every FINEANGLES / 128 tics. The
    // vertical index is masked to half the circle, where the sine is not negative: the weapon dips
    // below WEAPONTOP twice for each full sway sideways and does not rise above it.
    weapon->drawn_x = FRACUNIT + FixedMul(b, FineCosine[(128 * t) & FINEMASK]);
    if (set_y)
        weapon->drawn_y = WEAPONTOP + FixedMul(b, FineSine[(128 * t) & (FINEANGLES / 2 - 1)]);
}

void P_AdvancePlayerSprites(Player *player)
{
    // The callback writes just drawn_x and drawn_y. The sprite's own x and y belong to the weapon
    // actions, which time raising and lowering by them, so a bobbing style must not touch them. It
    // reads weapon->state, so it has to be run on a sprite that is in a state.
    P_StepWeaponSprites(player, player->psprites, P_SetPlayerSprite, [player](PlayerSprite *weapon) {
        const StateAction action = weapon->state->action;
        // A busy sprite has its height set by something other than the bob: a raise, a lowering or
        // a state with a misc1 value. The branches below therefore leave the bob's vertical part
        // out for it.
        const bool busy = weapon->state->misc1 != 0 || action == A_Lower || action == A_Raise;
        const int32_t style = system_variables.phys_weapon_alignment;
        // Styles 3 to 5 repeat the behaviours of 0 to 2 with the improved curve. Style 5, for
        // example, gives 5 - 3 = 2 here, while BobCurve still gets the full 5 and picks the curve
        // from it.
        const int32_t m = style < 3 ? style : style - 3;
        const fixed_t b = player->weapon_bob;
        const fixed_t squat = std::abs(player->landing_squat);
        if (m == 0)
        {
            // In this behaviour a busy sprite or a held attack gets no new offsets here at all,
            // and the landing squat is not added.
            if (!busy && !player->attack_down)
                BobCurve(weapon, style, b, true);
        }
        else if (m == 2 && player->attack_down && !busy)
        {
            // The weapon is held centred while the attack button is down, and just the landing
            // squat still moves it.
            weapon->drawn_x = FRACUNIT;
            weapon->drawn_y = WEAPONTOP + squat;
        }
        else
        {
            // The sideways sway goes on during a raise or a lowering, but drawn_y is not
            // overwritten then, which would make the weapon jump to its bobbing height.
            BobCurve(weapon, style, b, !busy);
            weapon->drawn_y += squat;
        }
    });
}

// ----------------------------------------------------------------------
// Aim
// ----------------------------------------------------------------------

double P_AimFovScale()
{
    const int32_t f = system_variables.vid_fov;
    // The result is a divisor: a narrow view flattens the aim and a wide one steepens it. A field
    // of 60 gives 90 / 60 = 1.5; a field of 120 gives 0.75 squared, 0.5625. A setting of 0 or
    // below counts as 90, which also avoids a division by zero.
    if (f == 90 || f <= 0)
        return 1.0;
    const float factor = 90.0f / static_cast<float>(f);
    // The cast makes the product a double, so squaring does not round to float again.
    return f < 90 ? factor : static_cast<double>(factor) * factor;
}

fixed_t P_LookSlope(const Player *player)
{
    // The division by 8 comes first and truncates, so the slope changes in steps of 8: looks from
    // -7 to 7 give 0. A look of 80 gives 10 * 65536 / 160 = 4096, a slope of 1/16.
    return ((player->look / 8) << FRACBITS) / 160;
}

fixed_t P_LookAimSlope(const Player *player)
{
    // The cast drops the fraction toward 0: a slope of 4096 at a field of 120 is 4096 / 0.5625 =
    // 7281.8, stored as 7281.
    return static_cast<fixed_t>(P_LookSlope(player) / P_AimFovScale());
}

// The autoaim at the facing, then 1/64 turn to the left and to the right;
// the angle of the first that found a target is left in *angle.
static fixed_t AutoaimThreeWays(MapObject *body, uint32_t *angle)
{
    uint32_t an = body->angle;
    // P_AutoaimSlope reports its find through the global line_target, and each further try
    // replaces it. After this function line_target still tells whether a try succeeded, and
    // callers depend on that.
    fixed_t slope = P_AutoaimSlope(body, an, AIM_RANGE);
    if (line_target == nullptr)
    {
        an += AIM_SPREAD;
        slope = P_AutoaimSlope(body, an, AIM_RANGE);
        if (line_target == nullptr)
        {
            // The angle still holds the left try, so two spreads are taken off to reach the right
            // one.
            an -= 2 * AIM_SPREAD;
            slope = P_AutoaimSlope(body, an, AIM_RANGE);
        }
    }
    *angle = line_target != nullptr ? an : body->angle;
    // Without a target the last try's slope is dropped for a level 0, and the angle goes back to
    // the facing.
    return line_target != nullptr ? slope : 0;
}

void P_WeaponAimSlope(MapObject *body)
{
    const Player *player = body->player;
    // Mode 1 aims by the look alone, mode 2 falls back to the look when the autoaim finds nothing,
    // and other values use the autoaim alone. Modes 1 and 2 count only in a private game and for a
    // body with a player.
    const int32_t mode = system_variables.compat_vertical_aiming;
    const bool free_aim = player != nullptr && P_PrivateGame();
    if (free_aim && mode == 1)
    {
        // This path runs no autoaim, so line_target keeps whatever an earlier trace left there.
        // Code after this call must not take it for the target of this shot.
        bullet_slope = P_LookAimSlope(player);
        return;
    }
    uint32_t angle;
    // The angle found is discarded: bullets keep the body's facing and take just the slope from
    // the autoaim.
    bullet_slope = AutoaimThreeWays(body, &angle);
    if (line_target == nullptr && free_aim && mode == 2)
        bullet_slope = P_LookAimSlope(player);
}

// ----------------------------------------------------------------------
// Shared steps of the weapon actions
// ----------------------------------------------------------------------

bool P_CheckWeaponAmmo(Player *player)
{
    // Returns true without changing anything when the weapon can fire. Otherwise it picks a
    // replacement, starts the lowering and returns false, after which the caller must not enter an
    // attack state.
    const int32_t kind = ReadyInfo(player).ammo;
    int32_t needed = 1;
    // The big gun's need comes from the same patchable value that A_FireBFG spends, so the check
    // and the cost agree.
    if (player->ready_weapon == WP_BFG)
        needed = misc_values.bfg_cells_per_shot;
    else if (player->ready_weapon == WP_SUPERSHOTGUN)
        needed = 2;
    // A kind without a slot (only a patch file makes one) counts as needing
    // nothing, as the weapons without ammunition do.
    if (!HasAmmoSlot(kind) || player->ammo[kind] >= needed)
        return true;

    const int32_t *owned = player->weapon_owned;
    const int32_t *ammo = player->ammo;
    int32_t next;
    // The order of the tests is the order of preference. The double shotgun asks for more than 2
    // shells here though it fires with 2, so exactly 2 shells lead to the single shotgun. The
    // pistol needs clips but no ownership test, and the big gun is reached only if the plasma
    // weapon is not owned. The fist needs nothing, so a choice is always made.
    if (owned[WP_PLASMA] && ammo[AM_CELL] > 0)
        next = WP_PLASMA;
    else if (owned[WP_SUPERSHOTGUN] && ammo[AM_SHELL] > 2 && double_barrel_available)
        next = WP_SUPERSHOTGUN;
    else if (owned[WP_CHAINGUN] && ammo[AM_CLIP] > 0)
        next = WP_CHAINGUN;
    else if (owned[WP_SHOTGUN] && ammo[AM_SHELL] > 0)
        next = WP_SHOTGUN;
    else if (ammo[AM_CLIP] > 0)
        next = WP_PISTOL;
    else if (owned[WP_CHAINSAW])
        next = WP_CHAINSAW;
    else if (owned[WP_MISSILE] && ammo[AM_MISL] > 0)
        next = WP_MISSILE;
    else if (owned[WP_BFG] && ammo[AM_CELL] > 40)
        next = WP_BFG;
    else
        next = WP_FIST;
    player->pending_weapon = next;
    // ready_weapon is still the old weapon, so its own lowering state is entered. The change takes
    // effect later, when A_Lower reaches the bottom and calls P_RaiseNewWeapon.
    P_SetPlayerSprite(player, PS_WEAPON, ReadyInfo(player).lower_state);
    return false;
}

void P_FireReadyWeapon(Player *player)
{
    if (!P_CheckWeaponAmmo(player))
        return;
    MapObject *body = player->mo;
    P_SetMobjState(body, S_PLAYER_SHOOT);
    // No ammunition is taken here. The fire action that runs from the attack states spends it, so
    // an attack chain without such an action costs nothing.
    P_SetPlayerSprite(player, PS_WEAPON, ReadyInfo(player).attack_state);
    // The noise wakes the monsters that can hear it.
    if (!(player->cheats & CF_NOTARGET) && body->subsector != nullptr)
    {
        ++valid_count;
        // P_FloodSound is given a sector and a number but not the shooter, so the source of the
        // noise travels through this global and must be set before the call.
        sound_target = body;
        P_FloodSound(body->subsector->sector, 0);
    }
}

void P_RaiseNewWeapon(Player *player)
{
    // Lowering with no change pending (a patched state chain) raises the
    // same weapon again instead of reading past the weapon table.
    if (player->pending_weapon < 0 || player->pending_weapon >= NUMWEAPONS)
        player->pending_weapon = player->ready_weapon;
    if (player->pending_weapon == WP_CHAINSAW)
        S_StartObjectSound(player->sound_origin, sfx_sawup);
    // ready_weapon has to change before the state is entered below, since ReadyInfo would
    // otherwise give the old weapon's raising state. Clearing the pending weapon lets
    // A_WeaponReady stop lowering once the new one is up.
    player->ready_weapon = player->pending_weapon;
    player->pending_weapon = WP_NOCHANGE;
    PlayerSprite *weapon = &player->psprites[PS_WEAPON];
    // The sprite's height and both drawn heights start together at the bottom, so no difference to
    // the former weapon's position is left between old_drawn_y and drawn_y.
    weapon->y = weapon->drawn_y = weapon->old_drawn_y = WEAPONBOTTOM;
    P_SetPlayerSprite(player, PS_WEAPON, ReadyInfo(player).raise_state);
}

void P_SpendAmmo(Player *player, int32_t amount)
{
    const int32_t kind = ReadyInfo(player).ammo;
    if (!HasAmmoSlot(kind))
        return;
    player->ammo[kind] -= amount;
    // A cost above the remaining stock ends at 0: spending 2 with 1 left gives -1, which is raised
    // to 0.
    if (player->ammo[kind] < 0)
        player->ammo[kind] = 0;
}

void P_FireBullet(MapObject *body, bool accurate)
{
    // The damage is 5, 10 or 15. It is drawn before the spread, and an accurate shot skips the
    // spread draw altogether; changing either would shift the random sequence for everything drawn
    // afterwards.
    const int draw = P_NextRandom();
    const int32_t damage = 5 * (draw % 3 + 1);
    uint32_t angle = body->angle;
    if (!accurate)
    {
        const int spread = P_RandomDifference();
        // One unit of the difference turns the shot by 2^18 / 2^32, 1/16384 of a turn. A negative
        // value wraps in the unsigned sum and turns it to the right.
        angle += static_cast<uint32_t>(spread << 18);
    }
    // bullet_slope must have been set by P_WeaponAimSlope for this attack, otherwise the slope of
    // an earlier one is used.
    P_FireHitscan(body, angle, MISSILERANGE, bullet_slope, damage);
}

// Enters the flash state of the ready weapon plus an offset; a row outside
// the state table (a patched flash state) shows no flash.
static void Flash(Player *player, int32_t offset)
{
    const int32_t state = ReadyInfo(player).flash_state + offset;
    if (state < 0 || state >= NUMSTATES)
        return;
    P_SetPlayerSprite(player, PS_FLASH, state);
}

static void WeaponSound(Player *player, int32_t sound)
{
    S_StartObjectSound(player->sound_origin, sound);
}

// ----------------------------------------------------------------------
// Weapon state actions (each does nothing without a player)
// ----------------------------------------------------------------------

void A_WeaponReady(MapObject *body, Player *player, PlayerSprite *psp)
{
    if (player == nullptr || psp == nullptr)
        return;
    const int32_t body_state = StateNumber(body->state);
    // A weapon back in its ready state has finished its attack, so the body drops its shooting
    // pose.
    if (body_state == S_PLAYER_SHOOT || body_state == S_PLAYER_FLASH)
        P_SetMobjState(body, S_PLAYER_STAND);
    // The idle sound is tied to one particular ready state, so the saw's other ready states do not
    // start it again.
    if (player->ready_weapon == WP_CHAINSAW && psp->state == &states[S_SAW_READY1])
        WeaponSound(player, sfx_sawidl);
    // This comes before the attack button is looked at, so a player who is changing weapons or has
    // no health left cannot start a shot here.
    if (player->pending_weapon != WP_NOCHANGE || player->health == 0)
    {
        P_SetPlayerSprite(player, PS_WEAPON, ReadyInfo(player).lower_state);
        return;
    }
    if (player->command.buttons & BT_ATTACK)
    {
        // The rocket launcher and the big gun fire once per press.
        if (!player->attack_down ||
            (player->ready_weapon != WP_MISSILE && player->ready_weapon != WP_BFG))
        {
            // The flag stays set until this action sees the button released. A weapon that fires
            // once per press then skips the shot while the button is held, and goes on to the bob
            // below.
            player->attack_down = 1;
            P_FireReadyWeapon(player);
            return;
        }
    }
    else
    {
        player->attack_down = 0;
    }
    const int32_t t = level_time;
    // These are the sprite's play positions, computed from player->bob without regard to the
    // chosen bobbing style. A_FireOldBFG takes the height of its bolts from y, so a display
    // setting must not alter them.
    psp->x = FRACUNIT + FixedMul(player->bob, FineCosine[(128 * t) & FINEMASK]);
    psp->y = WEAPONTOP + FixedMul(player->bob, FineSine[(128 * t) & (FINEANGLES / 2 - 1)]);
}

void A_ReFire(MapObject *, Player *player, PlayerSprite *)
{
    if (player == nullptr)
        return;
    if ((player->command.buttons & BT_ATTACK) && player->pending_weapon == WP_NOCHANGE && player->health != 0)
    {
        // refire counts the shots of one held press. A_FirePistol and A_FireCGun shoot accurately
        // only while it is 0, so it is raised before the next attack begins.
        ++player->refire;
        P_FireReadyWeapon(player);
    }
    else
    {
        player->refire = 0;
        // Releasing the button also checks the stock, so an empty weapon starts to lower now
        // rather than at the next press.
        P_CheckWeaponAmmo(player);
    }
}

void A_CheckReload(MapObject *, Player *player, PlayerSprite *)
{
    // The result is not needed: the call is made for the switch to another weapon when the stock
    // is too small.
    if (player != nullptr)
        P_CheckWeaponAmmo(player);
}

void A_Lower(MapObject *, Player *player, PlayerSprite *psp)
{
    if (player == nullptr || psp == nullptr)
        return;
    // Larger y is lower on the screen. From WEAPONTOP to WEAPONBOTTOM is 96 units, so at 6 units a
    // call the lowering takes 16 calls.
    psp->y += RAISESPEED;
    if (psp->y < WEAPONBOTTOM)
        return;
    // A dead player's weapon rests at the bottom, with y held there so repeated calls do not push
    // it on. This test comes before the one for health, which would empty the sprite instead.
    if (player->player_state == PST_DEAD)
    {
        psp->y = WEAPONBOTTOM;
        return;
    }
    if (player->health == 0)
    {
        P_SetPlayerSprite(player, PS_WEAPON, S_NONE);
        return;
    }
    P_RaiseNewWeapon(player);
}

void A_Raise(MapObject *, Player *player, PlayerSprite *psp)
{
    if (player == nullptr || psp == nullptr)
        return;
    psp->y -= RAISESPEED;
    if (psp->y > WEAPONTOP)
        return;
    // The last step may pass the top, so y is set to it exactly before the ready state takes over.
    psp->y = WEAPONTOP;
    P_SetPlayerSprite(player, PS_WEAPON, ReadyInfo(player).ready_state);
}

void A_GunFlash(MapObject *body, Player *player, PlayerSprite *)
{
    if (player == nullptr)
        return;
    P_SetMobjState(body, S_PLAYER_FLASH);
    Flash(player, 0);
}

static void TurnToTarget(MapObject *body)
{
    // The caller must have checked that line_target is not null.
    body->angle = R_AngleBetweenPoints(body->x, body->y, line_target->x, line_target->y);
}

void A_Punch(MapObject *body, Player *player, PlayerSprite *)
{
    if (player == nullptr)
        return;
    const int draw = P_NextRandom();
    // The damage is an even number from 2 to 20. A draw of 137 gives (7 + 1) * 2 = 16, or 160 with
    // the strength power.
    int32_t damage = (draw % 10 + 1) << 1;
    if (player->powers[PW_STRENGTH])
        damage *= 10;
    const int spread = P_RandomDifference();
    const uint32_t angle = body->angle + static_cast<uint32_t>(spread << 18);
    // The autoaim uses the already spread angle, so the slope and line_target belong to the very
    // direction that is struck.
    const fixed_t slope = P_AutoaimSlope(body, angle, MELEERANGE);
    P_FireHitscan(body, angle, MELEERANGE, slope, damage);
    if (line_target != nullptr)
    {
        WeaponSound(player, sfx_punch);
        TurnToTarget(body);
    }
}

void A_Saw(MapObject *body, Player *player, PlayerSprite *)
{
    if (player == nullptr)
        return;
    const int draw = P_NextRandom();
    const int32_t damage = 2 * (draw % 10 + 1);
    const int spread = P_RandomDifference();
    const uint32_t angle = body->angle + static_cast<uint32_t>(spread << 18);
    const fixed_t slope = P_AutoaimSlope(body, angle, SAWRANGE);
    P_FireHitscan(body, angle, SAWRANGE, slope, damage);
    if (line_target == nullptr)
    {
        WeaponSound(player, sfx_sawful);
        return;
    }
    WeaponSound(player, sfx_sawhit);

    // Turn towards the target, a little short of it or past it.
    constexpr uint32_t STEP = ANG90 / 20;   // 53687091
    constexpr uint32_t SHORT = ANG90 / 21;  // 51130563
    const uint32_t target = R_AngleBetweenPoints(body->x, body->y, line_target->x, line_target->y);
    // The unsigned difference wraps, so a value above ANG180 means that the target lies to the
    // right and the shorter turn is clockwise.
    const uint32_t d = target - body->angle;
    if (d > ANG180)
    {
        // Read as signed, d is negative here. A target 10 degrees to the right is more than STEP
        // (4.5 degrees) away, so the view jumps to about 4.3 degrees short of it. One 2 degrees to
        // the right is nearer, so the full step carries the view 2.5 degrees past it. Repeated
        // hits therefore swing the view from side to side.
        if (static_cast<int32_t>(d) < -static_cast<int32_t>(STEP))
            body->angle = target + SHORT;
        else
            body->angle -= STEP;
    }
    else
    {
        // The mirror image for a target to the left, which also takes a difference of exactly half
        // a turn.
        if (d > STEP)
            body->angle = target - SHORT;
        else
            body->angle += STEP;
    }
    body->flags |= MF_JUSTATTACKED;
}

void A_FirePistol(MapObject *body, Player *player, PlayerSprite *)
{
    if (player == nullptr)
        return;
    WeaponSound(player, sfx_pistol);
    P_SetMobjState(body, S_PLAYER_FLASH);
    P_SpendAmmo(player, 1);
    Flash(player, 0);
    // The slope must be set before the shot, since P_FireBullet reads it from bullet_slope.
    P_WeaponAimSlope(body);
    P_FireBullet(body, player->refire == 0);
}

void A_FireShotgun(MapObject *body, Player *player, PlayerSprite *)
{
    if (player == nullptr)
        return;
    WeaponSound(player, sfx_shotgn);
    P_SetMobjState(body, S_PLAYER_FLASH);
    P_SpendAmmo(player, 1);
    Flash(player, 0);
    P_WeaponAimSlope(body);
    // Seven pellets of 5 to 15 damage share one aim slope, 35 to 105 in total if they all hit.
    // They spread sideways but not up or down.
    for (int i = 0; i < 7; ++i)
        P_FireBullet(body, false);
}

void A_FireShotgun2(MapObject *body, Player *player, PlayerSprite *)
{
    if (player == nullptr)
        return;
    WeaponSound(player, sfx_dshtgn);
    P_SetMobjState(body, S_PLAYER_FLASH);
    // Matches the 2 shells that P_CheckWeaponAmmo asks for before this weapon may fire.
    P_SpendAmmo(player, 2);
    Flash(player, 0);
    P_WeaponAimSlope(body);
    for (int i = 0; i < 20; ++i)
    {
        const int draw = P_NextRandom();
        const int32_t damage = 5 * (draw % 3 + 1);
        const int spread = P_RandomDifference();
        // The shift of 19 makes the sideways spread twice that of P_FireBullet. Each pellet also
        // gets its own rise, 32 / 65536 of slope for a unit of the difference, which is why
        // P_FireBullet is not used here.
        const uint32_t angle = body->angle + static_cast<uint32_t>(spread << 19);
        const int rise = P_RandomDifference();
        P_FireHitscan(body, angle, MISSILERANGE, bullet_slope + (rise << 5), damage);
    }
}

void A_OpenShotgun2(MapObject *, Player *player, PlayerSprite *)
{
    if (player != nullptr)
        WeaponSound(player, sfx_dbopn);
}

void A_LoadShotgun2(MapObject *, Player *player, PlayerSprite *)
{
    if (player != nullptr)
        WeaponSound(player, sfx_dbload);
}

void A_CloseShotgun2(MapObject *body, Player *player, PlayerSprite *psp)
{
    if (player == nullptr)
        return;
    WeaponSound(player, sfx_dbcls);
    // Closing the barrel ends the reload, so a held button starts the next shot from here.
    A_ReFire(body, player, psp);
}

void A_FireCGun(MapObject *body, Player *player, PlayerSprite *psp)
{
    if (player == nullptr)
        return;
    WeaponSound(player, sfx_pistol);
    const int32_t kind = ReadyInfo(player).ammo;
    // The stock was checked when the attack began, but this action can run again in a later state
    // of the same attack. With one bullet at the start, the second run stops here after its sound.
    if (HasAmmoSlot(kind) && player->ammo[kind] == 0)
        return;
    P_SetMobjState(body, S_PLAYER_FLASH);
    P_SpendAmmo(player, 1);
    const MobjState *current = psp != nullptr ? psp->state : player->psprites[PS_WEAPON].state;
    // The flash follows the attack state: S_CHAINGUN_FIRE1 gives offset 0 and the state after it
    // gives 1. The flash states must stand in the same order as the firing states.
    Flash(player, StateNumber(current) - S_CHAINGUN_FIRE1);
    P_WeaponAimSlope(body);
    P_FireBullet(body, player->refire == 0);
}

void A_FireMissile(MapObject *body, Player *player, PlayerSprite *)
{
    if (player == nullptr)
        return;
    P_SpendAmmo(player, 1);
    P_FirePlayerMissile(body, MT_ROCKET);
}

void A_FireBFG(MapObject *body, Player *player, PlayerSprite *)
{
    if (player == nullptr)
        return;
    P_SpendAmmo(player, misc_values.bfg_cells_per_shot);
    P_FirePlayerMissile(body, MT_BFG_SHOT);
}

void A_FirePlasma(MapObject *body, Player *player, PlayerSprite *)
{
    if (player == nullptr)
        return;
    P_SpendAmmo(player, 1);
    const int draw = P_NextRandom();
    // The lowest bit of the draw picks one of two neighbouring flash states.
    Flash(player, draw & 1);
    P_FirePlayerMissile(body, MT_PLASMA);
}

void A_BFGsound(MapObject *body, Player *player, PlayerSprite *)
{
    if (player != nullptr)
        S_StartObjectSound(body, sfx_bfg);
}

void A_Light0(MapObject *, Player *player, PlayerSprite *)
{
    if (player != nullptr)
        player->extra_light = 0;
}

void A_Light1(MapObject *, Player *player, PlayerSprite *)
{
    if (player != nullptr)
        player->extra_light = 1;
}

void A_Light2(MapObject *, Player *player, PlayerSprite *)
{
    if (player != nullptr)
        player->extra_light = 2;
}

// The big gun's ball: forty autoaims fanned over a quarter turn from the
// shooter, each hit damaged and marked with a spray.
void A_BFGSpray(MapObject *ball, Player *, PlayerSprite *)
{
    MapObject *originator = ball->target;
    // A ball without a shooter traces from a blank object at the map origin;
    // the damage then has no source to blame.
    static MapObject placeholder;
    // The object is static, so it is blanked on each call to remove anything an earlier use left
    // in it.
    placeholder = MapObject{};
    MapObject *from = originator != nullptr ? originator : &placeholder;
    for (int i = 0; i < 40; ++i)
    {
        // The fan starts 45 degrees to the right of the ball's angle and turns 2.25 degrees a
        // trace, so the fortieth lies 42.75 degrees to the left. The direction is the ball's, but
        // the traces start where the shooter stands now.
        const uint32_t angle = ball->angle - ANG90 / 2 + static_cast<uint32_t>(ANG90 / 40) * static_cast<uint32_t>(i);
        // The slope is ignored: the trace is made for line_target.
        P_AutoaimSlope(from, angle, AIM_RANGE);
        MapObject *hit = line_target;
        if (hit == nullptr)
            continue;
        P_SpawnMobj(hit->x, hit->y, hit->z + (hit->height >> 2), MT_BFG_SPRAY, false);
        int32_t damage = 0;
        // Fifteen draws of 1 to 8 add up to 15 to 120 for a trace. A target wide or near enough to
        // be found by several traces takes damage from each of them.
        for (int j = 0; j < 15; ++j)
        {
            const int draw = P_NextRandom();
            damage += (draw & 7) + 1;
        }
        P_DamageMobj(hit, originator, originator, damage);
    }
}

// The early big gun: two plasma bolts, spread at random around the aim.
void A_FireOldBFG(MapObject *body, Player *player, PlayerSprite *)
{
    if (player == nullptr)
        return;
    const int32_t kind = ReadyInfo(player).ammo;
    // No clamp at 0, as the old weapon did; a kind without a slot takes none.
    if (HasAmmoSlot(kind))
        --player->ammo[kind];
    player->extra_light = 2;

    const int32_t mode = system_variables.compat_vertical_aiming;
    const bool free_aim = P_PrivateGame();
    for (const int32_t type : {static_cast<int32_t>(MT_BOLT1), static_cast<int32_t>(MT_BOLT2)})
    {
        // Both draws are made for each bolt before the aim is worked out. r1 turns the bolt
        // sideways and r2 sets its pitch, so their order fixes how a random sequence maps to
        // shots.
        const int r1 = P_NextRandom();
        const int r2 = P_NextRandom();
        uint32_t aim_angle = body->angle;
        fixed_t slope;
        if (free_aim && mode == 1)
        {
            // The unscaled look is taken because the division by P_AimFovScale follows below;
            // P_LookAimSlope would apply it twice.
            slope = P_LookSlope(player);
        }
        else
        {
            // Unlike the bullets, the bolts also use the angle of the autoaim, so they turn toward
            // a target found to the side.
            slope = AutoaimThreeWays(body, &aim_angle);
            if (line_target == nullptr && free_aim && mode == 2)
                slope = P_LookSlope(player);
        }

        const fixed_t l = static_cast<fixed_t>(slope / P_AimFovScale());
        // A wide field of view with a full look gives slopes past 1.0, which
        // would index beyond the table's last entry.
        int32_t index = (l >= 0 ? l : -l) >> DBITS;
        if (index < 0 || index > SLOPERANGE)
            index = SLOPERANGE;
        // The table is read with the slope's size alone; the sign returns in the pitch below,
        // where 0u - t subtracts the angle by wrapping.
        const uint32_t t = TanToAngle[index];
        // The random part runs from 966367680 to 1179438247, about 81 to 99 degrees. That lies
        // around a quarter turn, which falls in the middle of the half-circle index range used for
        // FineTangent below.
        const uint32_t pitch = static_cast<uint32_t>(r2 & 127) * 1677721u + 966367680u + (l >= 0 ? t : 0u - t);

        // The height follows the weapon sprite: with y at WEAPONTOP the bolt starts 62 - 32 = 30
        // units above the body's z, and lower while the weapon hangs lower.
        MapObject *bolt = P_SpawnMobj(body->x, body->y, body->z - player->psprites[PS_WEAPON].y + 62 * FRACUNIT,
                                      type, false);
        if (bolt->info->see_sound != sfx_none)
            S_StartObjectSound(bolt, bolt->info->see_sound);
        // The random part turns the bolt from about 7.5 degrees right to 7.4 degrees left. The
        // last term adds the autoaim's turn, 0 or 1/64 turn to either side.
        bolt->angle = body->angle + static_cast<uint32_t>(r1 & 127) * 1398101u - 89478464u + (aim_angle - body->angle);
        // A missile's target field holds its shooter, as A_BFGSpray reads it from its ball.
        bolt->target = body;
        const fixed_t speed = bolt->info->speed;
        bolt->momentum_x = FixedMul(speed, FineCosine[bolt->angle >> ANGLETOFINESHIFT]);
        bolt->momentum_y = FixedMul(speed, FineSine[bolt->angle >> ANGLETOFINESHIFT]);
        const uint32_t fine_pitch = (pitch >> ANGLETOFINESHIFT) & (FINEANGLES / 2 - 1);
        // The full speed goes into the horizontal motion and the tangent is added on top, so a
        // steep bolt moves faster overall than a level one.
        bolt->momentum_z = FixedMul(speed, FineTangent[fine_pitch]);

        bolt->interp_state = -1;
        const int draw = P_NextRandom();
        // Up to 3 tics are taken off the first state, so bolts do not animate in step. The count
        // is kept at 1 or more.
        bolt->tics -= draw & 3;
        if (bolt->tics < 1)
            bolt->tics = 1;
        // The bolt starts half a tic's motion ahead of the body. The move to that same spot then
        // tests whether it fits there, and a bolt that does not fit bursts at once.
        bolt->x += bolt->momentum_x >> 1;
        bolt->y += bolt->momentum_y >> 1;
        bolt->z += bolt->momentum_z >> 1;
        if (!P_AttemptMove(bolt, bolt->x, bolt->y))
            P_DetonateMissile(bolt);
    }
}
