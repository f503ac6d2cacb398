// Fuzzes the configuration-file reader: a hand-edited file of any bytes must
// load without a crash, whatever it does to the bound variables.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "config_file.h"
#include "config_startup.h"
#include "config_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::string path;
    if (path.empty())
    {
        path = "/tmp/merid-config-fuzz-" + std::to_string(getpid()) + ".ini";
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
