// Fuzzes the second game's demo playback with random demo lumps on a fixture
// level: any bytes must either play (reading no byte past the lump) until
// they end, or be refused with a message. The first input byte picks the
// options (bit 0 "-strictdemos", bit 1 "-netdemo", bit 2 the demo as a loose
// ".lmp" file, whose extensions count); the rest is the lump. The first
// game's demo_playback target does the same for its own format and options.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render_base_archive.h"
#include "engine/play/random.h"
#include "net/tic_loop.h"
#include "support/room_row.h"
#include "velmora/flow/demos.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"

namespace {

int32_t demo_lump = -1;
constexpr int MAX_TICS = 400;
char loose_path[] = "fuzz.lmp";

void Setup()
{
    Z_Init();
    fixture::SetArgs({"merid-velmora", "-nogui"});
    static fixture::TempDir dir;
    fixture::WadBuilder b(false);
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY1", fixture::Flat(2)).Add("F_END");
    b.Add("PNAMES", fixture::PatchNamesLump()).Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1"}));
    b.Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    fixture::LevelData level = fixture::RowOfRooms(
        {fixture::Room{0, 128}, fixture::Room{0, 128, "FLOOR1", 0, 3}, fixture::Room{8, 120}}, {}, 256);
    for (int16_t p = 2; p <= 4; ++p)
        level.things.push_back({int16_t(40 + 40 * p), 100, 0, p, 7});
    level.things.push_back({300, 60, 0, 68, 7});
    level.things.push_back({500, 90, 90, 68, 7});
    level.things.push_back({200, 100, 0, 81, 7});
    fixture::AddLevel(b, "E1M1", level);
    fixture::AddLevel(b, "E1M2", level);
    b.Add("DEMOFUZZ", fixture::Bytes{0});
    const std::string path = b.WriteTo(dir.File("base.wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    R_InitFlats();
    R_InitTextures();
    freopen("/dev/null", "w", stdout);
    I_ErrorHook = fuzz::ThrowRefusal;
    quiet_load = 1;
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
    // The extension check reads the name of the lump's file.
    fuzz::input_wad.path = (data[0] & 4) ? loose_path : fuzz::input_path;

    std::vector<std::string> args{"merid-velmora", "-nogui"};
    if (data[0] & 1)
        args.push_back("-strictdemos");
    if (data[0] & 2)
        args.push_back("-netdemo");
    fixture::SetArgs(args);
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        players[i] = Player{};
        player_in_game[i] = i == 0;
    }
    console_player = display_player = 0;
    net_game = solo_net = deathmatch_mode = 0;
    respawn_option = no_monsters_option = fast_option = 0;
    demo_playback = demo_recording = net_demo = single_demo = timing_demo = 0;
    demo_buffer = demo_cursor = demo_end = nullptr;
    game_state = GS_INTERMISSION;
    game_action = GA_NOTHING;
    advance_title = 0;
    effect_seed = 1;

    TicCommand commands[MAXPLAYERS] = {};
    int32_t in_game[MAXPLAYERS];
    try
    {
        G_RequestPlayDemo("DEMOFUZZ");
        for (int t = 0; t < MAX_TICS; ++t)
        {
            for (int i = 0; i < MAXPLAYERS; ++i)
                in_game[i] = player_in_game[i];
            G_RunTic(commands, in_game);
            ++gametic;
            if (!demo_playback)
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
    if (demo_playback)
    {
        demo_playback = 0;
        W_ReleaseLumpNum(demo_lump);
    }
    advance_title = 0;
    game_action = GA_NOTHING;
    return 0;
}
