// Kept apart from the first game's (karn/play/info.h): its own row files, sizes and thing
// record; the state row is shared (engine/play/state_row.h).
// The second game's built-in world tables: state rows (what a thing shows and
// does, tic by tic) and thing-type rows (the properties of each kind of thing).
// Global and writable: patch files change them at start-up; rows are addressed
// by number everywhere (code, patch files, saved games).
#pragma once
#include <cstdint>

#include "engine/play/state_row.h"  // MobjState, StateAction

struct MapObject;
struct Player;
struct PlayerSprite;

constexpr int NUMSTATES = 1208;
constexpr int NUMMOBJTYPES = 161;

// One row of the thing-type table: 24 signed 32-bit fields in the order of
// the patch-file Thing keys.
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
    int32_t pain_chance;  // 0-256
    int32_t pain_sound;
    int32_t melee_state;
    int32_t missile_state;
    int32_t crash_state;  // entered when a corpse lands
    int32_t death_state;
    int32_t extreme_death_state;
    int32_t death_sound;
    int32_t speed;   // monsters: whole units per step; missiles: fixed point per tic
    int32_t radius;  // fixed point
    int32_t height;  // fixed point
    int32_t mass;
    int32_t damage;
    int32_t active_sound;
    int32_t flags;   // "Bits 1"
    int32_t flags2;  // "Bits 2"
};
static_assert(sizeof(MobjInfo) == 96);

extern MobjState states[NUMSTATES];
extern MobjInfo mobjinfo[NUMMOBJTYPES];

// ---------------------------------------------------------------- state actions

// The state actions in the order of the patch files' code-pointer table (row 0
// first); the functions are named A_<name>.
#define VELMORA_STATE_ACTIONS(X) \
    X(AccelerateTeleGlitter) X(AddPlayerCorpse) X(AddPlayerRain) X(BeakAttack1) X(BeakAttack2) \
    X(BeakRaise) X(BeakReady) X(WeredragonAttack) X(FireballTrailPuff) X(Sorcerer2Sparks) \
    X(BoltSparkTrail) X(BossDeath) X(Chase) X(CheckBurnGone) X(CheckSkullDone) X(CheckSkullFloor) \
    X(ChickenAttack) X(ChickenChase) X(ChickenLook) X(ChickenPain) X(SabreclawAttack) \
    X(MissileFlightSound) X(DeathBallImpact) X(AxeDripBlood) X(ThingAmbientSound) X(Explode) \
    X(FaceTarget) X(ChickenFeathers) X(FireDragonClaw1) X(FireDragonClaw2) X(FireCrossbow1) \
    X(FireCrossbow2) X(FireWand1) X(FireWand2) X(FireMace1) X(FireMace2) X(FirePhoenix1) \
    X(FirePhoenix2) X(FireHellstaff1) X(FireHellstaff2) X(FlameFloat1) X(FlameSound) X(FlameFloat2) \
    X(HideItem) X(GauntletAttack) X(SummonDisciple) X(DiscipleShadowOff) X(IronLichAttack) \
    X(FireColumnRise) X(IceBallShatter) X(RainSourceToCeiling) X(HideThing) X(GargoyleDeathFall) \
    X(GargoyleExplode) X(GargoyleMeleeAttack) X(GargoyleCharge) X(GargoyleFireAttack) \
    X(GargoyleXDeath) X(GargoyleCheckCrash) X(InitKeyGizmo) X(InitPhoenix2) X(WarriorAttack) \
    X(ClearWeaponLight) X(Look) X(Lower) X(MaceBallBounce1) X(MaceBallBounce2) X(MaceBallPush) \
    X(MakePod) X(MaulotaurMeleeAttack) X(MaulotaurMissileAttack) X(MaulotaurFloorFireAttack) \
    X(MaulotaurChargeTrail) X(MaulotaurDecideAttack) X(FloorFireSpread) X(GolemAttack) \
    X(NitrogolemAttack) X(FireSkullSeek) X(GolemSoulRise) X(DeathDropItems) X(Pain) X(PhoenixPuff) \
    X(PodPain) X(RainImpact) X(Raise) X(ReFire) X(PodRemove) X(RemovedPhoenixAction) \
    X(RestoreArtifact) X(RepositionFiremace) X(RestoreItem) X(Scream) X(ShutdownPhoenix2) \
    X(SkullPop) X(HellstaffMissileSeek) X(HellstaffRainSpawn) X(OphidianAttack1) X(OphidianAttack2) \
    X(SorcererChase) X(SorcererPain) X(SorcererKillMinions) X(SorcererDeathLoop) \
    X(SorcererDeathSound3) X(SorcererDeathSound2) X(SorcererDeathSound1) X(Sorcerer2Sound2) \
    X(Sorcerer2Sound1) X(SorcererSound1) X(SorcererRise) X(DragonClawShards) X(SpawnTeleGlitter1) \
    X(SpawnTeleGlitter2) X(SorcererAttack) X(Sorcerer2Attack) X(Sorcerer2Decide) X(StaffAttack1) \
    X(StaffAttack2) X(UnHideThing) X(VolcanoBallImpact) X(VolcanoBlast) X(VolcanoSetTimer) \
    X(WeaponReady) X(WhirlwindSeek) X(DiscipleFaceShadowOff) X(DiscipleFaceShadowOn) \
    X(DiscipleAttack)

constexpr int NUM_STATE_ACTIONS = 126;

// Actions that state rows use but patch files cannot name: the parking of an old
// body in row 1.
#define VELMORA_UNLISTED_STATE_ACTIONS(X) X(ParkObject)

#define VELMORA_DECLARE_ACTION(name) void A_##name(MapObject *actor, Player *player, PlayerSprite *psp);
VELMORA_STATE_ACTIONS(VELMORA_DECLARE_ACTION)
VELMORA_UNLISTED_STATE_ACTIONS(VELMORA_DECLARE_ACTION)
#undef VELMORA_DECLARE_ACTION

// ---------------------------------------------------------------- sprite, state and type numbers

#include "engine/play/table_numbers.h"  // from the rows of play/bindings/
static_assert(NUMSPRITES == 128);
static_assert(NUM_BUILTIN_STATES == NUMSTATES && NUMSTATES == 1208);
static_assert(NUM_BUILTIN_MOBJ_TYPES == NUMMOBJTYPES && NUMMOBJTYPES == 161);
