// Teleport lines of the first game: the thing that crosses one is moved to the
// teleport destination in a sector with the line's tag, with a fog and a
// sound at both ends.
#pragma once
#include <cstdint>

struct Line;
struct MapObject;

// 1 when the thing was moved; side is the side it crossed from.
int32_t EV_TeleportThing(Line *line, int32_t side, MapObject *thing);
