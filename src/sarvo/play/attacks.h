// The third game's traces: the aim at the nearest shootable thing in a
// direction (with the aimed-target record of the HUD), hitscan attacks with
// their puffs and blood, the use key and the use of puzzle items.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

struct Intercept;
struct MapObject;

// The state of the last aim or attack; the weapon and missile code read it.
extern MapObject *shoot_thing;
extern fixed_t shoot_z;
extern fixed_t attack_range;
extern fixed_t aim_slope;
extern fixed_t top_slope, bottom_slope;
extern MapObject *line_target;  // null when the last aim found nothing
extern int32_t attack_damage;   // 0: a trace that only leaves puffs
extern int32_t puff_type;       // set by the weapon code before an attack
extern MapObject *puff_spawned; // the last puff, null when none appeared

// The user of the use trace under way.
extern MapObject *use_thing;
// The puzzle item being used, its user, and whether it was accepted.
extern int32_t puzzle_item_type;
extern MapObject *puzzle_item_user;
extern bool puzzle_activated;

// The special of lines and things that take a puzzle item.
constexpr int32_t PUZZLE_SPECIAL = 129;

// The slope to the target found (left in line_target), or 0.
fixed_t P_AimLineAttack(MapObject *shooter, uint32_t angle, fixed_t distance, int32_t record_aim);
void P_LineAttack(MapObject *shooter, uint32_t angle, fixed_t distance, fixed_t slope, int32_t damage);

// Trace callbacks: true to go on, false to stop.
bool PTR_AimTraverse(Intercept *intercept);
bool PTR_ShootTraverse(Intercept *intercept);
bool PTR_UseTraverse(Intercept *intercept);
bool PTR_PuzzleItemTraverse(Intercept *intercept);

// The aimed-target name of a thing type, the empty text for most.
const char *P_AimedTargetName(int32_t type);
