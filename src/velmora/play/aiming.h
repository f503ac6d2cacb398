// Straight-line traces of the second game: the aim at the first shootable
// thing ahead (with the aimed-monster notice), hitscan shots with their
// puffs and blood, the use trace, the blast of explosions, and the refit of
// things when a sector's floor or ceiling has moved.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "velmora/play/map_object.h"
#include "velmora/play/map_utilities.h"

constexpr fixed_t MELEERANGE = 64 * FRACUNIT;
constexpr fixed_t MISSILERANGE = 2048 * FRACUNIT;
constexpr fixed_t USERANGE = 64 * FRACUNIT;

// The state of the last aim or shot; the weapon code reads it.
extern MapObject *shoot_thing;
extern fixed_t attack_range;
extern fixed_t shoot_z;
extern fixed_t top_slope;
extern fixed_t bottom_slope;
extern fixed_t aim_slope;
extern MapObject *aim_target;  // null when the last aim found nothing
extern int32_t hitscan_damage;  // 0: a shot that only makes puffs
extern int32_t puff_type;       // set by the weapon code before a shot
extern bool aim_record;         // the aim fills the aimed-monster notice
extern MapObject *last_player_missile;

// The one radius attack being worked out.
extern MapObject *blast_centre;
extern MapObject *blast_source;
extern int32_t blast_damage;  // whole units; also the radius

// The user of the current use trace.
extern MapObject *use_line_user;

// The slope to the first shootable thing in the window, or 0 with
// aim_target null.
fixed_t P_AimLine(MapObject *shooter, uint32_t angle, fixed_t range, bool record);
void P_FireHitscan(MapObject *shooter, uint32_t angle, fixed_t range, fixed_t slope, int32_t damage);
// The use trace: 64 units ahead along the user's angle, lines only.
void P_UseLines(MapObject *user);
// Damages every shootable thing in reach of the centre that can see it.
void P_RadiusAttack(MapObject *centre, MapObject *source, int32_t damage);
// Refits every thing of the sector's block box; true when one did not fit.
bool P_SectorHeightChanged(Sector *sector, bool crush);

bool PTR_AimAtThing(Intercept *in);
bool PTR_ShootLine(Intercept *in);
bool PTR_UseLine(Intercept *in);
bool PIT_BlastDamage(MapObject *thing);
bool PIT_SectorChanged(MapObject *thing);

// The aimed-monster notice's text of a type, the empty text for most.
const char *P_CounterNoticeName(int32_t type);
