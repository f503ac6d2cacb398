// The first game's command-line game options, read in two groups at the
// places the start-up gives them, with their quirks kept: digit options are
// taken as character arithmetic and not validated (new games clamp later).
#pragma once
#include "game_data/startup_files.h"
#include <cstdint>

// The options that may not be given to a dedicated server, in the order
// they are tested; null-terminated.
extern const char *const dedicated_server_refused_options[];

// "-nomonsters", "-respawn", "-fast", "-devparm", "-deathmatch", "-altdeath",
// "-dm3" (a later one overrides an earlier) and "-coop_spawns".
void D_ReadFirstGameOptions();
// The "-turbo" scale (10..400, 200 when the option ends the line), or 0 when
// the option is absent.
int32_t D_TurboScale();
// Prints the scale and scales the tic-command builder's move speeds.
void D_ApplyTurbo();
// "-skill", "-episode", "-timer", "-avg", "-warp", "-testcontrols", "-loadgame".
void D_ReadStartOptions();

// D_DemoFileName, the demo-name rule, is shared with the other games.
