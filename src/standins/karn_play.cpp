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

int32_t melee_range_answer;
bool P_InMeleeRange(MapObject *)
{
    return melee_range_answer != 0;
}
const int32_t *swirl_offsets[4] = {};
fixed_t swirl_flow[2] = {};
