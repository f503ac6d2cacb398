// The configuration step of each game's start-up. Built into every program,
// with the program's own file name and "-cdrom" folder.
#include "config/config_startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/arguments.h"
#include "config/config_file.h"
#include "config/config_table.h"
#include "config/config_variant.h"
#include "core/file_helpers.h"
#include "patch/patch_strings.h"
#include "core/string_helpers.h"
#include "core/system.h"

// The CD-ROM edition kept its settings on the hard disk rather than beside
// the program; here that folder is in the user's home.
static std::string CdromFolder()
{
    const char *home = M_getenv("HOME");
    std::string base = (home != nullptr && home[0] != '\0') ? home : "/tmp";
    return base + "/" + CONFIG_CDROM_FOLDER "/";
}

void D_SetConfigFolder()
{
    std::string folder;
    if (M_CheckParm("-cdrom") > 0)
    {
        folder = CdromFolder();
        if (CONFIG_CDROM_NOTICE)
            printf("CD-ROM Version: default.cfg from %s\n", folder.c_str());
    }
    else
    {
        char *fallback = M_DefaultConfigFolder();
        folder = fallback;
        free(fallback);
    }
    if (program_folder == nullptr || folder != program_folder)
        printf("Using %s for configuration and saves\n", folder.c_str());
    M_SetConfigFolder(folder.c_str());
}

void M_LoadDefaults()
{
    DEH_Printf("M_LoadDefaults: Load system defaults.\n");
    D_BindGameVariables();
    M_BindConfigVariable("autoload_path", &autoload_path);

    int i = M_CheckParmArgs("-config", 1);
    if (i > 0)
    {
        config_collection.file_name = M_StringDuplicate(argument_vector.values[i + 1]);
        printf("\tdefault file: %s\n", config_collection.file_name);
    }
    else
    {
        const char *folder = config_folder != nullptr ? config_folder : "";
        config_collection.file_name = M_StringJoin(folder, CONFIG_FILE_NAME, nullptr);
    }
    printf("  saving config in %s\n", config_collection.file_name);

    M_LoadConfigFile();
    I_AtExit(M_SaveConfigFile, 1);
}
