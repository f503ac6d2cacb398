// The third game's chat as the tic-command builder reads it: the next
// character of the outgoing queue, 0 when it is empty.
#pragma once
#include <cstdint>

uint8_t CT_DequeueChatChar();
