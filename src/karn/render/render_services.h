// What the renderer asks of the rooms above it: the values owned by the game
// flow and the menus that the view and the automap read and play does not
// (those that play reads too are in play_services.h). Each is defined by its
// owner above, so render depends on nothing above it but these two lists.
#pragma once
#include <cstdint>

struct PatchHeader;

// ----------------------------------------------------------------------
// Owned by the tic command builder (tic_command_builder.cpp)
// ----------------------------------------------------------------------

// The angle by which the mouse has turned the view this frame before the
// tic that carries the turn runs; cleared by each command.
extern int32_t view_turn;
// The look pitch shown at once, -880..720; the view set-up clamps it.
extern int32_t local_pitch;

// ----------------------------------------------------------------------
// Owned by the menu text (menu_text.cpp)
// ----------------------------------------------------------------------

// The small font's 63 glyphs ("STCFN033" .. "STCFN095"); a glyph the data
// lacks is null. The automap's level name is written in it.
extern PatchHeader *small_font[63];
