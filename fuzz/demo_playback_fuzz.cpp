// Fuzzes demo playback with random demo lumps on a fixture level: any bytes
// must either play (reading no byte past the lump) until they end, or be
// refused with a message. The first input byte picks options (bit 0
// "-strictdemos", bit 1 "-netdemo", bit 2 game version 1.2); the rest is the lump.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "karn/flow/demos.h"
#include "karn/flow/game_flow_fixture.h"
#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "support/args.h"
#include "system.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "zone.h"

namespace {

struct Refusal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

void Throw(const char *message)
{
    throw Refusal(message);
}

// The current input's lump bytes, read through a file class of our own.
std::vector<uint8_t> input_bytes;

size_t FuzzRead(WadFile *, uint32_t offset, void *buffer, size_t length)
{
    if (offset > input_bytes.size())
        return 0;
    const size_t n = std::min(length, input_bytes.size() - offset);
    if (n > 0)
        memcpy(buffer, input_bytes.data() + offset, n);
    return n;
}

const WadFileClass fuzz_file_class = {nullptr, nullptr, FuzzRead};
char fuzz_path[] = "fuzz.wad";
WadFile fuzz_wad = {&fuzz_file_class, nullptr, 0, fuzz_path};
int32_t demo_lump = -1;
constexpr int MAX_TICS = 400;

void Setup()
{
    fixture::LevelData level = fixture::TwoRooms();
    level.things = {{64, 64, 0, 1, 7}, {200, 64, 0, 2, 7}, {100, 100, 0, 3, 7}, {150, 100, 0, 4, 7}};
    Z_Init();
    fixture::SetArgs({"merid-karn", "-nogui"});
    static fixture::TempDir dir;
    fixture::WadBuilder b(true);
    fixture::AddLevelRendererLumps(b);
    fixture::AddLevel(b, "E1M1", level);
    b.Add("DEMOFUZZ", fixture::Bytes{0});
    const std::string path = b.WriteTo(dir.File("base.wad"));
    W_AddArchive(path.c_str());
    W_BuildHashTable();
    R_Init();
    demo_lump = W_GetNumForName("DEMOFUZZ");
    freopen("/dev/null", "w", stdout);
    I_ErrorHook = Throw;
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
    input_bytes.assign(data + 1, data + size);
    fuzz_wad.length = int32_t(input_bytes.size());
    LumpInfo *lump = lumpinfo[demo_lump];
    lump->wad_file = &fuzz_wad;
    lump->position = 0;
    lump->size = int32_t(input_bytes.size());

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
    catch (const Refusal &refusal)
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
