// Which missions count as this program's own game, and the game-data search's
// other per-program differences. Read only by game_data_search.cpp.
#pragma once
#include "core/game_variant.h"

#if defined(MERID_GAME_KARN)
// Missions 0 to 5: the first game, its second edition, the add-ons and the
// other games built on the first game's data.
#define MERID_MISSION_MASK 0x3Fu
#define MERID_LISTS_ADDON_IWAD 0
#define MERID_FIXED_SAVE_IWAD nullptr
#elif defined(MERID_GAME_VELMORA)
#define MERID_MISSION_MASK (1u << 6)
#define MERID_LISTS_ADDON_IWAD 0
#define MERID_FIXED_SAVE_IWAD "velmora.wad"
#elif defined(MERID_GAME_SARVO)
#define MERID_MISSION_MASK (1u << 7)
#define MERID_LISTS_ADDON_IWAD 1
#define MERID_FIXED_SAVE_IWAD "sarvo.wad"
#else
// The launcher selects among all three games.
#define MERID_MISSION_MASK 0xFFu
#define MERID_LISTS_ADDON_IWAD 0
#define MERID_FIXED_SAVE_IWAD nullptr
#endif
