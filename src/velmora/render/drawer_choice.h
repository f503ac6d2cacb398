// The second game's drawer pointers chosen by detail level: the plain column
// and span drawers and the blends of its sprites and masked textures. The
// pointers both games have are declared in engine/render/view_setup.h.
#pragma once
#include "engine/render/view_setup.h"

extern ColumnDrawer translucent_translated_column_drawer;
extern ColumnDrawer blend_column_drawer;
