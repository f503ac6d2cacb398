// Stand-in for the sound code's continuous thing sounds (the wind and the
// waterfall) until the second game's sound channels exist: nothing plays; a
// test may watch the starts. Delete when the sound channels land.
#include <cstdint>

#include "velmora/play/play_services.h"

void (*standin_ambient_sound_hook)(void *source, int32_t sound) = nullptr;

void S_StartAmbientThingSound(void *source, int32_t sound)
{
    if (standin_ambient_sound_hook != nullptr)
        standin_ambient_sound_hook(source, sound);
}
