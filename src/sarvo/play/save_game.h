// Saved games of the third game as the game flow uses them: the slots'
// game and map files (slot 6 the working slot of the running game, slot 7
// the reborn slot), their check against the loaded data, and the in-memory
// key frames of rewinding.
#pragma once
#include <cstddef>
#include <cstdint>

struct KeyFrame;

constexpr int32_t BASE_SLOT = 6;
constexpr int32_t REBORN_SLOT = 7;

void SV_ClearSaveSlot(int32_t slot);
void SV_CopySaveSlot(int32_t from, int32_t to);
// False, with the reason on standard error, when nothing was saved.
bool SV_SaveGame(int32_t slot, const char *description);
// The current map's file of the working slot (with the players, or not).
void SV_SaveMap(bool save_players);
void SV_LoadMap();
// After SV_LoadMap of a map file written without the players and the
// players' spawn: every reference the file held to a player's object
// points at the first present player's new object.
void SV_ResolveTargetPlayers();
void SV_LoadGame(int32_t slot, bool skip_wad_check);
int32_t SV_RebornSlotAvailable();
// 0 same data, 1 another data file holds the map (its name in wad), 2 the
// map is not found, 3 unreadable. The texts are at most size - 1 characters.
int32_t SV_CheckSaveGameWAD(int32_t slot, char *description, char *wad, char *map, size_t size);

// A snapshot of the whole game in memory, or null; and its restore (0 when
// the data was refused and nothing changed).
KeyFrame *G_TakeKeyFrame();
int32_t G_RestoreKeyFrame(KeyFrame *frame);
