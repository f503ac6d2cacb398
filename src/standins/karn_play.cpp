// Stand-in play-simulation values and callbacks.
#include "standins/karn_play.h"

#include "karn/flow/game_main.h"
#include "karn/menus/save_pages.h"
#include "karn/play/level_data.h"
#include "karn/play/thinker.h"
#include "string_helpers.h"

void P_InitSwitchList()
{
}

const char *P_SaveGameName(int slot)
{
    static char path[512];
    M_snprintf(path, sizeof(path), "%skarnsav%d.sav", save_dir != nullptr ? save_dir : "", slot + 10 * save_page);
    return path;
}

int32_t specials_spawned;

void P_SpawnSpecials()
{
    ++specials_spawned;
}

int32_t level_timer;
int32_t level_time_count;

int32_t line_specials_crossed;
int32_t last_line_crossed = -1;
void P_CrossLineSpecial(int32_t line, int32_t, MapObject *)
{
    ++line_specials_crossed;
    last_line_crossed = line;
}

void P_TickSpecials()
{
    P_AnimatePictures(level_time);
    P_StepSwirlPhase();
}

const int32_t *swirl_offsets[4] = {};
fixed_t swirl_flow[2] = {};
