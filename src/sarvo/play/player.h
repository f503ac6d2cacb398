// The third game's players: the per-tic think of each player in the game.
#pragma once

struct Player;

// One tic of the player: movement, looking, weapons, artifacts.
void P_PlayerThink(Player *player);
