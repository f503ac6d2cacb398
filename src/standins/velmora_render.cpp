// Stand-in for the second game's view set-up until it exists: the view origin
// that the point-to-angle functions use and the light bands one unit of extra
// light adds. Delete when the second game's view set-up lands.
#include <cstdint>

#include "karn/play/map_record_services.h"

fixed_t view_x;
fixed_t view_y;
int32_t light_bright = 16;
