// Stand-in for the save, autoload and screenshot folders: no screenshot
// folder is chosen, so screenshots go to the working folder.
#include "display/neighbour_services.h"

char *screenshot_dir = nullptr;
