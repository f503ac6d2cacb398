// Songs for the music tests and fuzz seeds, built in code: MUS songs from
// their event bytes, standard MIDI files from their tracks' event bytes.
#pragma once
#include <cstdint>
#include <vector>

#include "support/wad_builder.h"

namespace fixture {

// "MUS" 0x1A, the five header fields (score start 16: one instrument entry
// after the 14-byte header) and then the event bytes.
Bytes MusSong(const Bytes &events);

// "MThd" of the given format and division, then one "MTrk" chunk per track
// holding the given event bytes (nothing is added: end-of-track events are
// the caller's).
Bytes MidiSong(const std::vector<Bytes> &tracks, uint16_t format = 0, uint16_t division = 70);

// A note-on of 0.5 s and its note-off on channel 0, then end of track, in a
// format-0 file at 96 ticks per quarter note (default tempo: 0.5 s each).
Bytes ShortMidiSong();

// A damaged standard MIDI file, what is wrong with it, and the reason our
// check gives when it refuses it.
struct DamagedMidiSong
{
    const char *what;
    Bytes data;
    const char *reason;     // the check's reason, in full
    bool reader_refuses;    // the reader itself refuses it (else only the check)
};

// Damaged songs of every kind a player library trips over: header and
// track lengths, time divisions, junk events, numbers and track counts.
std::vector<DamagedMidiSong> DamagedMidiSongs();

// The converter's output after a whole conversion; empty when it failed.
Bytes ConvertMus(const Bytes &mus);

}  // namespace fixture
