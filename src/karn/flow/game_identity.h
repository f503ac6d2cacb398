// Which game data is loaded and which old executable the game behaves like:
// mission and edition from the lumps, the emulated game version with its
// command-line overrides, the built-in patches the data or version needs,
// and the game's display name.
#pragma once
#include <cstdint>
#include "karn/play/play_services.h"  // game_version and its values

struct GameVersionInfo
{
    const char *description;
    const char *option;
    int32_t version;
};

// Eleven rows, ended by a row whose description is null.
extern const GameVersionInfo game_versions[];

// Variants of the first game's data (game_variant of the game-data search).
constexpr int32_t variant_ordinary = 0;
constexpr int32_t variant_libram = 1;
constexpr int32_t variant_librdm = 2;
constexpr int32_t variant_relic = 3;

void D_IdentifyMission();
// Libram (LIBRAM), LibrDM (LIBRAM and LIBRDM) or Relic Edition (DMENUPIC).
void D_IdentifyVariant();
void D_SetGameVersion();
void DEH_LoadLumpByName();
// The display name: the first start-up banner a patch replaced, formatted and
// trimmed, else a copy of default_name. A new string owned by the caller.
char *GetGameName(const char *default_name);

// The description of the version row, or null when the number has none.
const char *D_GameVersionDescription(int32_t version);

// The game's display name (also the window title); "Unknown" until
// D_SetGameName runs. Owned by this module.
extern char *game_name;
// Chooses game_name from the mission, mode, variant and add-ons loaded.
void D_SetGameName();
