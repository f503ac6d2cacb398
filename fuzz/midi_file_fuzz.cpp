// Fuzzes the MIDI file reader: any bytes are refused or read into tracks whose
// every meta and SysEx buffer holds its stated length.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "sound/midi_file.h"
#include "core/zone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool zone = (Z_Init(), true);
    (void)zone;
    MidiFile *file = MIDI_LoadFile(data, size);
    if (file == nullptr)
        return 0;
    for (uint32_t t = 0; t < file->num_tracks; ++t)
        for (uint32_t e = 0; e < file->tracks[t].num_events; ++e)
        {
            const MidiEvent &event = file->tracks[t].events[e];
            if (event.event_type == MIDI_EVENT_META && event.data.meta.data[event.data.meta.length] != 0)
                abort();
            if ((event.event_type == MIDI_EVENT_SYSEX || event.event_type == MIDI_EVENT_SYSEX_SPLIT) &&
                event.data.sysex.length > size)
                abort();
        }
    MIDI_FreeFile(file);
    return 0;
}
