// The first game's 24-byte tic command: one player's input for one tic, built
// by the tic-command builder, carried by the tic loop and the network, and
// read by the play simulation, the lowest of them, whose room it sits in. Its
// layout is stored in demos and rewind frames.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/play/tic_buttons.h"

struct TicCommand
{
    int8_t forward_move;  // forward (+) / backward (-), at most ±50
    int8_t side_move;     // right (+) / left (-), at most ±50
    int16_t angle_turn;   // the angle changes by angle_turn << 16
    uint8_t chat_char;
    uint8_t buttons;
    uint8_t consistency;
    uint8_t buttons2;   // not set by the first game
    int32_t inventory;  // not set by the first game
    uint8_t look_fly;   // low 4 bits: signed look step, -8 centres the view
    uint8_t artifact;   // not set by the first game
    uint8_t alignment[2];
    int32_t look;  // look-pitch delta, written by the player think
    uint8_t other_games[4];
};
static_assert(sizeof(TicCommand) == 24, "tic commands are 24 bytes on the wire and in demos");
static_assert(offsetof(TicCommand, chat_char) == 4);
static_assert(offsetof(TicCommand, buttons) == 5);
static_assert(offsetof(TicCommand, inventory) == 8);
static_assert(offsetof(TicCommand, look_fly) == 12);
static_assert(offsetof(TicCommand, look) == 16);

