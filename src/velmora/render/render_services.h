// What the second game's renderer reads of the rooms above it (game flow and
// menus): each is defined by its owner there, so the renderer depends on
// nothing above it but this list.
#pragma once
#include <cstdint>

// A menu question is up: the mouse is not the automap's.
extern int32_t menu_message_active;
// A single demo given with "-playdemo" plays: the automap shows every arrow.
extern int32_t single_demo;
// The small menu font's writer (translation -1: none), for the level name.
void MN_DrawSmallText(const char *text, int32_t x, int32_t y, int32_t translation);
// The whole title of a level ("E1M1: ..."), or null for a map past the
// table.
const char *G_LevelName(int32_t episode, int32_t map);
