// Fixtures for the OPL music module: a GENMIDI bank built in code and
// standard MIDI songs assembled from event bytes.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace fixture {

using SongBytes = std::vector<uint8_t>;

// A 6308-byte bank: main instrument i and percussion instrument p get
// recognisable register bytes (see the .cpp); `flags` for main instrument 1.
SongBytes GenmidiBank(uint16_t second_instrument_flags = 0x0004);

// One event: a delta time in ticks and the event's bytes.
struct MidiEventBytes
{
    uint32_t delta;
    std::vector<uint8_t> bytes;
};

// A format-1 file of the given tracks; each track ends with FF 2F 00.
SongBytes MidiSong(const std::vector<std::vector<MidiEventBytes>> &tracks, uint16_t division = 96);

}  // namespace fixture
