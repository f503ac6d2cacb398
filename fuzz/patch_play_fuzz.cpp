// Fuzzes the first game's play under a patch file: any patch that loads is
// played for 420 tics of a fixture level with monsters, the player owning
// every weapon, firing all the time and changing weapon every 60 tics (time
// to lower one and raise the next), so that patched frames, things, weapons
// and values run. A patch may end its load in a section's fatal error and
// play may refuse with a message; nothing may read or write outside a table
// or hang (a play that is merely slow stops after a second of processor
// time). The first byte chooses the skill (bits 0-2) and the game version
// (bit 3 the oldest); the rest is the patch, read through a file in memory-
// backed /dev/shm. The tables go back to their built-in rows before every
// input. The second game's velmora_patch_play target does the same for its
// own sections.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "render_base_archive.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/new_game.h"
#include "karn/flow/patch_sections.h"
#include "karn/play/info.h"
#include "karn/play/misc_values.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "karn/play/sound_table.h"
#include "engine/play/tic_buttons.h"
#include "karn/play/weapons.h"
#include "net/tic_loop.h"
#include "patch/patch_loader.h"
#include "support/room_row.h"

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

const std::string path = "/dev/shm/merid-patch-play-fuzz-" + std::to_string(getpid()) + ".deh";

MobjState built_in_states[NUMSTATES];
MobjInfo built_in_things[NUMMOBJTYPES];
SfxInfo built_in_sounds[NUMSFX];
WeaponInfo built_in_weapons[NUMWEAPONS];
int32_t built_in_max[NUMAMMO];
int32_t built_in_clip[NUMAMMO];
MiscValues built_in_misc;
bool ready = false;

void RemoveInputFile()
{
    unlink(path.c_str());
}

void Setup()
{
    atexit(RemoveInputFile);
    // Zombies, an imp, a shotgun guard and barrels to fight; a stimpack and
    // a clip to pick up.
    fuzz::LoadBaseArchive([](fixture::WadBuilder &b) {
        fixture::LevelData level = fixture::RowOfRooms(
            {fixture::Room{0, 128}, fixture::Room{0, 128, "FLOOR1", 0, 3}, fixture::Room{8, 120}}, {}, 256);
        level.things.push_back({300, 60, 0, 3004, 7});
        level.things.push_back({500, 90, 90, 3004, 7});
        level.things.push_back({420, 40, 180, 3001, 7});
        level.things.push_back({560, 60, 0, 9, 7});
        level.things.push_back({200, 30, 0, 2035, 7});
        level.things.push_back({240, 90, 0, 2035, 7});
        level.things.push_back({120, 100, 0, 2011, 7});
        level.things.push_back({200, 100, 0, 2007, 7});
        fixture::AddLevel(b, "E1M1", level);
        fixture::AddLevel(b, "E1M2", level);
    });
    memcpy(built_in_states, states, sizeof(states));
    memcpy(built_in_things, mobjinfo, sizeof(mobjinfo));
    memcpy(built_in_sounds, sound_table, sizeof(sound_table));
    memcpy(built_in_weapons, weapon_info, sizeof(weapon_info));
    memcpy(built_in_max, max_ammo_builtin, sizeof(max_ammo_builtin));
    memcpy(built_in_clip, clip_ammo, sizeof(clip_ammo));
    built_in_misc = misc_values;
    ready = true;
}

void RestoreTables()
{
    memcpy(states, built_in_states, sizeof(states));
    memcpy(mobjinfo, built_in_things, sizeof(mobjinfo));
    memcpy(sound_table, built_in_sounds, sizeof(sound_table));
    memcpy(weapon_info, built_in_weapons, sizeof(weapon_info));
    memcpy(max_ammo_builtin, built_in_max, sizeof(max_ammo_builtin));
    memcpy(clip_ammo, built_in_clip, sizeof(clip_ammo));
    misc_values = built_in_misc;
}

// Loads the patch; false when a section ended it with its fatal error.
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
        DEH_LoadFile(path.c_str());
    }
    catch (const fuzz::Refusal &)
    {
        loaded = false;
    }
    patch_include_in_progress = 0;
    patch_include_notext = 0;
    for (int32_t i = 0; i < patch_loaded_file_count; ++i)
        free(patch_loaded_files[i]);
    free(patch_loaded_files);
    patch_loaded_files = nullptr;
    patch_loaded_file_count = 0;
    return loaded;
}

void Arm(Player *p)
{
    for (int w = 0; w < NUMWEAPONS; ++w)
        p->weapon_owned[w] = 1;
    for (int a = 0; a < NUMAMMO; ++a)
        p->ammo[a] = p->max_ammo[a] = 200;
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
        game_mode = mode_registered;
        game_mission = 0;
        game_version = (control & 8) ? version_1_2 : version_1_9;
        NetGameFlags = {};
        net_game = 0;
        deathmatch_mode = 0;
        NetGameFlags.usergame = 1;
        for (int i = 0; i < 4; ++i)
        {
            players[i] = Player{};
            player_in_game[i] = i == 0;
        }
        console_player = display_player = 0;
        gametic = 0;
        try
        {
            G_StartNewGame((control & 7) % 5, 1, 1);
            if (players[0].mo != nullptr)
            {
                Arm(&players[0]);
                const fuzz::PlayBudget budget(PLAY_SECONDS);
                for (int t = 0; t < TICS && !budget.Spent(); ++t)
                {
                    TicCommand &c = players[0].command;
                    c = {};
                    c.forward_move = int8_t((t / 40) % 2 == 0 ? 25 : -25);
                    c.angle_turn = int16_t((t % 70) < 10 ? 0x300 : 0);
                    c.buttons = BT_ATTACK;
                    if (t % WEAPON_CHANGE_TICS == 0)
                        c.buttons |= uint8_t(BT_CHANGE | (((t / WEAPON_CHANGE_TICS) % 8) << BT_WEAPONSHIFT));
                    ++gametic;
                    P_RunTic();
                }
            }
        }
        catch (const fuzz::Refusal &refusal)
        {
            if (refusal.what()[0] == '\0')
                abort();  // a refusal always says why
        }
        Z_FreeTags(PU_LEVEL, PU_PURGELEVEL - 1);
    }
    stdout = saved_out;
    stderr = saved_err;
    return 0;
}
