// Stand-ins for what the third game's renderer asks of parts not built yet:
// the option rules' calls into the tic
// command and rewind code. Each does the least that keeps the view
// drawn.
#include <vector>

#include "engine/play/level_data.h"
#include "engine/render/planes.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_frame.h"
#include "karn/play/play_services.h"
#include "engine/render/post_effects.h"
#include "engine/render/drawers.h"


void G_FreeKeyFrames(int32_t) {}
