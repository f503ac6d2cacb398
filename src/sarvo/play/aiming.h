// The aim trace as the game flow runs it for the HUD: where the trace
// starts and how far and steep it looks, and the callback that records the
// first thing hit (for the HUD: its health and spawn health in the display
// player's record, while aim_feeds_hud is set).
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

struct MapObject;
struct Intercept;

extern MapObject *aim_source;
extern fixed_t aim_z, aim_range, aim_top_slope, aim_bottom_slope;
extern int32_t aim_feeds_hud;
bool PTR_AimTraverse(Intercept *intercept);
