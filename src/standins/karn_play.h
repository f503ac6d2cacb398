// Stand-in for the parts of the first game's play simulation that are not
// built yet and that the map utilities refer to: the weapons' bullet slope,
// the display-aim mark of the aiming code, and the two blockmap callbacks the
// neighbour pass of the thing iteration must leave out.
#pragma once
#include <cstdint>

#include "fixed_math.h"

struct MapObject;

extern fixed_t bullet_slope;
extern int32_t display_aim;

bool PIT_BlastThing(MapObject *thing);
bool PIT_SectorCrush(MapObject *thing);

// Players in the game and the one this program controls.
extern int32_t player_in_game[4];
extern int32_t console_player;
// Spectator mode: the view is a free camera.
extern int32_t spectating;

// Swirling flats: per kind 1..4 the 256 offset tables of 4096 texel
// positions, selected by level time AND 255 (null until the animation
// set-up builds them), and the two flow offsets of the specials update.
extern const int32_t *swirl_offsets[4];
extern fixed_t swirl_flow[2];

void P_InitSwitchList();
void P_InitPicAnims();
// The saved game's path for a slot, in the save folder; a static buffer.
const char *P_SaveGameName(int slot);

// ----------------------------------------------------------------------
// What the level load calls and resets
// ----------------------------------------------------------------------

struct MapThing;
struct Thinker;

// Keeps player starts (types 1-4, with their seen flags) and deathmatch
// starts (type 11), and records every thing it is handed.
void P_SpawnMapThing(const MapThing *thing);
extern int32_t player_start_seen[4];
extern MapThing deathmatch_starts[10];
extern int32_t deathmatch_start_count;
// The things handed to P_SpawnMapThing since the last level load began.
constexpr int RECORDED_THINGS = 1024;
extern MapThing recorded_things[RECORDED_THINGS];
extern int32_t recorded_thing_count;

// Sets up the level's specials (counted here).
void P_SpawnSpecials();
extern int32_t specials_spawned;

// The thinker function of map objects.
void P_MobjThinker(Thinker *thinker);

// One animation of textures or flats (none yet).
struct PicAnim
{
    int32_t is_texture;
    int32_t pic_number;
    int32_t base_pic;
    int32_t num_pics;
    int32_t speed;
};
extern PicAnim *anims;
extern int32_t anim_count;

// The level clock and the two interpolation tic counters.
extern int32_t level_time;
extern int32_t interp_level_time;
extern int32_t interp_frame_tic;
// The item respawn queue.
extern int32_t item_respawn_head;
extern int32_t item_respawn_tail;
// The deathmatch time limit's level timer.
extern int32_t level_timer;
extern int32_t level_time_count;
// The three per-level thing counters kept for the status bar.
extern int32_t level_thing_counters[3];
// The ammunition limits without a backpack, per ammunition type.
extern int32_t ammo_max_builtin[4];
