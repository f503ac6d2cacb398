// The launcher's configuration collection: the common table, never a file.
#include "launcher/launcher_services.h"

#include "config/config_file.h"
#include "config/config_table.h"

void M_SaveLauncherConfig()
{
    // The collection's file name is never set in the launcher: the game
    // programs own their configuration files.
    config_collection.file_name = nullptr;
    M_SaveConfigFile();
}
