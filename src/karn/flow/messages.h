// The first game's message convention: confirmations of toggles, pickups
// and cheats shown to the console player for four seconds.
#pragma once
#include <cstdint>
#include "karn/play/play_services.h"  // the messages play shows

constexpr int32_t kMessageTics = 140;

