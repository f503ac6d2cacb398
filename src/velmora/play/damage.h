// Damage and death of the second game's map objects: what a hit does to a
// thing's health, its pain and its death, and the morph ovum's chickens.
#pragma once
#include <cstdint>

struct MapObject;
struct Player;

// inflictor: what hit (a missile, a blast centre, the attacker); source: who
// is to blame. Either may be null (crushing ceilings, damaging floors).
void P_DamageMobj(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage);
// The death of a target whose health ran out, killed by source (may be null)
// through inflictor with a blow of damage.
void P_KillMobj(MapObject *inflictor, MapObject *source, MapObject *target, int32_t damage);
// The morph ovum's effects on a player and on a monster.
void P_MorphPlayer(Player *player);
void P_MorphMonster(MapObject *monster);

// Sees every call of P_DamageMobj before it acts (the tests' window on who
// hurt whom); null: none.
extern void (*damage_watch)(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage);
