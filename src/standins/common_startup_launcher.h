// Stand-in for the start-up launcher window until it is built.
#pragma once

// 0 when the player closed the window without playing; the stand-in plays.
int I_RunStartupLauncher();
