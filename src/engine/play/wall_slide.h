// The slide along walls of a body whose move was blocked: the nearest
// blocking line in the way of its leading corners, the move up to it, and
// the rest of the move turned along it. The same in every game (each
// program compiles it against its own map objects and move attempt).
#pragma once

#include "game_records.h"

// Moves the body as far as its momentum takes it along the walls in its way
// (its momentum becomes the move along the wall); when that fails, one axis
// at a time.
void P_WallSlide(MapObject *body);
