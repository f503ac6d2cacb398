// Map things and the level specials set up at level start: the table of
// lines that carry a line ID for scripts.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"

// The next line after *search_position with the line ID, or null; start
// with -1.
Line *P_FindLine(int32_t line_tag, int32_t *search_position);
