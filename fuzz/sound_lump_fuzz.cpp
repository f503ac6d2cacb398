// Fuzzes the sound-lump loader through both converters: any bytes must be
// refused or convert into exactly the room the converter asked for.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sound/sound_convert.h"

struct Room
{
    std::vector<int16_t> values;
};

static int16_t *Allocate(void *context, uint32_t bytes)
{
    Room *room = static_cast<Room *>(context);
    room->values.assign(bytes / 2, 0);
    return room->values.data();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SoundSamples samples;
    if (I_SDL_ParseSoundLump(data, uint32_t(size), &samples) != SOUND_LUMP_OK)
        return 0;
    if (size_t(samples.data - data) + samples.length > size)
        abort();
    // Very low rates make sounds of hundreds of megabytes: valid, but too
    // slow to fuzz.
    const MixerSpec mixers[] = {{44100, AUDIO_S16SYS, 2}, {48000, AUDIO_S16SYS, 2}, {11025, AUDIO_S16SYS, 2}};
    const MixerSpec &mixer = mixers[size % 3];
    int64_t frames = int64_t(samples.length) * mixer.frequency / samples.rate;
    if (frames > (1 << 20))
        return 0;
    Room a, b;
    I_SDL_ConvertSound(samples, mixer, Allocate, &a);
    I_SDL_ConvertSoundSRC(samples, mixer, int(size % 5) + 1, 0.65f, "fuzz", Allocate, &b);
    return 0;
}
