// Stand-in play-simulation values and callbacks.
#include "standins/karn_play.h"

#include "karn/flow/game_main.h"
#include "karn/menus/save_pages.h"
#include "karn/play/level_data.h"
#include "karn/play/thinker.h"
#include "string_helpers.h"

fixed_t bullet_slope;
int32_t display_aim;

bool PIT_BlastThing(MapObject *)
{
    return true;
}

bool PIT_SectorCrush(MapObject *)
{
    return true;
}

int32_t player_in_game[4] = {};
int32_t console_player = 0;
int32_t spectating = 0;

void P_InitSwitchList()
{
}

void P_InitPicAnims()
{
}

const char *P_SaveGameName(int slot)
{
    static char path[512];
    M_snprintf(path, sizeof(path), "%skarnsav%d.sav", save_dir != nullptr ? save_dir : "", slot + 10 * save_page);
    return path;
}

int32_t player_start_seen[4];
MapThing deathmatch_starts[10];
int32_t deathmatch_start_count;
MapThing recorded_things[RECORDED_THINGS];
int32_t recorded_thing_count;

void P_SpawnMapThing(const MapThing *thing)
{
    if (recorded_thing_count < RECORDED_THINGS)
        recorded_things[recorded_thing_count++] = *thing;
    if (thing->type == 11)
    {
        if (deathmatch_start_count < 10)
            deathmatch_starts[deathmatch_start_count++] = *thing;
        return;
    }
    if (thing->type >= 1 && thing->type <= 4)
    {
        player_starts[thing->type - 1] = *thing;
        player_start_seen[thing->type - 1] = 1;
    }
}

int32_t specials_spawned;

void P_SpawnSpecials()
{
    ++specials_spawned;
}

void P_MobjThinker(Thinker *)
{
}

PicAnim *anims = nullptr;
int32_t anim_count = 0;

int32_t level_time;
int32_t interp_level_time;
int32_t interp_frame_tic;
int32_t item_respawn_head;
int32_t item_respawn_tail;
int32_t level_timer;
int32_t level_time_count;
int32_t level_thing_counters[3];
int32_t ammo_max_builtin[4] = {200, 50, 300, 50};

const int32_t *swirl_offsets[4] = {};
fixed_t swirl_flow[2] = {};
