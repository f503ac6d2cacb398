// Fuzzes the configuration-file reader: a hand-edited file of any bytes must
// load without a crash, whatever it does to the bound variables. The input
// goes through a file in memory-backed /dev/shm, as the reader takes a path.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "config/config_file.h"
#include "config/config_startup.h"
#include "config/config_table.h"

static std::string path;

static void RemoveInputFile()
{
    unlink(path.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (path.empty())
    {
        path = "/dev/shm/merid-config-fuzz-" + std::to_string(getpid()) + ".ini";
        atexit(RemoveInputFile);
        D_BindGameVariables();
        config_collection.file_name = path.data();
    }
    FILE *f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    M_LoadConfigFile();
    return 0;
}
