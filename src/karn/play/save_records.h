// The blocks of a saved game and of a rewind key frame: players, world,
// map objects, specials, total time, automap and sector extras, each with
// its writer and its reader, and the restoring of object references.
#pragma once
#include <cstdint>

#include "engine/play/save_world.h"  // P_ArchiveWorld

constexpr int32_t SAVE_PLAYER_RECORD_SIZE = 288;
constexpr int32_t SAVE_MOBJ_RECORD_SIZE = 154;

void P_ArchivePlayers();
void P_UnarchivePlayers();
void P_UnarchiveWorld();
void P_ArchiveThinkers();
void P_UnarchiveThinkers();
void P_ArchiveSpecials();
void P_UnarchiveSpecials();
// The total time of the finished levels, 24-bit big-endian.
void P_ArchiveTotalTime();
void P_UnarchiveTotalTime();
void P_ArchiveAutomap();
void P_UnarchiveAutomap();
void P_ArchiveSectorExtras();
void P_UnarchiveSectorExtras();
// Turns the stored target and tracer positions into objects (run after the
// thinkers and specials blocks are read).
void P_RestoreTargets();
// Every present player has its one body (run after the thinkers block).
void P_CheckPlayerBodies();
