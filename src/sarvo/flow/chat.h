// The third game's chat.
#pragma once

#include "display/input.h"

// 1 when the chat used the event.
int CT_Responder(InputEvent *event);
