// The third game's intermission between maps: the hub text typed out when
// a cluster is left, the deathmatch frag tally, and their ends.
#pragma once
#include <cstdint>

// Set by the menus' level navigation: the next intermission is plain (no
// text, no tally, no music).
extern int32_t intermission_plain;
// The text buffer the intermission and the finale share: a text lump and
// its terminating zero.
constexpr int32_t INTERMISSION_TEXT_SIZE = 1024;
extern char intermission_text[INTERMISSION_TEXT_SIZE];
