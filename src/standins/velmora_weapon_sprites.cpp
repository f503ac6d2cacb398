// Stand-in for the second game's weapon handling until it lands: the raise
// and lower states of the weapon tables. Delete when the weapon sprites land.
#include "velmora/play/info.h"
#include "velmora/play/player.h"
#include "velmora/play/spawn_services.h"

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
