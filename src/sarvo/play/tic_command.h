// The third game's 24-byte tic command as the play simulation reads it; the
// tic loop carries it as opaque bytes and demos store a subset.
// Unlike the second game's: a 32-bit reserved word, so the look/fly and
// artifact bytes and the two look deltas sit two and four bytes later.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/play/tic_buttons.h"

struct TicCommand
{
    int8_t forward_move;  // positive forward
    int8_t side_move;     // positive right
    int16_t angle_turn;   // the angle changes by angle_turn << 16
    uint8_t chat_char;    // 0 none
    uint8_t buttons;
    uint8_t consistency;
    uint8_t reserved_byte;   // 0 in this game
    int32_t reserved_word;   // 0 in this game
    // Low 4 bits a signed look step (-8: centre the view), high 4 bits a
    // signed fly step (-8: stop flying).
    uint8_t look_fly;
    // Low 6 bits the artifact to use (33: one of each), 0x40 suicide,
    // 0x80 jump.
    uint8_t artifact;
    int32_t look;       // look steps from the mouse
    int32_t fine_look;  // eighth steps
};
static_assert(sizeof(TicCommand) == 24, "tic commands are 24 bytes on the wire");
static_assert(offsetof(TicCommand, look_fly) == 12);
static_assert(offsetof(TicCommand, artifact) == 13);
static_assert(offsetof(TicCommand, look) == 16);
static_assert(offsetof(TicCommand, fine_look) == 20);

// The buttons: engine/play/tic_buttons.h.

// Artifact byte flags.
constexpr uint8_t AFLAG_SUICIDE = 0x40;
constexpr uint8_t AFLAG_JUMP = 0x80;
constexpr uint8_t AFLAG_MASK = 0x3F;
