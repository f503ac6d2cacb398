// Fuzzes the patch-file reader: any file must load (with warnings at most)
// without reading past its end. The sections are the first game's list. The
// input goes through a file in memory-backed /dev/shm, as the reader takes a
// path.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "patch/patch_loader.h"
#include "zone.h"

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

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Z_Init();
    atexit(RemoveInputFile);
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
    DEH_LoadFile(path.c_str());
    stdout = saved_out;
    stderr = saved_err;
    return 0;
}
