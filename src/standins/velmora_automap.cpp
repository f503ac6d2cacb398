// Stand-in for the second game's automap, until it lands: no picture is
// cached, nothing is drawn.
#include "standins/velmora_loop_standins.h"

void AM_LoadPictures()
{
}

void AM_Draw()
{
}

void AM_DrawMinimap()
{
}

void AM_DrawLevelName()
{
}
