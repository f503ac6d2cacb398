// Stand-in for what the third game's movers call and the script interpreter
// owns: the scripts waiting for a tag or polyobject (none wait). Delete when
// the script interpreter lands.
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/scripts.h"

void P_TagFinished(int32_t) {}
void ACS_PolyobjFinished(int32_t) {}
