// Stand-in tables: all rows zero until the real tables land.
#include "standins/karn_info.h"

MobjState states[NUMSTATES];
MobjInfo mobjinfo[NUMMOBJTYPES];
