// The network wait screen: the text-mode lobby shown between joining a server
// and the game's launch. It lists the players, warns about mismatched game
// data, lets the controlling player start the game and runs the network.
#pragma once

struct TxtWidget;

// Runs the screen until the server launches the game. Never returns when
// the screen cannot start or the connection to the server is lost.
void NET_WaitForGameStart();

// The "pressed" handlers of the wait window's actions.
void NET_WaitCancelPressed(TxtWidget *widget, void *user_data);
void NET_WaitStartPressed(TxtWidget *widget, void *user_data);
