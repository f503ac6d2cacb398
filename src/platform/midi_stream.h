// Timed MIDI stream output to a system MIDI port: just the stream calls the
// system MIDI music module makes. Buffers of stream events are queued and
// reported done through a callback. Two backends: the ALSA sequencer, and a
// recording one that keeps what it is sent (for tests).
#pragma once
#include <cstdint>
#include <vector>

struct MidiStream;

// The module's stream buffer: data, bytes used and allocated size.
struct MidiStreamHeader
{
    uint8_t *data;
    uint32_t buffer_length;
    uint32_t bytes_recorded;
    uint32_t flags;
};

// The callback runs on a thread of the layer's own (or inside the call that
// finished the buffer); it must only signal.
using MidiStreamCallback = void (*)(uint32_t message, void *user);

constexpr uint32_t MIDI_STREAM_DONE = 969;          // a queued buffer has played
constexpr uint32_t MIDI_MAPPER = 0xFFFFFFFF;        // the default device
constexpr uint32_t MIDI_PROPERTY_TIMEDIV = 1;
constexpr uint32_t MIDI_PROPERTY_TEMPO = 2;

enum MidiStreamError
{
    MIDI_OK = 0,
    MIDI_ERROR_NO_DEVICE = 1,
    MIDI_ERROR_BAD_DEVICE = 2,
    MIDI_ERROR_NOT_PREPARED = 3,
    MIDI_ERROR_SYSTEM = 4,
};

uint32_t MidiOut_GetNumDevs();
// The device's product name (at most 31 characters); MIDI_MAPPER names the
// default device: the first writable port that is not a through port.
int MidiOut_GetDevName(uint32_t device, char name[32]);
int MidiStream_Open(MidiStream **stream, uint32_t device, MidiStreamCallback callback, void *user);
int MidiStream_Property(MidiStream *stream, uint32_t property, uint32_t value);
int MidiOut_PrepareHeader(MidiStream *stream, MidiStreamHeader *header);
int MidiStream_Out(MidiStream *stream, MidiStreamHeader *header);
int MidiOut_UnprepareHeader(MidiStream *stream, MidiStreamHeader *header);
// Stop: playing ends and queued buffers are reported done unplayed.
int MidiStream_Stop(MidiStream *stream);
int MidiStream_Restart(MidiStream *stream);
int MidiStream_Close(MidiStream *stream);
// The text of an error code; nullptr for an unknown one.
const char *MidiOut_GetErrorText(int error);

// ---- the recording backend ----

struct RecordedMidiEvent
{
    uint32_t tick;               // sum of all deltas since the stream opened
    std::vector<uint8_t> bytes;  // a MIDI message; a tempo as FF 51 and 3 bytes
};

// Switches the layer to the recording backend with one device of that name
// (nullptr: no device at all), or back to the sequencer.
void MidiRecording_Use(const char *device_name);
void MidiRecording_UseSequencer();
// The events recorded since the last call; and the last time division set.
std::vector<RecordedMidiEvent> MidiRecording_Take();
uint32_t MidiRecording_TimeDivision();
