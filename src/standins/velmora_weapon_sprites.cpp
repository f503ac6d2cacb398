// Stand-in for the second game's weapon overlays until they land: the raise
// and lower states of the weapon tables, and an overlay that takes its state and tics
// without running the state's action. A test may watch the overlay changes.
// Delete when the weapon sprites land.
#include "velmora/play/info.h"
#include "velmora/play/player.h"
#include "velmora/play/spawn_services.h"

void (*standin_player_sprite_hook)(Player *player, int position, int32_t state) = nullptr;

int32_t P_WeaponRaiseState(int32_t weapon, bool powered)
{
    static const int32_t plain[NUMWEAPONS] = {239, 451, 538, 300, 380, 476, 348, 269, 263};
    static const int32_t power[NUMWEAPONS] = {244, 451, 538, 300, 380, 476, 348, 274, 263};
    if (weapon < 0 || weapon >= NUMWEAPONS)
        return 0;
    return powered ? power[weapon] : plain[weapon];
}

int32_t P_WeaponLowerState(int32_t weapon, bool powered)
{
    static const int32_t plain[NUMWEAPONS] = {238, 450, 537, 299, 379, 475, 347, 268, 262};
    static const int32_t power[NUMWEAPONS] = {243, 450, 537, 299, 379, 475, 347, 273, 262};
    if (weapon < 0 || weapon >= NUMWEAPONS)
        return 0;
    return powered ? power[weapon] : plain[weapon];
}

void P_SetPlayerSprite(Player *player, int position, int32_t state)
{
    if (standin_player_sprite_hook != nullptr)
        standin_player_sprite_hook(player, position, state);
    PlayerSprite *psp = &player->weapon_sprites[position];
    if (state <= 0 || state >= NUMSTATES)
    {
        psp->state = nullptr;
        return;
    }
    psp->state = &states[state];
    psp->tics = states[state].tics;
}
