// The program's own main, which the entry hands over to; neither returns.
// Each game program defines D_GameMain, the launcher NG_Main.
#pragma once

[[noreturn]] void D_GameMain();
[[noreturn]] void NG_Main();
