// Fuzzes the third game's demo playback with random demo lumps on a fixture
// hub of two maps: any bytes must either play (reading no byte past the
// lump) until they end, or be refused with a message. The first input byte
// picks the options (bit 0 "-strictdemos", bit 1 "-netdemo", bit 2
// "-noshortticfix"); the rest is the lump. Saves a demo's special commands
// ask for go to a folder of the target's own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/flow/game_states.h"
#include "engine/render/textures.h"
#include "fuzz_support.h"
#include "net/tic_loop.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/player.h"
#include "sarvo/play/tic_command.h"
#include "support/music_builder.h"
#include "support/sarvo_data.h"

namespace {

int32_t demo_lump = -1;
constexpr int MAX_TICS = 300;

void Setup()
{
    Z_Init();
    fixture::SetArgs({"merid-sarvo", "-nogui"});
    static fixture::TempDir dir;
    static std::string folder = dir.File("");
    savegamedir = folder.data();
    fixture::WadBuilder b(false);
    b.Add("ANIMDEFS", std::string("; no animations\n"));
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY", fixture::Flat(2)).Add("FLOWA", fixture::Flat(3));
    b.Add("FLOWB", fixture::Flat(4)).Add("F_END");
    b.Add("PNAMES", fixture::PatchNamesLump())
        .Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1", "SKY2"}));
    b.Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    b.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", fixture::Colormap());
    b.Add("MAPINFO", fixture::SarvoMapInfoText());
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    // Starts for the other players a demo may name.
    for (int16_t p = 2; p <= 4; ++p)
        level.things.push_back({0, int16_t(24 + 20 * p), 100, 0, 0, p, 0x7E7, 0, {0, 0, 0, 0, 0}});
    fixture::AddSarvoLevel(b, "MAP01", level);
    fixture::AddSarvoLevel(b, "MAP05", level);
    b.Add("SARVO", fixture::ShortMidiSong());
    b.Add("CLUS1MSG", std::string("The first cluster lies behind you.\n"));
    b.Add("HUB", fixture::ShortMidiSong()).Add("HALL", fixture::ShortMidiSong());
    b.Add("WIN1MSG", std::string("The end.\n"));
    b.Add("FINALE1", fixture::SolidPicture(320, 200, 64));
    fixture::AddVelmoraMenuFonts(b);
    b.Add("DEMOFUZZ", fixture::Bytes{0});
    const std::string path = b.WriteTo(dir.File("base.wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    R_InitFlats();
    R_InitTextures();
    P_InitMapMusicInfo();
    P_InitMapInfo();
    freopen("/dev/null", "w", stdout);
    I_ErrorHook = fuzz::ThrowRefusal;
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

    std::vector<std::string> args{"merid-sarvo", "-nogui"};
    if (data[0] & 1)
        args.push_back("-strictdemos");
    if (data[0] & 2)
        args.push_back("-netdemo");
    if (data[0] & 4)
        args.push_back("-noshortticfix");
    fixture::SetArgs(args);
    for (int i = 0; i < kSarvoMaxPlayers; ++i)
    {
        players[i] = Player{};
        playeringame[i] = i == 0;
    }
    consoleplayer = displayplayer = 0;
    netgame = solonet = deathmatch = 0;
    demoplayback = demorecording = netdemo = singledemo = timingdemo = 0;
    gamestate = GS_TITLE;
    gameaction = GA_NOTHING;
    advancedemo = 0;
    paused = 0;

    TicCommand commands[kSarvoMaxPlayers] = {};
    int32_t in_game[kSarvoMaxPlayers];
    try
    {
        G_RequestPlayDemo("DEMOFUZZ");
        for (int t = 0; t < MAX_TICS; ++t)
        {
            for (int i = 0; i < kSarvoMaxPlayers; ++i)
                in_game[i] = playeringame[i];
            G_RunTic(commands, in_game);
            ++gametic;
            if (!demoplayback)
                break;
            if (demo_tics > int32_t(size))
                abort();  // more records than the lump holds
        }
    }
    catch (const fuzz::Refusal &refusal)
    {
        if (refusal.what()[0] == '\0')
            abort();  // a refusal always says why
    }
    if (demoplayback)
        G_FinishDemo();
    advancedemo = 0;
    paused = 0;
    gameaction = GA_NOTHING;
    return 0;
}
