// Stand-in for the join-game window until ng-join lands.
#pragma once
#include "display/textui/widgets.h"

// "pressed" of the main menu's "Join a Network Game".
void NG_JoinGameWindow(TxtWidget *widget, void *user_data);
