// Stand-in for the second game's switches and line activation until they
// exist: used and shot lines start nothing (a used special line still ends
// the use trace); a test may watch the calls. Delete when line activation
// lands.
#include "velmora/play/line_activation.h"

void (*standin_used_line_hook)(MapObject *user, Line *line) = nullptr;
void (*standin_shot_line_hook)(MapObject *shooter, Line *line) = nullptr;

int32_t P_ActivateUsedLine(MapObject *user, Line *line)
{
    if (standin_used_line_hook != nullptr)
        standin_used_line_hook(user, line);
    return 1;
}

void P_ActivateShotLine(MapObject *shooter, Line *line)
{
    if (standin_shot_line_hook != nullptr)
        standin_shot_line_hook(shooter, line);
}
