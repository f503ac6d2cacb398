// Choosing where a player of the first game appears: the co-operative start
// check with its body queue, and the random deathmatch start.
#pragma once
#include <cstdint>
#include "karn/play/play_services.h"  // what play reads of this module

struct MapObject;
struct MapThing;

// Bodies of players reborn in co-operative play; the oldest goes first.
constexpr int BODY_QUEUE_SIZE = 32;
extern MapObject *body_queue[BODY_QUEUE_SIZE];

// Whether the player may appear at the spot; a respawn queues the old body
// and spawns teleport fog in front of the spot.
bool G_CheckSpot(int32_t player, const MapThing *spot);
