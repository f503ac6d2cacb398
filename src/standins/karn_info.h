// Stand-in for the first game's state and thing-type tables until they land:
// only the records and the table names the world code refers to.
#pragma once
#include <cstdint>

// Lays out the rows of the state table and the thing-type table and declares both as arrays of
// fixed length. A state row can carry an action, a function that takes a map object, a player and
// a player sprite. These three types are used just through pointers, so declaring their names is
// enough here.
struct MapObject;
struct Player;
struct PlayerSprite;

using StateAction = void (*)(MapObject *, Player *, PlayerSprite *);

struct MobjState
{
    int32_t sprite;
    int32_t frame;
    int32_t tics;
    StateAction action;
    int32_t next_state;
    int32_t misc1;
    int32_t misc2;
};
// This holds with 8-byte pointers: three integers take 12 bytes, 4 bytes of padding align the
// action, the pointer takes 8, the last three integers 12, and 4 more bytes round the row up to
// 40.
static_assert(sizeof(MobjState) == 40, "state rows are 40 bytes");

struct MobjInfo
{
    int32_t editor_number;
    int32_t spawn_state;
    int32_t spawn_health;
    int32_t see_state;
    int32_t see_sound;
    int32_t reaction_time;
    int32_t attack_sound;
    int32_t pain_state;
    int32_t pain_chance;
    int32_t pain_sound;
    int32_t melee_state;
    int32_t missile_state;
    int32_t death_state;
    int32_t extreme_death_state;
    int32_t death_sound;
    int32_t speed;
    int32_t radius;
    int32_t height;
    int32_t mass;
    int32_t damage;
    int32_t active_sound;
    int32_t flags;
    int32_t raise_state;
    int32_t gib_health;
    int32_t dropped_item;
    int32_t melee_threshold;
    int32_t max_target_range;
    int32_t min_missile_chance;
    int32_t missile_chance_multiplier;
};
// 29 fields of 4 bytes each make 116, so adding or dropping a field stops the build.
static_assert(sizeof(MobjInfo) == 116, "thing-type rows are 116 bytes");

constexpr int NUMSTATES = 4000;
constexpr int NUMMOBJTYPES = 250;

extern MobjState states[NUMSTATES];
extern MobjInfo mobjinfo[NUMMOBJTYPES];
