// The third game's weapons: the weapon sprites and the weapon table.
#pragma once
#include <cstdint>

struct Player;

// One class's row for a weapon: its mana and its states.
struct WeaponInfo
{
    int32_t mana;
    int32_t raise_state;
    int32_t lower_state;
    int32_t ready_state;
    int32_t attack_state;
    int32_t hold_attack_state;
    int32_t flash_state;
};
// By weapon (0-3) and class row (fighter, cleric, mage, pig, unused).
extern WeaponInfo weapon_info[4][5];

// The pig's snout weapon states: ready, and the sniff it does now and then.
constexpr int32_t S_SNOUTREADY = 1547;
constexpr int32_t S_SNOUTSNIFF = 1549;

void P_SetPlayerSprite(Player *player, int position, int32_t state);
void P_MovePlayerSprites(Player *player);
