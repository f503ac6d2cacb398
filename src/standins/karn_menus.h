// Stand-in for the first game's menus: start-up, the event hook and the ticker.
#pragma once
#include <cstdint>

struct InputEvent;

void M_Init();
// Nonzero when the menus ate the event; the stand-in eats none.
int M_HandleEvent(InputEvent *event);
void M_Tick();
