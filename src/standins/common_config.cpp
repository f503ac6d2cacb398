// Stand-in for the configuration's folder and autoload variable until the
// configuration module is built.
#include "game_folders.h"

char *config_folder = nullptr;
const char *autoload_path = "";
