// The second game's built-in world tables: state rows (what a thing shows and
// does, tic by tic) and thing-type rows (the properties of each kind of thing).
// Global and writable: patch files change them at start-up; rows are addressed
// by number everywhere (code, patch files, saved games).
#pragma once
#include <cstdint>

struct MapObject;
struct Player;
struct PlayerSprite;

// One signature for every state action: a map object entering a state calls
// it with (the object, null, null); a weapon sprite with (the player's body,
// the player, the sprite slot).
using StateAction = void (*)(MapObject *actor, Player *player, PlayerSprite *psp);

constexpr int NUMSTATES = 1208;
constexpr int NUMMOBJTYPES = 161;
constexpr int32_t FRAME_FULL_BRIGHT = 0x8000;
constexpr int32_t FRAME_NUMBER_MASK = 0x7fff;

// One row of the state table.
struct MobjState
{
    int32_t sprite;      // sprite number
    int32_t frame;       // frame number; FRAME_FULL_BRIGHT marks a full-bright frame
    int32_t tics;        // -1 stays forever, 0 passes on at once
    StateAction action;  // called on entering the row, or null
    int32_t next_state;  // row entered when the tics run out
    int32_t misc1;       // the weapon overlays' position ("Unknown 1", "Unknown 2")
    int32_t misc2;
};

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
