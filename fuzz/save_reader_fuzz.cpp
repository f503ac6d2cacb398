// Fuzzes the saved-game reader: any bytes loaded as a save over a small
// level must either load a world whose references hold together or be
// refused with a message, never read outside a table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/arguments.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/save_game.h"
#include "karn/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/play/mobj_life.h"
#include "karn/play/player.h"
#include "karn/play/thinker.h"
#include "karn/render/view_setup.h"
#include "karn/flow/game_main.h"
#include "karn/flow/new_game.h"
#include "support/args.h"
#include "support/fuzz_seeds.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "core/system.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace {

struct Refusal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

void Throw(const char *message)
{
    throw Refusal(message);
}

std::string save_path;

void Setup()
{
    Z_Init();
    fixture::SetArgs({"merid-karn", "-nogui"});
    static fixture::TempDir dir;
    fixture::WadBuilder b(false);
    fixture::AddLevelRendererLumps(b);
    fixture::AddLevel(b, "E1M1", fixture::SaveFuzzLevel());
    const std::string path = b.WriteTo(dir.File("base.wad"));
    W_AddArchive(path.c_str());
    W_BuildHashTable();
    R_Init();
    save_path = dir.File("fuzz.sav");
    freopen("/dev/null", "w", stdout);
    I_ErrorHook = Throw;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (save_path.empty())
        Setup();
    FILE *f = fopen(save_path.c_str(), "wb");
    if (f == nullptr)
        abort();
    fwrite(data, 1, size, f);
    fclose(f);

    game_mode = mode_registered;
    game_mission = 0;
    game_version = version_1_9;
    game_episode = 1;
    game_map = 1;
    NetGameFlags = {};
    net_game = 0;
    deathmatch_mode = 0;
    for (int i = 0; i < 4; ++i)
        player_in_game[i] = i == 0;
    load_anyway = 1;
    // An empty list marks a refused header: a load that goes through
    // leaves at least the players' bodies. The old level's blocks go with
    // the next level start.
    P_InitThinkers();
    for (Player &p : players)
        p.mo = nullptr;
    try
    {
        G_RequestLoadGame(save_path.c_str());
        G_LoadGame();
    }
    catch (const Refusal &refusal)
    {
        if (refusal.what()[0] == '\0')
            abort();  // a refusal always says why
        return 0;
    }

    // A loaded world holds together: every object has a state and a place,
    // every reference names a listed object, every present player a body.
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_MobjThinker)
            continue;
        const MapObject *mo = reinterpret_cast<const MapObject *>(th);
        if (mo->state == nullptr || mo->subsector == nullptr || mo->info == nullptr)
            abort();
        for (const MapObject *ref : {mo->target, mo->tracer})
        {
            if (ref == nullptr)
                continue;
            bool found = false;
            for (Thinker *o = thinker_ring.next; o != &thinker_ring && !found; o = o->next)
                found = o == &ref->thinker;
            if (!found)
                abort();
        }
    }
    if (thinker_ring.next == &thinker_ring)
        return 0;
    for (int i = 0; i < MAXPLAYERS; ++i)
        if (player_in_game[i] && (players[i].mo == nullptr || players[i].mo->player != &players[i]))
            abort();
    return 0;
}
