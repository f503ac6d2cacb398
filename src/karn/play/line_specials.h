// Walk-over line specials of the first game: who may trigger which special
// when a map object crosses a line, what each one does to the tagged sectors,
// and which work only once.
#pragma once
#include <cstdint>

struct Line;
struct MapObject;

// Side 0 front, 1 back: the side the thing came from.
void P_CrossLineSpecial(Line *line, int32_t side, MapObject *thing);
