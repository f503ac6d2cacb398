// The third game's hazards and live scenery reached through the state table:
// floor spikes that rise out of the ground and impale, bat spawners and
// their bats, trees and shrubs that only fire destroys, and the scenery
// that the thing specials light and put out.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

struct MapObject;
struct Player;
struct PlayerSprite;

// The spike rows' state numbers the activation switches to.
constexpr int32_t S_SPIKE_TOP = 193;
constexpr int32_t S_SPIKE_TOP_BLOODY = 195;
constexpr int32_t S_SPIKE_BOTTOM = 197;
constexpr int32_t S_SPIKE_BOTTOM_BLOODY = 199;
constexpr int32_t S_SPIKE_RAISE = 201;
constexpr int32_t S_SPIKE_RAISE_BLOODY = 205;
constexpr int32_t S_SPIKE_LOWER = 215;
constexpr int32_t S_SPIKE_LOWER_BLOODY = 216;
constexpr int32_t S_BAT_SPAWNER_ON = 2838;
constexpr int32_t S_BAT_SPAWNER_OFF = 2841;
// The states the thing specials light, fill and put out scenery with.
constexpr int32_t S_FLAME_SMALL_OFF = 57;
constexpr int32_t S_FLAME_SMALL_ON = 60;
constexpr int32_t S_FLAME_LARGE_OFF = 67;
constexpr int32_t S_FLAME_LARGE_ON = 72;
constexpr int32_t S_WINGED_STATUE_FULL = 407;
constexpr int32_t S_GEM_PEDESTAL_FULL = 409;
constexpr int32_t S_TWINED_TORCH_ON = 764;
constexpr int32_t S_TWINED_TORCH_OFF = 772;
constexpr int32_t S_WALL_TORCH_ON = 780;
constexpr int32_t S_WALL_TORCH_OFF = 788;
constexpr int32_t S_FIRE_BULL_OFF = 816;
constexpr int32_t S_FIRE_BULL_ON = 819;
constexpr int32_t S_CAULDRON_ON = 921;
constexpr int32_t S_CAULDRON_OFF = 928;

// A spike set up standing (args[0] 1) or sunk and hidden under its dirt
// clump (args[0] 0); each resets its rising speed.
void SpikeInitUp(MapObject *spike, Player *player, PlayerSprite *psp);
void SpikeInitDown(MapObject *spike, Player *player, PlayerSprite *psp);
// One step up, faster each step, throwing dirt; at the top it stands.
void SpikeRise(MapObject *spike, Player *player, PlayerSprite *psp);
// One step down; at the bottom it rests sunk.
void SpikeSink(MapObject *spike, Player *player, PlayerSprite *psp);
void SpikeBlock(MapObject *spike, Player *player, PlayerSprite *psp);
// Whatever shootable stands over a risen spike dies, even an invulnerable
// one, and the spike is bloody from then on.
void SpikeImpale(MapObject *spike, Player *player, PlayerSprite *psp);

// A dirt piece thrown up at distance radius from the thing's centre.
void P_SpawnDirt(MapObject *actor, fixed_t radius);

// The bat spawner counts args[0] of its steps between bats; a bat flutters
// round its spawner's height until its lifetime is over.
void BatSpawnerInit(MapObject *spawner, Player *player, PlayerSprite *psp);
void BatSpawnerEmit(MapObject *spawner, Player *player, PlayerSprite *psp);
void BatFlutter(MapObject *bat, Player *player, PlayerSprite *psp);

// A tree or shrub killed by anything but fire stands again; fire burns it.
void TreeHit(MapObject *tree, Player *player, PlayerSprite *psp);

// The thing specials' activation of what is not a creature: spikes, bat
// spawners, flames, torches, braziers, the statue, the pedestal and the
// bell. Whether it succeeded (a spike counts even when it already was where
// asked; a thing the change does not reach never does).
bool P_ActivateThing(MapObject *thing);
bool P_DeactivateThing(MapObject *thing);

// A facing turned by (random mod d) - d / 2 of 1/256 turns, d = width (1
// when 0): the spread of the spawners' releases.
uint32_t P_SpreadAngle(uint32_t angle, uint8_t width);
