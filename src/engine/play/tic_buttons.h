// The buttons byte of a tic command, the same in every game's command.
#pragma once
#include <cstdint>

// With BT_SPECIAL set the byte is a special event (pause, save) and carries
// no other buttons.
constexpr uint8_t BT_ATTACK = 1;
constexpr uint8_t BT_USE = 2;
constexpr uint8_t BT_CHANGE = 4;
constexpr uint8_t BT_WEAPONMASK = 0x38;
constexpr int BT_WEAPONSHIFT = 3;
constexpr uint8_t BT_SPECIAL = 0x80;

// The buttons of a player's command once the move is made, in every game: a
// special event clears them and the use latch; otherwise the weapon change
// runs, and use acts once a press (the latch holds it until the button is
// let go).
template <typename PlayerRecord, typename ChangeWeapon, typename UseLines>
inline void P_PlayerCommandButtons(PlayerRecord *player, uint8_t *buttons, ChangeWeapon change_weapon,
                                   UseLines use_lines)
{
    if (*buttons & BT_SPECIAL)
    {
        *buttons = 0;
        player->use_down = 0;
        return;
    }
    if (*buttons & BT_CHANGE)
        change_weapon(player, *buttons);
    if (*buttons & BT_USE)
    {
        if (!player->use_down)
        {
            use_lines();
            player->use_down = 1;
        }
    }
    else
    {
        player->use_down = 0;
    }
}
