// The second game's sector effects on a player: damaging floors, secrets,
// currents and wind pushes under the player's body.
#pragma once

struct Player;

// The effect of the sector under the player's object.
void P_PlayerInSpecialSector(Player *player);
