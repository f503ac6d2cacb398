// The third game's hub saved games.
#pragma once

// True when the reborn slot's game file can be opened.
bool SV_RebornSlotAvailable();
