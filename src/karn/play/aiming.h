// Straight-line traces of the first game: the autoaim that finds the slope to
// the first shootable thing ahead (also the target health display's aim),
// hitscan attacks with their puffs, blood and shot-line specials, the use
// trace with its grunt, and the blast damage of explosions.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/map_object.h"
#include "karn/play/map_utilities.h"

// The ranges the weapons and monsters trace over.
constexpr fixed_t MELEERANGE = 64 * FRACUNIT;
constexpr fixed_t SAWRANGE = 64 * FRACUNIT + 1;
constexpr fixed_t MISSILERANGE = 2048 * FRACUNIT;
constexpr fixed_t USERANGE = 64 * FRACUNIT;

// The state of the last trace; the caller reads the line target and aim slope
// right after an autoaim. The attack range is attack_range (mobj_life.h).
extern MapObject *shoot_thing;
extern fixed_t shoot_z;
extern fixed_t aim_slope;
extern fixed_t top_slope;
extern fixed_t bottom_slope;
extern MapObject *line_target;
extern int32_t hitscan_damage;
// Set for the target health display's aim; every autoaim of the simulation
// clears it. The intercept overflow emulation reads it.
extern int32_t display_aim;
extern MapObject *use_thing;
extern MapObject *blast_spot;
extern MapObject *blast_source;
extern int32_t blast_damage;

// The aim slope towards the first shootable thing, or 0 when none was found
// (line_target then is null).
fixed_t P_AutoaimSlope(MapObject *source, uint32_t angle, fixed_t distance);
// The same aim for the target health display: fills the display player's
// target fields and leaves display_aim set.
fixed_t P_AutoaimForDisplay(MapObject *source, uint32_t angle, fixed_t distance);
bool P_FireHitscan(MapObject *source, uint32_t angle, fixed_t distance, fixed_t slope, int32_t damage);
void P_UseLinesAhead(MapObject *body);
// True when the opening of the line blocks the use thing.
bool P_LineBlocksUse(const Line *line);
// Damages every shootable thing near the spot that sees it.
void P_BlastRadius(MapObject *spot, MapObject *source, int32_t damage);

bool PTR_AutoaimCheck(Intercept *in);
bool PTR_HitscanImpact(Intercept *in);
bool PTR_UseLineCheck(Intercept *in);
bool PTR_UseBlockCheck(Intercept *in);
bool PIT_BlastThing(MapObject *thing);

// The display name of a thing type for the target health display (the
// empty text for types without one), before text replacement.
// Blood where a hitscan hit a thing; its first state by the damage.
void P_SpawnBloodSplat(fixed_t x, fixed_t y, fixed_t z, int32_t damage, MapObject *target);

const char *P_TargetName(int32_t type);
