// Fuzzes the patch-file reader with the second game's sections: any file,
// read as a patch of any of the three releases, must load (with warnings at
// most) or end in the reader's fatal error, without reading past its end or
// writing outside a table. The first byte chooses the release; the rest goes
// through a file in memory-backed /dev/shm, as the reader takes a path. The
// tables go back to their built-in rows before every input, so each input
// runs alone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "patch/patch_loader.h"
#include "core/system.h"
#include "velmora/play/info.h"
#include "velmora/play/patch_sections.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/weapons.h"
#include "core/zone.h"

// Freed blocks wait in the sanitizer's quarantine before reuse; its default
// size lets a long run's memory climb past the fuzzer's limit. Options given
// in ASAN_OPTIONS still win.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=16";
}

static const std::string path = "/dev/shm/merid-velmora-patch-fuzz-" + std::to_string(getpid()) + ".deh";

static MobjState built_in_states[NUMSTATES];
static MobjInfo built_in_things[NUMMOBJTYPES];
static SfxInfo built_in_sounds[NUMSFX];
static WeaponInfo built_in_weapons[2][NUMWEAPONS];
static int32_t built_in_pickup[NUMWEAPONS];
static int32_t built_in_max[NUMAMMO];

static void RemoveInputFile()
{
    unlink(path.c_str());
}

struct Fatal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

static void ThrowFatal(const char *message)
{
    throw Fatal(message);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Z_Init();
    atexit(RemoveInputFile);
    I_ErrorHook = ThrowFatal;
    memcpy(built_in_states, states, sizeof(states));
    memcpy(built_in_things, mobjinfo, sizeof(mobjinfo));
    memcpy(built_in_sounds, sound_table, sizeof(sound_table));
    memcpy(built_in_weapons, weapon_info, sizeof(weapon_info));
    memcpy(built_in_pickup, weapon_pickup_ammo, sizeof(weapon_pickup_ammo));
    memcpy(built_in_max, max_ammo_builtin, sizeof(max_ammo_builtin));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    memcpy(states, built_in_states, sizeof(states));
    memcpy(mobjinfo, built_in_things, sizeof(mobjinfo));
    memcpy(sound_table, built_in_sounds, sizeof(sound_table));
    memcpy(weapon_info, built_in_weapons, sizeof(weapon_info));
    memcpy(weapon_pickup_ammo, built_in_pickup, sizeof(weapon_pickup_ammo));
    memcpy(max_ammo_builtin, built_in_max, sizeof(max_ammo_builtin));

    FILE *f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    // Warnings and the loading line are expected; keep them off the log.
    static FILE *null_out = fopen("/dev/null", "w");
    FILE *saved_out = stdout;
    FILE *saved_err = stderr;
    stdout = null_out;
    stderr = null_out;
    try
    {
        // The first load initialises the sections (and the release from the
        // command line); the release is then the input's.
        DEH_Init();
        patch_release = data[0] % NUM_PATCH_RELEASES;
        DEH_LoadFile(path.c_str());
        // The tables a loaded patch left must hold only rows inside them.
        for (const MobjState &s : states)
        {
            if (s.next_state < 0 || s.next_state >= NUMSTATES || s.sprite < 0 || s.sprite >= NUMSPRITES)
                abort();
        }
    }
    catch (const Fatal &)
    {
    }
    stdout = saved_out;
    stderr = saved_err;
    // The list of loaded files grows by one a load; a long run would spend
    // its time copying it.
    for (int32_t i = 0; i < patch_loaded_file_count; ++i)
        free(patch_loaded_files[i]);
    free(patch_loaded_files);
    patch_loaded_files = nullptr;
    patch_loaded_file_count = 0;
    return 0;
}
