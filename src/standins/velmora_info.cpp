// Stand-in for the second game's state and thing tables until their rows
// exist: both tables all zero, so the program links and a test writes the
// rows it needs. Delete when the tables (velmora/play/info.cpp) land.
#include "velmora/play/info.h"

MobjState states[NUMSTATES];
MobjInfo mobjinfo[NUMMOBJTYPES];
