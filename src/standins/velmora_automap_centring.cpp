// The automap's follow flag, reveal level and centring that the cheats use,
// until the automap lands; a test may read the last point centred on.
#include "velmora/flow/flow_services.h"

int32_t automap_follow = 1;
int32_t automap_cheat_level = 0;
int32_t standin_automap_centre_x = 0, standin_automap_centre_y = 0;

void AM_CenterOnPoint(int32_t x, int32_t y)
{
    standin_automap_centre_x = x;
    standin_automap_centre_y = y;
}
