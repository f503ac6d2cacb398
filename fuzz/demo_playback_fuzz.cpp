// Fuzzes demo playback with random demo lumps on a fixture level: any bytes
// must either play (reading no byte past the lump) until they end, or be
// refused with a message. The first input byte picks options (bit 0
// "-strictdemos", bit 1 "-netdemo", bit 2 game version 1.2); the rest is the lump.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "render_base_archive.h"
#include "karn/flow/demos.h"
#include "karn/flow/game_flow_fixture.h"

namespace {

int32_t demo_lump = -1;
constexpr int MAX_TICS = 400;

void Setup()
{
    fixture::LevelData level = fixture::TwoRooms();
    level.things = {{64, 64, 0, 1, 7}, {200, 64, 0, 2, 7}, {100, 100, 0, 3, 7}, {150, 100, 0, 4, 7}};
    fuzz::LoadBaseArchive([&](fixture::WadBuilder &b) {
        fixture::AddLevel(b, "E1M1", level);
        b.Add("DEMOFUZZ", fixture::Bytes{0});
    });
    demo_lump = W_GetNumForName("DEMOFUZZ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (demo_lump < 0)
        Setup();
    if (size < 1)
        return 0;
    // A lump cached by the previous input would be played again.
    if (lumpinfo[demo_lump]->cache != nullptr)
        Z_Free(lumpinfo[demo_lump]->cache);
    fuzz::TakeInput(data + 1, data + size);
    fuzz::PointLumpAtInput(demo_lump, 0, uint32_t(fuzz::input_bytes.size()));

    std::vector<std::string> args{"merid-karn", "-nogui"};
    if (data[0] & 1)
        args.push_back("-strictdemos");
    if (data[0] & 2)
        args.push_back("-netdemo");
    fixture::ResetGameFlow(mode_registered, (data[0] & 4) ? version_1_2 : version_1_9);
    fixture::SetArgs(args);
    demo_buffer = demo_cursor = demo_end = nullptr;
    load_slot = -1;
    deathmatch_mode = respawn_option = fast_option = no_monsters_option = 0;
    game_state = gs_intermission;

    TicCommand commands[4] = {};
    int32_t in_game[4];
    try
    {
        G_RequestPlayDemo("DEMOFUZZ");
        for (int t = 0; t < MAX_TICS; ++t)
        {
            for (int i = 0; i < 4; ++i)
                in_game[i] = player_in_game[i];
            G_RunTic(commands, in_game);
            ++gametic;
            if (!NetGameFlags.demoplayback)
                break;
            if (demo_cursor < demo_buffer || demo_cursor > demo_end)
                abort();  // the cursor left the lump
        }
    }
    catch (const fuzz::Refusal &refusal)
    {
        if (refusal.what()[0] == '\0')
            abort();  // a refusal always says why
    }
    if (NetGameFlags.demoplayback)
    {
        NetGameFlags.demoplayback = 0;
        W_ReleaseLumpNum(demo_lump);
    }
    advance_demo = 0;
    return 0;
}
