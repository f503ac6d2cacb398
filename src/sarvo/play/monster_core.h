// The third game's monster behaviour: the sound of a player that wakes the
// monsters around.
#pragma once

struct MapObject;

// Propagates a noise from the emitter's sector; target is the one heard.
void P_WakeByNoise(MapObject *target, MapObject *emitter);
