// The third game's map things and level specials: spawning the things of
// the things lump with the starts they name, the deathmatch set-up with its
// time limit, and the specials the level start sets up.
#pragma once
#include <cstdint>

#include "sarvo/play/world.h"

// Spawns one thing of the things lump, or records it as a start.
void P_SpawnMapThing(const SarvoMapThing *thing);
// Reads the things lump of the map whose marker is map, then checks that
// every player has a start.
void P_LoadThings(int32_t map);
// Polyobject start spots counted by the thing reader.
extern int32_t po_spot_count;

// The deathmatch time limit in tics (0: none), counted down by the play tic.
extern int32_t deathmatch_timer;
// Clears the time limit; in deathmatch places every player at a deathmatch
// start and takes the limit from "-timer MINUTES".
void P_SetUpDeathMatch();

// Lines of special 121 with a non-zero first argument, found by that number.
constexpr int32_t MAX_TAGGED_LINES = 64;
struct TaggedLine
{
    Line *line;
    int32_t tag;
};
extern TaggedLine tagged_lines[MAX_TAGGED_LINES];
extern int32_t tagged_line_count;

// The sector and line specials set up at the level start, the emptied
// mover tables and switch timers, and the surface animations.
void P_SpawnSpecials();
// The next tagged line after *search_position with the line ID, or null;
// start with -1.
Line *P_FindLine(int32_t line_tag, int32_t *search_position);
