// The third game's level scripts: what the movers tell them.
#pragma once
#include <cstdint>

// A sector mover of the tag ended: scripts waiting for the tag go on.
void P_TagFinished(int32_t tag);
// A mover of the polyobject ended: scripts waiting for it go on.
void ACS_PolyobjFinished(int32_t number);
