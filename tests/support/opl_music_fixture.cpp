// GENMIDI banks and MIDI songs for the OPL music tests.
#include "support/opl_music_fixture.h"

namespace fixture {

// Builds OPL test input as byte vectors, each filled front to back by small helpers that share no
// state. GenmidiBank writes an eight-byte mark and then 175 records through PutInstrument, whose
// seed leaves its low four bits in each carrier's first byte, so neighbouring instruments can be
// told apart. MidiSong writes a header chunk and one chunk per track, using PutVariable for delta
// times and PutBE32 for chunk lengths.
static void PutInstrument(SongBytes &b, uint16_t flags, uint8_t fine, uint8_t fixed_note, uint8_t seed)
{
    b.push_back(static_cast<uint8_t>(flags & 0xFF));
    b.push_back(static_cast<uint8_t>(flags >> 8));
    b.push_back(fine);
    b.push_back(fixed_note);
    for (int v = 0; v < 2; v++)
    {
        // modulator: 0x20, 0x60, 0x80, 0xE0, key-scale level, output level
        const uint8_t modulator[6] = {static_cast<uint8_t>(0x01 + v), 0xF2, 0x44, 0x00, 0x80, 0x10};
        const uint8_t carrier[6] = {static_cast<uint8_t>(seed & 0x0F), 0xF4, 0x56, 0x01, 0x40, 0x00};
        b.insert(b.end(), modulator, modulator + 6);
        b.push_back(static_cast<uint8_t>(0x0E | (v == 1 ? 1 : 0)));  // feedback 7; voice 1 additive
        b.insert(b.end(), carrier, carrier + 6);
        b.push_back(0);
        b.push_back(0);  // base note offset 0
        b.push_back(0);
    }
}

SongBytes GenmidiBank(uint16_t second_instrument_flags)
{
    // A record is 4 leading bytes and two voices of 16, so the bank comes to 8 + 175 * 36 = 6308
    // bytes.
    SongBytes b = {'#', 'O', 'P', 'L', '_', 'I', 'I', '#'};
    for (int i = 0; i < 128; i++)
        PutInstrument(b, i == 1 ? second_instrument_flags : 0, 0x80, 0, static_cast<uint8_t>(i));
    for (int p = 0; p < 47; p++)
        PutInstrument(b, 0, 0x80, 0, static_cast<uint8_t>(0x08 | (p & 7)));
    return b;
}

static void PutBE32(SongBytes &b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<uint8_t>(v >> s));
}

// Seven bits go in each byte, highest group first, with 0x80 on all but the last: 200 splits into
// 0x48 and 0x01 and is written 81 48. Zero still takes one byte.
static void PutVariable(SongBytes &b, uint32_t v)
{
    uint8_t groups[5];
    int n = 0;
    do
    {
        groups[n++] = v & 0x7F;
        v >>= 7;
    } while (v);
    while (n--)
        b.push_back(static_cast<uint8_t>(groups[n] | (n ? 0x80 : 0)));
}

SongBytes MidiSong(const std::vector<std::vector<MidiEventBytes>> &tracks, uint16_t division)
{
    SongBytes b = {'M', 'T', 'h', 'd'};
    PutBE32(b, 6);
    b.push_back(0);
    b.push_back(1);
    b.push_back(static_cast<uint8_t>(tracks.size() >> 8));
    b.push_back(static_cast<uint8_t>(tracks.size()));
    b.push_back(static_cast<uint8_t>(division >> 8));
    b.push_back(static_cast<uint8_t>(division));
    for (const auto &track : tracks)
    {
        // Gathered apart because the chunk's length, end event included, must precede its bytes.
        SongBytes t;
        for (const MidiEventBytes &e : track)
        {
            PutVariable(t, e.delta);
            t.insert(t.end(), e.bytes.begin(), e.bytes.end());
        }
        const uint8_t end[] = {0x00, 0xFF, 0x2F, 0x00};
        t.insert(t.end(), end, end + 4);
        b.insert(b.end(), {'M', 'T', 'r', 'k'});
        PutBE32(b, static_cast<uint32_t>(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

}  // namespace fixture
