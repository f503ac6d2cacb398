// The second game's weapon sprites: the player's weapon and its flash drawn
// over the level view, lit by the sector the player stands in.
#pragma once

struct Player;

// Draws the player's weapon and flash sprites that have a state. A sprite
// number or frame outside the sprite table is fatal, as for a thing.
void R_DrawPlayerSprites(const Player &player);
