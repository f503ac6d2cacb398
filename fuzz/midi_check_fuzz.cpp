// Fuzzes the check that MIDI songs pass before a player library gets them:
// any bytes are refused quietly with a reason, or come back written anew as
// a song the reader reads and the check passes unchanged, with exact chunk
// lengths and one end-of-track event closing every track.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "sound/midi_file.h"
#include "core/zone.h"

static uint32_t Big32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool zone = (Z_Init(), true);
    (void)zone;
    char reason[160];
    size_t length = 0;
    uint8_t *song = MIDI_CheckSong(data, size, &length, reason, sizeof(reason));
    if (song == nullptr)
    {
        if (reason[0] == '\0')
            abort();  // every refusal says why
        return 0;
    }
    // The chunks tile the song exactly.
    if (length < 14 || memcmp(song, "MThd", 4) != 0)
        abort();
    const uint32_t tracks = (uint32_t(song[10]) << 8) | song[11];
    size_t position = 14;
    for (uint32_t t = 0; t < tracks; ++t)
    {
        if (position + 8 > length || memcmp(song + position, "MTrk", 4) != 0)
            abort();
        const uint32_t track_length = Big32(song + position + 4);
        if (track_length < 4 || position + 8 + track_length > length)
            abort();
        position += 8 + track_length;
        if (memcmp(song + position - 3, "\xFF\x2F\x00", 3) != 0)
            abort();
    }
    if (position != length)
        abort();
    MidiFile *file = MIDI_LoadFile(song, length);
    if (file == nullptr || file->num_tracks != tracks)
        abort();
    MIDI_FreeFile(file);
    // Written anew, it passes as it is.
    size_t again_length = 0;
    uint8_t *again = MIDI_CheckSong(song, length, &again_length, reason, sizeof(reason));
    if (again == nullptr || again_length != length || memcmp(again, song, length) != 0)
        abort();
    free(again);
    free(song);
    return 0;
}
