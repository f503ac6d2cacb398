// Stand-in view origin.
#include "standins/karn_renderer.h"

fixed_t view_x;
fixed_t view_y;
