// The third game's chat as the rest of the game flow meets it: the next
// character of the outgoing queue for the tic-command builder (0 when it is
// empty), and the events the chat takes.
#pragma once
#include <cstdint>

#include "display/input.h"

uint8_t CT_DequeueChatChar();
// 1 when the chat used the event.
int CT_Responder(InputEvent *event);
