// The third game's creature behaviour core.
#pragma once

struct Player;

// With the player's no-target flag set: monsters forget every player target
// and sectors their sound targets.
void P_ForgetPlayerTargets(Player *player);
