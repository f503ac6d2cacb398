// Fuzzes play on a hostile level: random map lumps that load are played for
// a second of tics with commands taken from the input, and the view is drawn
// before and after. Loading, play and drawing may refuse with a message;
// nothing may read or write outside a table or the frame, or hang.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "render_base_archive.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/new_game.h"
#include "engine/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "engine/render/sprites.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "net/tic_loop.h"

namespace {

int32_t map_lump = -1;
constexpr int SLOTS = 10;
// Enough tics for doors, lifts and missiles to move, few enough to keep the
// run fast.
constexpr int TICS = 35;

fixture::Screen *screen = nullptr;

void Setup()
{
    fuzz::LoadBaseArchive([](fixture::WadBuilder &b) {
        b.Add("E1M1");
        for (const char *name :
             {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"})
            b.Add(name);
    });
    map_lump = W_GetNumForName("E1M1");
    R_InitSprites();
    screen = new fixture::Screen(1);
    R_SetViewSize(11, 0);
    R_ApplyViewSize();
}

// Broken data the loader lets through (a node tree with a cycle, say) may
// still be refused by play or drawing, with a message; false then.
template <typename Step> bool Refused(Step step)
{
    try
    {
        step();
    }
    catch (const fuzz::Refusal &refusal)
    {
        if (refusal.what()[0] == '\0')
            abort();  // a refusal always says why
        return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (map_lump < 0)
        Setup();
    if (size < 1 + 2 * SLOTS + 4)
        return 0;
    const uint8_t control = data[0];
    fuzz::TakeInput(data + 1 + 2 * SLOTS, data + size);
    fuzz::PointLumpsAtInput(map_lump + 1, SLOTS, data + 1);
    for (int i = 0; i < SLOTS; ++i)
    {
        LumpInfo *info = lumpinfo[map_lump + 1 + i];
        if (info->cache != nullptr)
            Z_Free(info->cache);
    }

    game_mode = mode_registered;
    game_mission = 0;
    game_version = (control & 2) ? version_1_2 : version_1_9;
    game_skill = control >> 5 < 5 ? control >> 5 : 4;
    game_episode = 1;
    game_map = 1;
    NetGameFlags = {};
    net_game = 0;
    deathmatch_mode = (control & 4) ? 1 : 0;
    NetGameFlags.usergame = 1;
    for (int i = 0; i < 4; ++i)
        player_in_game[i] = i == 0 || (i == 1 && (control & 8));
    console_player = display_player = 0;
    gametic = 0;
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
    if (players[0].mo == nullptr)
        return 0;  // no start for the player: nothing to play or see

    if (Refused(R_RenderView))
        return 0;
    // The commands come from the lump bytes, so each input plays its own
    // way through its own level.
    const std::vector<uint8_t> &input_bytes = fuzz::input_bytes;
    for (int tic = 0; tic < TICS; ++tic)
    {
        for (int p = 0; p < 2; ++p)
        {
            TicCommand &c = players[p].command;
            const size_t base = size_t(tic * 8 + p * 4) % input_bytes.size();
            auto byte = [&](size_t k) { return input_bytes[(base + k) % input_bytes.size()]; };
            c = {};
            c.forward_move = int8_t(int(byte(0) % 101) - 50);
            c.side_move = int8_t(int(byte(1) % 101) - 50);
            c.angle_turn = int16_t(byte(2) << 8);
            c.buttons = uint8_t(byte(3) & 0x3F);
        }
        ++gametic;
        if (Refused(P_RunTic))
            return 0;
    }
    Refused(R_RenderView);
    Z_FreeTags(PU_LEVEL, PU_PURGELEVEL - 1);
    return 0;
}
