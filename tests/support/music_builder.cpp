#include "support/music_builder.h"


namespace fixture {

static void PutBE16(Bytes &b, uint16_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

static void PutBE32(Bytes &b, uint32_t v)
{
    PutBE16(b, uint16_t(v >> 16));
    PutBE16(b, uint16_t(v));
}

Bytes MusSong(const Bytes &events)
{
    Bytes b = {'M', 'U', 'S', 0x1A};
    PutLE16(b, uint16_t(events.size()));
    PutLE16(b, 16);
    PutLE16(b, 1);
    PutLE16(b, 0);
    PutLE16(b, 1);
    PutLE16(b, 0);
    b.insert(b.end(), events.begin(), events.end());
    return b;
}

Bytes MidiSong(const std::vector<Bytes> &tracks, uint16_t format, uint16_t division)
{
    Bytes b = {'M', 'T', 'h', 'd'};
    PutBE32(b, 6);
    PutBE16(b, format);
    PutBE16(b, uint16_t(tracks.size()));
    PutBE16(b, division);
    for (const Bytes &t : tracks)
    {
        b.insert(b.end(), {'M', 'T', 'r', 'k'});
        PutBE32(b, uint32_t(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

Bytes ShortMidiSong()
{
    return MidiSong({{0x00, 0xC0, 0x00, 0x00, 0x90, 0x45, 0x7F, 0x60, 0x80, 0x45, 0x00, 0x00, 0xFF, 0x2F, 0x00}},
                    0, 96);
}

}  // namespace fixture
