// Recording stand-ins for aiming, hitscan, blast damage, line specials and
// movers, and the built-in weapon tables.
#include "standins/karn_combat.h"

#include <cstring>

#include "karn/play/map_object.h"
#include "string_helpers.h"

// Replaces combat and line-special calls with recorders that tests can read. Each call raises a
// counter or adds a line of text, and most also keep arguments; nothing is hit, hurt or moved.
// Where the caller needs a result, it gets a preset answer or a fixed 1. CombatStandinReset starts
// a new recording.
int32_t autoaim_calls;
fixed_t autoaim_answer;
int32_t hitscan_calls;
CombatCall hitscans[16];
int32_t blast_calls;
MapObject *last_blast_spot;
MapObject *last_blast_source;
int32_t last_blast_damage;
int32_t use_special_calls;
int32_t use_special_answer;
int16_t last_used_special;
int16_t last_used_tag;
int32_t last_user_health = -1;
int32_t cross_special_calls;
int16_t last_crossed_special;
char mover_calls[512];

// The preset answers are cleared along with the records, so a test must set autoaim_answer and
// use_special_answer after this call. The weapon tables are left as they are.
void CombatStandinReset()
{
    autoaim_calls = 0;
    autoaim_answer = 0;
    hitscan_calls = 0;
    memset(hitscans, 0, sizeof(hitscans));
    blast_calls = 0;
    last_blast_spot = last_blast_source = nullptr;
    last_blast_damage = 0;
    use_special_calls = 0;
    use_special_answer = 0;
    last_used_special = last_used_tag = 0;
    last_user_health = -1;
    cross_special_calls = 0;
    last_crossed_special = 0;
    mover_calls[0] = '\0';
}

fixed_t P_AutoaimSlope(MapObject *, uint32_t, fixed_t)
{
    ++autoaim_calls;
    return autoaim_answer;
}

void P_FireHitscan(MapObject *source, uint32_t angle, fixed_t distance, fixed_t slope, int32_t damage)
{
    // Only the storing stops when the array is full, not the counting: after 20 shots
    // hitscan_calls is 20 and hitscans holds the first 16. Readers must limit their index to 15.
    if (hitscan_calls < 16)
        hitscans[hitscan_calls] = {source, angle, distance, slope, damage};
    ++hitscan_calls;
}

void P_BlastRadius(MapObject *spot, MapObject *source, int32_t damage)
{
    ++blast_calls;
    last_blast_spot = spot;
    last_blast_source = source;
    last_blast_damage = damage;
}

int32_t P_UseLineSpecial(MapObject *thing, Line *line, int32_t)
{
    ++use_special_calls;
    last_used_special = line->special;
    last_used_tag = line->tag;
    // A thing without a player link is recorded as -1, which keeps it apart from a player whose
    // health is 0.
    last_user_health = thing->player != nullptr ? thing->player->health : -1;
    return use_special_answer;
}

void P_CrossLineSpecial(Line *line, int32_t, MapObject *)
{
    ++cross_special_calls;
    last_crossed_special = line->special;
}

static void RecordMover(const char *kind, const Line *line, int32_t type)
{
    char entry[48];
    // A floor move of type 3 on a line with tag 7 becomes "floor 3 tag 7" and a line break.
    M_snprintf(entry, sizeof(entry), "%s %d tag %d\n", kind, type, line->tag);
    M_StringConcat(mover_calls, entry, sizeof(mover_calls));
}

// Reports success whatever the line's tag, without looking for a sector.
int32_t EV_MoveFloor(Line *line, int32_t type)
{
    RecordMover("floor", line, type);
    return 1;
}

int32_t EV_StartDoor(Line *line, int32_t type)
{
    RecordMover("door", line, type);
    return 1;
}

// One row per weapon, with the fields in the order of WeaponInfo: the second row uses AM_CLIP,
// raises with state 12, lowers with 11, is ready in 10, attacks with 13 and flashes with 17.
WeaponInfo weapon_info[NUMWEAPONS] = {
    {AM_NOAMMO, 4, 3, 2, 5, 0},   {AM_CLIP, 12, 11, 10, 13, 17}, {AM_SHELL, 20, 19, 18, 21, 30},
    {AM_CLIP, 51, 50, 49, 52, 55}, {AM_MISL, 59, 58, 57, 60, 63}, {AM_CELL, 76, 75, 74, 77, 79},
    {AM_CELL, 83, 82, 81, 84, 88}, {AM_NOAMMO, 70, 69, 67, 71, 0}, {AM_SHELL, 34, 33, 32, 35, 47},
};
int32_t clip_ammo[NUMAMMO] = {10, 4, 20, 1};
