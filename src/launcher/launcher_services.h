// The launcher's use of the common configuration table: it carries the same
// table and value parser as the game programs, in a collection without a
// file, so that it reads and writes no configuration file.
#pragma once

// The save that runs before a game starts; with no file name it writes
// nothing.
void M_SaveLauncherConfig();
