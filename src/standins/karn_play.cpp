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
int32_t ammo_max_builtin[4] = {200, 50, 300, 50};

int32_t player_thinks;
void P_PlayerThink(Player *)
{
    ++player_thinks;
}

int32_t player_sprite_sets;
int32_t last_player_sprite_state;
void P_SetPlayerSprite(Player *, int32_t, int32_t state)
{
    ++player_sprite_sets;
    last_player_sprite_state = state;
}

int32_t P_WeaponRaiseState(int32_t weapon)
{
    static const int32_t raise[NUMWEAPONS] = {S_FIST_RAISE,     S_PISTOL_RAISE,    S_SHOTGUN_RAISE,
                                              S_CHAINGUN_RAISE, S_LAUNCHER_RAISE,  S_PLASMAGUN_RAISE,
                                              S_BFG_RAISE,      S_SAW_RAISE,       S_SSG_RAISE};
    return weapon >= 0 && weapon < NUMWEAPONS ? raise[weapon] : 0;
}

int32_t P_WeaponLowerState(int32_t weapon)
{
    static const int32_t lower[NUMWEAPONS] = {S_FIST_LOWER,     S_PISTOL_LOWER,    S_SHOTGUN_LOWER,
                                              S_CHAINGUN_LOWER, S_LAUNCHER_LOWER,  S_PLASMAGUN_LOWER,
                                              S_BFG_LOWER,      S_SAW_LOWER,       S_SSG_LOWER};
    return weapon >= 0 && weapon < NUMWEAPONS ? lower[weapon] : 0;
}

int32_t special_things_touched;
void P_SpecialThing(MapObject *, MapObject *)
{
    ++special_things_touched;
}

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
