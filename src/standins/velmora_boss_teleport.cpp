// Stand-in for the final boss's teleport until the monsters' actions land:
// nothing moves; a test may watch the calls. Delete when those actions land.
#include "velmora/play/spawn_services.h"

void (*standin_boss_teleport_hook)(MapObject *actor) = nullptr;

void P_SorcererTeleport(MapObject *actor)
{
    if (standin_boss_teleport_hook != nullptr)
        standin_boss_teleport_hook(actor);
}
