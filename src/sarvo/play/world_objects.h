// The third game's world-object actions: the state actions of decorations
// and environment things. So far the earthquake focus and the hiding and
// showing of things.
#pragma once
#include <cstdint>

#include "sarvo/play/flow_services.h"

struct MapObject;
struct Player;
struct PlayerSprite;

// How hard each player slot's view shakes (0 still); the frame display
// reads it and the saved games keep it.
extern int32_t quake_intensity[kSarvoPlayerSlots];

// The focus's step every second tic: counts its duration down, shakes the
// players within its tremor radius and hurts and pushes those on the floor
// within its damage radius; at the end the shaking stops and it goes.
void QuakeShake(MapObject *focus, Player *player, PlayerSprite *psp);

// Hide and show a thing (a dormant artifact waiting to come back).
void HideThing(MapObject *thing, Player *player, PlayerSprite *psp);
void UnHideThing(MapObject *thing, Player *player, PlayerSprite *psp);
// The second kind of translucency instead of the first.
void UseAltShadow(MapObject *thing, Player *player, PlayerSprite *psp);
// The landed summoning missile brings its master's dark servant, or leaves
// the artifact where the servant would not fit.
void SummonServant(MapObject *missile, Player *player, PlayerSprite *psp);
