// Stand-in for the parts of Sarvo's game flow that are not built yet: the
// status bar and the screens, each with the lumps its start-up requires.
// Delete when the game flow's modules land.
#include <cstring>

#include "core/system.h"
#include "display/game_hooks.h"
#include "display/screenshot.h"
#include "net/packet_structs.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/level_setup.h"
#include "w_wad/lump_directory.h"

int32_t spectating = 0;



void D_CleanScreenShot()
{
    V_ScreenShot();
    CleanScreenshot = 0;
}
