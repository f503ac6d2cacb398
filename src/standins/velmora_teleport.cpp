// Stand-in for the second game's teleports until the player record they
// need exists: no line teleports anything; a test may watch the calls.
// Delete when teleports land.
#include "velmora/play/teleport.h"

void (*standin_teleport_hook)(Line *line, int side, MapObject *thing) = nullptr;

bool EV_LineTeleport(Line *line, int side, MapObject *thing)
{
    if (standin_teleport_hook != nullptr)
        standin_teleport_hook(line, side, thing);
    return false;
}
