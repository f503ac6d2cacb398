// The size of the third game's table of active platforms, the second game's.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once
#include <cstdint>

constexpr int32_t MAXPLATS = 7680;
