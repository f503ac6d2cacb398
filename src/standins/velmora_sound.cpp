// Stand-in for the second game's sound code until it exists: nothing plays,
// so nothing is stopped; a test may watch the sounds started. Delete when the sound code lands.
#include "velmora/play/play_services.h"

void S_StopObjectSound(void *)
{
}

void (*standin_sound_hook)(void *origin, int32_t sound) = nullptr;

void S_StartObjectSound(void *origin, int32_t sound)
{
    if (standin_sound_hook != nullptr)
        standin_sound_hook(origin, sound);
}
