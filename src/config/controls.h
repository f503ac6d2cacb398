// The player's controls as configuration variables: keys, mouse buttons and
// gamepad buttons bound to their rows, and the scan-code table through which
// keys are stored in the configuration file.
#pragma once
#include <cstdint>

constexpr int CHAT_PLAYER_SLOTS = 8;  // the most players any game has

// Storage of the controls, one 32-bit integer a variable, named as its row.
struct Controls
{
#define CONTROL(name, value) int32_t name = value;
#include "config/control_rows.inc"
#undef CONTROL
    int32_t key_multi_msg = 116;  // t
    int32_t key_multi_msg2 = 0;
    // First and second key that start a message to player n + 1; their
    // defaults come from the game, before the file is read.
    int32_t key_multi_msgplayer[CHAT_PLAYER_SLOTS] = {};
    int32_t key_multi_msgplayer_2[CHAT_PLAYER_SLOTS] = {};
};

extern Controls controls;

// Key code of each scan code (keyboard scan-code set 1).
extern const int32_t ScanCodeToKey[128];

// Binds the common controls, the same in all three games.
void M_BindControls();
// Binds the chat keys: "key_multi_msg", "key_multi_msg2" and the keys of each
// player the program has.
void M_BindChatControls();
