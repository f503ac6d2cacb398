// What every benchmark does once its archive is written: opens it with the
// renderer's tables, and prepares a single-player game of the first game.
#pragma once
#include <string>

#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/player.h"
#include "karn/render/view_setup.h"
#include "karn/flow/game_main.h"
#include "karn/flow/key_frames.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

namespace bench {

inline void OpenArchive(const std::string &path)
{
    W_AddArchive(path.c_str());
    W_BuildHashTable();
    R_Init();
}

// The registered release at version 1.9, player one in the game, levels
// loaded without the loading notice. The episode, map and precaching are
// the caller's.
inline void PrepareFirstGame()
{
    game_mode = mode_registered;
    game_version = version_1_9;
    player_in_game[0] = 1;
    quiet_reload = 1;
}

}  // namespace bench
