// The monsters' noise alert that the weapons raise when they fire: the
// player's body becomes the noise maker and the noise spreads from its
// sector. Owned by the monster core.
#pragma once

struct Player;

void P_NoiseAlert(Player *player);
