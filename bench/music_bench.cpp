// Converting a large MUS song and reading a large MIDI file.
#include <benchmark/benchmark.h>

#include "core/mem_stream.h"
#include "sound/midi_file.h"
#include "sound/mus_to_midi.h"
#include "support/music_builder.h"
#include "core/zone.h"

// The static's initialiser runs on the first call only, so repeated calls from both benchmarks
// start the zone once.
static void EnsureZoneOnce()
{
    static bool done = (Z_Init(), true);
    (void)done;
}

// About 64 KB of MUS events: key presses with velocities, delays, releases
// and controller changes across nine channels.
static fixture::Bytes LargeMus()
{
    fixture::Bytes events;
    // Each turn adds 11 bytes, so the loop ends after 5,955 turns at 65,505 bytes. With the end
    // event that still fits the 16-bit song length of a MUS header.
    for (int i = 0; events.size() < 65536 - 32; ++i)
    {
        const uint8_t c = uint8_t(i % 9);
        events.insert(events.end(), {uint8_t(0x90 | c), uint8_t(0x80 | (40 + i % 40)), uint8_t(60 + i % 60), 0x05});
        events.insert(events.end(), {uint8_t(0x40 | c), 3, uint8_t(i % 128)});
        // Releases the key pressed above. The delay is two bytes of seven bits each: 1 * 128 + 16
        // = 144 ticks.
        events.insert(events.end(), {uint8_t(0x80 | c), uint8_t(40 + i % 40), 0x81, 0x10});
    }
    events.push_back(0x60);
    return fixture::MusSong(events);
}

static void BM_ConvertMus64K(benchmark::State &state)
{
    EnsureZoneOnce();
    fixture::Bytes mus = LargeMus();
    for (auto _ : state)
    {
        // Both streams are opened anew in each pass, so the input is read from its start and the
        // output begins empty. Opening and closing them is part of the time.
        MemStream *in = MEM_OpenRead(mus.data(), mus.size());
        MemStream *out = MEM_OpenWrite();
        benchmark::DoNotOptimize(MUS_ConvertToMidi(in, out));
        MEM_Close(in);
        MEM_Close(out);
    }
}
BENCHMARK(BM_ConvertMus64K)->Unit(benchmark::kMicrosecond);

static void BM_ReadMidi70K(benchmark::State &state)
{
    EnsureZoneOnce();
    fixture::Bytes events;
    // Eight bytes a turn, a note on and its note off, reach exactly 70,000 after 8,750 turns.
    for (int i = 0; events.size() < 70000; ++i)
        events.insert(events.end(), {0x04, uint8_t(0x90 | (i % 16)), uint8_t(i % 128), 0x40, 0x00,
                                     uint8_t(0x80 | (i % 16)), uint8_t(i % 128), 0x00});
    // A MIDI track has to close with this end-of-track event, here with no delay before it.
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    fixture::Bytes midi = fixture::MidiSong({events}, 0, 96);
    for (auto _ : state)
    {
        MidiFile *file = MIDI_LoadFile(midi.data(), midi.size());
        benchmark::DoNotOptimize(file);
        MIDI_FreeFile(file);
    }
}
BENCHMARK(BM_ReadMidi70K)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
