// Moves of the third game's map objects tested against lines and things.
#pragma once

struct MapObject;

// Whether the object fits where it stands (things and heights).
bool P_TestMobjLocation(MapObject *mobj);
