// Fuzzes the patch-file reader with the first game's sections: any file must
// load (with warnings at most) or end in one of the sections' fatal errors,
// without reading past its end or writing outside a table. The input goes
// through a file in memory-backed /dev/shm, as the reader takes a path.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "karn/flow/patch_sections.h"
#include "patch/patch_loader.h"
#include "core/system.h"
#include "core/zone.h"

// Freed blocks wait in the sanitizer's quarantine before reuse; its default
// size lets a long run's memory climb past the fuzzer's limit. Options given
// in ASAN_OPTIONS still win.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=16";
}

static const std::string path = "/dev/shm/merid-patch-fuzz-" + std::to_string(getpid()) + ".deh";

static void RemoveInputFile()
{
    unlink(path.c_str());
}

// A fatal error of a section (a cheat too long, the sound link field) ends
// the load; the reader has closed its file and freed its context by then.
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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    // Warnings and the loading line are expected; keep them off the log.
    static FILE *null_out = fopen("/dev/null", "w");
    FILE *saved_out = stdout;
    FILE *saved_err = stderr;
    stdout = null_out;
    stderr = null_out;
    try
    {
        DEH_LoadFile(path.c_str());
    }
    catch (const Fatal &)
    {
    }
    stdout = saved_out;
    stderr = saved_err;
    patch_include_in_progress = 0;
    patch_include_notext = 0;
    // The list of loaded files grows by one a load; a long run would spend
    // its time copying it.
    for (int32_t i = 0; i < patch_loaded_file_count; ++i)
        free(patch_loaded_files[i]);
    free(patch_loaded_files);
    patch_loaded_files = nullptr;
    patch_loaded_file_count = 0;
    return 0;
}
