// Stand-in for the first game's state actions (monster, weapon and extended
// actions) until their own modules land: every action exists and does nothing,
// so that the state table links. Delete this file when the real actions arrive.
#include "karn/play/info.h"

#define KARN_EMPTY_ACTION(m) \
  void A_##m(MapObject *, Player *, PlayerSprite *) {}
KARN_STATE_ACTIONS(KARN_EMPTY_ACTION)
#undef KARN_EMPTY_ACTION
