// Stand-ins for the second game's state actions until the monsters, weapons and
// pickups that own them are built: every action here does nothing. Each line goes
// when its real action lands, and the file goes with the last one.
#include "velmora/play/info.h"

void A_HideItem(MapObject *, Player *, PlayerSprite *) {}
