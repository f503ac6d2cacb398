// The state actions particular to the third game's creatures, on the
// shared behaviour of the monster core.
#pragma once

struct MapObject;
struct Player;
struct PlayerSprite;

// The ettin's mace and the chaos serpents' bite: 2 to 16 damage in reach.
void A_EttinMaceBlow(MapObject *actor, Player *player, PlayerSprite *psp);
