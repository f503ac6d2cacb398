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
