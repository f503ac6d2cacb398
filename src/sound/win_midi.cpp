// The system MIDI music module: a worker thread turns the song's events into
// stream buffers for a system MIDI port, one buffer per buffer-done signal,
// with device resets, volume scaling, loop markers, the track-designation and
// loop controllers (110-119) and GS bank and drum-set fallbacks.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <thread>

#include "core/mem_stream.h"
#include "platform/midi_stream.h"
#include "sound/midi_file.h"
#include "sound/sound.h"
#include "sound/mus_to_midi.h"
#include "core/system.h"

// ---------------------------------------------------------------------------
// Records and module state
// ---------------------------------------------------------------------------

// An auto-reset event: Wait consumes the signal.
struct AutoResetEvent
{
    std::mutex lock;
    std::condition_variable signal;
    bool set = false;

    void Set()
    {
        std::lock_guard<std::mutex> guard(lock);
        // Several calls before a Wait collapse into one signal; they are not counted.
        set = true;
        signal.notify_one();
    }
    void Reset()
    {
        std::lock_guard<std::mutex> guard(lock);
        set = false;
    }
    // False when the time ran out (timeout_ms < 0 waits for ever).
    bool Wait(int timeout_ms)
    {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate lets a Set made before the wait return at once, and ignores spurious
        // wake-ups.
        if (timeout_ms < 0)
            signal.wait(guard, [this] { return set; });
        else if (!signal.wait_for(guard, std::chrono::milliseconds(timeout_ms), [this] { return set; }))
            return false;
        // Cleared under the same lock, so one Set lets one Wait through.
        set = false;
        return true;
    }
};

struct TrackIterator
{
    const MidiTrack *track;
    // Both are indexes into the track's events. position names the next event to take, and
    // loop_position is where a loop jumps back to.
    uint32_t position;
    uint32_t loop_position;
};

struct WinMidiTrack
{
    TrackIterator iter;
    // The time in ticks of the last event taken from this track. The saved_ copies belong to the
    // loop point and are restored together with the position.
    uint32_t elapsed_time;
    uint32_t saved_elapsed_time;
    bool end_of_track;
    bool saved_end_of_track;
    // One bit per device number 0 to 9; this player answers to bit 0. The flags count only once
    // emidi_designated is set.
    uint32_t emidi_device_flags;
    bool emidi_designated;
    bool emidi_program;
    bool emidi_volume;
    // Jumps still to be made: -1 loops for ever, 0 means no loop or a finished one.
    int32_t emidi_loop_count;
};

// The single song of the module. A zeroed record means no song, and num_tracks is the field that
// tells.
struct WinMidiSong
{
    MidiFile *file;
    WinMidiTrack *tracks;
    // The time in ticks of the last event taken from any track; stream deltas are measured from
    // here.
    uint32_t elapsed_time;
    uint32_t saved_elapsed_time;
    uint32_t num_tracks;
    bool registered;
    bool looping;
    bool rpg_loop;       // a "loopStart" marker was met
    bool loop_end;       // a "loopEnd" marker was met after it
    bool ctrl_111_loop;  // the song's one controller 111 is its loop start
    uint32_t tempo;      // microseconds per quarter note
    uint32_t time_division;
};

// Private to the file: the game has a player-state type of the same name.
namespace {
// The main thread sets STARTUP, STOPPING, SHUTDOWN, PAUSED and, on resuming, PLAYING. The player
// thread moves on by itself from STARTUP to PLAYING, STOPPING to STOPPED and SHUTDOWN to EXIT.
// Each of those steps sends one buffer first, and that buffer's done signal wakes the thread for
// the next state.
enum PlayerState
{
    STATE_STARTUP = 0,
    STATE_SHUTDOWN = 1,
    STATE_EXIT = 2,
    STATE_STOPPING = 3,
    STATE_STOPPED = 4,
    STATE_PLAYING = 5,
    STATE_PAUSED = 6,
};
}  // namespace

struct StreamBuffer
{
    uint8_t *data;
    // size is the room allocated, position the bytes filled so far.
    uint32_t size;
    uint32_t position;
};

// Everything below is guarded by `critical_section` (the player thread holds
// it for each state step; the main thread for each operation, but never
// while it waits for the thread).
// The worker thread is detached and may still wait on these when the
// program exits; destroying a condition variable with a waiter blocks, so
// they are made once and never destroyed.
static std::recursive_mutex &critical_section = *new std::recursive_mutex;
// Null while the module is not open; most operations return early on it.
static MidiStream *hMidiStream = nullptr;
static uint32_t midi_device = MIDI_MAPPER;
static StreamBuffer buffer;
static MidiStreamHeader stream_header;
static bool header_prepared = false;
static WinMidiSong song;
static PlayerState player_state = STATE_STOPPED;
static float volume_factor = 0.0f;
static int last_volume = -1;
// The song's own volumes before volume_factor is applied, so they can be scaled afresh when the
// music volume changes.
static uint8_t channel_volume[16];
// Set by the main thread and taken by the next FillBuffer, which then sends volumes instead of
// notes.
static bool update_volume = false;
// GS fallback state
static bool use_fallback = false;
// Non-zero marks a channel that plays drums.
static uint8_t drum_map[16];
static uint8_t bank_msb[16];
// Whether a program has been settled on since the channel's last bank change.
static bool selected[16];
static uint8_t variation[128][128];  // variation[bank][program]: present

static AutoResetEvent &hBufferReturnEvent = *new AutoResetEvent;  // wake: main thread and buffer done
static AutoResetEvent &hExitEvent = *new AutoResetEvent;          // stopped: set by the thread
static AutoResetEvent &thread_ended = *new AutoResetEvent;        // set by the thread as it returns

using EventConverter = bool (*)(const MidiEvent *event, WinMidiTrack *track, uint32_t delta);
// A converter appends the event to the stream buffer and returns false when the buffer must be
// sent right after it.
static EventConverter MidiEventConverter = nullptr;

constexpr uint32_t STREAM_BUFFER_START = 8192;
constexpr int THREAD_WAIT_MS = 3000;
constexpr uint32_t DEFAULT_TEMPO = 500000;

static void I_WIN_PrintMidiError(const char *call, int error)
{
    const char *text = MidiOut_GetErrorText(error);
    if (text != nullptr)
        fprintf(stderr, "%s: %s.\n", call, text);
    else
        fprintf(stderr, "%s: Unknown midiStream error.\n", call);
}

// ---------------------------------------------------------------------------
// Stream buffer and event building
// ---------------------------------------------------------------------------

static void I_WIN_AddStreamEvent(const void *bytes, uint32_t size)
{
    // The prepared header describes this very memory, so it is released before the buffer is
    // written or moved by I_Realloc.
    if (header_prepared)
    {
        int error = MidiOut_UnprepareHeader(hMidiStream, &stream_header);
        if (error != MIDI_OK)
            I_WIN_PrintMidiError("midiOutUnprepareHeader", error);
        header_prepared = false;
    }
    // The test is >=, so a buffer that would be exactly full grows as well. Growing 8192 bytes for
    // a 12-byte event gives 16396, rounded to a multiple of four.
    if (buffer.position + size >= buffer.size)
    {
        uint64_t grown = (uint64_t(buffer.size) * 2 + size + 3) & ~uint64_t(3);
        buffer.data = static_cast<uint8_t *>(I_Realloc(buffer.data, size_t(grown)));
        buffer.size = uint32_t(grown);
    }
    memcpy(buffer.data + buffer.position, bytes, size);
    buffer.position += size;
}

static void I_WIN_StreamOut()
{
    stream_header.data = buffer.data;
    stream_header.bytes_recorded = buffer.position;
    stream_header.buffer_length = buffer.size;
    stream_header.flags = 0;
    // The length is already recorded in the header, so the next append starts at the front again.
    // There is one buffer and one header: nothing may be appended until the device has finished
    // with them.
    buffer.position = 0;
    int error = MidiOut_PrepareHeader(hMidiStream, &stream_header);
    if (error != MIDI_OK)
        I_WIN_PrintMidiError("midiOutPrepareHeader", error);
    header_prepared = true;
    error = MidiStream_Out(hMidiStream, &stream_header);
    if (error != MIDI_OK)
        I_WIN_PrintMidiError("midiStreamOut", error);
}

static void I_WIN_StreamCallback(uint32_t message, void *)
{
    // Only the event is set here; the refill is done by the player thread under critical_section.
    if (message == MIDI_STREAM_DONE)
        hBufferReturnEvent.Set();
}

static void AddEventWord(uint32_t delta, uint32_t word)
{
    // Stream events are three words: ticks since the previous event, a stream id of 0, and the
    // event with its kind in the top byte.
    const uint32_t event[3] = {delta, 0, word};
    I_WIN_AddStreamEvent(event, sizeof(event));
}

// Data bytes reaching the device never have bit 7 set.
static void I_WIN_AddShortEvent(uint32_t delta, uint8_t status, uint8_t data1, uint8_t data2)
{
    // Status goes in the low byte. Controller 7 with value 100 on channel 2 packs to 0x006407B2.
    AddEventWord(delta, uint32_t(status) | uint32_t(data1 & 0x7F) << 8 | uint32_t(data2 & 0x7F) << 16);
}

static void I_WIN_AddNop(uint32_t delta)
{
    AddEventWord(delta, 0x02000000);
}

static void AddController(uint32_t delta, int channel, uint8_t controller, uint8_t value)
{
    I_WIN_AddShortEvent(delta, uint8_t(0xB0 | channel), controller, value);
}

static void AddLongEvent(uint32_t delta, const uint8_t *bytes, uint32_t length)
{
    // The word holds the true length, and the padding that follows is not counted in it: 11 bytes
    // get 1 byte of padding, 8 get none.
    AddEventWord(delta, 0x80000000u | length);
    I_WIN_AddStreamEvent(bytes, length);
    static const uint8_t padding[4] = {};
    const uint32_t pad = (4 - (length & 3)) & 3;
    if (pad != 0)
        I_WIN_AddStreamEvent(padding, pad);
}

// Deselects any parameter, so that data-entry controllers that follow change nothing. The delta
// goes on the first of the two events only.
static void I_WIN_AddRpnNull(uint32_t delta, int channel)
{
    AddController(delta, channel, 100, 127);
    AddController(0, channel, 101, 127);
}

static uint8_t ScaledVolume(int value)
{
    // Rounds to nearest and caps at 127. With a factor of 0.5 a channel volume of 100 is sent as
    // 50; a full music volume has a factor just above 1, which is why the cap is needed.
    return uint8_t(std::min(127, int(float(value) * volume_factor + 0.5f)));
}

static void I_WIN_SendChannelVolume(uint32_t delta, int channel, uint8_t value)
{
    // The unscaled value is stored and only the sent one is scaled; storing the scaled one would
    // apply the factor twice at the next volume change.
    channel_volume[channel] = value & 0x7F;
    AddController(delta, channel, 7, ScaledVolume(channel_volume[channel]));
}

static void I_WIN_ResetChannelVolumes()
{
    for (int c = 0; c < 16; ++c)
    {
        channel_volume[c] = 100;
        AddController(0, c, 7, ScaledVolume(100));
    }
}

// ---------------------------------------------------------------------------
// Device reset and the GS fallbacks
// ---------------------------------------------------------------------------

static void I_WIN_InitChannelState()
{
    // Clears use_fallback too, so I_WIN_ResetDevice must call this before it decides on the
    // fallbacks, not after.
    use_fallback = false;
    memset(drum_map, 0, sizeof(drum_map));
    // Channel 9, counted from 0, is the drum channel by default.
    drum_map[9] = 1;
    memset(bank_msb, 0, sizeof(bank_msb));
    memset(selected, 0, sizeof(selected));
}

static void InitVariationTable()
{
    struct Row
    {
        int bank;
        const char *programs;
    };
    static const Row rows[] = {
#define ROW(bank, programs) {bank, programs},
#include "sound/gs_variation_rows.inc"
#undef ROW
    };
    memset(variation, 0, sizeof(variation));
    for (const Row &row : rows)
    {
        const char *p = row.programs;
        while (*p != '\0')
        {
            char *end;
            // A row lists program numbers and ranges separated by spaces: "5 8-10" marks 5, 8, 9
            // and 10. The loop steps over nothing else, so the rows must keep to that form.
            long first = strtol(p, &end, 10), last = first;
            if (*end == '-')
                last = strtol(end + 1, &end, 10);
            for (long v = first; v <= last && v < 128; ++v)
                variation[row.bank][v] = 1;
            p = end;
            while (*p == ' ')
                ++p;
        }
    }
}

// Only appends to the stream buffer; the caller sends it with I_WIN_StreamOut. The channel tables
// are cleared first so that they agree with the device after its reset.
static void I_WIN_ResetDevice()
{
    I_WIN_InitChannelState();
    switch (winmm_reset_type)
    {
    case 0:
        // This type sends no reset message and sets each channel by hand: controllers reset, pan
        // centred, bank 0 and program 0, reverb 40, chorus 0.
        for (int c = 0; c < 16; ++c)
        {
            AddController(0, c, 121, 0);
            AddController(0, c, 10, 64);
            AddController(0, c, 0, 0);
            AddController(0, c, 32, 0);
            I_WIN_AddShortEvent(0, uint8_t(0xC0 | c), 0, 0);
            AddController(0, c, 91, 40);
            AddController(0, c, 93, 0);
        }
        break;
    case 2:
    {
        static const uint8_t gs_reset[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
        AddLongEvent(0, gs_reset, sizeof(gs_reset));
        // Fallbacks are used only after a GS reset, and not at compatibility level 0.
        use_fallback = winmm_complevel != 0;
        break;
    }
    case 3:
    {
        static const uint8_t xg_system_on[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
        AddLongEvent(0, xg_system_on, sizeof(xg_system_on));
        break;
    }
    default:
    {
        static const uint8_t gm_system_on[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
        AddLongEvent(0, gm_system_on, sizeof(gm_system_on));
        break;
    }
    }

    // Pitch-bend range of two semitones, then no parameter selected.
    for (int c = 0; c < 16; ++c)
    {
        AddController(0, c, 100, 0);
        AddController(0, c, 101, 0);
        AddController(0, c, 6, 2);
        AddController(0, c, 38, 0);
        // Without this closing pair, a later data-entry controller in the song would change the
        // bend range.
        AddController(0, c, 100, 127);
        AddController(0, c, 101, 127);
    }

    // At start-up the volumes follow the music volume. The other caller is the shutdown step,
    // where type 0 leaves every channel at an unscaled 100 and the other types send no volumes.
    if (player_state == STATE_STARTUP)
    {
        I_WIN_ResetChannelVolumes();
    }
    else if (winmm_reset_type == 0)
    {
        volume_factor = 1.0f;
        I_WIN_ResetChannelVolumes();
    }

    // Converts milliseconds to ticks: 100 ms at 96 ticks per quarter and a tempo of 500000 are 19
    // ticks. At shutdown the song is already cleared, so the tempo is 0 and both the division and
    // the delay are skipped.
    if (winmm_reset_delay > 0 && song.tempo > 0)
        I_WIN_AddNop(uint32_t(int(double(winmm_reset_delay) * 1000.0 * song.time_division / song.tempo + 0.5)));
}

static int DrumSet(int program)
{
    if (program == 25)
        return 25;
    // Rounds down to a multiple of eight: set 27 becomes 24. From 64 to 126 the standard set 0 is
    // used, and 127 stays.
    if (program < 64)
        return program & 0xF8;
    if (program < 127)
        return 0;
    return 127;
}

enum FallbackKind
{
    FALLBACK_NONE,
    FALLBACK_BANK_MSB,
    FALLBACK_DRUMS,
};

struct Fallback
{
    FallbackKind kind;
    uint8_t value;
};

// Decides what to send in place of a program the tables do not list. bank_msb keeps the bank the
// song asked for even when another one is sent, so the next program change is again judged by the
// song's choice.
static Fallback GetProgramFallback(int channel, int program)
{
    if (drum_map[channel] != 0)
    {
        const int drums = DrumSet(program);
        if (drums == program)
            return {FALLBACK_NONE, 0};
        selected[channel] = true;
        return {FALLBACK_DRUMS, uint8_t(drums)};
    }
    const int bank = bank_msb[channel];
    if (bank == 0 || variation[bank][program] != 0)
    {
        selected[channel] = true;
        return {FALLBACK_NONE, 0};
    }
    // Tries the multiples of eight downwards, so bank 19 looks at 16, 8 and 0. Right after a bank
    // change, before any program was settled on, the answer is bank 0 at once.
    if (selected[channel] && bank <= 63)
    {
        for (int b = bank & 0xF8; b >= 0; b -= 8)
            if (variation[b][program] != 0)
                return {FALLBACK_BANK_MSB, uint8_t(b)};
    }
    return {FALLBACK_BANK_MSB, 0};
}

static void SendProgramWithFallback(uint32_t delta, int channel, uint8_t program)
{
    program &= 0x7F;
    Fallback fallback = {FALLBACK_NONE, 0};
    if (use_fallback)
        fallback = GetProgramFallback(channel, program);
    if (fallback.kind == FALLBACK_BANK_MSB)
    {
        // A bank select takes effect at the next program change, so it goes first and carries the
        // delta; the program follows at the same tick.
        AddController(delta, channel, 0, fallback.value);
        I_WIN_AddShortEvent(0, uint8_t(0xC0 | channel), program, 0);
    }
    else if (fallback.kind == FALLBACK_DRUMS)
    {
        I_WIN_AddShortEvent(delta, uint8_t(0xC0 | channel), fallback.value, 0);
    }
    else
    {
        I_WIN_AddShortEvent(delta, uint8_t(0xC0 | channel), program, 0);
    }
}

// ---------------------------------------------------------------------------
// Loops
// ---------------------------------------------------------------------------

static void SetLoopPoint()
{
    for (uint32_t i = 0; i < song.num_tracks; ++i)
    {
        WinMidiTrack *t = &song.tracks[i];
        // FillBuffer has already stepped past the event being converted, so the loop starts with
        // the event after the marker.
        t->iter.loop_position = t->iter.position;
        t->saved_end_of_track = t->end_of_track;
        t->saved_elapsed_time = t->elapsed_time;
    }
    song.saved_elapsed_time = song.elapsed_time;
}

static void RestartLoop()
{
    // Left set, the flag would make FillBuffer restart again at the next event with a delta above
    // 0.
    song.loop_end = false;
    for (uint32_t i = 0; i < song.num_tracks; ++i)
    {
        WinMidiTrack *t = &song.tracks[i];
        t->iter.position = t->iter.loop_position;
        t->end_of_track = t->saved_end_of_track;
        t->elapsed_time = t->saved_elapsed_time;
    }
    // The song's clock goes back together with the tracks' clocks; otherwise the unsigned
    // subtraction for the next delta would wrap.
    song.elapsed_time = song.saved_elapsed_time;
}

static void RestartTracks()
{
    for (uint32_t i = 0; i < song.num_tracks; ++i)
    {
        WinMidiTrack *t = &song.tracks[i];
        const MidiTrack *track = t->iter.track;
        // Only the pointer to the events survives. Device choices, loop counts and clocks start
        // afresh, as when the song was registered.
        memset(t, 0, sizeof(*t));
        t->iter.track = track;
    }
    song.elapsed_time = 0;
}

// ---------------------------------------------------------------------------
// Event converters
// ---------------------------------------------------------------------------

static bool IsMarker(const MidiEvent *event, const char *text)
{
    // Length and case must match exactly, so a marker with a trailing space is not a loop marker.
    const size_t length = strlen(text);
    return event->data.meta.type == MIDI_META_MARKER && event->data.meta.length == length &&
           memcmp(event->data.meta.data, text, length) == 0;
}

static void MetaEvent(const MidiEvent *event, WinMidiTrack *track, uint32_t delta)
{
    if (event->data.meta.type == MIDI_META_END_OF_TRACK)
    {
        track->end_of_track = true;
        // The closing delta is still sent, so silence before the end of the track keeps its
        // length.
        I_WIN_AddNop(delta);
    }
    else if (event->data.meta.type == MIDI_META_SET_TEMPO && event->data.meta.length >= 3)
    {
        const uint8_t *d = event->data.meta.data;
        // Three bytes, high byte first: 07 A1 20 is 500000 microseconds. The value fits in 24
        // bits, so it cannot touch the event kind in the top byte.
        song.tempo = uint32_t(d[0]) << 16 | uint32_t(d[1]) << 8 | d[2];
        AddEventWord(delta, 0x01000000 | song.tempo);
    }
    else
    {
        I_WIN_AddNop(delta);
    }
}

// The converter for compatibility level 0. It lets through notes, bends, programs and a short list
// of controllers, and turns everything else into no-ops that keep the time.
static bool ConvertEvent(const MidiEvent *event, WinMidiTrack *track, uint32_t delta)
{
    const int channel = int(event->data.channel.channel & 0x0F);
    const uint8_t d1 = uint8_t(event->data.channel.param1 & 0x7F);
    const uint8_t d2 = uint8_t(event->data.channel.param2 & 0x7F);
    switch (event->event_type)
    {
    case MIDI_EVENT_NOTE_OFF:
    case MIDI_EVENT_NOTE_ON:
    case MIDI_EVENT_PITCH_BEND:
        I_WIN_AddShortEvent(delta, uint8_t(event->event_type | channel), d1, d2);
        break;
    case MIDI_EVENT_PROGRAM_CHANGE:
        I_WIN_AddShortEvent(delta, uint8_t(0xC0 | channel), d1, 0);
        break;
    case MIDI_EVENT_CONTROLLER:
        switch (d1)
        {
        case 1: case 10: case 11: case 64: case 67: case 91: case 93: case 120: case 123:
            AddController(delta, channel, d1, d2);
            break;
        // The value is forced to 0, so bank selects always choose bank 0.
        case 0: case 32: case 121:
            AddController(delta, channel, d1, 0);
            break;
        case 7:
            I_WIN_SendChannelVolume(delta, channel, d2);
            break;
        default:
            I_WIN_AddNop(delta);
            break;
        }
        break;
    case MIDI_EVENT_SYSEX:
    case MIDI_EVENT_SYSEX_SPLIT:
        I_WIN_AddNop(delta);
        return false;
    case MIDI_EVENT_META:
        MetaEvent(event, track, delta);
        break;
    default:
        I_WIN_AddNop(delta);
        break;
    }
    return true;
}

// A GS part number (0x10-0x1F) names a channel: 0x10 is the drum channel 9.
static int PartToChannel(uint8_t part)
{
    const int n = part & 0x0F;
    // Part 0x10 is channel 9, 0x11 to 0x19 are channels 0 to 8, and 0x1A to 0x1F are 10 to 15.
    return n == 0 ? 9 : (n <= 9 ? n - 1 : n);
}

static uint8_t GsChecksum(uint8_t part, uint8_t address, uint8_t value)
{
    // Makes the address, value and checksum add up to a multiple of 128. Part 0x11, address 0x19,
    // value 100 sum to 206 with the 0x40; 206 % 128 is 78, and the checksum is 50. The outer
    // remainder turns 128 into 0.
    return uint8_t((128 - (0x40 + part + address + value) % 128) % 128);
}

// d starts after the 0xF0 byte and includes the closing 0xF7, so a GS reset has 10 bytes here and
// 11 when sent. The device number in d[1] is not compared.
static bool IsSysExReset(const uint8_t *d, uint32_t length)
{
    if (length >= 2 && d[0] == 0x41 && length == 10 && d[2] == 0x42 && d[3] == 0x12)
    {
        if (d[4] == 0x40 && d[5] == 0x00 && d[6] == 0x7F && d[7] == 0x00 && d[8] == 0x41)
            return true;
        if (d[4] == 0x00 && d[5] == 0x00 && d[6] == 0x7F &&
            ((d[7] == 0x00 && d[8] == 0x01) || (d[7] == 0x01 && d[8] == 0x00)))
            return true;
        return false;
    }
    if (length >= 2 && d[0] == 0x43)
    {
        if (length == 9 && memcmp(d + 2, "\x2B\x00\x00\x7F\x00\x01", 6) == 0)
            return true;
        // XG System On (0x7E) or All Parameter Reset (0x7F).
        if (length == 8 && d[2] == 0x4C && d[3] == 0x00 && d[4] == 0x00 && (d[5] == 0x7E || d[5] == 0x7F) &&
            d[6] == 0x00)
            return true;
        return false;
    }
    // The universal messages for GM on, GM off and GM2 on.
    if (length == 5 && d[0] == 0x7E && d[2] == 0x09 && (d[3] == 0x01 || d[3] == 0x02 || d[3] == 0x03))
        return true;
    return false;
}

static void ExtendedSysEx(const MidiEvent *event, uint32_t delta, bool full)
{
    const uint8_t *d = event->data.sysex.data;
    const uint32_t length = event->data.sysex.length;
    if (!full)
    {
        I_WIN_AddNop(delta);
        return;
    }
    // GS part level: the part's channel volume, scaled like controller 7.
    if (length == 10 && d[0] == 0x41 && d[2] == 0x42 && d[3] == 0x12 && d[4] == 0x40 && (d[5] & 0xF0) == 0x10 &&
        d[6] == 0x19 && d[8] == GsChecksum(d[5], 0x19, d[7]) && d[9] == 0xF7)
    {
        // Sent as a controller instead of the original message, which would set the part's volume
        // past volume_factor.
        I_WIN_SendChannelVolume(delta, PartToChannel(d[5]), d[7]);
        return;
    }
    // One byte more than the event holds, for the leading 0xF0 that the event data lacks.
    uint8_t *message = static_cast<uint8_t *>(malloc(size_t(length) + 1));
    message[0] = 0xF0;
    memcpy(message + 1, d, length);
    AddLongEvent(delta, message, length + 1);
    free(message);
    // The reset puts the device's volumes back to its own defaults, so scaled ones have to follow
    // it in the stream.
    if (IsSysExReset(d, length))
    {
        I_WIN_ResetChannelVolumes();
        if (use_fallback)
            I_WIN_InitChannelState();
    }
}

static void TrackFallbackState(const MidiEvent *event, int channel, uint8_t d1, uint8_t d2, bool full)
{
    if (event->event_type == MIDI_EVENT_CONTROLLER && d1 == 0)
    {
        bank_msb[channel] = d2;
        // A new bank voids the earlier choice, so GetProgramFallback does not search the lower
        // banks for the first program after it.
        selected[channel] = false;
    }
    else if (event->event_type == MIDI_EVENT_CONTROLLER && d1 == 32)
    {
        selected[channel] = false;
    }
    else if (full && (event->event_type == MIDI_EVENT_SYSEX) && event->data.sysex.length == 10)
    {
        // The GS message that makes a part a drum part: address 0x15, where a value other than 0
        // marks the channel in drum_map.
        const uint8_t *d = event->data.sysex.data;
        if (d[0] == 0x41 && d[1] == 0x10 && d[2] == 0x42 && d[3] == 0x12 && d[4] == 0x40 &&
            (d[5] & 0xF0) == 0x10 && d[6] == 0x15 && d[8] == GsChecksum(d[5], 0x15, d[7]) && d[9] == 0xF7)
            drum_map[PartToChannel(d[5])] = d[7] & 0x7F;
    }
}

// Markers set and end the loop of a song that marks it by name; other meta
// events as the plain converter takes them.
static void ExtendedMeta(const MidiEvent *event, WinMidiTrack *track, uint32_t delta)
{
    if (IsMarker(event, "loopStart"))
    {
        SetLoopPoint();
        song.rpg_loop = true;
        I_WIN_AddNop(delta);
    }
    else if (IsMarker(event, "loopEnd"))
    {
        // An end marker without a start marker before it is ignored. The jump itself is made by
        // FillBuffer at the next event with a delta above 0, so events on the marker's own tick
        // still play.
        if (song.rpg_loop)
            song.loop_end = true;
        I_WIN_AddNop(delta);
    }
    else
    {
        MetaEvent(event, track, delta);
    }
}

// The EMIDI controllers: a track chooses its devices, program and volume in
// its first quarter note, and loops are set and taken; each ends as a no-op.
static void EmidiController(WinMidiTrack *track, int channel, uint8_t d1, uint8_t d2, uint32_t delta)
{
    // The track's clock already includes the current event. With a division of 96, tick 95 still
    // counts and tick 96 does not.
    const bool first_quarter = track->elapsed_time < song.time_division;
    switch (d1)
    {
    case 110:
        // Value 127 names all devices, 0 to 9 one more each. From then on the track plays only if
        // bit 0 is among them.
        if (first_quarter)
        {
            if (d2 == 127)
                track->emidi_device_flags = ~0u;
            else if (d2 <= 9)
                track->emidi_device_flags |= 1u << d2;
            track->emidi_designated = true;
        }
        I_WIN_AddNop(delta);
        break;
    case 111:
        // ScanSong found this to be the song's only such controller, so it marks the loop start
        // and no device.
        if (song.ctrl_111_loop)
        {
            SetLoopPoint();
        }
        else if (first_quarter)
        {
            // Excluding starts from all devices and takes one away: a first value of 0 clears bit
            // 0 and silences the track here.
            if (!track->emidi_designated)
            {
                track->emidi_device_flags = ~0u;
                track->emidi_designated = true;
            }
            if (d2 <= 9)
                track->emidi_device_flags &= ~(1u << d2);
        }
        I_WIN_AddNop(delta);
        break;
    case 112:
        // Once the first quarter note holds one, the track's later ones count at any time, and
        // ordinary program changes are dropped in ConvertEventExtended. Controller 113 does the
        // same for the volume and controller 7.
        if (track->emidi_program || first_quarter)
        {
            track->emidi_program = true;
            SendProgramWithFallback(delta, channel, d2);
        }
        else
        {
            I_WIN_AddNop(delta);
        }
        break;
    case 113:
        if (track->emidi_volume || first_quarter)
        {
            track->emidi_volume = true;
            I_WIN_SendChannelVolume(delta, channel, d2);
        }
        else
        {
            I_WIN_AddNop(delta);
        }
        break;
    case 116:
        // The value counts the jumps back, not the passes: 2 plays the passage three times, and 0
        // loops for ever.
        track->emidi_loop_count = d2 == 0 ? -1 : d2;
        track->iter.loop_position = track->iter.position;
        I_WIN_AddNop(delta);
        break;
    case 117:
        if (d2 == 127 && track->emidi_loop_count != 0)
        {
            // Only this track's position goes back. Its clock runs on, so the repeated events
            // follow at the present time and the other tracks are not disturbed.
            track->iter.position = track->iter.loop_position;
            if (track->emidi_loop_count > 0)
                --track->emidi_loop_count;
        }
        I_WIN_AddNop(delta);
        break;
    case 118:
        // The loop start for the whole song: each track gets the count and remembers its own place
        // and clock, so 119 can bring them back in step.
        for (uint32_t i = 0; i < song.num_tracks; ++i)
        {
            WinMidiTrack *t = &song.tracks[i];
            t->emidi_loop_count = d2 == 0 ? -1 : d2;
            t->iter.loop_position = t->iter.position;
            t->saved_end_of_track = t->end_of_track;
            t->saved_elapsed_time = t->elapsed_time;
        }
        song.saved_elapsed_time = song.elapsed_time;
        I_WIN_AddNop(delta);
        break;
    case 119:
        if (d2 == 127)
        {
            for (uint32_t i = 0; i < song.num_tracks; ++i)
            {
                WinMidiTrack *t = &song.tracks[i];
                // Tracks whose jumps are used up, or which never had any, are left to run on.
                if (t->emidi_loop_count == 0)
                    continue;
                song.elapsed_time = song.saved_elapsed_time;
                t->iter.position = t->iter.loop_position;
                // A track that ended inside the loop becomes active again if it was active at the
                // loop start.
                t->end_of_track = t->saved_end_of_track;
                t->elapsed_time = t->saved_elapsed_time;
                if (t->emidi_loop_count > 0)
                    --t->emidi_loop_count;
            }
        }
        I_WIN_AddNop(delta);
        break;
    }
}

static void ExtendedController(WinMidiTrack *track, int channel, uint8_t d1, uint8_t d2, uint32_t delta,
                               bool full)
{
    switch (d1)
    {
    case 0: case 1: case 6: case 10: case 11: case 38: case 64: case 67: case 91: case 93: case 120:
    case 123: case 126: case 127:
        AddController(delta, channel, d1, d2);
        break;
    case 121:
        AddController(delta, channel, d1, 0);
        break;
    case 7:
        // A track with its own volume controller (113) no longer listens to the ordinary one.
        if (track->emidi_volume)
            I_WIN_AddNop(delta);
        else
            I_WIN_SendChannelVolume(delta, channel, d2);
        break;
    case 32:
        // The fallback tables know only the high bank byte, so the low one is held at 0 while they
        // are in use.
        AddController(delta, channel, 32, use_fallback ? 0 : d2);
        break;
    case 39:
        // The fine volume byte is dropped; volume goes out through controller 7 alone.
        I_WIN_AddNop(delta);
        break;
    case 100:
        // Parameters 0, 1 and 2 are bend range, fine tuning and coarse tuning, and 127 is none.
        // For any other the selection is cleared, so the data entry after it has no target.
        if (d2 == 0 || d2 == 1 || d2 == 2 || d2 == 127 || full)
            AddController(delta, channel, d1, d2);
        else
            I_WIN_AddRpnNull(delta, channel);
        break;
    case 101:
        if (d2 == 0 || d2 == 127 || full)
            AddController(delta, channel, d1, d2);
        else
            I_WIN_AddRpnNull(delta, channel);
        break;
    case 98:
    case 99:
        if (full)
            AddController(delta, channel, d1, d2);
        else
            I_WIN_AddRpnNull(delta, channel);
        break;
    case 110:
    case 111:
    case 112:
    case 113:
    case 116:
    case 117:
    case 118:
    case 119:
        // Handled at both extended levels; these controllers are not passed on to the device as
        // they stand.
        EmidiController(track, channel, d1, d2, delta);
        break;
    default:
        if (full)
            AddController(delta, channel, d1, d2);
        else
            I_WIN_AddNop(delta);
        break;
    }
}

static bool ConvertEventExtended(const MidiEvent *event, WinMidiTrack *track, uint32_t delta, bool full)
{
    const int channel = int(event->data.channel.channel & 0x0F);
    const uint8_t d1 = uint8_t(event->data.channel.param1 & 0x7F);
    const uint8_t d2 = uint8_t(event->data.channel.param2 & 0x7F);
    const bool channel_event = event->event_type < MIDI_EVENT_SYSEX;
    // The tables are updated before the event is converted, and also for tracks that are silenced
    // below.
    if (use_fallback)
        TrackFallbackState(event, channel_event ? channel : 0, d1, d2, full);

    if (event->event_type == MIDI_EVENT_SYSEX || event->event_type == MIDI_EVENT_SYSEX_SPLIT)
    {
        ExtendedSysEx(event, delta, full);
        // A system exclusive event, even one replaced by a no-op, is the last of its buffer.
        return false;
    }
    if (event->event_type == MIDI_EVENT_META)
    {
        ExtendedMeta(event, track, delta);
        return true;
    }
    // Stands after the system exclusive and meta cases, so a track meant for other devices still
    // sets tempo and loop markers; its channel events become no-ops that keep the time.
    if (track->emidi_designated && (track->emidi_device_flags & 1) == 0)
    {
        I_WIN_AddNop(delta);
        return true;
    }

    switch (event->event_type)
    {
    case MIDI_EVENT_NOTE_OFF:
    case MIDI_EVENT_NOTE_ON:
    case MIDI_EVENT_PITCH_BEND:
        I_WIN_AddShortEvent(delta, uint8_t(event->event_type | channel), d1, d2);
        return true;
    case MIDI_EVENT_AFTERTOUCH:
    case MIDI_EVENT_CHAN_AFTERTOUCH:
        if (full)
            I_WIN_AddShortEvent(delta, uint8_t(event->event_type | channel), d1, d2);
        else
            I_WIN_AddNop(delta);
        return true;
    case MIDI_EVENT_PROGRAM_CHANGE:
        // A track with its own program controller (112) no longer listens to the ordinary one.
        if (track->emidi_program)
            I_WIN_AddNop(delta);
        else
            SendProgramWithFallback(delta, channel, d1);
        return true;
    case MIDI_EVENT_CONTROLLER:
        ExtendedController(track, channel, d1, d2, delta, full);
        return true;
    default:
        I_WIN_AddNop(delta);
        return true;
    }
}

static bool ConvertEventCompatible(const MidiEvent *event, WinMidiTrack *track, uint32_t delta)
{
    return ConvertEventExtended(event, track, delta, false);
}

static bool ConvertEventFull(const MidiEvent *event, WinMidiTrack *track, uint32_t delta)
{
    return ConvertEventExtended(event, track, delta, true);
}

// ---------------------------------------------------------------------------
// Player thread
// ---------------------------------------------------------------------------

static const MidiEvent *NextEvent(const WinMidiTrack *t)
{
    // Null once all events are taken, or when the slot has no track.
    if (t->iter.track == nullptr || t->iter.position >= t->iter.track->num_events)
        return nullptr;
    return &t->iter.track->events[t->iter.position];
}

static void FillBuffer()
{
    // The volumes go out in a buffer of their own with zero deltas. The song's position is
    // untouched, and the notes go on at the next done signal.
    if (update_volume)
    {
        update_volume = false;
        for (int c = 0; c < 16; ++c)
            AddController(0, c, 7, ScaledVolume(channel_volume[c]));
        I_WIN_StreamOut();
        return;
    }

    int num_events = 0;
    // A loop that holds no event at all would restart for ever without
    // sending anything; two restarts in a row with nothing between end the fill.
    int empty_restarts = 0;
    for (;;)
    {
        WinMidiTrack *next = nullptr;
        uint32_t min_time = UINT32_MAX;
        // Finds the track whose next event is earliest. With clocks at 96 and 100 and deltas of 24
        // and 10, the second wins at 110 and is sent 10 ticks after a song clock of 100. On a tie
        // the lower track goes first.
        for (uint32_t i = 0; i < song.num_tracks; ++i)
        {
            WinMidiTrack *t = &song.tracks[i];
            if (t->end_of_track)
                continue;
            const MidiEvent *e = NextEvent(t);
            const uint32_t time = t->elapsed_time + (e != nullptr ? e->delta_time : 0);
            if (time < min_time)
            {
                min_time = time;
                next = t;
            }
        }

        if (next != nullptr)
        {
            next->elapsed_time = min_time;
            const uint32_t delta = min_time - song.elapsed_time;
            song.elapsed_time = min_time;
            const MidiEvent *event = NextEvent(next);
            if (event == nullptr)
            {
                // A track that runs out without an end event is closed here, so it is not chosen
                // again.
                next->end_of_track = true;
                continue;
            }
            // The step comes before the conversion because loop controllers store or overwrite the
            // position.
            ++next->iter.position;
            // The first event past the loop's end is not sent: RestartLoop puts back the position
            // and clock that were just advanced.
            if (song.loop_end && event->delta_time > 0)
            {
                RestartLoop();
                if (++empty_restarts > 1)
                    break;
                continue;
            }
            if (!MidiEventConverter(event, next, delta))
            {
                I_WIN_StreamOut();
                return;
            }
            empty_restarts = 0;
            // At most four events go into a buffer, so a volume change or a new state takes effect
            // after a few events.
            if (++num_events == 4)
            {
                I_WIN_StreamOut();
                return;
            }
            continue;
        }

        // A song that ended without time passing would restart for ever.
        if (song.elapsed_time == 0)
            break;
        // These loops are taken whether or not the caller asked for looping. The first case is a
        // loopEnd marker with no later event to trigger the jump.
        if (song.loop_end || song.ctrl_111_loop)
        {
            RestartLoop();
        }
        else if (!song.looping)
        {
            break;
        }
        else
        {
            // Bends, pedals and the like left over from the end must not colour the new start.
            for (int c = 0; c < 16; ++c)
                AddController(0, c, 121, 0);
            RestartTracks();
        }
        if (++empty_restarts > 1)
            break;
    }
    // With nothing gathered, nothing is sent and no done signal follows, so the thread sleeps
    // until the main thread sets the event.
    if (buffer.position > 0)
        I_WIN_StreamOut();
}

// Runs over the events with the tracks' own iterators and rewinds them, so it must come before the
// first FillBuffer.
static void ScanSong()
{
    int count_111 = 0, count_other = 0;
    for (uint32_t i = 0; i < song.num_tracks; ++i)
    {
        WinMidiTrack *t = &song.tracks[i];
        for (const MidiEvent *e = NextEvent(t); e != nullptr; e = NextEvent(t))
        {
            ++t->iter.position;
            if (e->event_type != MIDI_EVENT_CONTROLLER)
                continue;
            switch (e->data.channel.param1)
            {
            case 111: ++count_111; break;
            case 110: case 112: case 113: case 116: case 117: case 118: case 119: ++count_other; break;
            default: break;
            }
        }
        t->iter.position = 0;
        t->iter.loop_position = 0;
    }
    // A lone controller 111 marks a loop start; beside any of the others, or repeated, it is read
    // as the EMIDI device exclusion.
    song.ctrl_111_loop = count_111 == 1 && count_other == 0;
}

static void NotesOff()
{
    for (int c = 0; c < 16; ++c)
    {
        // 123 releases the held notes, and 120 then cuts whatever still sounds.
        AddController(0, c, 123, 0);
        AddController(0, c, 120, 0);
    }
}

static void I_WIN_PlayerThread()
{
    for (;;)
    {
        // Waits before taking the lock; holding it here would block every operation of the main
        // thread. One signal makes one state step.
        hBufferReturnEvent.Wait(-1);
        std::lock_guard<std::recursive_mutex> guard(critical_section);
        switch (player_state)
        {
        case STATE_STARTUP:
            I_WIN_ResetDevice();
            I_WIN_StreamOut();
            ScanSong();
            player_state = STATE_PLAYING;
            break;
        case STATE_SHUTDOWN:
            NotesOff();
            I_WIN_ResetDevice();
            I_WIN_StreamOut();
            // The thread ends only at the next done signal, when the device has played the
            // notes-off and the reset.
            player_state = STATE_EXIT;
            break;
        case STATE_EXIT:
            // The lock is still held here, which is why I_WIN_ShutdownMusic takes it again before
            // it frees anything.
            thread_ended.Set();
            return;
        case STATE_STOPPING:
            NotesOff();
            I_WIN_StreamOut();
            player_state = STATE_STOPPED;
            break;
        case STATE_STOPPED:
            // Reached when the notes-off buffer is done; this releases I_WIN_StopSong.
            hExitEvent.Set();
            break;
        case STATE_PLAYING:
            FillBuffer();
            break;
        case STATE_PAUSED:
            // A signal that arrives while paused is used up without a refill.
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// The module's operations
// ---------------------------------------------------------------------------

static void ClearSong()
{
    // The track iterators point into the file's events, so the two are freed together.
    free(song.tracks);
    MIDI_FreeFile(song.file);
    memset(&song, 0, sizeof(song));
}

static bool I_WIN_InitMusic()
{
    const uint32_t devices = MidiOut_GetNumDevs();
    if (winmm_midi_device == nullptr)
        winmm_midi_device = "";
    midi_device = MIDI_MAPPER;
    for (uint32_t i = 0; i < devices; ++i)
    {
        char name[32];
        // name has room for 31 characters, so the comparison ignores case and stops there.
        if (MidiOut_GetDevName(i, name) == MIDI_OK && strncasecmp(name, winmm_midi_device, 31) == 0 &&
            strlen(winmm_midi_device) < 32)
        {
            midi_device = i;
            break;
        }
    }
    if (midi_device == MIDI_MAPPER)
    {
        // The setting names the device that is used: the default port.
        static char mapper_name[32];
        if (MidiOut_GetDevName(MIDI_MAPPER, mapper_name) == MIDI_OK)
            winmm_midi_device = mapper_name;
    }

    int error = MidiStream_Open(&hMidiStream, midi_device, I_WIN_StreamCallback, nullptr);
    if (error != MIDI_OK)
    {
        hMidiStream = nullptr;
        I_WIN_PrintMidiError("midiStreamOpen", error);
        return false;
    }

    buffer.data = static_cast<uint8_t *>(I_Realloc(nullptr, STREAM_BUFFER_START));
    buffer.size = STREAM_BUFFER_START;
    buffer.position = 0;
    header_prepared = false;
    // The events outlive a shutdown, and a leftover signal would wake the new thread too early.
    // Cleared, they keep it asleep until the first song, when the converter and tables set below
    // are ready.
    hBufferReturnEvent.Reset();
    hExitEvent.Reset();
    thread_ended.Reset();
    player_state = STATE_STOPPED;
    volume_factor = 0.0f;
    // No real volume equals -1, so the first call of I_WIN_SetMusicVolume is never skipped as a
    // repeat.
    last_volume = -1;
    update_volume = false;
    memset(&song, 0, sizeof(song));
    // Detached, so a program that ends without shutting the module down is
    // not stopped by a joinable thread; Shutdown waits for thread_ended.
    std::thread(I_WIN_PlayerThread).detach();
    // Level 0 is the plain converter, 2 and above the full one, and anything else the compatible
    // one.
    MidiEventConverter =
        winmm_complevel == 0 ? ConvertEvent : (winmm_complevel >= 2 ? ConvertEventFull : ConvertEventCompatible);
    InitVariationTable();
    I_WIN_InitChannelState();
    return true;
}

static void I_WIN_SetMusicVolume(int volume)
{
    if (volume == last_volume)
        return;
    std::lock_guard<std::recursive_mutex> guard(critical_section);
    last_volume = volume;
    // A square-root curve with 120 as unity: 30 gives 0.5 and 120 gives 1.
    volume_factor = std::sqrt(float(volume) / 120.0f);
    // Without a song there is nothing to send, and the start-up step uses the new factor anyway.
    update_volume = song.registered;
}

static void I_WIN_StopSong()
{
    if (hMidiStream == nullptr)
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(critical_section);
        MidiStream_Stop(hMidiStream);
        // Signals left over from the interrupted buffer are dropped, so the Set below starts
        // exactly one step, the stopping one.
        hBufferReturnEvent.Reset();
        hExitEvent.Reset();
        player_state = STATE_STOPPING;
        hBufferReturnEvent.Set();
        // The stream must run again, or the notes-off buffer would never play and never report
        // done.
        MidiStream_Restart(hMidiStream);
    }
    // The lock is released during the wait, because the thread needs it to get through STOPPING
    // and STOPPED. If the time runs out, stopping goes on regardless.
    hExitEvent.Wait(THREAD_WAIT_MS);
    std::lock_guard<std::recursive_mutex> guard(critical_section);
    MidiStream_Stop(hMidiStream);
    hBufferReturnEvent.Reset();
    hExitEvent.Reset();
}

static void I_WIN_PauseSong()
{
    if (hMidiStream == nullptr)
        return;
    // Stopping leaves the track positions and clocks alone, so resuming goes on with the next
    // event.
    I_WIN_StopSong();
    std::lock_guard<std::recursive_mutex> guard(critical_section);
    player_state = STATE_PAUSED;
}

static void I_WIN_ResumeSong()
{
    if (hMidiStream == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> guard(critical_section);
    if (player_state != STATE_PAUSED)
        return;
    player_state = STATE_PLAYING;
    // Takes the place of a done signal, since no buffer is under way after the stop.
    hBufferReturnEvent.Set();
    MidiStream_Restart(hMidiStream);
}

static void *I_WIN_RegisterSong(const void *data, int length)
{
    if (hMidiStream == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(critical_section);
    MidiFile *file = nullptr;
    // Anything without this header is taken for MUS data and converted first.
    if (length > 4 && memcmp(data, "MThd", 4) == 0)
    {
        file = MIDI_LoadFile(data, size_t(length));
    }
    else
    {
        MemStream *instream = MEM_OpenRead(const_cast<void *>(data), size_t(length));
        MemStream *outstream = MEM_OpenWrite();
        if (MUS_ConvertToMidi(instream, outstream) == 0)
        {
            void *midi;
            size_t midi_length;
            MEM_GetBuf(outstream, &midi, &midi_length);
            // Loaded while outstream is still open, as the converted bytes belong to it.
            file = MIDI_LoadFile(midi, midi_length);
        }
        MEM_Close(instream);
        MEM_Close(outstream);
    }
    if (file == nullptr)
    {
        fprintf(stderr, "I_WIN_RegisterSong: Failed to load MID.\n");
        return nullptr;
    }

    // The division: ticks per quarter note, or for an SMPTE division the
    // frame rate (negated high byte) times the ticks per frame.
    const uint16_t division = uint16_t((file->header.time_division >> 8) | (file->header.time_division << 8));
    uint32_t time_division = division;
    // For example 0xE728: the high byte is -25 and the low byte 40, which gives 1000 ticks per
    // second.
    if ((division & 0x8000) != 0)
        time_division = uint32_t(-int(int8_t(division >> 8))) * (division & 0xFF);
    // Both properties are set before the old song is cleared, so a failure here leaves that song
    // as it was.
    int error = MidiStream_Property(hMidiStream, MIDI_PROPERTY_TIMEDIV, time_division);
    if (error == MIDI_OK)
        error = MidiStream_Property(hMidiStream, MIDI_PROPERTY_TEMPO, DEFAULT_TEMPO);
    if (error != MIDI_OK)
    {
        I_WIN_PrintMidiError("midiStreamProperty", error);
        MIDI_FreeFile(file);
        return nullptr;
    }

    ClearSong();
    song.file = file;
    song.num_tracks = file->num_tracks;
    song.tracks = static_cast<WinMidiTrack *>(calloc(song.num_tracks, sizeof(WinMidiTrack)));
    // The iterators point into the file, which the song therefore keeps until ClearSong.
    for (uint32_t i = 0; i < song.num_tracks; ++i)
        song.tracks[i].iter.track = &file->tracks[i];
    song.tempo = DEFAULT_TEMPO;
    song.time_division = time_division;
    song.registered = true;
    // There is one song record, so this handle is the same each time and the other operations
    // ignore theirs.
    return &song;
}

static void I_WIN_UnRegisterSong(void *)
{
    if (hMidiStream == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> guard(critical_section);
    ClearSong();
}

static void I_WIN_PlaySong(void *, bool looping)
{
    if (hMidiStream == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> guard(critical_section);
    song.looping = looping;
    // The thread resets the device and scans the song first; notes follow from the next done
    // signal on.
    player_state = STATE_STARTUP;
    hBufferReturnEvent.Set();
    MidiStream_Restart(hMidiStream);
}

static bool I_WIN_MusicIsPlaying()
{
    // True while a song is registered, even when it is stopped, paused or has run to its end.
    return song.num_tracks != 0;
}

static void I_WIN_ShutdownMusic()
{
    if (hMidiStream == nullptr)
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(critical_section);
        MidiStream_Stop(hMidiStream);
        // Clearing the song first also sets its tempo to 0, so the reset in the shutdown step adds
        // no delay.
        ClearSong();
        player_state = STATE_SHUTDOWN;
        hBufferReturnEvent.Set();
        MidiStream_Restart(hMidiStream);
    }
    // Waits without the lock, which the thread needs for its last two steps.
    if (!thread_ended.Wait(THREAD_WAIT_MS))
    {
        // The thread may still be using the stream and the buffer: both are
        // left to it rather than freed under it.
        hMidiStream = nullptr;
        return;
    }
    // Passes only when the thread has let go of its own lock on the way out.
    std::lock_guard<std::recursive_mutex> guard(critical_section);
    MidiStream_Stop(hMidiStream);
    // The header refers to the buffer and the stream, so it is released before the one is freed
    // and the other closed.
    if (header_prepared)
    {
        MidiOut_UnprepareHeader(hMidiStream, &stream_header);
        header_prepared = false;
    }
    MidiStream_Close(hMidiStream);
    hMidiStream = nullptr;
    free(buffer.data);
    buffer = {};
}

static const int32_t music_win_devices[] = {4, 6, 7, 8, 9};

const MusicModule music_win_module = {
    music_win_devices,
    int32_t(sizeof(music_win_devices) / sizeof(music_win_devices[0])),
    I_WIN_InitMusic,
    I_WIN_ShutdownMusic,
    I_WIN_SetMusicVolume,
    I_WIN_PauseSong,
    I_WIN_ResumeSong,
    I_WIN_RegisterSong,
    I_WIN_UnRegisterSong,
    I_WIN_PlaySong,
    I_WIN_StopSong,
    I_WIN_MusicIsPlaying,
    nullptr,
};
