// Fuzzes the patch-file reader: any file must load (with warnings at most)
// without reading past its end. The sections are the first game's list.
#include <cstdint>
#include <cstdio>
#include <string>

#include "patch_loader.h"
#include "support/run_program.h"
#include "zone.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Z_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fixture::TempDir dir;
    static const std::string path = dir.File("fuzz.deh");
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
