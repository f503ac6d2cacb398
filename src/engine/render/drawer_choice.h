// The drawer pointers of the second and third games chosen by detail level:
// the plain column and span drawers and the blends of their sprites and
// masked textures. The pointers every game has are declared in
// engine/render/view_setup.h; the first game chooses its own set.
#pragma once
#include "engine/render/view_setup.h"

extern ColumnDrawer translucent_translated_column_drawer;
extern ColumnDrawer blend_column_drawer;
