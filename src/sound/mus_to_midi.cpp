// The MUS to MIDI converter: the MUS channel map, the controller table and the
// delay bytes, written as one MIDI track whose length is filled in last.
#include "sound/mus_to_midi.h"

#include <cstdio>
#include <cstring>

#include "core/mem_stream.h"

enum
{
    MUS_RELEASE_KEY = 0x00,
    MUS_PRESS_KEY = 0x10,
    MUS_PITCH_WHEEL = 0x20,
    MUS_SYSTEM_EVENT = 0x30,
    MUS_CHANGE_CONTROLLER = 0x40,
    MUS_SCORE_END = 0x60,
};

constexpr int MUS_PERCUSSION_CHANNEL = 15;
constexpr int MIDI_PERCUSSION_CHANNEL = 9;
constexpr size_t MIDI_TRACK_LENGTH_OFFSET = 18;

// MUS controller number -> MIDI controller; MUS 0 is the instrument change.
static const uint8_t controller_map[15] = {
    0x00, 32, 1, 7, 10, 11, 91, 93, 64, 67, 120, 123, 126, 127, 121,
};

static const uint8_t midi_header[22] = {
    'M', 'T', 'h', 'd', 0, 0, 0, 6,  // header chunk of 6 bytes
    0, 0,                            // format 0
    0, 1,                            // one track
    0, 70,                           // 70 ticks per quarter note (the MUS tick rate / 2)
    'M', 'T', 'r', 'k', 0, 0, 0, 0,  // track length, filled in at the end
};

// Kept for the whole run, as the original converter did: a song starts with
// the velocities the previous one left, and a failed song's pending delay is
// written before the next song's first event.
static uint32_t queued_time = 0;
static uint8_t channel_velocities[16] = {127, 127, 127, 127, 127, 127, 127, 127,
                                         127, 127, 127, 127, 127, 127, 127, 127};
// Reset by each conversion.
static uint32_t track_size = 0;
static int32_t channel_map[16];

static bool WriteBytes(const void *bytes, size_t length, MemStream *output)
{
    return MEM_Write(bytes, length, output) == length;
}

// The pending delta time as 7-bit groups, most significant first; the number
// of bytes put into out. A MIDI file holds at most four groups, so a longer
// delay (days of silence, only in damaged songs) is cut to the largest one a
// reader accepts.
constexpr uint32_t MAX_MIDI_DELTA = 0x0FFFFFFF;

static size_t EncodeTime(uint8_t *out)
{
    const uint32_t time_value = queued_time > MAX_MIDI_DELTA ? MAX_MIDI_DELTA : queued_time;
    uint64_t buffer = time_value & 0x7F;
    uint32_t time = time_value;
    while ((time >>= 7) != 0)
    {
        buffer <<= 8;
        buffer |= (time & 0x7F) | 0x80;
    }
    size_t n = 0;
    for (;;)
    {
        out[n++] = uint8_t(buffer & 0xFF);
        if ((buffer & 0x80) == 0)
            return n;
        buffer >>= 8;
    }
}

int MUS_WriteTime(MemStream *output)
{
    uint8_t bytes[5];
    const size_t n = EncodeTime(bytes);
    if (!WriteBytes(bytes, n, output))
        return 1;
    track_size += uint32_t(n);
    queued_time = 0;
    return 0;
}

// The delta time and the event in one write: conversion is a loop over
// thousands of small events.
static int WriteEvent(const uint8_t *bytes, size_t length, MemStream *output)
{
    uint8_t event[8];
    const size_t n = EncodeTime(event);
    memcpy(event + n, bytes, length);
    if (!WriteBytes(event, n + length, output))
        return 1;
    queued_time = 0;
    track_size += uint32_t(n + length);
    return 0;
}

int MUS_WriteControllerEvent(uint8_t channel, uint8_t controller, uint8_t value, MemStream *output)
{
    // A MIDI data byte never has bit 7 set; such values are the loudest one.
    if ((value & 0x80) != 0)
        value = 0x7F;
    const uint8_t event[3] = {uint8_t(0xB0 | channel), uint8_t(controller & 0x7F), value};
    return WriteEvent(event, 3, output);
}

static int AllocateMidiChannel()
{
    int max = -1;
    for (int32_t c : channel_map)
        if (c > max)
            max = c;
    int result = max + 1;
    // The percussion channel is reserved for MUS channel 15.
    if (result == MIDI_PERCUSSION_CHANNEL)
        ++result;
    return result;
}

static int GetMidiChannel(int mus_channel, MemStream *output, bool *failed)
{
    if (mus_channel == MUS_PERCUSSION_CHANNEL)
        return MIDI_PERCUSSION_CHANNEL;
    if (channel_map[mus_channel] == -1)
    {
        channel_map[mus_channel] = AllocateMidiChannel();
        // A fresh channel starts silent: notes left over from the previous
        // song on that channel are ended.
        if (MUS_WriteControllerEvent(uint8_t(channel_map[mus_channel]), 123, 0, output) != 0)
            *failed = true;
    }
    return channel_map[mus_channel];
}

static bool ReadByte(uint8_t *out, MemStream *input)
{
    if (input->mode == MEM_READ && input->position < input->length)
    {
        *out = input->data[input->position++];
        return true;
    }
    return MEM_Read(out, 1, 1, input) == 1;
}

static bool ReadLE16(uint16_t *out, MemStream *input)
{
    uint8_t b[2];
    if (MEM_Read(b, 1, 2, input) != 2)
        return false;
    *out = uint16_t(b[0] | (b[1] << 8));
    return true;
}

int MUS_ConvertToMidi(MemStream *input, MemStream *output)
{
    for (int32_t &c : channel_map)
        c = -1;

    uint8_t id[4];
    uint16_t score_length, score_start, primary_channels, secondary_channels, instrument_count;
    if (MEM_Read(id, 1, 4, input) != 4 || !ReadLE16(&score_length, input) || !ReadLE16(&score_start, input) ||
        !ReadLE16(&primary_channels, input) || !ReadLE16(&secondary_channels, input) ||
        !ReadLE16(&instrument_count, input))
        return 1;
    if (memcmp(id, "MUS\x1a", 4) != 0)
        return 1;
    if (!MEM_Seek(input, score_start))
    {
        printf("Error seeking to %u\n", unsigned(score_start));
        return 1;
    }

    if (!WriteBytes(midi_header, sizeof(midi_header), output))
        return 1;
    track_size = 0;

    for (;;)
    {
        uint8_t descriptor;
        if (!ReadByte(&descriptor, input))
            return 1;
        bool failed = false;
        const int channel = GetMidiChannel(descriptor & 0x0F, output, &failed);
        if (failed)
            return 1;

        uint8_t key, value, controller;
        switch (descriptor & 0x70)
        {
        case MUS_RELEASE_KEY:
        {
            if (!ReadByte(&key, input))
                return 1;
            const uint8_t event[3] = {uint8_t(0x80 | channel), uint8_t(key & 0x7F), 0};
            if (WriteEvent(event, 3, output) != 0)
                return 1;
            break;
        }
        case MUS_PRESS_KEY:
        {
            if (!ReadByte(&key, input))
                return 1;
            if ((key & 0x80) != 0)
            {
                if (!ReadByte(&value, input))
                    return 1;
                channel_velocities[channel] = value & 0x7F;
            }
            const uint8_t event[3] = {uint8_t(0x90 | channel), uint8_t(key & 0x7F), channel_velocities[channel]};
            if (WriteEvent(event, 3, output) != 0)
                return 1;
            break;
        }
        case MUS_PITCH_WHEEL:
        {
            // A wheel event whose byte is missing is passed over; the loop
            // then ends at the missing descriptor.
            if (!ReadByte(&key, input))
                break;
            // The 8-bit wheel position becomes the 14-bit bend value b x 64.
            const uint8_t event[3] = {uint8_t(0xE0 | channel), uint8_t((key << 6) & 0x7F), uint8_t(key >> 1)};
            if (WriteEvent(event, 3, output) != 0)
                return 1;
            break;
        }
        case MUS_SYSTEM_EVENT:
            if (!ReadByte(&controller, input))
                return 1;
            if (controller < 10 || controller > 14)
                return 1;
            if (MUS_WriteControllerEvent(uint8_t(channel), controller_map[controller], 0, output) != 0)
                return 1;
            break;
        case MUS_CHANGE_CONTROLLER:
            if (!ReadByte(&controller, input) || !ReadByte(&value, input))
                return 1;
            if (controller == 0)
            {
                const uint8_t event[2] = {uint8_t(0xC0 | channel), uint8_t(value & 0x7F)};
                if (WriteEvent(event, 2, output) != 0)
                    return 1;
            }
            else if (controller <= 9)
            {
                if (MUS_WriteControllerEvent(uint8_t(channel), controller_map[controller], value, output) != 0)
                    return 1;
            }
            else
            {
                return 1;
            }
            break;
        case MUS_SCORE_END:
        {
            static const uint8_t end_of_track[3] = {0xFF, 0x2F, 0x00};
            if (WriteEvent(end_of_track, 3, output) != 0)
                return 1;
            if (MEM_Tell(output) < MIDI_TRACK_LENGTH_OFFSET || !MEM_Seek(output, MIDI_TRACK_LENGTH_OFFSET))
                return 1;
            const uint8_t length[4] = {uint8_t(track_size >> 24), uint8_t(track_size >> 16),
                                       uint8_t(track_size >> 8), uint8_t(track_size)};
            return WriteBytes(length, 4, output) ? 0 : 1;
        }
        default:
            return 1;
        }

        if ((descriptor & 0x80) != 0)
        {
            // The delay: 7-bit groups, most significant first.
            uint32_t delay = 0;
            for (;;)
            {
                uint8_t b;
                if (!ReadByte(&b, input))
                    return 1;
                delay = (delay << 7) | (b & 0x7F);
                if ((b & 0x80) == 0)
                    break;
            }
            queued_time += delay;
        }
    }
}
