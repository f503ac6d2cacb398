// The second game's typed cheats: the 47 sequence rows fed every key typed
// in a level, each completed row's effect on the console player, the world
// or the automap, and its message.
#pragma once
#include <cstdint>

#include "engine/flow/cheat.h"

struct Player;

struct CheatEntry
{
    void (*handler)(Player *player, CheatEntry *entry);
    CheatSequence record;
};

constexpr int CHEAT_ROWS = 47;
// The rows in matching order, then an empty entry.
extern CheatEntry cheat_table[CHEAT_ROWS + 1];

// Advances every row by the key; never eats it (returns 0).
int32_t G_CheatResponder(uint8_t key);
// Puts every row back to no progress and forgets the automap picks.
void G_ResetCheats();
