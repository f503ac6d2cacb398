// Stand-ins for what the third game's movement calls in parts not built yet:
// pickups and noises do nothing. Delete when the real ones land.
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/pickups.h"
#include "sarvo/play/player.h"

void P_WakeByNoise(MapObject *, MapObject *) {}

