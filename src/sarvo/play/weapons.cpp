// The third game's weapons.
// Unlike the second game's: four weapons for each of three classes and the pig, two
// manas, a bob that each alignment setting draws its own way, and the classes' attacks.
#include "sarvo/play/weapons.h"
#include "sarvo/play/thing_types.h"

#include <initializer_list>
#include <vector>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "engine/play/weapon_bob.h"
#include "engine/play/weapon_sprite_steps.h"
#include "sarvo/play/attacks.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/player.h"
#include "sarvo/play/sound_table.h"

namespace {

// Runs the player's weapons and the missiles they leave behind as state-table actions. A player's
// weapon row names states, entering one runs an action here, and the action aims, hurts, spawns or
// asks for another state. WeaponReady starts shots through FireWeapon, ReFire repeats them, and
// P_CheckMana, Lower, P_BringUpWeapon and Raise carry a weapon change through. Weapon actions work
// on player->mo, while missile actions work on the object passed in and keep their memory in its
// special1, special2 and args. Aims and strikes also pass results through the shared line_target,
// puff_type and puff_spawned, so their order matters.
constexpr fixed_t U = FRACUNIT;
// These numbers index the states table and must move with it. Some code also counts on from them,
// such as S_FAXE_ATTACK + 4, S_CHOLY_ATTACK + 6 and S_MSTAFF_ATTACK + 2, so the order inside a
// sequence matters as well.
constexpr int32_t S_FPUNCH_LOWER = 1200;
constexpr int32_t S_FPUNCH_RAISE = 1201;
constexpr int32_t S_FPUNCH_READY = 1202;
constexpr int32_t S_FPUNCH_ATTACK = 1203;
constexpr int32_t S_FPUNCH_UPPERCUT = 1208;
constexpr int32_t S_FAXE_LOWER = 1212;
constexpr int32_t S_FAXE_RAISE = 1213;
constexpr int32_t S_FAXE_READY = 1214;
constexpr int32_t S_FAXE_ATTACK = 1215;
constexpr int32_t S_FAXE_GLOW_RAISE = 1228;
constexpr int32_t S_FAXE_GLOW_ATTACK = 1235;
constexpr int32_t S_FHAMMER_LOWER = 1248;
constexpr int32_t S_FHAMMER_RAISE = 1249;
constexpr int32_t S_FHAMMER_READY = 1250;
constexpr int32_t S_FHAMMER_ATTACK = 1251;
constexpr int32_t S_FSWORD_LOWER = 1263;
constexpr int32_t S_FSWORD_RAISE = 1264;
constexpr int32_t S_FSWORD_READY = 1265;
constexpr int32_t S_FSWORD_ATTACK = 1277;
constexpr int32_t S_CMACE_LOWER = 1289;
constexpr int32_t S_CMACE_RAISE = 1290;
constexpr int32_t S_CMACE_READY = 1291;
constexpr int32_t S_CMACE_ATTACK = 1292;
constexpr int32_t S_CSTAFF_LOWER = 1309;
constexpr int32_t S_CSTAFF_RAISE = 1312;
constexpr int32_t S_CSTAFF_READY = 1313;
constexpr int32_t S_CSTAFF_READY_LOOP = 1315;
constexpr int32_t S_CSTAFF_BLINK = 1323;
constexpr int32_t S_CSTAFF_ATTACK = 1325;
constexpr int32_t S_CSTAFF_DRAIN = 1331;
constexpr int32_t S_CFLAME_LOWER = 1333;
constexpr int32_t S_CFLAME_RAISE = 1334;
constexpr int32_t S_CFLAME_READY = 1335;
constexpr int32_t S_CFLAME_ATTACK = 1347;
constexpr int32_t S_CHOLY_LOWER = 1355;
constexpr int32_t S_CHOLY_RAISE = 1356;
constexpr int32_t S_CHOLY_READY = 1357;
constexpr int32_t S_CHOLY_ATTACK = 1358;
constexpr int32_t S_MWAND_LOWER = 1367;
constexpr int32_t S_MWAND_RAISE = 1368;
constexpr int32_t S_MWAND_READY = 1369;
constexpr int32_t S_MWAND_ATTACK = 1370;
constexpr int32_t S_CONE_LOWER = 1374;
constexpr int32_t S_CONE_RAISE = 1375;
constexpr int32_t S_CONE_READY = 1376;
constexpr int32_t S_CONE_ATTACK = 1377;
constexpr int32_t S_CONE_HOLD = 1379;
constexpr int32_t S_MLIGHTNING_LOWER = 1385;
constexpr int32_t S_MLIGHTNING_RAISE = 1386;
constexpr int32_t S_MLIGHTNING_READY = 1387;
constexpr int32_t S_MLIGHTNING_ATTACK = 1411;
constexpr int32_t S_MSTAFF_LOWER = 1422;
constexpr int32_t S_MSTAFF_RAISE = 1423;
constexpr int32_t S_MSTAFF_READY = 1424;
constexpr int32_t S_MSTAFF_ATTACK = 1459;
constexpr int32_t S_SNOUT_LOWER = 1545;
constexpr int32_t S_SNOUT_RAISE = 1546;
constexpr int32_t S_SNOUT_ATTACK = 1551;
static_assert(S_SNOUTREADY == S_SNOUT_RAISE + 1 && S_SNOUTSNIFF == S_SNOUTREADY + 2);

// The bodies' attack and attack-end states, and standing states, by class.
constexpr int32_t body_attack_states[4] = {1600, 1602, 1604, 1606};
constexpr int32_t body_attack_end_states[4] = {44, 46, 48, 50};
constexpr int32_t body_stand_states[4] = {S_FPLAY, S_CPLAY, S_MPLAY, S_PIGPLAY};

constexpr uint32_t MAX_ANGLE_ADJUST = 0x38E38E0;  // 5 degrees
// Multiplying before dividing keeps the quarter: the axe reaches two and a quarter melee ranges,
// where 9 / 4 worked out first would give two.
constexpr fixed_t AXE_RANGE = 9 * MELEERANGE / 4;
constexpr fixed_t HAMMER_RANGE = MELEERANGE + MELEERANGE / 2;


// Directions a frost shard splits in.
constexpr int32_t SHARD_LEFT = 1;
// The four values are separate bits, so special1 of a shard can hold any mix of them; ShardSplit
// tests each bit on its own.
constexpr int32_t SHARD_RIGHT = 2;
constexpr int32_t SHARD_UP = 4;
constexpr int32_t SHARD_DOWN = 8;

// The first of the pane steps that the holy and the scourge flashes show.
constexpr int32_t HOLY_PANE = 22;
// Each flash takes three panes in a row: ConsoleFlash shows the first and PaneStep the next two.
// The holy flash therefore uses 22 to 24 and the scourge 25 to 27.
constexpr int32_t SCOURGE_PANE = 25;

void Sound(MapObject *origin, int32_t sound)
{
    S_StartSoundAtVolume(origin, sound, 127);
}

// A damaged or patched record may hold any class or weapon; rows outside
// the table read as the first.
int32_t ClassRow(const Player *player)
{
    // The limit is 4 although weapon_info has five columns, because this row also indexes
    // WeaponManaUse, which has four classes.
    return player->player_class >= 0 && player->player_class < 4 ? player->player_class : 0;
}

int32_t WeaponRow(int32_t weapon)
{
    return weapon >= 0 && weapon < NUMWEAPONS ? weapon : 0;
}

const WeaponInfo &Held(const Player *player)
{
    // The weapon comes first here and the class second; WeaponManaUse is indexed the other way
    // round.
    return weapon_info[WeaponRow(player->ready_weapon)][ClassRow(player)];
}

// The fighter's second weapon is the one whose look depends on mana. Its table row says MANA_NONE
// so that it still swings at zero; this test picks the glowing states instead of the plain ones.
bool GlowingAxe(const Player *player)
{
    return player->player_class == PCLASS_FIGHTER && player->ready_weapon == 1 && player->mana[MANA_1] > 0;
}

bool AttackHeld(const Player *player)
{
    return (player->cmd.buttons & BT_ATTACK) != 0;
}

// Asks whether the weapon's own mana covers one shot, with the kind taken from weapon_info and the
// amount from WeaponManaUse. The cleric's fourth weapon, for instance, needs 18 of both, so 30 and
// 17 is refused. A row marked MANA_NONE passes whatever amount is listed, as the axe's 2 shows.
bool CanFire(const Player *player, int32_t weapon)
{
    const int32_t use = WeaponManaUse[ClassRow(player)][WeaponRow(weapon)];
    switch (weapon_info[WeaponRow(weapon)][ClassRow(player)].mana)
    {
    case MANA_1: return player->mana[MANA_1] >= use;
    case MANA_2: return player->mana[MANA_2] >= use;
    case MANA_BOTH: return player->mana[MANA_1] >= use && player->mana[MANA_2] >= use;
    default: return true;
    }
}

// Unlike CanFire, this takes the mana kind from the caller, so the axe counts as a candidate only
// with 2 of the first mana although it can swing without. The weapon number goes into the tables
// unchecked; P_CheckMana passes 1 to 3.
bool OwnedWith(const Player *player, int32_t weapon, int32_t mana)
{
    const int32_t use = WeaponManaUse[ClassRow(player)][weapon];
    if (player->weapon_owned[weapon] == 0)
        return false;
    if (mana == MANA_BOTH)
        return player->mana[MANA_1] >= use && player->mana[MANA_2] >= use;
    return player->mana[mana] >= use;
}

// Pushes a creature or a player; nothing moves in the freeze mode.
void Push(MapObject *target, uint32_t angle, fixed_t move, bool players_too = true)
{
    if (freeze_mode != 0 || move == 0)
        return;
    // A player without MF_COUNTKILL is moved only when players_too is set; other things, such as
    // scenery, stay where they are.
    if ((target->flags & MF_COUNTKILL) == 0 && !(players_too && target->player != nullptr))
        return;
    // The top bits of the 32-bit angle index the sine and cosine tables. The push is added to the
    // momentum, so several pushes in one tic add up.
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    target->momentum_x += FixedMul(move, FineCosine[fine]);
    target->momentum_y += FixedMul(move, FineSine[fine]);
}

// Turns the body toward the target found: all the way within 5 degrees,
// else 5 degrees.
void AdjustPlayerAngle(MapObject *pmo, const MapObject *target)
{
    const uint32_t angle = R_AngleBetweenPoints(pmo->x, pmo->y, target->x, target->y);
    // The unsigned subtraction wraps and the cast makes it the short way round. From 350 degrees
    // to a target at 2 degrees the difference is +12, so the body turns 5 degrees to 355 and not
    // back through the whole circle.
    const int32_t difference = int32_t(angle - pmo->angle);
    if (difference > int32_t(MAX_ANGLE_ADJUST))
        pmo->angle += MAX_ANGLE_ADJUST;
    else if (difference < -int32_t(MAX_ANGLE_ADJUST))
        pmo->angle -= MAX_ANGLE_ADJUST;
    else
        pmo->angle = angle;
}

// One step of a melee sweep: the aim at angle, true with *found and *slope
// when it met a target.
bool AimAt(MapObject *pmo, uint32_t angle, fixed_t range, fixed_t *slope, MapObject **found)
{
    *slope = P_AimLineAttack(pmo, angle, range, 0);
    *found = line_target;
    // The aim reports its target through the shared line_target, which the next aim overwrites;
    // callers must use the copies in *found and *slope.
    return line_target != nullptr;
}

// The vertical bob may be drawn unless the sprite moves or is about to.
bool VerticalBobAllowed(const Player *player, const PlayerSprite *weapon, bool moving)
{
    if (moving)
        return false;
    // Looks two states ahead, so the vertical bob stops before the sprite starts to sink or climb
    // and not in the middle of it.
    const MobjState *next = &states[weapon->state->next_state];
    const MobjState *after = &states[next->next_state];
    for (const MobjState *s : {next, after})
        if (s->action == Lower || s->action == Raise)
            return false;
    // The pointer difference gives the state number. For the cleric, states 1313 to 1324, the
    // staff's ready and blink states, get no vertical bob.
    const int32_t offset = int32_t(weapon->state - states);
    if (player->player_class == PCLASS_CLERIC && offset >= S_CSTAFF_READY && offset < S_CSTAFF_BLINK + 2)
        return false;
    return true;
}

void ClassicBob(PlayerSprite *weapon, fixed_t bob, bool set_y)
{
    // The angle moves 128 fine steps a tic, so the 8192-step circle takes 64 tics. The vertical
    // part uses only half the circle, 0 to 31 times 128, where the sine is not negative: the
    // sprite dips below its rest height and comes back every 32 tics.
    weapon->drawn_x = U + FixedMul(bob, FineCosine[(128 * level_time) & FINEMASK]);
    if (set_y)
        weapon->drawn_y = WEAPONTOP + FixedMul(bob, FineSine[(level_time & 31) * 128]);
}

// Sets only the drawn position; the x and y that Lower and Raise work with are left alone, so the
// alignment setting cannot change play. Runs for the weapon sprite through the callback in
// P_MovePlayerSprites.
void BobWeapon(Player *player, PlayerSprite *weapon)
{
    const MobjState *state = weapon->state;
    const WeaponInfo &held = Held(player);
    // A sprite counts as moving by its state, by its action or by a pending change, since the
    // glowing axe raises through states that its table row does not name.
    const bool moving = state == &states[held.lower_state] || state == &states[held.raise_state] ||
                        state->action == Lower || state->action == Raise ||
                        player->pending_weapon != WP_NOCHANGE;
    const bool vertical = VerticalBobAllowed(player, weapon, moving);
    const int32_t setting = system_variables.phys_weapon_alignment;
    const bool improved = setting >= 3;
    // Settings 0 to 2 use ClassicBob and 3 to 5 are the same three modes drawn with
    // P_CalcWeaponBob; setting 5 becomes mode 2.
    const int32_t mode = improved ? setting - 3 : setting;
    const fixed_t bob = player->weapon_bob;
    auto apply = [&](bool set_y) {
        if (improved)
            P_CalcWeaponBob(&weapon->drawn_x, &weapon->drawn_y, set_y, bob);
        else
            ClassicBob(weapon, bob, set_y);
    };
    const bool firing = AttackHeld(player);
    // Mode 1 bobs through firing too. Mode 2 bobs until the attack button is held, and then still
    // sways sideways while the vertical bob is barred.
    if (mode == 1 || (mode == 2 && (!firing || !vertical)))
    {
        apply(vertical);
    }
    else if (mode == 2)
    {
        // Mode 2 while firing: the sprite is drawn centred at its rest height.
        weapon->drawn_x = U;
        weapon->drawn_y = WEAPONTOP;
    }
    else
    {
        const bool staff_ready = player->player_class == PCLASS_CLERIC && player->ready_weapon == 1;
        // In the remaining mode the bob is drawn only in the first ready state with the attack
        // button up. Otherwise the drawn position stays as it came in, and the state offsets below
        // are skipped with it.
        if (state != &states[held.ready_state] || staff_ready || firing)
            return;
        apply(true);
    }
    // A state's own offsets go on top of the bob. misc1 is one more than the shift to the right
    // and 0 means none, so 4 moves the sprite 3 units.
    if (state->misc1 != 0)
        weapon->drawn_x += (state->misc1 - 1) << FRACBITS;
    // misc2 counts from a rest height of 32, so 40 draws the sprite 8 units lower. It is left out
    // while vertical movement is barred.
    if (vertical && state->misc2 != 0)
        weapon->drawn_y += (state->misc2 - 32) << FRACBITS;
}

// Starts a shot: the body's attack state, then the weapon's, then the noise. No mana is spent
// here; the action reached in the attack states takes it.
void FireWeapon(Player *player)
{
    // On failure P_CheckMana has already sent the weapon down, so no other state may be set after
    // it.
    if (!P_CheckMana(player))
        return;
    const int32_t cls = ClassRow(player);
    P_SetMobjState(player->mo, body_attack_states[cls]);
    const WeaponInfo &held = Held(player);
    // refire is not 0 when ReFire repeats a shot. Only the mage's second weapon has a different
    // hold state, S_CONE_HOLD; in the other rows both columns hold the same number. The glowing
    // axe overrides either choice.
    int32_t state = player->refire != 0 ? held.hold_attack_state : held.attack_state;
    if (GlowingAxe(player))
        state = S_FAXE_GLOW_ATTACK;
    P_SetPlayerSprite(player, ps_weapon, state);
    P_WakeByNoise(player->mo, player->mo);
}

// Starts a flash for the player at this console only. The damage and bonus counts are cleared so
// that their tints do not compete with it, and the pane is applied at once unless the smooth
// palette is on.
void ConsoleFlash(Player *player, int32_t *flash, int32_t pane)
{
    if (player != &players[consoleplayer])
        return;
    *flash = 127;
    player->damage_count = 0;
    player->bonus_count = 0;
    if (system_variables.vis_smooth_palette == 0)
        I_ApplyPalette(pane);
}

// The pane of a flash state, by its place in the three flash states.
void PaneStep(Player *player, const PlayerSprite *psp, int32_t first_flash_state, int32_t first_pane)
{
    if (player != &players[consoleplayer] || system_variables.vis_smooth_palette != 0)
        return;
    // For the holy flash the first state is 1364 and the first pane 23: states 1364 and 1365 show
    // panes 23 and 24, and the third gives step 2, which puts back pane 0.
    const int32_t step = int32_t(psp->state - states) - first_flash_state;
    I_ApplyPalette(step >= 0 && step < 2 ? first_pane + step : 0);
}

}  // namespace

// Rows are weapons and columns classes. Each entry holds the mana kind, then the raise, lower,
// ready, attack, hold-attack and flash states. The pig's column is the snout in every row, so a
// pig has a usable weapon whatever ready_weapon says. ClassRow never returns the blank fifth
// column.
WeaponInfo weapon_info[4][5] = {
    {
        {MANA_NONE, S_FPUNCH_RAISE, S_FPUNCH_LOWER, S_FPUNCH_READY, S_FPUNCH_ATTACK, S_FPUNCH_ATTACK, 0},
        {MANA_NONE, S_CMACE_RAISE, S_CMACE_LOWER, S_CMACE_READY, S_CMACE_ATTACK, S_CMACE_ATTACK, 0},
        {MANA_NONE, S_MWAND_RAISE, S_MWAND_LOWER, S_MWAND_READY, S_MWAND_ATTACK, S_MWAND_ATTACK, 0},
        {MANA_NONE, S_SNOUT_RAISE, S_SNOUT_LOWER, S_SNOUTREADY, S_SNOUT_ATTACK, S_SNOUT_ATTACK, 0},
        {0, 0, 0, 0, 0, 0, 0},
    },
    {
        {MANA_NONE, S_FAXE_RAISE, S_FAXE_LOWER, S_FAXE_READY, S_FAXE_ATTACK, S_FAXE_ATTACK, 0},
        {MANA_1, S_CSTAFF_RAISE, S_CSTAFF_LOWER, S_CSTAFF_READY, S_CSTAFF_ATTACK, S_CSTAFF_ATTACK, 0},
        {MANA_1, S_CONE_RAISE, S_CONE_LOWER, S_CONE_READY, S_CONE_ATTACK, S_CONE_HOLD, 0},
        {MANA_NONE, S_SNOUT_RAISE, S_SNOUT_LOWER, S_SNOUTREADY, S_SNOUT_ATTACK, S_SNOUT_ATTACK, 0},
        {0, 0, 0, 0, 0, 0, 0},
    },
    {
        {MANA_NONE, S_FHAMMER_RAISE, S_FHAMMER_LOWER, S_FHAMMER_READY, S_FHAMMER_ATTACK, S_FHAMMER_ATTACK, 0},
        {MANA_2, S_CFLAME_RAISE, S_CFLAME_LOWER, S_CFLAME_READY, S_CFLAME_ATTACK, S_CFLAME_ATTACK, 0},
        {MANA_2, S_MLIGHTNING_RAISE, S_MLIGHTNING_LOWER, S_MLIGHTNING_READY, S_MLIGHTNING_ATTACK,
         S_MLIGHTNING_ATTACK, 0},
        {MANA_NONE, S_SNOUT_RAISE, S_SNOUT_LOWER, S_SNOUTREADY, S_SNOUT_ATTACK, S_SNOUT_ATTACK, 0},
        {0, 0, 0, 0, 0, 0, 0},
    },
    {
        {MANA_BOTH, S_FSWORD_RAISE, S_FSWORD_LOWER, S_FSWORD_READY, S_FSWORD_ATTACK, S_FSWORD_ATTACK, 0},
        {MANA_BOTH, S_CHOLY_RAISE, S_CHOLY_LOWER, S_CHOLY_READY, S_CHOLY_ATTACK, S_CHOLY_ATTACK, 0},
        {MANA_BOTH, S_MSTAFF_RAISE, S_MSTAFF_LOWER, S_MSTAFF_READY, S_MSTAFF_ATTACK, S_MSTAFF_ATTACK, 0},
        {MANA_NONE, S_SNOUT_RAISE, S_SNOUT_LOWER, S_SNOUTREADY, S_SNOUT_ATTACK, S_SNOUT_ATTACK, 0},
        {0, 0, 0, 0, 0, 0, 0},
    },
};

// Indexed by class, then weapon. For a weapon that needs both manas the number is taken from each,
// so the fighter's 14 costs 28 in total.
const int32_t WeaponManaUse[4][4] = {
    {0, 2, 3, 14},
    {0, 1, 4, 18},
    {0, 3, 5, 15},
    {0, 0, 0, 0},
};

// Decides by sprite and not by state number, so a state that no table row leads to still counts
// when it shows a sprite found on the way.
bool P_IsWeaponViewState(int32_t state)
{
    // The sprites of every state a weapon's rows lead to, found once: the
    // tables are fixed when the program is built.
    static const std::vector<bool> weapon_sprites = [] {
        // Every state chain is followed until it reaches 0, leaves the table or meets a state
        // already seen. The last test is needed because ready states loop and would otherwise
        // never end.
        std::vector<bool> seen_sprite(NUMSPRITES, false), seen_state(NUMSTATES, false);
        for (const auto &by_class : weapon_info)
            for (const WeaponInfo &w : by_class)
                for (int32_t first : {w.raise_state, w.lower_state, w.ready_state, w.attack_state,
                                      w.hold_attack_state, w.flash_state})
                    for (int32_t n = first; n > 0 && n < NUMSTATES && !seen_state[size_t(n)];
                         n = states[n].next_state)
                    {
                        seen_state[size_t(n)] = true;
                        if (states[n].sprite >= 0 && states[n].sprite < NUMSPRITES)
                            seen_sprite[size_t(states[n].sprite)] = true;
                    }
        return seen_sprite;
    }();
    // State 0 means no sprite, so it is refused before the table is read.
    if (state <= 0 || state >= NUMSTATES)
        return false;
    const int32_t sprite = states[state].sprite;
    return sprite >= 0 && sprite < NUMSPRITES && weapon_sprites[size_t(sprite)];
}

void P_SetPlayerSprite(Player *player, int position, int32_t state)
{
    // Weapon states and body states share one table, so the same states and NUMSTATES bound serve
    // both.
    P_EnterWeaponSpriteState(player, &player->psprites[position], state, states, NUMSTATES, player->mo, true);
}

void P_MovePlayerSprites(Player *player)
{
    // The stepping is shared code; it gets this game's way of setting a state and its bob as
    // callbacks.
    P_StepWeaponSprites(player, player->psprites, P_SetPlayerSprite,
                        [player](PlayerSprite *weapon) { BobWeapon(player, weapon); });
}

// Makes the pending weapon the held one and starts it from the bottom of the screen. Lower calls
// it once the old weapon is out of sight.
void P_BringUpWeapon(Player *player)
{
    // With no valid change pending the same weapon is raised again.
    if (player->pending_weapon >= 0 && player->pending_weapon < NUMWEAPONS)
        player->ready_weapon = player->pending_weapon;
    // Cleared before the raise state is entered; left set, it would make WeaponReady lower the new
    // weapon as soon as it was up.
    player->pending_weapon = WP_NOCHANGE;
    PlayerSprite &weapon = player->psprites[ps_weapon];
    // The drawn heights are reset together with the real one, so nothing of the old weapon's
    // height is left in them.
    weapon.y = weapon.drawn_y = weapon.old_drawn_y = WEAPONBOTTOM;
    // Both choices read ready_weapon, so they must come after it has been changed.
    P_SetPlayerSprite(player, ps_weapon, GlowingAxe(player) ? S_FAXE_GLOW_RAISE : Held(player).raise_state);
}

void P_DropWeapon(Player *player)
{
    // Only starts the lowering; ready_weapon and pending_weapon are left as they are.
    P_SetPlayerSprite(player, ps_weapon, Held(player).lower_state);
}

// Returns true when the held weapon can fire. Otherwise it picks a replacement, trying the third
// weapon, the second, the fourth and last the first, and starts lowering. A mage holding the
// fourth with 10 and 4 mana cannot pay 15 of each; the third needs 5 of the second mana, so the
// second, at 3 of the first, is chosen if owned. A change already pending is overwritten.
bool P_CheckMana(Player *player)
{
    if (CanFire(player, player->ready_weapon))
        return true;
    if (OwnedWith(player, 2, MANA_2))
        player->pending_weapon = 2;
    else if (OwnedWith(player, 1, MANA_1))
        player->pending_weapon = 1;
    else if (OwnedWith(player, 3, MANA_BOTH))
        player->pending_weapon = 3;
    else
        player->pending_weapon = 0;
    P_SetPlayerSprite(player, ps_weapon, Held(player).lower_state);
    return false;
}

// The action of the ready states: it lowers the weapon for a pending change or a dead player, else
// fires, else sways. Each of the first two returns at once, because psp may then be in another
// state.
void WeaponReady(MapObject *, Player *player, PlayerSprite *psp)
{
    MapObject *pmo = player->mo;
    const int32_t cls = ClassRow(player);
    if (pmo->state >= &states[body_attack_states[cls]] && pmo->state <= &states[body_attack_end_states[cls]])
        P_SetMobjState(pmo, body_stand_states[cls]);
    if (player->pending_weapon != WP_NOCHANGE || player->health == 0)
    {
        P_SetPlayerSprite(player, ps_weapon, Held(player).lower_state);
        return;
    }
    if (AttackHeld(player))
    {
        // Set whenever the button is down, even if FireWeapon then finds too little mana.
        player->attack_down = 1;
        FireWeapon(player);
        return;
    }
    player->attack_down = 0;
    // This moves the sprite's real position, which is where Lower starts from, while BobWeapon
    // works out the drawn one. A pig's snout is left still.
    if (player->morph_tics == 0)
    {
        psp->x = U + FixedMul(player->bob, FineCosine[(128 * level_time) & FINEMASK]);
        psp->y = WEAPONTOP + FixedMul(player->bob, FineSine[(level_time & 31) * 128]);
    }
}

// Reached at the end of an attack. While the button stays down it counts the repeat and fires
// again; the count is what makes FireWeapon choose the hold state, so it is raised first.
void ReFire(MapObject *, Player *player, PlayerSprite *)
{
    if (AttackHeld(player) && player->pending_weapon == WP_NOCHANGE && player->health > 0)
    {
        ++player->refire;
        FireWeapon(player);
        return;
    }
    player->refire = 0;
    // Checked on release too, so a weapon emptied by its last shot is changed now and not at the
    // next press.
    P_CheckMana(player);
}

// Moves the sprite down, as y grows downward, one LOWERSPEED at a time until it is out of sight.
// Then it either stops there, removes the sprite or brings up the next weapon. A morphed player
// skips the slide.
void Lower(MapObject *, Player *player, PlayerSprite *psp)
{
    if (player->morph_tics != 0)
    {
        psp->y = WEAPONBOTTOM;
    }
    else
    {
        psp->y += LOWERSPEED;
        if (psp->y < WEAPONBOTTOM)
            return;
    }
    // A dead player's weapon stays at the bottom and no new one comes up.
    if (player->player_state == PST_DEAD)
    {
        psp->y = WEAPONBOTTOM;
        return;
    }
    // No health but not yet marked dead: state 0 takes the sprite away.
    if (player->health == 0)
    {
        P_SetPlayerSprite(player, ps_weapon, 0);
        return;
    }
    P_BringUpWeapon(player);
}

void Raise(MapObject *, Player *player, PlayerSprite *psp)
{
    psp->y -= RAISESPEED;
    // The sprite keeps rising until it reaches the top; the line below then removes any overshoot
    // before the ready state is entered.
    if (psp->y > WEAPONTOP)
        return;
    psp->y = WEAPONTOP;
    P_SetPlayerSprite(player, ps_weapon, GlowingAxe(player) ? S_FAXE_GLOW_READY : Held(player).ready_state);
}

void Light0(MapObject *, Player *player, PlayerSprite *)
{
    player->extra_light = 0;
}

// Sweeps outward in steps of 45 / 16 = 2.8 degrees, to 42 degrees on both sides, and strikes the
// first target met. pmo->special1 counts hits in a row: the third does double damage, 80 to 110
// instead of 40 to 55, pushes three times as hard and goes into the uppercut.
void FistPunch(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    int32_t damage = 40 + (P_NextRandom() & 15);
    for (int32_t i = 0; i < 16; ++i)
    {
        for (const uint32_t angle : {pmo->angle + uint32_t(i) * (ANG45 / 16), pmo->angle - uint32_t(i) * (ANG45 / 16)})
        {
            fixed_t slope;
            MapObject *target;
            if (!AimAt(pmo, angle, 2 * MELEERANGE, &slope, &target))
                continue;
            // Counted as soon as the aim finds a target, before the blow is dealt; a sweep that
            // finds none sets it back to 0 below.
            ++pmo->special1;
            fixed_t power = 2 * U;
            if (pmo->special1 == 3)
            {
                damage <<= 1;
                power = 6 * U;
                puff_type = MT_HAMMERPUFF;
            }
            else
            {
                puff_type = MT_PUNCHPUFF;
            }
            // puff_type must be set before the attack, which takes it from there.
            P_LineAttack(pmo, angle, 2 * MELEERANGE, slope, damage);
            Push(target, angle, power);
            AdjustPlayerAngle(pmo, target);
            if (pmo->special1 == 3)
            {
                // Starts the count again, so the next uppercut needs three more hits.
                pmo->special1 = 0;
                P_SetPlayerSprite(player, ps_weapon, S_FPUNCH_UPPERCUT);
                Sound(pmo, sfx_FighterGrunt);
            }
            return;
        }
    }
    // No target: the count is lost and a plain blow goes straight ahead at half the sweep's range,
    // which can still strike a wall.
    pmo->special1 = 0;
    puff_type = MT_PUNCHPUFF;
    const fixed_t slope = P_AimLineAttack(pmo, pmo->angle, MELEERANGE, 0);
    P_LineAttack(pmo, pmo->angle, MELEERANGE, slope, damage);
}

// Base damage is 40 to 62, from two random draws. With mana it is doubled and pushes; without, the
// power stays 0 and Push does nothing.
void AxeSwing(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    int32_t damage = 40 + (P_NextRandom() & 15);
    damage += P_NextRandom() & 7;
    fixed_t power = 0;
    const bool glowing = player->mana[MANA_1] > 0;
    if (glowing)
    {
        damage <<= 1;
        power = 6 * U;
        puff_type = MT_AXEPUFF_GLOW;
    }
    else
    {
        puff_type = MT_AXEPUFF;
    }
    bool hit = false;
    for (int32_t i = 0; i < 16 && !hit; ++i)
    {
        for (int32_t side = 0; side < 2 && !hit; ++side)
        {
            // Both sides are tried at each step before the sweep widens, the plus side first, so
            // the target nearest to straight ahead is preferred.
            const uint32_t step = uint32_t(i) * (ANG45 / 16);
            const uint32_t angle = side == 0 ? pmo->angle + step : pmo->angle - step;
            fixed_t slope;
            MapObject *target;
            if (!AimAt(pmo, angle, AXE_RANGE, &slope, &target))
                continue;
            P_LineAttack(pmo, angle, AXE_RANGE, slope, damage);
            // The plus side throws players as well, the minus side creatures only.
            Push(target, angle, power, side == 0);
            AdjustPlayerAngle(pmo, target);
            hit = true;
        }
    }
    if (!hit)
    {
        pmo->special1 = 0;
        const fixed_t slope = P_AimLineAttack(pmo, pmo->angle, MELEERANGE, 0);
        P_LineAttack(pmo, pmo->angle, MELEERANGE, slope, damage);
        return;
    }
    // Mana is charged only for a hit; a miss returned above. When none is left the swing goes on
    // in S_FAXE_ATTACK + 4, a state of the plain axe's attack.
    if (glowing)
    {
        player->mana[MANA_1] -= WeaponManaUse[PCLASS_FIGHTER][1];
        if (player->mana[MANA_1] <= 0)
            P_SetPlayerSprite(player, ps_weapon, S_FAXE_ATTACK + 4);
    }
}

// Does 60 to 123 damage over a narrower sweep than the fist's: steps of 1.4 degrees, to 21 on both
// sides. It leaves in pmo->special1 whether HammerThrow is to throw the hammer afterwards.
void HammerSwing(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    const int32_t damage = 60 + (P_NextRandom() & 63);
    puff_type = MT_HAMMERPUFF;
    bool hit = false;
    for (int32_t i = 0; i < 16 && !hit; ++i)
    {
        for (const uint32_t angle : {pmo->angle + uint32_t(i) * (ANG45 / 32), pmo->angle - uint32_t(i) * (ANG45 / 32)})
        {
            fixed_t slope;
            MapObject *target;
            if (!AimAt(pmo, angle, HAMMER_RANGE, &slope, &target))
                continue;
            P_LineAttack(pmo, angle, HAMMER_RANGE, slope, damage);
            Push(target, angle, 10 * U);
            AdjustPlayerAngle(pmo, target);
            // A struck target means no throw.
            pmo->special1 = 0;
            hit = true;
            break;
        }
    }
    if (!hit)
    {
        const fixed_t slope = P_AimLineAttack(pmo, pmo->angle, HAMMER_RANGE, 0);
        // Cleared first so that a puff afterwards proves that this blow struck something, such as
        // a wall.
        puff_spawned = nullptr;
        P_LineAttack(pmo, pmo->angle, HAMMER_RANGE, slope, damage);
        // Nothing was struck: the hammer flies.
        pmo->special1 = puff_spawned == nullptr ? 1 : 0;
    }
    // Without the 3 mana a throw costs, the wish to throw is dropped here, so HammerThrow need not
    // check again.
    if (player->mana[MANA_2] < WeaponManaUse[PCLASS_FIGHTER][2])
        pmo->special1 = 0;
}

void HammerThrow(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    // Acts on what the swing decided. It does not clear the mark, as the next HammerSwing sets it
    // anew on every path.
    if (pmo->special1 == 0)
        return;
    player->mana[MANA_2] -= WeaponManaUse[PCLASS_FIGHTER][2];
    if (MapObject *mo = P_SpawnPlayerMissile(pmo, MT_HAMMER_MISSILE); mo != nullptr)
        mo->special1 = 0;
}

void QuietusFire(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    const int32_t use = WeaponManaUse[PCLASS_FIGHTER][3];
    player->mana[MANA_1] -= use;
    player->mana[MANA_2] -= use;
    // Five missiles in a slanted fan: from 11.25 degrees left and 10 units low, through straight
    // ahead, to 11.25 degrees right and 10 units high.
    P_SpawnSwordMissile(pmo, pmo->x, pmo->y, pmo->z - 10 * U, pmo->angle + ANG45 / 4);
    P_SpawnSwordMissile(pmo, pmo->x, pmo->y, pmo->z - 5 * U, pmo->angle + ANG45 / 8);
    P_SpawnSwordMissile(pmo, pmo->x, pmo->y, pmo->z, pmo->angle);
    P_SpawnSwordMissile(pmo, pmo->x, pmo->y, pmo->z + 5 * U, pmo->angle - ANG45 / 8);
    P_SpawnSwordMissile(pmo, pmo->x, pmo->y, pmo->z + 10 * U, pmo->angle - ANG45 / 4);
    Sound(pmo, sfx_FighterSwordFire);
}

void QuietusFlames(MapObject *mo, Player *, PlayerSprite *)
{
    // Leaves 1 to 4 flames around the missile, within 8 units sideways and 4 up or down: -128 <<
    // 12 is -8 units and -128 << 11 is -4. Each draw has its own statement so that the order of
    // random numbers is fixed.
    for (int32_t i = 1 + (P_NextRandom() & 3); i > 0; --i)
    {
        const fixed_t dz = (P_NextRandom() - 128) << 11;
        const fixed_t dy = (P_NextRandom() - 128) << 12;
        const fixed_t dx = (P_NextRandom() - 128) << 12;
        P_SpawnMobj(mo->x + dx, mo->y + dy, mo->z + dz, MT_SWORD_FLAME);
    }
}

// The same sweep as the fist's but with no push and no counting: 25 to 40 damage to the first
// target met, else one blow straight ahead at melee range.
void MaceSwing(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    const int32_t damage = 25 + (P_NextRandom() & 15);
    puff_type = MT_HAMMERPUFF;
    for (int32_t i = 0; i < 16; ++i)
    {
        for (const uint32_t angle : {pmo->angle + uint32_t(i) * (ANG45 / 16), pmo->angle - uint32_t(i) * (ANG45 / 16)})
        {
            fixed_t slope;
            MapObject *target;
            if (!AimAt(pmo, angle, 2 * MELEERANGE, &slope, &target))
                continue;
            P_LineAttack(pmo, angle, 2 * MELEERANGE, slope, damage);
            AdjustPlayerAngle(pmo, target);
            return;
        }
    }
    pmo->special1 = 0;
    const fixed_t slope = P_AimLineAttack(pmo, pmo->angle, MELEERANGE, 0);
    P_LineAttack(pmo, pmo->angle, MELEERANGE, slope, damage);
}

// The staff's close attack, three narrow steps to 5.6 degrees on both sides. It heals the player
// by part of the damage, and does nothing at all, mana included, when no target is met.
void SerpentStaffDrain(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    const int32_t damage = 20 + (P_NextRandom() & 15);
    puff_type = MT_CSTAFFPUFF;
    for (int32_t i = 0; i < 3; ++i)
    {
        for (int32_t side = 0; side < 2; ++side)
        {
            const uint32_t step = uint32_t(i) * (ANG45 / 16);
            const uint32_t angle = side == 0 ? pmo->angle + step : pmo->angle - step;
            fixed_t slope;
            MapObject *target;
            if (!AimAt(pmo, angle, HAMMER_RANGE, &slope, &target))
                continue;
            P_LineAttack(pmo, angle, HAMMER_RANGE, slope, damage);
            // Turns fully to the target, unlike AdjustPlayerAngle with its 5-degree limit.
            pmo->angle = R_AngleBetweenPoints(pmo->x, pmo->y, target->x, target->y);
            const bool living = target->player != nullptr || (target->flags & MF_COUNTKILL);
            // The two sides differ: the plus side does not drain dormant or invulnerable targets
            // and heals an eighth of the damage, 2 to 4, while the minus side tests only for a
            // living target and heals a sixteenth, 1 or 2.
            const bool drains = side == 0 ? living && (target->flags2 & (MF2_DORMANT | MF2_INVULNERABLE)) == 0 : living;
            if (drains)
            {
                int32_t life = player->health + (side == 0 ? damage >> 3 : damage >> 4);
                if (life > MAX_HEALTH)
                    life = MAX_HEALTH;
                // Health is kept in both the player and the body, so both must change together.
                pmo->health = player->health = life;
                P_SetPlayerSprite(player, ps_weapon, S_CSTAFF_DRAIN);
            }
            player->mana[MANA_1] -= WeaponManaUse[PCLASS_CLERIC][1];
            return;
        }
    }
}

// Fires two missiles 3 degrees to either side for a single charge of mana. Their weave indexes, 32
// and 0, are half of the 64-step cycle apart, so the two swing in opposite directions.
void SerpentStaffFire(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    player->mana[MANA_1] -= WeaponManaUse[PCLASS_CLERIC][1];
    if (MapObject *mo = P_SpawnPlayerMissileAngle(pmo, MT_CSTAFF_MISSILE, pmo->angle - ANG45 / 15); mo != nullptr)
        mo->special2 = 32;
    if (MapObject *mo = P_SpawnPlayerMissileAngle(pmo, MT_CSTAFF_MISSILE, pmo->angle + ANG45 / 15); mo != nullptr)
        mo->special2 = 0;
    Sound(pmo, sfx_ClericCStaffFire);
}

void SerpentMissileWeave(MapObject *mo, Player *, PlayerSprite *)
{
    int32_t weave = int32_t(mo->special2) & 63;
    // Sideways is a right angle from the flight. The old offset is taken off and the next one
    // added, so the weave swings about the path and does not build up into a drift.
    const uint32_t fine = (mo->angle + ANG90) >> ANGLETOFINESHIFT;
    fixed_t x = mo->x - FixedMul(FineCosine[fine], FloatBobOffsets[weave]);
    fixed_t y = mo->y - FixedMul(FineSine[fine], FloatBobOffsets[weave]);
    // The mask keeps the index inside the 64 offsets. It moves on even when P_TryMove refuses the
    // step.
    weave = (weave + 3) & 63;
    x += FixedMul(FineCosine[fine], FloatBobOffsets[weave]);
    y += FixedMul(FineSine[fine], FloatBobOffsets[weave]);
    P_TryMove(mo, x, y);
    mo->special2 = weave;
}

void SerpentStaffBlinkInit(MapObject *, Player *player, PlayerSprite *)
{
    // The first wait is 20 to 147 ready checks; SerpentStaffBlink counts it down.
    player->mo->special1 = (P_NextRandom() >> 1) + 20;
}

// Counts down to the next blink; the other checks are ready checks.
void SerpentStaffBlink(MapObject *mo, Player *player, PlayerSprite *psp)
{
    MapObject *pmo = player->mo;
    // Exactly one check in the countdown starts a blink and skips WeaponReady, so a press is
    // answered at the next check. The new wait is 12 to 76 checks.
    if (--pmo->special1 == 0)
    {
        P_SetPlayerSprite(player, ps_weapon, S_CSTAFF_BLINK);
        pmo->special1 = (P_NextRandom() + 50) >> 2;
        return;
    }
    WeaponReady(mo, player, psp);
}

// The missile gets P_FastMissileThinker in place of its usual thinker. The mana is spent even when
// P_SpawnPlayerMissile returns null.
void FirestormFire(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    if (MapObject *mo = P_SpawnPlayerMissile(pmo, MT_FIRESTORM); mo != nullptr)
    {
        mo->thinker.function = P_FastMissileThinker;
        mo->special1 = 2;
    }
    player->mana[MANA_2] -= WeaponManaUse[PCLASS_CLERIC][2];
    Sound(pmo, sfx_ClericFlameFire);
}

void FirestormPuff(MapObject *mo, Player *, PlayerSprite *)
{
    // The missile flies undrawn; here it is shown and stopped where it is.
    mo->flags2 &= ~MF2_NODRAW;
    mo->momentum_x = mo->momentum_y = mo->momentum_z = 0;
    Sound(mo, sfx_ClericFlameExplode);
}

// special1 and special2 hold the drift that FirestormBurst gave the flame. The momentum is worked
// out afresh from them plus 2 units at a right angle to the facing, so the circling does not add
// up. Six degrees a call make a full turn in 60 calls.
void FirestormCircleTurn(MapObject *mo, Player *, PlayerSprite *)
{
    const uint32_t fine = (mo->angle + ANG90) >> ANGLETOFINESHIFT;
    mo->momentum_x = fixed_t(mo->special1) + FixedMul(2 * U, FineCosine[fine]);
    mo->momentum_y = fixed_t(mo->special2) + FixedMul(2 * U, FineSine[fine]);
    mo->angle += ANG90 / 15;
}

void WraithvergeFire(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    const int32_t use = WeaponManaUse[PCLASS_CLERIC][3];
    player->mana[MANA_1] -= use;
    player->mana[MANA_2] -= use;
    // The target this aim leaves in line_target may still be there when WraithvergeSpirits reads
    // it.
    P_SpawnPlayerMissile(pmo, MT_HOLY_MISSILE);
    ConsoleFlash(player, &player->holy_flash, HOLY_PANE);
    Sound(pmo, sfx_HolySymbolFire);
}

void WraithvergeFlash(MapObject *, Player *player, PlayerSprite *psp)
{
    // The flash states begin six after S_CHOLY_ATTACK, and they start at the second pane because
    // WraithvergeFire has shown the first.
    PaneStep(player, psp, S_CHOLY_ATTACK + 6, HOLY_PANE + 1);
}

void WandFire(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    // The wand costs no mana, so nothing is taken here.
    if (MapObject *mo = P_SpawnPlayerMissile(pmo, MT_WAND_MISSILE); mo != nullptr)
        mo->thinker.function = P_FastMissileThinker;
    Sound(pmo, sfx_MageWandFire);
}

// Looks for a target in melee range first, sweeping to the left only, from 0 to 42 degrees. One
// found there takes 90 to 105 damage directly and no shard is fired. Mana is spent either way.
void FrostShardsFire(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    player->mana[MANA_1] -= WeaponManaUse[PCLASS_MAGE][1];
    Sound(pmo, sfx_MageShardsFire);
    const int32_t damage = 90 + (P_NextRandom() & 15);
    for (int32_t i = 0; i < 16; ++i)
    {
        const uint32_t angle = pmo->angle + uint32_t(i) * (ANG45 / 16);
        fixed_t slope;
        MapObject *target;
        if (!AimAt(pmo, angle, MELEERANGE, &slope, &target))
            continue;
        // The player's own body is marked for the length of the damage call so that the blow
        // counts as ice; left set, the mark would colour later damage too.
        pmo->flags2 |= MF2_ICEDAMAGE;
        P_DamageMobj(target, pmo, pmo, damage);
        pmo->flags2 &= ~MF2_ICEDAMAGE;
        return;
    }
    if (MapObject *mo = P_SpawnPlayerMissile(pmo, MT_SHARD); mo != nullptr)
    {
        // The first shard may split all four ways. special2 is the number of generations still to
        // come, which ShardSplit counts down.
        mo->special1 = SHARD_LEFT | SHARD_RIGHT | SHARD_UP | SHARD_DOWN;
        mo->special2 = 3;
        mo->args[0] = 3;
    }
}

// Turns one shard into as many as its direction bits ask for. From a count of 3, the first split
// gives left and right shards a speed of 24 and up and down ones 19, with a count of 2; the next
// two splits hand on 1 and 0, and 0 splits no more.
void ShardSplit(MapObject *mo, Player *, PlayerSprite *)
{
    const int32_t directions = int32_t(mo->special1);
    int32_t count = int32_t(mo->special2);
    if (count <= 0)
        return;
    // The parent flies on but must not split a second time.
    mo->special2 = 0;
    --count;
    const uint8_t args0 = count == 3 ? 2 : 0;
    auto split = [&](uint32_t angle, fixed_t speed, fixed_t dz, int32_t spawn_directions) {
        MapObject *shard = P_SpawnShardMissile(mo, angle, speed);
        if (shard == nullptr)
            return;
        shard->special1 = spawn_directions;
        shard->special2 = count;
        shard->momentum_z = mo->momentum_z;
        // target carries the shooter on to the new shard.
        shard->target = mo->target;
        shard->args[0] = args0;
        shard->z += dz;
    };
    if (directions & SHARD_LEFT)
        split(mo->angle + ANG45 / 9, (20 + 2 * count) * U, 0, SHARD_LEFT);
    if (directions & SHARD_RIGHT)
        split(mo->angle - ANG45 / 9, (20 + 2 * count) * U, 0, SHARD_RIGHT);
    // When the new count is odd, up and down shards regain the side bits. With a start of 3 this
    // happens at the second split, so the spread widens there.
    const int32_t with_sides = SHARD_LEFT | SHARD_RIGHT;
    if (directions & SHARD_UP)
        split(mo->angle, (15 + 2 * count) * U, 8 * U, (count & 1) ? SHARD_UP | with_sides : SHARD_UP);
    if (directions & SHARD_DOWN)
        split(mo->angle, (15 + 2 * count) * U, -4 * U, (count & 1) ? SHARD_DOWN | with_sides : SHARD_DOWN);
}

void ArcReady(MapObject *mo, Player *player, PlayerSprite *psp)
{
    WeaponReady(mo, player, psp);
    // The number is drawn after WeaponReady whether or not that fired; about 5 in 8 calls crackle.
    if (P_NextRandom() < 160)
        Sound(player->mo, sfx_MageLightningReady);
}

// Fires a floor half and a ceiling half that know each other through special2. Both are spawned
// before either is linked, since ArcZap follows the link at once. If one was not spawned the other
// gets a null link and goes on alone.
void ArcFire(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    MapObject *floor = P_SpawnPlayerMissile(pmo, MT_ARC_FLOOR);
    MapObject *ceiling = P_SpawnPlayerMissile(pmo, MT_ARC_CEILING);
    if (floor != nullptr)
    {
        floor->special1 = 0;
        floor->special2 = reinterpret_cast<intptr_t>(ceiling);
        // Null is enough for the player and sprite: ArcZap only hands them on to ArcFollow, which
        // uses neither.
        ArcZap(floor, nullptr, nullptr);
    }
    if (ceiling != nullptr)
    {
        ceiling->special1 = 0;
        ceiling->special2 = reinterpret_cast<intptr_t>(floor);
        ArcZap(ceiling, nullptr, nullptr);
    }
    Sound(pmo, sfx_MageLightningFire);
    player->mana[MANA_2] -= WeaponManaUse[PCLASS_MAGE][2];
}

// Fires straight ahead, 5 degrees right and 5 degrees left. Each missile searches for its own
// target from where it starts, so they may chase different things; special1 is 0 when nothing is
// found.
void BloodscourgeFire(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    const int32_t use = WeaponManaUse[PCLASS_MAGE][3];
    player->mana[MANA_1] -= use;
    player->mana[MANA_2] -= use;
    for (const uint32_t angle : {pmo->angle, pmo->angle - ANGLE_1 * 5, pmo->angle + ANGLE_1 * 5})
    {
        MapObject *mo = P_SpawnPlayerMissileAngle(pmo, MT_MSTAFF_FX2, angle);
        if (mo == nullptr)
            continue;
        mo->target = pmo;
        mo->special1 = reinterpret_cast<intptr_t>(P_RoughMonsterSearch(mo, 10));
    }
    Sound(pmo, sfx_MageStaffFire);
    ConsoleFlash(player, &player->scourge_flash, SCOURGE_PANE);
}

// Works as WraithvergeFlash does: states 1461 and 1462 show panes 26 and 27, and any other clears
// the pane.
void BloodscourgeFlash(MapObject *, Player *player, PlayerSprite *psp)
{
    PaneStep(player, psp, S_MSTAFF_ATTACK + 2, SCOURGE_PANE + 1);
}

void BloodscourgeTrack(MapObject *mo, Player *, PlayerSprite *)
{
    // A missile without a target searches again in about one call in five. One that has a target
    // draws no random number.
    if (mo->special1 == 0 && P_NextRandom() < 50)
        mo->special1 = reinterpret_cast<intptr_t>(P_RoughMonsterSearch(mo, 10));
    P_SeekerMissile(mo, ANGLE_1 * 10);
}

// Two weaves share special2: the sideways index in the high 16 bits and the vertical one in the
// low. Sideways swings twice as wide and moves 6 steps a call to the vertical's 3, so it also runs
// twice as fast.
void BloodscourgeWeave(MapObject *mo, Player *, PlayerSprite *)
{
    int32_t weave_xy = int32_t(mo->special2 >> 16) & 63;
    int32_t weave_z = int32_t(mo->special2 & 0xFFFF) & 63;
    const uint32_t fine = (mo->angle + ANG90) >> ANGLETOFINESHIFT;
    fixed_t x = mo->x - FixedMul(FineCosine[fine], FloatBobOffsets[weave_xy] << 2);
    fixed_t y = mo->y - FixedMul(FineSine[fine], FloatBobOffsets[weave_xy] << 2);
    weave_xy = (weave_xy + 6) & 63;
    x += FixedMul(FineCosine[fine], FloatBobOffsets[weave_xy] << 2);
    y += FixedMul(FineSine[fine], FloatBobOffsets[weave_xy] << 2);
    P_TryMove(mo, x, y);
    // The height is changed directly, without a move check, so the floor has to be tested here;
    // the missile is kept one unit above it.
    mo->z -= FloatBobOffsets[weave_z] << 1;
    weave_z = (weave_z + 3) & 63;
    mo->z += FloatBobOffsets[weave_z] << 1;
    if (mo->z <= mo->floor_z)
        mo->z = mo->floor_z + U;
    mo->special2 = weave_z + (weave_xy << 16);
}

namespace {

// One sideways push of a unit on the lightning; like Push, it does nothing in the freeze mode.
void ZigZag(MapObject *mo, uint32_t angle)
{
    if (freeze_mode != 0)
        return;
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    mo->momentum_x += FixedMul(U, FineCosine[fine]);
    mo->momentum_y += FixedMul(U, FineSine[fine]);
}

}  // namespace

// Steers one half of the lightning. special1 means two things: on the floor half it counts the
// zig-zag, on the ceiling half it holds the target. The floor half therefore reads its target from
// its partner.
void ArcFollow(MapObject *mo, Player *, PlayerSprite *)
{
    MapObject *target = nullptr;
    MapObject *partner = P_SpecialObject(mo, 2);
    if (mo->type == MT_ARC_FLOOR)
    {
        mo->z = mo->floor_z;
        target = partner != nullptr ? P_SpecialObject(partner, 1) : nullptr;
        // The floor half zig-zags and the ceiling half follows it.
        const int zig = P_NextRandom();
        // Left about half the time, but the count decides at the ends: at 2 the next push must go
        // right and at -3 it must go left, which keeps the pair near its course.
        if ((zig > 128 && mo->special1 < 2) || mo->special1 < -2)
        {
            ZigZag(mo, mo->angle + ANG90);
            if (partner != nullptr)
                ZigZag(partner, mo->angle + ANG90);
            ++mo->special1;
        }
        else
        {
            ZigZag(mo, mo->angle - ANG90);
            if (partner != nullptr)
                ZigZag(partner, partner->angle - ANG90);
            --mo->special1;
        }
    }
    else
    {
        mo->z = mo->ceiling_z - mo->height;
        target = P_SpecialObject(mo, 1);
    }
    // With no target yet the halves fly on with their zig-zag.
    if (target == nullptr)
        return;
    if (target->health <= 0)
    {
        P_ExplodeMissile(mo);
        return;
    }
    // A living target replaces the momentum outright, at half the missile's speed, so the push
    // just given is lost.
    mo->angle = R_AngleBetweenPoints(mo->x, mo->y, target->x, target->y);
    const uint32_t fine = mo->angle >> ANGLETOFINESHIFT;
    mo->momentum_x = FixedMul(mo->info->speed >> 1, FineCosine[fine]);
    mo->momentum_y = FixedMul(mo->info->speed >> 1, FineSine[fine]);
}

// Each call steers the half, takes 8 from its health, which serves as its lifetime, and sends one
// zap toward the other surface.
void ArcZap(MapObject *mo, Player *player, PlayerSprite *psp)
{
    ArcFollow(mo, player, psp);
    mo->health -= 8;
    if (mo->health <= 0)
    {
        P_SetMobjState(mo, mo->info->deathstate);
        return;
    }
    const bool floor = mo->type == MT_ARC_FLOOR;
    // The zap starts up to half a radius off centre: a draw of 0 gives -128 / 256 of the radius.
    const fixed_t dy = (P_NextRandom() - 128) * mo->radius / 256;
    const fixed_t dx = (P_NextRandom() - 128) * mo->radius / 256;
    MapObject *zap = P_SpawnMobj(mo->x + dx, mo->y + dy, mo->z + (floor ? 10 * U : -10 * U), MT_ARC_ZAP);
    // The link lets ZapFollow keep the zap beside its lightning.
    zap->special2 = reinterpret_cast<intptr_t>(mo);
    zap->momentum_x = mo->momentum_x;
    zap->momentum_y = mo->momentum_y;
    zap->target = mo->target;
    // Floor zaps rise and ceiling zaps fall.
    zap->momentum_z = floor ? 20 * U : -20 * U;
    if (floor && P_NextRandom() < 160)
        Sound(mo, sfx_MageLightningContinuous);
}

void ZapFollow(MapObject *mo, Player *, PlayerSprite *)
{
    const MapObject *lightning = P_SpecialObject(mo, 2);
    if (lightning == nullptr)
        return;
    // The lightning counts as gone once its state is at or past its death state; this relies on
    // death states standing after the living ones in the table.
    if (lightning->state == nullptr || lightning->state >= &states[lightning->info->deathstate] ||
        lightning->state == &states[S_FREETARGMOBJ])
    {
        P_ExplodeMissile(mo);
        return;
    }
    // Only the sideways motion is copied, so the zap keeps its own climb or fall.
    mo->momentum_x = lightning->momentum_x;
    mo->momentum_y = lightning->momentum_y;
}

void ArcLastZap(MapObject *mo, Player *, PlayerSprite *)
{
    MapObject *zap = P_SpawnMobj(mo->x, mo->y, mo->z, MT_ARC_ZAP);
    // Entering the state can remove the object; the zap may be touched only when the call reports
    // that it still exists.
    if (P_SetMobjState(zap, mobjinfo[MT_ARC_ZAP].deathstate))
        zap->momentum_z = 40 * U;
}

void ArcRemovePartner(MapObject *mo, Player *, PlayerSprite *)
{
    MapObject *partner = P_SpecialObject(mo, 2);
    if (partner == nullptr)
        return;
    // The partner's link is cut before it explodes. If its death runs this action too, it finds no
    // partner and the two do not explode each other in turn.
    partner->special2 = 0;
    P_ExplodeMissile(partner);
}

void PigSnoutAttack(MapObject *, Player *player, PlayerSprite *)
{
    MapObject *pmo = player->mo;
    const int32_t damage = 3 + (P_NextRandom() & 3);
    const fixed_t slope = P_AimLineAttack(pmo, pmo->angle, MELEERANGE, 0);
    // Copied now, since the attack that follows may change line_target.
    MapObject *target = line_target;
    puff_type = MT_SNOUTPUFF;
    // Cleared so that the test below speaks of this bite: the attack sound needs both a target and
    // a puff.
    puff_spawned = nullptr;
    P_LineAttack(pmo, pmo->angle, MELEERANGE, slope, damage);
    Sound(pmo, (P_NextRandom() & 1) ? sfx_PigActive2 : sfx_PigActive1);
    if (target != nullptr)
    {
        AdjustPlayerAngle(pmo, target);
        if (puff_spawned != nullptr)
            Sound(pmo, sfx_PigAttack);
    }
}

// ----------------------------------------------------------------------
// The firestorm's burst and the wraithverge's spirits
// ----------------------------------------------------------------------

namespace {

constexpr int32_t S_FIRESTORM_PUFF = 1098;
constexpr int32_t S_HOLY_TAIL_FOLLOWER = 3401;

// The speed the circle flames drift away from what burns at (0.45 units).
constexpr fixed_t CIRCLE_FLAME_DRIFT = 29491;

// The thing is linked into the map by its position, so it must be unlinked at the old place before
// x and y change and linked again at the new one.
void PlaceAt(MapObject *mo, fixed_t x, fixed_t y)
{
    P_UnsetThingPosition(mo);
    mo->x = x;
    mo->y = y;
    P_SetThingPosition(mo);
}

// A spirit takes what it found as its tracer and flies through walls and
// things to it.
void SpiritTakes(MapObject *spirit, MapObject *target)
{
    // SpiritSeek puts these flags back when the target is no longer worth chasing.
    spirit->special1 = reinterpret_cast<intptr_t>(target);
    spirit->flags |= MF_NOCLIP | MF_SKULLFLY;
    spirit->flags &= ~MF_MISSILE;
}

void SpiritSearch(MapObject *spirit)
{
    if (MapObject *found = P_RoughMonsterSearch(spirit, 6))
        SpiritTakes(spirit, found);
}

// Turns toward the target as a seeking missile does: all of a difference
// up to the threshold, half of a larger one but no more than turn_max.
void SpiritTurn(MapObject *mo, const MapObject *target, uint32_t threshold, uint32_t turn_max)
{
    const uint32_t a2 = R_AngleBetweenPoints(mo->x, mo->y, target->x, target->y);
    const uint32_t a1 = mo->angle;
    uint32_t delta;
    bool clockwise;
    // Finds the shorter way round. From 10 to 350 degrees delta is 340, more than half a circle,
    // so it becomes 20 clockwise.
    if (a2 > a1)
    {
        delta = a2 - a1;
        clockwise = delta > ANG180;
        if (clockwise)
            delta = 0xFFFFFFFFu - delta;
    }
    else
    {
        delta = a1 - a2;
        clockwise = delta <= ANG180;
        if (!clockwise)
            delta = 0xFFFFFFFFu - delta;
    }
    // With a threshold of 10 and a limit of 20 degrees, a difference of 20 is halved to 10, one of
    // 60 is cut to 20 and one of 8 is turned in full.
    if (delta > threshold)
    {
        delta >>= 1;
        if (delta > turn_max)
            delta = turn_max;
    }
    mo->angle = clockwise ? a1 - delta : a1 + delta;
}

// The spirit's climb or dive toward a random height of its target.
void SpiritAimHeight(MapObject *mo, const MapObject *target)
{
    const fixed_t wanted = target->z + ((P_NextRandom() * target->height) >> 8);
    // At most 15 units of the height difference are made up at a time, spread over the tics the
    // spirit needs to arrive. A target 60 units higher and 120 away, at speed 12, gives 15 / 10 =
    // 1.5 units a tic.
    fixed_t dz = wanted - mo->z;
    if (dz > 15 * U)
        dz = 15 * U;
    else if (dz < -15 * U)
        dz = -15 * U;
    // Keeps the division below from dividing by zero.
    const fixed_t speed = mo->info->speed != 0 ? mo->info->speed : 1;
    int32_t steps = P_ApproxDistance(target->x - mo->x, target->y - mo->y) / speed;
    if (steps < 1)
        steps = 1;
    mo->momentum_z = dz / steps;
}

// Follows the leader no farther than `distance` units behind it; its height
// keeps its share of the height difference.
void TailFollow(MapObject *piece, const MapObject *leader, fixed_t distance)
{
    const fixed_t old_distance = P_ApproxDistance(piece->x - leader->x, piece->y - leader->y);
    if (old_distance <= distance)
        return;
    // The angle runs from the leader to the piece, so the piece is pulled in along the line
    // between them. Pulled from 20 units to 10, a piece 6 units higher ends 3 units higher.
    const uint32_t fine = R_AngleBetweenPoints(leader->x, leader->y, piece->x, piece->y) >> ANGLETOFINESHIFT;
    PlaceAt(piece, leader->x + FixedMul(distance, FineCosine[fine]), leader->y + FixedMul(distance, FineSine[fine]));
    if (old_distance < U)
        piece->z = piece->z < leader->z ? leader->z - distance : leader->z + distance;
    else
        piece->z = leader->z + FixedMul(FixedDiv(distance, old_distance), piece->z - leader->z);
}

// A tail has three pieces; a saved game's may lead round in a ring, so a
// piece already taken ends it.
void RemoveTail(MapObject *piece)
{
    while (piece != nullptr && !P_ThinkerIsRemoved(&piece->thinker))
    {
        // The link has to be read before the piece that holds it is removed.
        MapObject *next = P_SpecialObject(piece, 1);
        P_RemoveMobj(piece);
        piece = next;
    }
}

}  // namespace

// Ends the firestorm missile. When its last move was blocked by something shootable, eight flames
// are set around that thing; otherwise only the puff is seen.
void FirestormBurst(MapObject *mo, Player *, PlayerSprite *)
{
    mo->flags2 &= ~MF2_NODRAW;
    Sound(mo, sfx_ClericFlameExplode);
    const MapObject *hit = move_check.blocking_thing;
    if (hit != nullptr && (hit->flags & MF_SHOOTABLE) != 0)
    {
        const fixed_t distance = hit->radius + 18 * U;
        // Four directions 45 degrees apart, each with its opposite, make the ring. It stands 18
        // units outside the thing's radius.
        for (int32_t i = 0; i < 4; ++i)
        {
            const uint32_t angle = uint32_t(i) * ANG45;
            const uint32_t fine = angle >> ANGLETOFINESHIFT;
            const fixed_t dx = FixedMul(distance, FineCosine[fine]);
            const fixed_t dy = FixedMul(distance, FineSine[fine]);
            const fixed_t mx = FixedMul(CIRCLE_FLAME_DRIFT, FineCosine[fine]);
            const fixed_t my = FixedMul(CIRCLE_FLAME_DRIFT, FineSine[fine]);
            for (const int32_t side : {1, -1})
            {
                MapObject *flame = P_SpawnMobj(hit->x + side * dx, hit->y + side * dy, hit->z + 5 * U, MT_CIRCLEFLAME);
                flame->angle = side > 0 ? angle : angle + ANG180;
                flame->target = mo->target;
                flame->momentum_x = side * mx;
                flame->momentum_y = side * my;
                // The outward drift is kept so that FirestormCircleTurn can add its circling to it
                // on each call.
                flame->special1 = flame->momentum_x;
                flame->special2 = flame->momentum_y;
                // Shortens the first state by 0 to 3 tics so that the flames do not all flicker in
                // step.
                flame->tics -= P_NextRandom() & 3;
            }
        }
    }
    P_SetMobjState(mo, S_FIRESTORM_PUFF);
}

void WraithvergeSpirits(MapObject *mo, Player *, PlayerSprite *)
{
    // The target of the last aim: the wraithverge's own when the spirits
    // come out on the missile's first step.
    MapObject *aimed = line_target;
    for (int32_t j = 0; j < 4; ++j)
    {
        MapObject *spirit = P_SpawnMobj(mo->x, mo->y, mo->z, MT_HOLY_SPIRIT);
        // The four spirits leave at 67.5, 22.5, -22.5 and -67.5 degrees from the missile's
        // heading.
        spirit->angle = mo->angle + (ANG45 + ANG45 / 2) - ANG45 * uint32_t(j);
        if (freeze_mode == 0)
            P_ThrustMobj(spirit, spirit->angle, spirit->info->speed);
        spirit->target = mo->target;
        // The turning threshold in degrees, which SpiritSeek changes as it goes.
        spirit->args[0] = 10;
        spirit->args[1] = 0;
        // SpiritSeek takes 1 health a call, so in deathmatch this sets how long the spirit lives.
        if (deathmatch != 0)
            spirit->health = 85;
        // Weave indexes: up and down in the low half, sideways in the high.
        const int32_t r = P_NextRandom() & 7;
        // Starting one, both or neither index half a cycle on keeps the four spirits from weaving
        // alike.
        switch (j)
        {
        case 0: spirit->special2 = r; break;
        case 1: spirit->special2 = 32 + r; break;
        case 2: spirit->special2 = int64_t(32 + r) << 16; break;
        default: spirit->special2 = (int64_t(32 + r) << 16) + 32 + r; break;
        }
        if (aimed != nullptr)
            SpiritTakes(spirit, aimed);
        // The tail is a chain of three through special1, ended by 0. Only the first piece is
        // linked to the spirit, through special2; SpiritTail on that piece moves the others.
        MapObject *leader = P_SpawnMobj(spirit->x, spirit->y, spirit->z, MT_HOLY_TAIL);
        leader->special2 = reinterpret_cast<intptr_t>(spirit);
        for (int32_t piece = 1; piece < 3; ++piece)
        {
            MapObject *next = P_SpawnMobj(spirit->x, spirit->y, spirit->z, MT_HOLY_TAIL);
            P_SetMobjState(next, S_HOLY_TAIL_FOLLOWER);
            leader->special1 = reinterpret_cast<intptr_t>(next);
            leader = next;
        }
        leader->special1 = 0;
    }
}

// One step of a spirit: it ages, turns and climbs toward its target, then weaves. Without a target
// it only ages and weaves on its present course.
void SpiritSeek(MapObject *mo, Player *, PlayerSprite *)
{
    if (--mo->health <= 0)
    {
        // A spent spirit keeps a quarter of its sideways speed while its death states play.
        mo->momentum_x >>= 2;
        mo->momentum_y >>= 2;
        mo->momentum_z = 0;
        P_SetMobjState(mo, mo->info->deathstate);
        mo->tics -= P_NextRandom() & 3;
        return;
    }
    if (MapObject *target = P_SpecialObject(mo, 1))
    {
        const bool creature = (target->flags & MF_COUNTKILL) != 0 || target->player != nullptr;
        // A target that is no longer shootable, or never was a creature, is given up. The spirit
        // becomes an ordinary missile again before it searches, because a new find sets the flags
        // anew.
        if ((target->flags & MF_SHOOTABLE) == 0 || !creature)
        {
            mo->special1 = 0;
            mo->flags &= ~(MF_NOCLIP | MF_SKULLFLY);
            mo->flags |= MF_MISSILE;
            SpiritSearch(mo);
        }
        else
        {
            const uint32_t threshold = uint32_t(mo->args[0]) * ANGLE_1;
            SpiritTurn(mo, target, threshold, threshold * 2);
            const uint32_t fine = mo->angle >> ANGLETOFINESHIFT;
            mo->momentum_x = FixedMul(mo->info->speed, FineCosine[fine]);
            mo->momentum_y = FixedMul(mo->info->speed, FineSine[fine]);
            // The height is aimed anew every 16 tics, and at once while the spirit is wholly above
            // or below its target.
            if ((level_time & 15) == 0 || mo->z > target->z + target->height || mo->z + mo->height < target->z)
                SpiritAimHeight(mo, target);
            // Nine tics after each of those, the turning threshold is drawn again, from 5 to 17
            // degrees, so the spirit is by turns nimble and sluggish.
            if (((level_time + 7) & 15) == 0)
                mo->args[0] = uint8_t(5 + P_NextRandom() / 20);
        }
    }
    // The weave: sideways in the high half of special2, up and down in the
    // low, each index moving on by a random 0 to 4 steps.
    int32_t weave_xy = int32_t(mo->special2 >> 16) & 63;
    int32_t weave_z = int32_t(mo->special2 & 0xFFFF) & 63;
    const uint32_t fine = (mo->angle + ANG90) >> ANGLETOFINESHIFT;
    fixed_t x = mo->x - FixedMul(FineCosine[fine], FloatBobOffsets[weave_xy] << 2);
    fixed_t y = mo->y - FixedMul(FineSine[fine], FloatBobOffsets[weave_xy] << 2);
    weave_xy = (weave_xy + P_NextRandom() % 5) & 63;
    x += FixedMul(FineCosine[fine], FloatBobOffsets[weave_xy] << 2);
    y += FixedMul(FineSine[fine], FloatBobOffsets[weave_xy] << 2);
    // Weaves as BloodscourgeWeave does, but with random steps and without its floor test.
    P_TryMove(mo, x, y);
    mo->z -= FloatBobOffsets[weave_z] << 1;
    weave_z = (weave_z + P_NextRandom() % 5) & 63;
    mo->z += FloatBobOffsets[weave_z] << 1;
    mo->special2 = weave_z + (int64_t(weave_xy) << 16);
}

// SpiritSeek searches only when it has just lost a target; this covers a spirit that has none.
void SpiritSeekCry(MapObject *mo, Player *player, PlayerSprite *psp)
{
    SpiritSeek(mo, player, psp);
    if (P_NextRandom() < 20)
        Sound(mo, sfx_SpiritActive);
    if (mo->special1 == 0)
        SpiritSearch(mo);
}

void SpiritTail(MapObject *mo, Player *, PlayerSprite *)
{
    const MapObject *spirit = P_SpecialObject(mo, 2);
    if (spirit == nullptr)
        return;
    // The same test for a dead owner as in ZapFollow. RemoveTail removes mo itself too, so nothing
    // may follow it but the return.
    if (spirit->state == nullptr || spirit->state >= &states[spirit->info->deathstate] ||
        spirit->state == &states[S_FREETARGMOBJ])
    {
        RemoveTail(mo);
        return;
    }
    const uint32_t fine = spirit->angle >> ANGLETOFINESHIFT;
    // The first piece sits 14 units behind the spirit and 5 below; when the move is refused it
    // keeps its old height.
    if (P_TryMove(mo, spirit->x - FixedMul(14 * U, FineCosine[fine]), spirit->y - FixedMul(14 * U, FineSine[fine])))
        mo->z = spirit->z - 5 * U;
    // The second piece is held within 10 units of the first and the third within 9 of the second.
    fixed_t distance = 10 * U;
    // Three pieces follow; a saved game's tail may lead round in a ring.
    int32_t pieces = 0;
    for (MapObject *leader = mo, *piece = P_SpecialObject(mo, 1); piece != nullptr && pieces < 3;
         leader = piece, piece = P_SpecialObject(piece, 1), distance -= U, ++pieces)
        TailFollow(piece, leader, distance);
}

void SpiritPuff(MapObject *mo, Player *, PlayerSprite *)
{
    P_SpawnMobj(mo->x, mo->y, mo->z, MT_HOLY_SPIRIT_PUFF);
}
