// The music device ring of the sound pages.
#include "sound/music_device_ring.h"

#include <cstring>

#include "sound/sound.h"

namespace {

struct MusicChoice
{
    int32_t device;
    const char *option;  // snd_dmxoption for the OPL entries, else null
    const char *text;
};
const MusicChoice music_ring[6] = {
    {0, nullptr, "DISABLED"},    {3, "", "OPL2 SYNTH"},       {3, "-opl3", "OPL3 SYNTH"},
    {8, nullptr, "NATIVE MIDI"}, {11, nullptr, "FLUIDSYNTH"}, {5, nullptr, "GUS (EMULATED)"},
};

}  // namespace

int M_MusicDeviceIndex()
{
    const char *option = snd_dmxoption != nullptr ? snd_dmxoption : "";
    for (int i = 0; i < 6; ++i)
    {
        if (music_ring[i].device != snd_musicdevice)
            continue;
        if (music_ring[i].option == nullptr || strcmp(music_ring[i].option, option) == 0)
            return i;
    }
    return -1;
}

void M_StepMusicDevice(int32_t choice)
{
    const int index = M_MusicDeviceIndex();
    if (index < 0 || choice == -1)
        return;
    const MusicChoice &next = music_ring[(index + (choice == 0 ? 5 : 1)) % 6];
    snd_musicdevice = next.device;
    // Set directly: the configuration row may not be bound, and its texts
    // are never freed, so a fixed text is safe to keep there.
    if (next.option != nullptr)
        snd_dmxoption = next.option;
}

const char *M_MusicDeviceText()
{
    const int index = M_MusicDeviceIndex();
    return index >= 0 ? music_ring[index].text : "UNKNOWN";
}
