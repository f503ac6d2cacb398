// Kept apart from the second game's (velmora/play/info.h): its own row files, sizes and
// thing record; the state row is shared (engine/play/state_row.h).
// The first game's built-in world tables: state rows (what a thing shows and does,
// tic by tic), thing-type rows (the properties of each kind of thing) and sprite
// names. The tables are global and writable because patch files change them at
// start-up; rows are addressed by number everywhere (code, patch files, saves).
#pragma once

#include <cstdint>

#include "karn/play/player.h"

#include "engine/play/state_row.h"  // MobjState, StateAction

struct MapObject;

// ---------------------------------------------------------------- state actions

// The state actions by patch-file mnemonic, in code-pointer table order. The
// functions are named A_<mnemonic>.
#define KARN_STATE_ACTIONS(X)                                                              \
    X(Light0) X(WeaponReady) X(Lower) X(Raise) X(Punch) X(ReFire) X(FirePistol) X(Light1)  \
    X(FireShotgun) X(Light2) X(FireShotgun2) X(CheckReload) X(OpenShotgun2)                \
    X(LoadShotgun2) X(CloseShotgun2) X(FireCGun) X(GunFlash) X(FireMissile) X(Saw)         \
    X(FirePlasma) X(BFGsound) X(FireBFG) X(BFGSpray) X(Explode) X(Pain) X(PlayerScream)    \
    X(Fall) X(XScream) X(Look) X(Chase) X(FaceTarget) X(PosAttack) X(Scream) X(SPosAttack) \
    X(VileChase) X(VileStart) X(VileTarget) X(VileAttack) X(StartFire) X(Fire)             \
    X(FireCrackle) X(Tracer) X(SkelWhoosh) X(SkelFist) X(SkelMissile) X(FatRaise)          \
    X(FatAttack1) X(FatAttack2) X(FatAttack3) X(BossDeath) X(CPosAttack) X(CPosRefire)     \
    X(TroopAttack) X(SargAttack) X(HeadAttack) X(BruisAttack) X(SkullAttack) X(Metal)      \
    X(SpidRefire) X(BabyMetal) X(BspiAttack) X(Hoof) X(CyberAttack) X(PainAttack)          \
    X(PainDie) X(ZoltDie) X(BrainPain) X(BrainScream) X(BrainDie) X(BrainAwake)            \
    X(BrainSpit) X(SpawnSound) X(SpawnFly) X(BrainExplode) X(Stop) X(Die) X(FireOldBFG)    \
    X(Detonate) X(Mushroom) X(BetaSkullAttack) X(Spawn) X(Turn) X(Face) X(Scratch)         \
    X(PlaySound) X(RandomJump) X(LineEffect)

constexpr int NUM_STATE_ACTIONS = 87;

#define KARN_DECLARE_ACTION(m) void A_##m(MapObject *actor, Player *player, PlayerSprite *psp);
KARN_STATE_ACTIONS(KARN_DECLARE_ACTION)
#undef KARN_DECLARE_ACTION

// ---------------------------------------------------------------- sprites, states, thing types

#include "engine/play/table_numbers.h"  // from the rows of play/bindings/
static_assert(NUMSPRITES == 245);
static_assert(NUM_BUILTIN_STATES == 1076);
static_assert(NUM_BUILTIN_MOBJ_TYPES == 145);

// ---------------------------------------------------------------- states

constexpr int NUMSTATES = 4000;
// Rows 0-1075 are built in; the others start zero, free for patch files.
extern MobjState states[NUMSTATES];

// ---------------------------------------------------------------- thing types

constexpr int NUMMOBJTYPES = 250;

// One row of the thing-type table: 29 signed 32-bit fields in the order the
// patch-file Thing section numbers them.
struct MobjInfo
{
    int32_t editor_number;  // -1 = never placed by levels
    int32_t spawn_state;
    int32_t spawn_health;
    int32_t see_state;
    int32_t see_sound;
    int32_t reaction_time;
    int32_t attack_sound;
    int32_t pain_state;
    int32_t pain_chance;  // 0-256, compared with a random byte
    int32_t pain_sound;
    int32_t melee_state;
    int32_t missile_state;
    int32_t death_state;
    int32_t extreme_death_state;  // 0 = cannot be gibbed
    int32_t death_sound;
    int32_t speed;   // monsters: units per step; missiles: fixed point per tic
    int32_t radius;  // fixed point
    int32_t height;  // fixed point
    int32_t mass;
    int32_t damage;
    int32_t active_sound;
    int32_t flags;
    int32_t raise_state;  // 0 = cannot be raised
    int32_t gib_health;
    int32_t dropped_item;  // row number, -1 = none
    int32_t melee_threshold;
    int32_t max_target_range;
    int32_t min_missile_chance;
    int32_t missile_chance_multiplier;
};
static_assert(sizeof(MobjInfo) == 116);

// Rows 0-144 are built in; the others start zero, free for patch files.
extern MobjInfo mobjinfo[NUMMOBJTYPES];
