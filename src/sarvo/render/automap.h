// The third game's automap control.
#pragma once

#include "display/input.h"

// 1 when the automap used the event.
int AM_HandleEvent(InputEvent *event);
// Re-centres an open automap on the display player.
void AM_ResetToPlayer();
