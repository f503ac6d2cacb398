// Kept apart from the song builder: it calls the converter, which the seed
// writer (linked without the programs' code) does not have.
#include "core/mem_stream.h"
#include "sound/mus_to_midi.h"
#include "support/fresh_process.h"
#include "support/music_builder.h"

namespace fixture {

Bytes ConvertMus(const Bytes &mus)
{
    EnsureZone();
    MemStream *in = MEM_OpenRead(const_cast<uint8_t *>(mus.data()), mus.size());
    MemStream *out = MEM_OpenWrite();
    Bytes result;
    if (MUS_ConvertToMidi(in, out) == 0)
    {
        void *data;
        size_t length;
        MEM_GetBuf(out, &data, &length);
        result.assign(static_cast<uint8_t *>(data), static_cast<uint8_t *>(data) + length);
    }
    MEM_Close(in);
    MEM_Close(out);
    return result;
}

}  // namespace fixture
