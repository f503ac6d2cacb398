// Stand-in play-simulation values and callbacks.
#include "standins/karn_play.h"

fixed_t bullet_slope;
int32_t display_aim;

bool PIT_BlastThing(MapObject *)
{
    return true;
}

bool PIT_SectorCrush(MapObject *)
{
    return true;
}
