// Loading fixture levels of the third game in the test process, and a digest
// of its world for the tests that pin it: every map object in thinker order
// (place, momentum, state, health, thing ID), a mark for each other
// thinker, every sector's heights, the polyobjects' places and the random
// indexes. Equal worlds give equal digests; no address goes in.
#pragma once
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/zone.h"
#include "engine/play/level_data.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/map_object.h"
#include "support/args.h"
#include "support/fnv_digest.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"
#include "engine/render/textures.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

namespace fixture {

// What the loader looks names up in (flats FLOOR1, F_SKY, FLOWA and FLOWB,
// numbers 0-3; textures WALL,
// SKY1 and SKY2 after a dummy), the map information naming MAP01 and MAP05
// with the colour map it names, and surface animations (none unless given).
inline WadBuilder SarvoLevelArchive(const std::string &animdefs = "; no animations\n")
{
    WadBuilder b(false);
    b.Add("ANIMDEFS", animdefs);
    b.Add("F_START").Add("FLOOR1", Flat(1)).Add("F_SKY", Flat(2)).Add("FLOWA", Flat(3)).Add("FLOWB", Flat(4));
    b.Add("F_END");
    b.Add("PNAMES", PatchNamesLump()).Add("TEXTURE1", NamedWallTextures({"AADUMMY", "WALL", "SKY1", "SKY2"}));
    b.Add("WALLPAT", SolidPicture(64, 128, 5));
    b.Add("PLAYPAL", PlayPal(1)).Add("COLORMAP", Bytes(256 * 34, 0));
    b.Add("MAPINFO", SarvoMapInfoText());
    return b;
}

// The game a fixture level is loaded for: the class of each player in the
// game (player 1 first; -1 for a slot not in the game), network and
// deathmatch flags and the command line.
struct SarvoGame
{
    std::vector<int32_t> classes = {0};
    int32_t netgame = 0;
    int32_t deathmatch = 0;
    std::vector<std::string> args = {"merid-sarvo"};
};

// Adds the archive and loads MAP<map> at the skill for the game.
inline void LoadSarvoGame(const WadBuilder &wad, int32_t map, int32_t skill, const SarvoGame &game)
{
    EnsureZone();
    static TempDir *dir = new TempDir();
    static int serial = 0;
    const std::string path = wad.WriteTo(dir->File("slevel" + std::to_string(serial++) + ".wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        throw std::runtime_error("cannot add " + path);
    W_BuildHashTable();
    // The renderer's name look-ups the loader and the map information use.
    R_InitFlats();
    R_InitTextures();
    SetArgs(game.args);
    // No sound information: every map's song is the default one, none.
    P_InitMapMusicInfo();
    P_InitMapInfo();
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
    {
        const int32_t c = size_t(i) < game.classes.size() ? game.classes[size_t(i)] : -1;
        playeringame[i] = c >= 0;
        PlayerClass[i] = c >= 0 ? c : 0;
        players[i] = Player{};
    }
    netgame = game.netgame;
    deathmatch = game.deathmatch;
    nomonsters = 0;
    gameskill = skill;
    gamemap = map;
    M_ClearRandom();
    P_SetupLevel();
}

// Adds the archive and loads MAP<map> in a single-player game of the skill
// as player 1 of the class.
inline void LoadSarvoLevel(const WadBuilder &wad, int32_t map = 1, int32_t skill = 2, int32_t player_class = 0)
{
    SarvoGame game;
    game.classes = {player_class};
    LoadSarvoGame(wad, map, skill, game);
}

// The place of the map object in the thinker list, -1 for none.
inline int32_t SarvoThingNumber(const MapObject *wanted)
{
    if (wanted == nullptr)
        return -1;
    int32_t n = 0;
    for (const Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next, ++n)
        if (reinterpret_cast<const MapObject *>(th) == wanted)
            return n;
    return -2;
}

inline uint64_t SarvoWorldDigest()
{
    FnvDigest d;
    for (const Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (!P_IsMapObject(th))
        {
            d.Mix(P_ThinkerIsRemoved(th) ? 0xFFFFFFFEu : 0xFFFFFFFFu);
            continue;
        }
        const auto *mo = reinterpret_cast<const MapObject *>(th);
        const int32_t fields[] = {
            mo->type, mo->x, mo->y, mo->z, int32_t(mo->angle), mo->momentum_x, mo->momentum_y, mo->momentum_z,
            mo->floor_z, mo->ceiling_z, mo->health, mo->tics, mo->sprite, mo->frame, int32_t(mo->flags),
            int32_t(mo->flags2), mo->tid, mo->special, mo->args[0], mo->args[1], mo->args[2], mo->args[3],
            mo->args[4], mo->last_look, mo->floor_clip, mo->state != nullptr ? int32_t(mo->state - states) : -1,
            SarvoThingNumber(mo->target),
        };
        for (const int32_t v : fields)
            d.Mix(uint32_t(v));
    }
    for (int32_t i = 0; i < numsectors; ++i)
    {
        d.Mix(uint32_t(sectors[i].floor_height));
        d.Mix(uint32_t(sectors[i].ceiling_height));
        d.Mix(uint32_t(sectors[i].light_level));
    }
    for (int32_t i = 0; i < po_count; ++i)
    {
        d.Mix(uint32_t(polyobjs[i].start_spot.x));
        d.Mix(uint32_t(polyobjs[i].start_spot.y));
        d.Mix(polyobjs[i].angle);
        d.Mix(uint32_t(polyobjs[i].num_segs));
        for (int32_t j = 0; j < polyobjs[i].num_segs; ++j)
        {
            d.Mix(uint32_t(polyobjs[i].segs[j]->start_vertex->x));
            d.Mix(uint32_t(polyobjs[i].segs[j]->start_vertex->y));
        }
    }
    d.Mix(uint32_t(play_random_index));
    d.Mix(uint32_t(cosmetic_random_index));
    return d.h;
}

}  // namespace fixture
