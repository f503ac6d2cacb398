// Fuzzes the second game's saved-game load over a running game: any bytes
// loaded as a save must load a world whose references hold together, or be
// refused with the running game going on; never a read outside the bytes or
// a table, a fatal error, or an allocation the file sized. Inputs whose
// first byte is odd edit a sound save of the game (a cut and byte changes),
// so the readers past the header are reached; even ones are whole files.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render_base_archive.h"
#include "engine/play/level_data.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "net/tic_loop.h"
#include "support/room_row.h"
#include "support/things_in_motion.h"
#include "velmora/flow/save_game.h"
#include "velmora/play/info.h"
#include "velmora/play/map_object.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/save_stream.h"

namespace {

std::string save_path;
std::vector<uint8_t> sound_save;

// One play tic of the thinkers after the players' thinks.
void RunTic()
{
    for (int i = 0; i < MAXPLAYERS; ++i)
        if (player_in_game[i] && players[i].object != nullptr)
            P_PlayerThink(&players[i]);
    fixture::RunThinkersOnce();
    ++level_time;
    ++gametic;
}

void StartGame()
{
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        players[i] = Player{};
        player_in_game[i] = i == 0;
    }
    console_player = 0;
    effect_seed = 1;
    G_StartNewGame(2, 1, 1);
}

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
    level.things.push_back({300, 60, 0, 68, 7});
    level.things.push_back({500, 90, 90, 68, 7});
    level.things.push_back({200, 100, 0, 81, 7});
    fixture::AddLevel(b, "E1M1", level);
    const std::string path = b.WriteTo(dir.File("base.wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    R_InitFlats();
    R_InitTextures();
    freopen("/dev/null", "w", stdout);
    I_ErrorHook = fuzz::ThrowRefusal;
    static std::string folder = dir.path() + "/";
    save_dir = folder.data();
    save_path = dir.File("fuzz.sav");
    quiet_load = 1;

    // A sound save of a game that has run a little.
    StartGame();
    for (int tic = 0; tic < 70; ++tic)
    {
        players[0].command.forward_move = 20;
        players[0].command.buttons = tic % 10 < 5 ? BT_ATTACK : 0;
        RunTic();
    }
    save_slot = 0;
    G_SaveGame();
    char *slot = P_SaveGameName(0);
    FILE *f = fopen(slot, "rb");
    if (f == nullptr)
        abort();
    int c;
    while ((c = fgetc(f)) != EOF)
        sound_save.push_back(uint8_t(c));
    fclose(f);
    free(slot);
}

// Every present player has its body, every object a state of the table and
// a type of the table, and the list holds together.
void CheckWorld()
{
    for (int i = 0; i < MAXPLAYERS; ++i)
        if (player_in_game[i] && (players[i].object == nullptr || players[i].object->player != &players[i]))
            abort();
    for (const Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->next->previous != th)
            abort();
        if (!P_IsMapObject(th))
            continue;
        const auto *mo = reinterpret_cast<const MapObject *>(th);
        if (mo->state == nullptr || mo->state < states || mo->state >= states + NUMSTATES || mo->type < 0 ||
            mo->type >= NUMMOBJTYPES || mo->info != &mobjinfo[mo->type])
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (save_path.empty())
        Setup();
    std::vector<uint8_t> file;
    if (size > 0 && (data[0] & 1))
    {
        // A cut (4 bytes, taken modulo the length + 1), then changes of a
        // byte each (2 bytes of place along the file, 1 byte of value).
        file = sound_save;
        if (size >= 5)
        {
            const uint32_t cut = uint32_t(data[1] | data[2] << 8 | data[3] << 16 | uint32_t(data[4]) << 24);
            if (cut != 0)
                file.resize(cut % (file.size() + 1));
            for (size_t i = 5; i + 2 < size && !file.empty(); i += 3)
            {
                const size_t at = size_t(data[i] | data[i + 1] << 8) * file.size() / 65536;
                file[at] = data[i + 2];
            }
        }
    }
    else if (size > 0)
    {
        file.assign(data + 1, data + size);
    }
    FILE *f = fopen(save_path.c_str(), "wb");
    if (f == nullptr)
        abort();
    fwrite(file.data(), 1, file.size(), f);
    fclose(f);

    StartGame();
    RunTic();
    load_anyway = 1;
    G_RequestLoadGame(save_path.c_str());
    G_LoadGame();
    CheckWorld();
    for (int i = 0; i < 3; ++i)
    {
        try
        {
            RunTic();
        }
        catch (const fuzz::Refusal &)
        {
            // What the world's own code refuses of a loaded world (an
            // endless state chain) is its own message, not the reader's.
            break;
        }
    }
    return 0;
}
