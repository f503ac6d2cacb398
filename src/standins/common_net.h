// Stand-in for the waiting screen until it is built. Delete with
// common_net.cpp.
#pragma once

// The waiting screen, until the game is launched.
void NET_WaitForGameStart();

// The calls made, one line each ("NET_WaitForGameStart").
extern char net_standin_calls[2048];
// Forgets the calls.
void NET_StandinReset();
