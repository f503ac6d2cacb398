// The third game's traces: hitscan attacks and the use key.
#pragma once

struct Intercept;

// The use-line callback, for the user in module state.
bool PTR_UseTraverse(Intercept *intercept);
// The user of the use trace under way.
struct MapObject;
extern MapObject *use_thing;
