// Stand-in for what the third game's weapons, missiles, attacks and damage
// call and other parts own: teleports and artifact removal do the least, no
// dark servant serves and no monster is found. Delete when teleports,
// pickups, artifacts and the monster search land.
#include "sarvo/play/artifacts.h"
#include "sarvo/play/bindings/bob_services.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/pickups.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/thing_specials.h"

MapObject *P_RoughMonsterSearch(MapObject *, int32_t)
{
    return nullptr;
}

