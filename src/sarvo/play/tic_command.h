// The third game's tic command: what one player does in one tic, as the
// tic loop carries it between peers (24 bytes; the fields that travel sit at
// the offsets every game's command keeps), as demos and rewind frames store
// it and as the player think reads it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/play/tic_buttons.h"

struct TicCommand
{
    int8_t forward_move;  // positive forward
    int8_t side_move;     // positive right
    int16_t angle_turn;   // the upper 16 bits of the turn; positive turns left
    uint8_t chat_char;    // 0 none
    uint8_t buttons;      // BT_* bits, or with BT_SPECIAL a pause or save request
    uint8_t consistency;
    uint8_t spare_byte;   // always 0 in this game
    uint32_t spare_word;  // always 0 in this game
    // Low 4 bits a signed look step (-2..2, -8 centres the view), high 4
    // bits a signed fly step (5 up, -5 down, -8 stop flying).
    uint8_t look_fly;
    // Low 6 bits the artifact to use (0 none, 33 one of each); TC_SUICIDE
    // and TC_JUMP above them.
    uint8_t artifact;
    int32_t look;       // pitch change in look steps
    int32_t fine_look;  // pitch change in eighths of a look step
};
static_assert(sizeof(TicCommand) == 24, "tic commands are 24 bytes on the wire and in rewind frames");
static_assert(offsetof(TicCommand, buttons) == 5);
static_assert(offsetof(TicCommand, consistency) == 6);
static_assert(offsetof(TicCommand, spare_word) == 8);
static_assert(offsetof(TicCommand, look_fly) == 12);
static_assert(offsetof(TicCommand, artifact) == 13);
static_assert(offsetof(TicCommand, look) == 16);
static_assert(offsetof(TicCommand, fine_look) == 20);

constexpr uint8_t TC_ARTIFACT_MASK = 0x3F;
constexpr uint8_t TC_ALL_ARTIFACTS = 33;
constexpr uint8_t TC_SUICIDE = 0x40;
constexpr uint8_t TC_JUMP = 0x80;

// The special commands of the buttons byte: bits 0-1 the event, bits 2-4
// the save slot within the page.
constexpr uint8_t BTS_MASK = 3;
constexpr uint8_t BTS_PAUSE = 1;
constexpr uint8_t BTS_SAVEGAME = 2;
constexpr int BTS_SAVESHIFT = 2;
