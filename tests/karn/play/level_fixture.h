// Loading fixture levels in the test process: the archive is added to the
// lump directory (its lumps win over earlier ones), the flat and texture
// names are set up, the game state is a fresh single-player game, and
// G_LoadLevel runs.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "core/arguments.h"
#include "config/system_variables.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/flow/sound_control.h"
#include "karn/play/player.h"
#include "karn/flow/demos.h"
#include "karn/flow/game_main.h"
#include "karn/flow/key_frames.h"
#include "karn/flow/new_game.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/level_snapshot.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "support/recorded_calls.h"

namespace fixture {

// What the renderer's start-up reads: the palette and colour map, flats
// FLOOR1 and F_SKY1, an empty sprite section, and the textures WALL and SKY1 after a dummy,
// all of the one patch WALLPAT.
inline WadBuilder LevelArchive()
{
    WadBuilder b(false);
    AddLevelRendererLumps(b);
    return b;
}

// Every sound the world asks for is written into the call list as
// "sound N", whether or not a channel would play it.
inline void WatchSounds()
{
    sound_start_observer = [](const void *, int32_t sound) {
        if (sound < 1 || sound >= NUMSFX)
            return;
        char line[24];
        snprintf(line, sizeof(line), "sound %d\n", int(sound));
        strncat(recorded_calls, line, sizeof(recorded_calls) - strlen(recorded_calls) - 1);
    };
}

// Adds the archive and prepares a new single-player game of mode and
// version at episode and map; does not load. The archive's file is named
// `file_name` when one is given (a save records the name of the file that
// holds its map), else a name of its own.
inline void PrepareLevel(const WadBuilder &wad, int32_t mode = mode_registered, int32_t episode = 1,
                         int32_t map = 1, const std::vector<std::string> &args = {"merid-karn"},
                         const std::string &file_name = "")
{
    EnsureZone();
    static TempDir *dir = new TempDir();
    static int serial = 0;
    const std::string name = "level" + std::to_string(serial++) + ".wad";
    const std::string path = wad.WriteTo(file_name.empty() ? dir->File(name) : dir->File(file_name));
    if (W_AddArchive(path.c_str()) == nullptr)
        throw std::runtime_error("cannot add " + path);
    W_BuildHashTable();
    // The level start looks for its song.
    if (W_CheckNumForName("D_E1M1") < 0)
    {
        WadBuilder songs(false);
        AddLevelMusicLumps(songs);
        const std::string songs_path = songs.WriteTo(dir->File("songs" + std::to_string(serial++) + ".wad"));
        if (W_AddArchive(songs_path.c_str()) == nullptr)
            throw std::runtime_error("cannot add " + songs_path);
        W_BuildHashTable();
    }
    SetArgs(args);
    R_Init();
    game_mode = mode;
    game_mission = mode == mode_commercial ? 1 : 0;
    game_version = version_1_9;
    game_episode = episode;
    game_map = map;
    NetGameFlags = {};
    net_game = 0;
    deathmatch_mode = 0;
    NetGameFlags.usergame = 1;
    for (int i = 0; i < 4; ++i)
        player_in_game[i] = i == 0;
    console_player = 0;
    precache = 1;
    quiet_reload = 0;
    WatchSounds();
}

inline void LoadLevel(const WadBuilder &wad, int32_t mode = mode_registered, int32_t episode = 1, int32_t map = 1,
                      const std::vector<std::string> &args = {"merid-karn"})
{
    PrepareLevel(wad, mode, episode, map, args);
    G_LoadLevel();
}

// A level archive holding one level.
inline WadBuilder WithLevel(const std::string &marker, const LevelData &level, NodeForm form = NodeForm::Plain)
{
    WadBuilder b = LevelArchive();
    AddLevel(b, marker, level, form);
    return b;
}

// Death tests start a new copy of the program instead of forking this one:
// a forked child that ends through exit() would run the static destructors
// of this process and remove its temporary folders. Like InFreshProcess,
// the setting stays for the rest of the run.
struct FreshDeathTests
{
    FreshDeathTests() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Runs a test body that loads levels in a new copy of the program: the
// archives it adds stay in that copy's lump directory, so tests that expect
// a directory without them are not disturbed.
template <class Body>
void InFreshLevelProcess(Body body)
{
    FreshDeathTests fresh;
    InFreshProcess(body);
}

// Literal: see support/level_snapshot.h.

}  // namespace fixture
