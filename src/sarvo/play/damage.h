// Damage and death of the third game's map objects: the one entry for all
// harm, the kill with its fire, ice and extreme deaths, the pig morph,
// poison, falls, the automatic use of healing artifacts and the health gift.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

struct MapObject;
struct Player;

// Inflictor and source may be null (the world: crushing, falls, lava).
// Damage 10000 and above passes invulnerability, 1000 and above god mode.
void P_DamageMobj(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage);
void P_KillMobj(MapObject *source, MapObject *target);
// Uses quartz flasks and mystic urns to cover need points of health.
void P_AutoUseHealth(Player *player, int32_t need);
void P_FallingDamage(Player *player);
// One dose of poison from the source.
void P_PoisonDamage(Player *player, MapObject *source, int32_t damage, bool play_pain_sound);
// True when health was given: up to 100, or 30 while morphed.
bool P_GiveBody(Player *player, int32_t amount);
// Morphs into a pig; true when it happened.
bool P_MorphPlayer(Player *player);
bool P_MorphMonster(MapObject *actor);

// The inflictor of lava floors and of the fire strike: thing type 244,
// fire damage without thrust, for the whole run.
extern MapObject lava_inflictor;

// Armour a class saves without any piece, and the armour each piece gives
// by class (fighter, cleric, mage, pig) and slot, in fixed point.
extern const fixed_t AutoArmorSave[4];
extern const fixed_t ArmorIncrement[4][4];

constexpr int32_t MAX_HEALTH = 100;
constexpr int32_t MORPH_HEALTH = 30;
constexpr int32_t MORPH_TICS = 1400;
