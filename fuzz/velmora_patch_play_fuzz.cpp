// Fuzzes the second game's play under a patch file: any patch that loads is
// played for 420 tics of a fixture level with monsters, the player owning
// every weapon, firing all the time and changing weapon every 60 tics (time
// to lower one and raise the next), so that patched frames, things and
// weapons run. A patch may end its load in the reader's fatal error and play
// may refuse with a message; nothing may read or write outside a table or
// hang (a play that is merely slow stops after a second of processor time).
// The first byte chooses the release and the start (bit 2 the powered
// weapons, bits 3-5 the skill); the rest is the patch, read through a file in
// memory-backed /dev/shm. The tables go back to their built-in rows before
// every input. The first game's patch_play target does the same for its own
// sections.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "render_base_archive.h"
#include "engine/play/random.h"
#include "net/tic_loop.h"
#include "patch/patch_loader.h"
#include "support/room_row.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_requests.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/play/info.h"
#include "velmora/play/patch_sections.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/weapons.h"

// Freed blocks wait in the sanitizer's quarantine before reuse; its default
// size lets a long run's memory climb past the fuzzer's limit. Options given
// in ASAN_OPTIONS still win.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=16";
}

namespace {

constexpr int TICS = 420;
constexpr int WEAPON_CHANGE_TICS = 60;
// Past this much processor time the play stops between tics (see PlayBudget).
constexpr double PLAY_SECONDS = 1.0;

const std::string path = "/dev/shm/merid-velmora-patch-play-fuzz-" + std::to_string(getpid()) + ".deh";

MobjState built_in_states[NUMSTATES];
MobjInfo built_in_things[NUMMOBJTYPES];
SfxInfo built_in_sounds[NUMSFX];
WeaponInfo built_in_weapons[2][NUMWEAPONS];
int32_t built_in_pickup[NUMWEAPONS];
int32_t built_in_max[NUMAMMO];
int32_t built_in_use[2][NUMWEAPONS];
bool ready = false;

void RemoveInputFile()
{
    unlink(path.c_str());
}

void Setup()
{
    Z_Init();
    atexit(RemoveInputFile);
    fixture::SetArgs({"merid-velmora", "-nogui"});
    static fixture::TempDir dir;
    fixture::WadBuilder b(false);
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY1", fixture::Flat(2)).Add("F_END");
    b.Add("PNAMES", fixture::PatchNamesLump()).Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1"}));
    b.Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    // Golems, a gargoyle, a disciple and a pod to fight; a wand crystal and
    // a flask to pick up.
    fixture::LevelData level = fixture::RowOfRooms(
        {fixture::Room{0, 128}, fixture::Room{0, 128, "FLOOR1", 0, 3}, fixture::Room{8, 120}}, {}, 256);
    level.things.push_back({300, 60, 0, 68, 7});
    level.things.push_back({500, 90, 90, 68, 7});
    level.things.push_back({420, 40, 180, 66, 7});
    level.things.push_back({560, 60, 0, 15, 7});
    level.things.push_back({200, 30, 0, 2035, 7});
    level.things.push_back({120, 100, 0, 10, 7});
    level.things.push_back({200, 100, 0, 81, 7});
    fixture::AddLevel(b, "E1M1", level);
    fixture::AddLevel(b, "E1M2", level);
    const std::string wad = b.WriteTo(dir.File("base.wad"));
    if (W_AddArchive(wad.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    R_InitFlats();
    R_InitTextures();
    I_ErrorHook = fuzz::ThrowRefusal;
    quiet_load = 1;
    memcpy(built_in_states, states, sizeof(states));
    memcpy(built_in_things, mobjinfo, sizeof(mobjinfo));
    memcpy(built_in_sounds, sound_table, sizeof(sound_table));
    memcpy(built_in_weapons, weapon_info, sizeof(weapon_info));
    memcpy(built_in_pickup, weapon_pickup_ammo, sizeof(weapon_pickup_ammo));
    memcpy(built_in_max, max_ammo_builtin, sizeof(max_ammo_builtin));
    memcpy(built_in_use, weapon_ammo_use, sizeof(weapon_ammo_use));
    ready = true;
}

void RestoreTables()
{
    memcpy(states, built_in_states, sizeof(states));
    memcpy(mobjinfo, built_in_things, sizeof(mobjinfo));
    memcpy(sound_table, built_in_sounds, sizeof(sound_table));
    memcpy(weapon_info, built_in_weapons, sizeof(weapon_info));
    memcpy(weapon_pickup_ammo, built_in_pickup, sizeof(weapon_pickup_ammo));
    memcpy(max_ammo_builtin, built_in_max, sizeof(max_ammo_builtin));
    memcpy(weapon_ammo_use, built_in_use, sizeof(weapon_ammo_use));
}

// Loads the patch; false when the reader ended it with its fatal error.
bool LoadPatch(const uint8_t *data, size_t size)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        abort();
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    bool loaded = true;
    try
    {
        DEH_Init();
        patch_release = data[0] % NUM_PATCH_RELEASES;
        DEH_LoadFile(path.c_str());
    }
    catch (const fuzz::Refusal &)
    {
        loaded = false;
    }
    for (int32_t i = 0; i < patch_loaded_file_count; ++i)
        free(patch_loaded_files[i]);
    free(patch_loaded_files);
    patch_loaded_files = nullptr;
    patch_loaded_file_count = 0;
    return loaded;
}

void ResetGame()
{
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        players[i] = Player{};
        player_in_game[i] = i == 0;
    }
    console_player = display_player = 0;
    net_game = solo_net = deathmatch_mode = 0;
    respawn_option = no_monsters_option = fast_option = 0;
    demo_playback = demo_recording = net_demo = single_demo = timing_demo = 0;
    game_action = GA_NOTHING;
    advance_title = 0;
    paused = 0;
    effect_seed = 1;
}

void Arm(Player *p, bool powered)
{
    for (int w = 0; w < NUMWEAPONS; ++w)
        p->weapon_owned[w] = 1;
    for (int a = 0; a < NUMAMMO; ++a)
        p->ammo[a] = p->max_ammo[a] = 200;
    if (powered)
        p->powers[pw_weaponlevel2] = TICS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!ready)
        Setup();
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    RestoreTables();
    // Warnings and the loading lines are expected; keep them off the log.
    static FILE *null_out = fopen("/dev/null", "w");
    FILE *saved_out = stdout;
    FILE *saved_err = stderr;
    stdout = null_out;
    stderr = null_out;
    if (LoadPatch(data, size))
    {
        ResetGame();
        TicCommand commands[MAXPLAYERS] = {};
        int32_t in_game[MAXPLAYERS];
        try
        {
            const int skill = (control >> 3) % 5;
            G_StartNewGame(skill, 1, 1);
            if (players[0].object != nullptr)
                Arm(&players[0], (control & 4) != 0);
            const fuzz::PlayBudget budget(PLAY_SECONDS);
            for (int t = 0; t < TICS && !budget.Spent(); ++t)
            {
                TicCommand &c = commands[0];
                c = {};
                c.forward_move = int8_t((t / 40) % 2 == 0 ? 25 : -25);
                c.angle_turn = int16_t((t % 70) < 10 ? 0x300 : 0);
                c.buttons = BT_ATTACK;
                if (t % WEAPON_CHANGE_TICS == 0)
                    c.buttons |= uint8_t(BT_CHANGE | (((t / WEAPON_CHANGE_TICS) % 8) << BT_WEAPONSHIFT));
                for (int i = 0; i < MAXPLAYERS; ++i)
                    in_game[i] = player_in_game[i];
                G_RunTic(commands, in_game);
                ++gametic;
            }
        }
        catch (const fuzz::Refusal &refusal)
        {
            if (refusal.what()[0] == '\0')
                abort();  // a refusal always says why
        }
    }
    stdout = saved_out;
    stderr = saved_err;
    game_action = GA_NOTHING;
    return 0;
}
