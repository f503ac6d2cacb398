// Finding the player's game data: the folder list, the main data file and the
// installed files, and the names of missions and editions.
#pragma once
#include <cstdint>

#include "game_data/iwad_table.h"

// Set by D_FindIwad (and afterwards by the game's start-up); read by every game.
extern int32_t game_mission;
// Set by the game's start-up once the archive is open.
extern int32_t game_mode;
// Which variant of the first game's data is loaded (0 ordinary, 1 Libram,
// 2 LibrDM, 3 Relic Edition); set by the first game's start-up from its lumps.
extern int32_t game_variant;

// One installed game-data file, for the start-up launcher window. A list of
// them ends with an entry whose row is null.
struct IwadSearchResult
{
    const IwadInfo *row;
    char *path;         // canonical path, owned by the list
    const char *label;  // edition label, or null
    int32_t addon;      // 1: an add-on for "-file", 0: main data for "-iwad"
};

// A registry value to read; no registry exists on this platform.
struct RegistryValue
{
    const char *root;
    const char *path;
    const char *value;
};
char *D_RegistryValue(const RegistryValue *reg);

void D_BuildWadDirList();
char *D_FindWadByName(const char *name);
char *D_FindWadByNameOrCopy(const char *name);
char *D_DirHasIwad(const char *dir, const char *name);
char *D_FindIwad();
IwadSearchResult *D_ListInstalledIwads();
void D_FreeIwadList(IwadSearchResult *list);
char *D_CanonicalIwadPath(const char *path);
const char *D_IwadEditionLabel(const char *canonical_path);
const char *D_SaveGameIwadName();

const char *D_MissionDescription(int32_t mission);
const char *D_MissionShortName(int32_t mission);
const char *D_GameModeName(int32_t mode);
int D_ValidEpisodeMap(int32_t mission, int32_t mode, int32_t episode, int32_t map);

// The game-data folder list as built (for the start-up launcher window and tests).
int D_WadDirCount();
const char *D_WadDir(int index);
