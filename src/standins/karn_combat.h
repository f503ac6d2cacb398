// Stand-in for the first game's aiming, hitscan and blast damage, the line
// specials, the floor and door movers and the weapon tables, until their
// modules land. Each call is counted and its last arguments kept, so the
// monster tests can see what an action asked for.
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "karn/play/level_data.h"
#include "karn/play/player.h"

struct MapObject;

fixed_t P_AutoaimSlope(MapObject *source, uint32_t angle, fixed_t distance);
void P_FireHitscan(MapObject *source, uint32_t angle, fixed_t distance, fixed_t slope, int32_t damage);
void P_BlastRadius(MapObject *spot, MapObject *source, int32_t damage);
int32_t P_UseLineSpecial(MapObject *thing, Line *line, int32_t side);
// The walk-over special of a line that is not one of the level's (a scratch
// line), crossed from a side.
void P_CrossLineSpecial(Line *line, int32_t side, MapObject *thing);
int32_t EV_MoveFloor(Line *line, int32_t type);
int32_t EV_StartDoor(Line *line, int32_t type);

// What the stand-ins saw.
struct CombatCall
{
    MapObject *source;
    uint32_t angle;
    fixed_t distance;
    fixed_t slope;
    int32_t damage;
};
extern int32_t autoaim_calls;
extern fixed_t autoaim_answer;  // the slope every autoaim returns
extern int32_t hitscan_calls;
extern CombatCall hitscans[16];  // the first sixteen of the count
extern int32_t blast_calls;
extern MapObject *last_blast_spot;
extern MapObject *last_blast_source;
extern int32_t last_blast_damage;
extern int32_t use_special_calls;
extern int32_t use_special_answer;
extern int16_t last_used_special;
extern int16_t last_used_tag;
extern int32_t last_user_health;  // health of the user's player link, -1 none
extern int32_t cross_special_calls;
extern int16_t last_crossed_special;
// "floor TYPE tag TAG" / "door TYPE tag TAG", one line a call.
extern char mover_calls[512];
void CombatStandinReset();

// The weapon table: ammunition type, raise, lower, ready, attack and flash
// states per weapon; and the ammunition of a small pickup per type.
struct WeaponInfo
{
    int32_t ammo;
    int32_t raise_state;
    int32_t lower_state;
    int32_t ready_state;
    int32_t attack_state;
    int32_t flash_state;
};
static_assert(sizeof(WeaponInfo) == 24);
extern WeaponInfo weapon_info[NUMWEAPONS];
extern int32_t clip_ammo[NUMAMMO];
