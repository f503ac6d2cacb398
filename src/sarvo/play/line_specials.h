// The third game's line specials: the one entry through which a thing
// crossing, using, pushing or hitting a line starts the line's special.
#pragma once

struct Line;
struct MapObject;

// side 0 front, 1 back; kind: how the thing met the line (SPAC_*). True
// when the special was started.
bool P_TriggerLine(Line *line, MapObject *mobj, int side, int kind);
