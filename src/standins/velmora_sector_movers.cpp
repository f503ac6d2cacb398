// Stand-in for the second game's sector movers until they exist: nothing
// starts or stops; a test may watch the calls by name. Delete when the
// movers land.
#include "velmora/play/sector_movers.h"

void (*standin_mover_hook)(const char *operation, Line *line, int32_t kind, int32_t amount) = nullptr;

static void Report(const char *operation, Line *line, int32_t kind, int32_t amount)
{
    if (standin_mover_hook != nullptr)
        standin_mover_hook(operation, line, kind, amount);
}

bool EV_StartDoor(Line *line, int32_t kind, fixed_t speed)
{
    Report("EV_StartDoor", line, kind, speed);
    return false;
}

bool EV_StartFloor(Line *line, int32_t kind)
{
    Report("EV_StartFloor", line, kind, 0);
    return false;
}

bool EV_StartCeiling(Line *line, int32_t kind)
{
    Report("EV_StartCeiling", line, kind, 0);
    return false;
}

bool EV_BuildStairSteps(Line *line, fixed_t step)
{
    Report("EV_BuildStairSteps", line, 0, step);
    return false;
}

bool EV_StartPlatform(Line *line, int32_t kind, int32_t amount)
{
    Report("EV_StartPlatform", line, kind, amount);
    return false;
}

void EV_StopPlatforms(Line *line)
{
    Report("EV_StopPlatforms", line, 0, 0);
}

int32_t P_StopCeilings(Line *line)
{
    Report("P_StopCeilings", line, 0, 0);
    return 0;
}

void P_SpawnStrobeFlash(Sector *, int32_t dark_time, int32_t in_sync)
{
    Report("P_SpawnStrobeFlash", nullptr, dark_time, in_sync);
}
