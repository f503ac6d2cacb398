// Stand-in for what the menus' level navigation keys ask of the
// intermission not built yet: the flag that a jump shows it plain (stored,
// read by nobody). Delete when the intermission lands.
#include <cstdint>

#include "sarvo/flow/screens.h"

int32_t navigation_jump = 0;
