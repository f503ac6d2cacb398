// Stand-in for the status bar's flash of a used artifact, which the status
// bar will own: a counter nobody draws yet. Delete when it lands.
#include "sarvo/play/flow_services.h"

int32_t artifact_flash = 0;
