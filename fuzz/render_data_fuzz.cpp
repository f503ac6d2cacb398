// Fuzzes the renderer's data as a player's damaged archive could bring it:
// the palette, the colour map, two flats, the wall patch, ANIMATED and two
// sprite lumps (their names too) come from the input. The renderer's set-up
// may refuse with a message; once it has taken the data, a level drawn with
// it, its animations run and its monster seen, must stay inside every lump,
// table and the frame.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "render_base_archive.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/new_game.h"
#include "engine/play/animations.h"
#include "karn/play/level_loader.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "karn/render/brightmaps.h"
#include "engine/render/light_tables.h"
#include "engine/render/planes.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "net/tic_loop.h"

namespace {

// The lumps the input replaces, in the order of their sizes in the input.
const char *const kFuzzed[] = {"PLAYPAL", "COLORMAP", "FLOOR1", "F_SKY1", "WALLPAT", "ANIMATED", "POSSA0", "POSSB0"};
constexpr int kCount = int(sizeof(kFuzzed) / sizeof(kFuzzed[0]));
int32_t lumps[kCount];
// The sprite lumps' names as the archive had them.
char kept_names[2][8];
fixture::Screen *screen = nullptr;

void Setup()
{
    fuzz::LoadBaseArchive([](fixture::WadBuilder &b) {
        b.Add("ANIMATED", fixture::Bytes{255});
        // The sprite section the base archive holds is empty; this one, later
        // in the directory, is the one the set-up scans.
        b.Add("S_START").Add("POSSA0", fixture::SolidPicture(8, 8, 3)).Add("POSSB0", fixture::SolidPicture(8, 8, 4));
        b.Add("S_END");
        fixture::LevelData level = fixture::TwoRooms();
        level.things.push_back({192, 64, 180, 3004, 7});
        fixture::AddLevel(b, "E1M1", level);
    });
    for (int i = 0; i < kCount; ++i)
        lumps[i] = W_GetNumForName(kFuzzed[i]);
    memcpy(kept_names[0], lumpinfo[lumps[6]]->name, 8);
    memcpy(kept_names[1], lumpinfo[lumps[7]]->name, 8);
    screen = new fixture::Screen(1);
}

void Forget(int32_t lump)
{
    LumpInfo *l = lumpinfo[lump];
    if (l->cache != nullptr)
        Z_Free(l->cache);
    l->converted_size = 0;
}

template <typename Step> void MustNotRefuse(Step step)
{
    try
    {
        step();
    }
    catch (const fuzz::Refusal &)
    {
        abort();  // the set-up took data that the level cannot be drawn with
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (screen == nullptr)
        Setup();
    // A control byte, the two sprite lumps' frame bytes (name characters 4
    // to 7), the eight 16-bit sizes, then the lumps' bytes.
    constexpr size_t kHead = 1 + 8 + 2 * kCount;
    if (size < kHead)
        return 0;
    const uint8_t control = data[0];
    fuzz::TakeInput(data + kHead, data + size);
    const uint32_t total = uint32_t(fuzz::input_bytes.size());
    uint32_t at = 0;
    for (int i = 0; i < kCount; ++i)
    {
        uint32_t length = uint32_t(data[9 + 2 * i] | data[10 + 2 * i] << 8);
        if (at + length > total)
            length = total - at;
        Forget(lumps[i]);
        fuzz::PointLumpAtInput(lumps[i], at, length);
        at += length;
    }
    for (int s = 0; s < 2; ++s)
    {
        char *name = lumpinfo[lumps[6 + s]]->name;
        memcpy(name, kept_names[s], 8);
        if (control & (1 << s))
            memcpy(name + 4, data + 1 + 4 * s, 4);
    }

    static FILE *null_err = fopen("/dev/null", "w");
    FILE *saved_err = stderr;
    stderr = null_err;
    // The true-colour light tables are a hundred times larger, too slow to
    // build once per input; their reading of the data is the same.
    system_variables.vid_truecolor = 0;
    system_variables.vis_swirling_liquids = (control & 8) ? 1 : 0;
    bool taken = false;
    try
    {
        // The renderer's set-up step by step, as R_Init takes it, less the
        // true-colour tables: those read nothing of the palette but its
        // size, which the light tables check too, and cost a hundred times
        // the rest.
        R_InitFlats();
        R_InitBrightmaps();
        R_InitTextures();
        R_InitSpriteLumps();
        R_InitColormaps();
        // The light tables take most of a run's time; one input in two
        // rebuilds them from its palette and colour map, the others draw with
        // the tables of an earlier input.
        if (control & 16)
            R_InitLightTables();
        R_InitSkyMap();
        R_InitSprites();
        P_InitPicAnims();
        game_mode = mode_registered;
        game_mission = 0;
        game_version = version_1_9;
        game_skill = 2;
        game_episode = 1;
        game_map = 1;
        NetGameFlags = {};
        net_game = 0;
        deathmatch_mode = 0;
        NetGameFlags.usergame = 1;
        for (int i = 0; i < 4; ++i)
            player_in_game[i] = i == 0;
        console_player = display_player = 0;
        gametic = 0;
        G_LoadLevel();
        taken = true;
    }
    catch (const fuzz::Refusal &refusal)
    {
        if (refusal.what()[0] == '\0')
            abort();  // a refusal always says why
    }
    if (taken && players[0].mo != nullptr)
    {
        R_SetViewSize(11, 0);
        R_ApplyViewSize();
        MustNotRefuse(R_RenderView);
        for (int tic = 0; tic < 12; ++tic)
        {
            players[0].command = {};
            players[0].command.angle_turn = int16_t(control << 8);
            ++gametic;
            MustNotRefuse(P_RunTic);
        }
        MustNotRefuse(R_RenderView);
    }
    stderr = saved_err;
    Z_FreeTags(PU_LEVEL, PU_PURGELEVEL - 1);
    return 0;
}
