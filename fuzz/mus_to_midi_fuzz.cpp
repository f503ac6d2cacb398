// Fuzzes the MUS converter; every song it converts must read back as a MIDI
// file whose track length field matches the bytes written.
#include <cstdint>
#include <cstdlib>

#include "core/mem_stream.h"
#include "sound/midi_file.h"
#include "sound/mus_to_midi.h"
#include "core/zone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool zone = (Z_Init(), true);
    (void)zone;
    MemStream *in = MEM_OpenRead(const_cast<uint8_t *>(data), size);
    MemStream *out = MEM_OpenWrite();
    if (MUS_ConvertToMidi(in, out) == 0)
    {
        void *midi;
        size_t length;
        MEM_GetBuf(out, &midi, &length);
        const auto *bytes = static_cast<const uint8_t *>(midi);
        if (length < 22)
            abort();
        const uint32_t track = uint32_t(bytes[18]) << 24 | uint32_t(bytes[19]) << 16 | uint32_t(bytes[20]) << 8 |
                               bytes[21];
        if (track != length - 22)
            abort();
        MidiFile *file = MIDI_LoadFile(midi, length);
        if (file == nullptr)
            abort();
        MIDI_FreeFile(file);
    }
    MEM_Close(in);
    MEM_Close(out);
    return 0;
}
