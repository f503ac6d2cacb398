// The third game's level scripts: what the movers tell them.
#pragma once
#include <cstdint>

// A sector mover of the tag ended: scripts waiting for the tag go on.
void P_TagFinished(int32_t tag);
// A mover of the polyobject ended: scripts waiting for it go on.
void ACS_PolyobjFinished(int32_t number);

struct MapObject;
struct Line;
// Starts the script now (map 0 or the current one) or stores it for that
// map; false when it was not started or stored.
bool P_StartACS(int32_t number, int32_t map, const uint8_t *args, MapObject *activator, Line *line, int32_t side);
