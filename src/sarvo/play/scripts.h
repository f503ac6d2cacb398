// The third game's level scripts as the rest of the game uses them: what the
// movers tell them, the store of script starts deferred to another map, the
// world variables and the start of a script.
#pragma once
#include <cstdint>

struct MapObject;
struct Line;

// A sector mover of the tag ended: scripts waiting for the tag go on.
void P_TagFinished(int32_t tag);
// A mover of the polyobject ended: scripts waiting for it go on.
void ACS_PolyobjFinished(int32_t number);

// One deferred start: map 0 ends the list, -1 marks a spent entry.
struct AcsStoreEntry
{
    int32_t map;
    int32_t script;
    uint8_t args[4];
};
constexpr int32_t MAX_ACS_STORE = 20;
extern AcsStoreEntry ACSStore[MAX_ACS_STORE + 1];
constexpr int32_t MAX_ACS_WORLD_VARS = 64;
extern int32_t WorldVars[MAX_ACS_WORLD_VARS];

// Nonzero when the script was started or queued for another map (map 0
// the current one).
int32_t P_StartACS(int32_t number, int32_t map, const uint8_t *args, MapObject *activator, Line *line, int32_t side);
