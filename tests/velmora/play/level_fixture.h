// Loading fixture levels of the second game in the test process: the
// archive is added to the lump directory (its lumps win over earlier ones),
// the previous level's blocks are freed and the map lumps are read.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "karn/play/level_data.h"
#include "karn/render/textures.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/level_snapshot.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "velmora/play/level_loader.h"
#include "velmora/play/play_services.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace fixture {

// What the loader looks names up in: flats FLOOR1 and F_SKY1, textures WALL
// and SKY1 after a dummy, and the textures' patch.
inline WadBuilder VelmoraLevelArchive()
{
    WadBuilder b(false);
    b.Add("F_START").Add("FLOOR1", Flat(1)).Add("F_SKY1", Flat(2)).Add("F_END");
    b.Add("PNAMES", PatchNamesLump()).Add("TEXTURE1", NamedWallTextures({"AADUMMY", "WALL", "SKY1"}));
    b.Add("WALLPAT", SolidPicture(64, 128, 5));
    return b;
}

inline WadBuilder VelmoraWithLevel(const std::string &marker, const LevelData &level, NodeForm form = NodeForm::Plain)
{
    WadBuilder b = VelmoraLevelArchive();
    AddLevel(b, marker, level, form);
    return b;
}

// Adds the archive (its lumps win over earlier ones), sets the command line
// and builds the flat and texture tables the loader looks names up in.
inline void AddVelmoraArchive(const WadBuilder &wad, const std::vector<std::string> &args = {"merid-velmora"})
{
    EnsureZone();
    static TempDir *dir = new TempDir();
    static int serial = 0;
    const std::string path = wad.WriteTo(dir->File("vlevel" + std::to_string(serial++) + ".wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        throw std::runtime_error("cannot add " + path);
    W_BuildHashTable();
    SetArgs(args);
    // The flat and texture tables the loader looks names up in, as the
    // program's renderer start-up builds them.
    R_InitFlats();
    R_InitTextures();
}

// Hides every lump of the name from later look-ups (a test's own lumps,
// such as an ANIMATED, SWITCHES or named flats, must not reach the next
// test).
inline void HideLumps(const char *name)
{
    for (int32_t i = 0; i < numlumps; ++i)
        if (strncmp(lumpinfo[i]->name, name, 8) == 0)
            lumpinfo[i]->name[0] = '~';
    W_BuildHashTable();
}

// Adds the archive, sets the command line and loads level E<episode>M<map>.
inline void LoadVelmoraLevel(const WadBuilder &wad, int32_t episode = 1, int32_t map = 1,
                             const std::vector<std::string> &args = {"merid-velmora"},
                             bool replacement_episode_data = false)
{
    AddVelmoraArchive(wad, args);
    // As the level start: no channel keeps an origin of the freed level.
    S_ClearChannels();
    Z_FreeTags(PU_LEVEL, PU_LEVSPEC);
    P_LoadLevelMap(episode, map, replacement_episode_data);
}

// Death tests start a new copy of the program instead of forking this one.
struct VelmoraFreshDeathTests
{
    VelmoraFreshDeathTests() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace fixture
