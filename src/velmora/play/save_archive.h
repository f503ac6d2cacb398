// The blocks of the second game's saved games and rewind key frames: the
// players, the world, the map objects, the sector specials, the automap and
// the former specials, each with its writer and its reader; the restoring of
// target references; and the whole body after the header. Readers check
// every number they index with and record the first failure on the save
// stream instead of reading on (save_stream.h).
#pragma once
#include <cstdint>

#include "engine/play/save_world.h"  // P_ArchiveWorld

struct MapObject;
struct Player;
struct MobjState;

// The compact numbering of stored states and thing types: three states and
// one type of this program's tables are left out.
int32_t P_StoredStateNumber(const MobjState *state);
MobjState *P_StateFromStored(int32_t number);  // null for 0 (and past the table)
int32_t P_StoredThingType(int32_t type);
int32_t P_ThingTypeFromStored(int32_t number);

void P_ArchivePlayer(const Player *player);
void P_ArchiveMobj(const MapObject *mobj);
// A byte 1 and the record of each map object in thinker order, then a 0.
void P_ArchiveThinkers();
void P_ArchiveSpecials();
void P_ArchiveAutomap();
// A byte 0, then each sector's former special.
void P_ArchiveSectorExtras();

void P_UnarchivePlayers();
void P_UnarchiveWorld();
void P_UnarchiveThinkers();
void P_UnarchiveSpecials();
void P_RestoreTargets();
void P_UnarchiveAutomap();
void P_UnarchiveSectorExtras();

// The body after the header, in the order both forms hold it: the blocks
// above, the three option bytes and the terminator.
void P_ArchiveGame();
// Reads it back over the freshly started level: the blocks, the options and
// the inventory cursor. 0 when the terminator is not 29 (the caller names
// the failure); a failure of a block is recorded on the stream.
int32_t P_UnarchiveGame();
