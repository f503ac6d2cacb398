// The third game's creature behaviour core as the player and the movement
// meet it: targets forgotten and noises heard.
#pragma once

struct MapObject;
struct Player;
struct PlayerSprite;

// With the player's no-target flag set: monsters forget every player target
// and sectors their sound targets.
void P_ForgetPlayerTargets(Player *player);
// Propagates a noise from the emitter's sector; target is the one heard.
void P_WakeByNoise(MapObject *target, MapObject *emitter);
// State 1's action: the object leaves play but stays for the state's tics.
void A_RetireObject(MapObject *actor, Player *player, PlayerSprite *psp);
