// Fuzzes the level load with random map lumps: any bytes must either load a
// level whose records hold together or be refused with a message. The input
// is a control byte, twelve 16-bit lump sizes, then the lumps' bytes: the ten
// map lumps, the lump after them (named BEHAVIOR when control bit 0 is set)
// and a COLLIGHT lump.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render_base_archive.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "engine/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/play/map_object.h"
#include "karn/play/sight.h"
#include "engine/play/play_maths.h"
#include "karn/flow/game_main.h"
#include "karn/flow/new_game.h"

namespace {

int32_t map_lump = -1;

void Setup()
{
    fuzz::LoadBaseArchive([](fixture::WadBuilder &b) {
        b.Add("E1M1");
        for (const char *name : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
                                 "SECTORS", "REJECT", "BLOCKMAP", "EXTRA", "COLLIGHT"})
            b.Add(name);
    });
    map_lump = W_GetNumForName("E1M1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (map_lump < 0)
        Setup();
    if (!fuzz::PointMapLumpsAtInput(map_lump, data, size))
        return 0;

    game_mode = mode_registered;
    game_mission = 0;
    game_version = (data[0] & 2) ? version_1_2 : version_1_9;
    game_episode = 1;
    game_map = 1;
    NetGameFlags = {};
    net_game = 0;
    deathmatch_mode = (data[0] & 4) ? 1 : 0;
    player_in_game[0] = 1;
    try
    {
        G_LoadLevel();
    }
    catch (const fuzz::Refusal &refusal)
    {
        if (refusal.what()[0] == '\0')
            abort();  // a refusal always says why
        return 0;
    }

    // A loaded level holds together: walk the tree and test sight between
    // the first and last vertices.
    if (numvertexes > 0)
    {
        MapObject a = {}, b = {};
        a.x = vertexes[0].x;
        a.y = vertexes[0].y;
        b.x = vertexes[numvertexes - 1].x;
        b.y = vertexes[numvertexes - 1].y;
        a.height = b.height = 56 << 16;
        a.subsector = R_SubsectorAtPoint(a.x, a.y);
        b.subsector = R_SubsectorAtPoint(b.x, b.y);
        if (a.subsector->sector == nullptr || b.subsector->sector == nullptr)
            abort();
        try
        {
            P_HasLineOfSight(&a, &b);
        }
        catch (const fuzz::Refusal &)
        {
            abort();  // the loader let through a level sight cannot walk
        }
    }
    return 0;
}
