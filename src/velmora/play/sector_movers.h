// The second game's sector movers as the line specials start them: doors,
// floors, ceilings, stairs and platforms, and the light effects the lines
// spawn. Kinds are the movers' own numbers.
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "karn/play/level_data.h"

struct MapObject;

// Each returns whether a mover was started.
bool EV_StartDoor(Line *line, int32_t kind, fixed_t speed);
bool EV_StartFloor(Line *line, int32_t kind);
bool EV_StartCeiling(Line *line, int32_t kind);
bool EV_BuildStairSteps(Line *line, fixed_t step);
bool EV_StartPlatform(Line *line, int32_t kind, int32_t amount);
void EV_StopPlatforms(Line *line);
// Stops the running crushers with the line's tag; whether any was stopped.
int32_t P_StopCeilings(Line *line);
void P_SpawnStrobeFlash(Sector *sector, int32_t dark_time, int32_t in_sync);
