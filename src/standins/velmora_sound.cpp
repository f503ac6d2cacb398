// Stand-in for the second game's sound code until it exists: nothing plays,
// so nothing is stopped. Delete when the sound code lands.
#include "velmora/play/play_services.h"

void S_StopObjectSound(void *)
{
}
