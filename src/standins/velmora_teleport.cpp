// Stand-in for the second game's teleports until they exist: no line
// teleports anything and no thing is moved; a test may watch the calls.
// Delete when teleports land.
#include "velmora/play/teleport.h"

void (*standin_teleport_hook)(Line *line, int side, MapObject *thing) = nullptr;

bool EV_LineTeleport(Line *line, int side, MapObject *thing)
{
    if (standin_teleport_hook != nullptr)
        standin_teleport_hook(line, side, thing);
    return false;
}

void (*standin_teleport_thing_hook)(MapObject *thing, fixed_t x, fixed_t y, uint32_t angle) = nullptr;

bool P_TeleportThing(MapObject *thing, fixed_t x, fixed_t y, uint32_t angle)
{
    if (standin_teleport_thing_hook != nullptr)
        standin_teleport_thing_hook(thing, x, y, angle);
    return false;
}
