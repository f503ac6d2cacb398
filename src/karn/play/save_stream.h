// The first game's saved-game header: the slot file names and the header
// every save and key frame begins with, on the shared byte stream.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/play/save_bytes.h"

constexpr int32_t SAVE_DESCRIPTION_SIZE = 24;
constexpr int32_t SAVE_VERSION_SIZE = 16;
constexpr int32_t SAVE_WAD_NAME_SIZE = 260;
constexpr int32_t SAVE_HEADER_SIZE = 315;
constexpr int32_t SAVE_PREVIEW_WIDTH = 72;
constexpr int32_t SAVE_PREVIEW_HEIGHT = 45;
constexpr int32_t SAVE_PREVIEW_SIZE = SAVE_PREVIEW_WIDTH * SAVE_PREVIEW_HEIGHT;
constexpr int32_t SAVE_TRAILER_SIZE = 12;
constexpr uint8_t SAVE_END_MARK = 0x1D;
static_assert(SAVE_PREVIEW_SIZE == 3240);

// The slot's file in the save folder; the number is slot + 10 x save page.
const char *P_SaveGameName(int slot);
// The current map's lump name into lump_name (9 bytes) and the file name of
// the WAD that holds it, or null (lump_name empty) when the lump is missing.
const char *P_MapWadName(char *lump_name);
// The "version %i" number of the current game version.
int32_t P_SaveGameVersion();
void P_WriteSaveGameHeader(const char *description);
// 1 accepted, 0 refused (another version's text, or no "PWAD").
int32_t P_ReadSaveGameHeader();
// The WAD name the last header held (empty when none).
extern char save_wad_name[SAVE_WAD_NAME_SIZE];
