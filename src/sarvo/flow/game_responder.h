// The third game's responder state that the tic-command builder and the
// game ticker read: the inventory bar (open, its timer, the cursor's slot
// and the cursor's place on the bar, 0-6).
#pragma once
#include <cstdint>

extern int32_t inventory_bar_open;
extern int32_t inventory_time;
extern int32_t inventory_cursor;
extern int32_t inventory_bar_position;
