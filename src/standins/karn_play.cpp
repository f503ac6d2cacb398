// Stand-in play-simulation values and callbacks.
#include "standins/karn_play.h"

#include "karn/flow/game_main.h"
#include "karn/menus/save_pages.h"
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
