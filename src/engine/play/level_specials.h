// What both games set up from the map's specials at the level start: the
// sectors' lights and waiting doors, and the lines that scroll their front
// texture, listed in line order, with the sky-transfer lines found in the
// same walk. Which specials scroll is each game's own choice.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"

constexpr int32_t MAXLINEANIMS = 16384;
extern Line *scrolling_lines[MAXLINEANIMS];
extern int16_t scrolling_line_count;

// Refills the list with the lines whose special scrolls says scroll, in line
// order, and points every sector tagged by a sky-transfer line (271, 272) at
// that line. A line that finds the list full calls list_full (which may end
// the program) and stays still; with no list_full it stays still quietly.
void P_ListScrollingLines(bool (*scrolls)(int16_t special), void (*list_full)());

// Gives each sector its light thinker or waiting door by its special; each
// sector with another special is handed to other, in sector order.
void P_SpawnSectorSpecials(void (*other)(Sector *sector));
