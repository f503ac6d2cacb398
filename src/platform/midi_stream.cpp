// The MIDI stream layer: stream buffers parsed into timed MIDI messages and
// played on an ALSA sequencer queue at the song's division and tempo, each
// buffer followed by an echo event that reports it done; or recorded.
#include "platform/midi_stream.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <alsa/asoundlib.h>
#include <poll.h>

// Turns buffers of packed stream events into timed MIDI, either scheduled on an ALSA queue or
// appended to a shared in-memory record. MidiStream_Open fixes the backend for the life of the
// stream, and a stream starts out stopped until MidiStream_Restart. Both backends walk a buffer
// with ForEachEvent and add each delta to the stream's tick. On the sequencer, a reader thread
// turns returning echoes into MIDI_STREAM_DONE and MidiStream_Stop reports what is still pending;
// when recording, the calls themselves report. Where both locks are needed, the stream's lock is
// taken before recording_lock, and callbacks run after the stream's lock is released.
struct MidiStream
{
    bool recording;
    MidiStreamCallback callback;
    void *user;
    std::mutex lock;  // guards everything below; never held while calling back
    bool running;     // restarted and not stopped since
    uint32_t tick;    // scheduling position: the sum of the deltas sent
    uint32_t division;
    // recording backend: buffers sent while stopped wait here
    std::vector<MidiStreamHeader *> waiting;
    // sequencer backend
    snd_seq_t *seq;
    int port;
    int queue;
    int pending;  // buffers whose echo has not come back
    // Atomic because ReaderThread tests it without taking the lock.
    std::atomic<bool> closing;
    std::thread reader;
};

// Stream events: delta (u32), stream id (u32), event word (u32); a long
// event's bytes follow its word, padded to a multiple of four.
struct ParsedEvent
{
    uint32_t delta;
    uint32_t kind;  // 0 MIDI message, 1 tempo, 2 nothing, 0x80 long message
    uint32_t word;
    // Points into the buffer's own data, so it is usable only as long as that buffer is; null,
    // with length 0, unless kind is 0x80.
    const uint8_t *bytes;
    uint32_t length;
};

static uint32_t ReadLE32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Calls f for every whole event of the buffer; a damaged tail is ignored.
template <class F>
static void ForEachEvent(const MidiStreamHeader *header, F f)
{
    // Neither size is trusted alone: the smaller one bounds every read below.
    const uint32_t used = std::min(header->bytes_recorded, header->buffer_length);
    uint32_t pos = 0;
    while (pos + 12 <= used)
    {
        ParsedEvent e{};
        e.delta = ReadLE32(header->data + pos);
        // The stream id at offset 4 is skipped; it plays no part in either backend.
        e.word = ReadLE32(header->data + pos + 8);
        pos += 12;
        if ((e.word & 0x80000000u) != 0)
        {
            // The top bit alone marks a long event, so the other high bits of the word are dropped
            // and the low 24 bits give the length.
            e.kind = 0x80;
            e.length = e.word & 0xFFFFFF;
            if (e.length > used - pos)
                return;
            e.bytes = header->data + pos;
            // Rounds up to the next multiple of four: 5 bytes of data advance by 8, 8 bytes by 8.
            // If the padding runs past the used size, the loop condition ends the walk.
            pos += (e.length + 3) & ~3u;
        }
        else
        {
            // With the top bit clear this gives 0 to 0x7F. Both backends ignore values other than
            // 0 and 1, but still count the delta.
            e.kind = e.word >> 24;
        }
        f(e);
    }
}

static uint32_t ShortMessageLength(uint8_t status)
{
    const uint8_t kind = status & 0xF0;
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte after the status; the
    // rest are taken as carrying two.
    return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
}

// ---------------------------------------------------------------------------
// Recording backend
// ---------------------------------------------------------------------------

static std::mutex recording_lock;
// recording_lock guards this and the other recording globals. A stream copies the choice when it
// opens, so switching later affects new streams and device queries but not streams already open.
static bool use_recording = false;
static std::string recording_device;
static bool recording_has_device = false;
static std::vector<RecordedMidiEvent> recorded;
static uint32_t recorded_division = 0;
// A looping song sends for ever; the record keeps a bounded beginning.
constexpr size_t MAX_RECORDED_EVENTS = 100000;

void MidiRecording_Use(const char *device_name)
{
    std::lock_guard<std::mutex> guard(recording_lock);
    use_recording = true;
    // Kept apart from the name because a null name is stored as an empty string, which could not
    // be told from a device whose name is empty.
    recording_has_device = device_name != nullptr;
    recording_device = device_name != nullptr ? device_name : "";
    recorded.clear();
}

void MidiRecording_UseSequencer()
{
    std::lock_guard<std::mutex> guard(recording_lock);
    use_recording = false;
}

std::vector<RecordedMidiEvent> MidiRecording_Take()
{
    std::lock_guard<std::mutex> guard(recording_lock);
    std::vector<RecordedMidiEvent> result;
    // Emptying the record also makes room again once MAX_RECORDED_EVENTS has been reached.
    result.swap(recorded);
    return result;
}

uint32_t MidiRecording_TimeDivision()
{
    std::lock_guard<std::mutex> guard(recording_lock);
    return recorded_division;
}

// Called with the stream's lock held, since it moves the stream's tick; it takes recording_lock
// itself, so the caller must not hold that one.
static void RecordBuffer(MidiStream *stream, const MidiStreamHeader *header)
{
    std::lock_guard<std::mutex> guard(recording_lock);
    ForEachEvent(header, [&](const ParsedEvent &e) {
        // The tick advances before the kind is looked at, so ignored events and those beyond the
        // record's limit still keep later times right.
        stream->tick += e.delta;
        RecordedMidiEvent r{stream->tick, {}};
        if (e.kind == 0)
        {
            const uint8_t status = uint8_t(e.word);
            const uint32_t length = ShortMessageLength(status);
            // The message lies in the word lowest byte first: 0x00403C90 is recorded as 90 3C 40.
            for (uint32_t i = 0; i < length; ++i)
                r.bytes.push_back(uint8_t(e.word >> (8 * i)));
        }
        else if (e.kind == 1)
        {
            // The tempo's 24 bits are written highest byte first: 500000, or 0x07A120, becomes FF
            // 51 07 A1 20.
            r.bytes = {0xFF, 0x51, uint8_t(e.word >> 16), uint8_t(e.word >> 8), uint8_t(e.word)};
        }
        else if (e.kind == 0x80)
        {
            r.bytes.assign(e.bytes, e.bytes + e.length);
        }
        else
        {
            return;
        }
        if (recorded.size() < MAX_RECORDED_EVENTS)
            recorded.push_back(std::move(r));
    });
}

// ---------------------------------------------------------------------------
// Sequencer backend
// ---------------------------------------------------------------------------

struct SequencerPort
{
    int client, port;
    char name[32];
    bool through;
};

// Opens a short-lived client just to enumerate. A device number is a position in this list, which
// is built afresh on each call, so a number can name another port once ports come or go. If the
// sequencer cannot be opened the list is empty.
static std::vector<SequencerPort> ListPorts()
{
    std::vector<SequencerPort> ports;
    snd_seq_t *seq;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0)
        return ports;
    const int self = snd_seq_client_id(seq);
    snd_seq_client_info_t *client;
    snd_seq_port_info_t *info;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&info);
    // The queries return the next id above the one given, so -1 starts from the first; the port
    // search restarts the same way for each client.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0)
    {
        const int id = snd_seq_client_info_get_client(client);
        if (id == self || id == SND_SEQ_CLIENT_SYSTEM)
            continue;
        const bool through = strncmp(snd_seq_client_info_get_name(client), "Midi Through", 12) == 0;
        snd_seq_port_info_set_client(info, id);
        snd_seq_port_info_set_port(info, -1);
        while (snd_seq_query_next_port(seq, info) >= 0)
        {
            // Both are required because MidiStream_Open reaches the port through a subscription,
            // not by addressing it directly.
            const unsigned need = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
            const unsigned caps = snd_seq_port_info_get_capability(info);
            if ((caps & need) != need || (caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0)
                continue;
            SequencerPort p{id, snd_seq_port_info_get_port(info), {}, through};
            snprintf(p.name, sizeof(p.name), "%s", snd_seq_port_info_get_name(info));
            ports.push_back(p);
        }
    }
    snd_seq_close(seq);
    return ports;
}

static int FindPort(uint32_t device, SequencerPort *out)
{
    const std::vector<SequencerPort> ports = ListPorts();
    if (device == MIDI_MAPPER)
    {
        // Through ports are passed over only for the default device; they stay in the list and can
        // still be chosen by number.
        for (const SequencerPort &p : ports)
            if (!p.through)
            {
                *out = p;
                return MIDI_OK;
            }
        return MIDI_ERROR_NO_DEVICE;
    }
    if (device >= ports.size())
        return MIDI_ERROR_BAD_DEVICE;
    *out = ports[device];
    return MIDI_OK;
}

static void ReaderThread(MidiStream *stream)
{
    const int count = snd_seq_poll_descriptors_count(stream->seq, POLLIN);
    std::vector<pollfd> fds(size_t(count > 0 ? count : 1));
    snd_seq_poll_descriptors(stream->seq, fds.data(), unsigned(fds.size()), POLLIN);
    while (!stream->closing)
    {
        // The timeout bounds how long MidiStream_Close waits: with no events arriving, closing is
        // seen within about 100 ms.
        if (poll(fds.data(), fds.size(), 100) <= 0)
            continue;
        snd_seq_event_t *event;
        // The sequencer was opened non-blocking, so this ends with an error once the input is
        // empty; a blocking handle would hang here and never see closing.
        while (snd_seq_event_input(stream->seq, &event) >= 0)
        {
            if (event->type != SND_SEQ_EVENT_ECHO)
                continue;
            bool report = false;
            {
                std::lock_guard<std::mutex> guard(stream->lock);
                // MidiStream_Stop zeroes the count and reports those buffers itself, so an echo
                // that arrives while it is 0 must not report a buffer twice.
                if (stream->pending > 0)
                {
                    --stream->pending;
                    report = true;
                }
            }
            if (report)
                stream->callback(MIDI_STREAM_DONE, stream->user);
        }
    }
}

// Needs the stream's lock held by the caller. It schedules whether or not the stream is running; a
// queue not yet started simply holds the events.
static void SendToSequencer(MidiStream *stream, const MidiStreamHeader *header)
{
    ForEachEvent(header, [&](const ParsedEvent &e) {
        // Ticks are absolute on the queue: deltas 0, 48 and 48 schedule at 0, 48 and 96. An
        // ignored event still moves the position, so a trailing one delays the echo.
        stream->tick += e.delta;
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        snd_seq_ev_set_source(&ev, stream->port);
        // Addresses the event to the port's subscribers, which is the target connected in
        // MidiStream_Open.
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_schedule_tick(&ev, stream->queue, 0, stream->tick);
        if (e.kind == 1)
        {
            snd_seq_ev_set_queue_tempo(&ev, stream->queue, e.word & 0xFFFFFF);
            // A tempo change goes to the system timer rather than the subscribers, and takes
            // effect when the queue reaches its tick.
            snd_seq_ev_set_dest(&ev, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_TIMER);
        }
        else if (e.kind == 0x80)
        {
            snd_seq_ev_set_sysex(&ev, e.length, const_cast<uint8_t *>(e.bytes));
        }
        else if (e.kind == 0)
        {
            const uint8_t status = uint8_t(e.word), channel = status & 0x0F;
            const uint8_t d1 = uint8_t(e.word >> 8) & 0x7F, d2 = uint8_t(e.word >> 16) & 0x7F;
            switch (status & 0xF0)
            {
            case 0x80: snd_seq_ev_set_noteoff(&ev, channel, d1, d2); break;
            case 0x90: snd_seq_ev_set_noteon(&ev, channel, d1, d2); break;
            case 0xA0: snd_seq_ev_set_keypress(&ev, channel, d1, d2); break;
            case 0xB0: snd_seq_ev_set_controller(&ev, channel, d1, d2); break;
            case 0xC0: snd_seq_ev_set_pgmchange(&ev, channel, d1); break;
            case 0xD0: snd_seq_ev_set_chanpress(&ev, channel, d1); break;
            // Joins two 7-bit halves, low half first, and centres them: d1 = 0 and d2 = 0x40 give
            // 8192 - 8192 = 0, and the range is -8192 to 8191.
            case 0xE0: snd_seq_ev_set_pitchbend(&ev, channel, int((d2 << 7) | d1) - 8192); break;
            default: return;
            }
        }
        else
        {
            return;
        }
        snd_seq_event_output(stream->seq, &ev);
    });
    // The echo comes back to our own port when the queue reaches the end of
    // the buffer: the buffer is done.
    snd_seq_event_t echo;
    snd_seq_ev_clear(&echo);
    echo.type = SND_SEQ_EVENT_ECHO;
    snd_seq_ev_set_source(&echo, stream->port);
    snd_seq_ev_set_dest(&echo, snd_seq_client_id(stream->seq), stream->port);
    snd_seq_ev_schedule_tick(&echo, stream->queue, 0, stream->tick);
    snd_seq_event_output(stream->seq, &echo);
    snd_seq_drain_output(stream->seq);
    // Counting after the drain is sound only because the caller holds the lock: an echo that
    // returns at once makes the reader wait for it and then find the new count.
    ++stream->pending;
}

// ---------------------------------------------------------------------------
// The calls
// ---------------------------------------------------------------------------

uint32_t MidiOut_GetNumDevs()
{
    {
        std::lock_guard<std::mutex> guard(recording_lock);
        if (use_recording)
            return recording_has_device ? 1 : 0;
    }
    return uint32_t(ListPorts().size());
}

int MidiOut_GetDevName(uint32_t device, char name[32])
{
    {
        std::lock_guard<std::mutex> guard(recording_lock);
        if (use_recording)
        {
            if (!recording_has_device)
                return MIDI_ERROR_NO_DEVICE;
            if (device != 0 && device != MIDI_MAPPER)
                return MIDI_ERROR_BAD_DEVICE;
            snprintf(name, 32, "%s", recording_device.c_str());
            return MIDI_OK;
        }
    }
    SequencerPort port;
    int error = FindPort(device, &port);
    if (error == MIDI_OK)
        memcpy(name, port.name, 32);
    return error;
}

int MidiStream_Open(MidiStream **out, uint32_t device, MidiStreamCallback callback, void *user)
{
    *out = nullptr;
    bool recording;
    {
        std::lock_guard<std::mutex> guard(recording_lock);
        // Read once under the lock, so the rest of the call works with one consistent choice.
        recording = use_recording;
        if (recording && !recording_has_device)
            return MIDI_ERROR_NO_DEVICE;
        if (recording && device != 0 && device != MIDI_MAPPER)
            return MIDI_ERROR_BAD_DEVICE;
    }
    auto *stream = new MidiStream();
    stream->recording = recording;
    stream->callback = callback;
    stream->user = user;
    stream->running = false;
    stream->tick = 0;
    stream->division = 96;
    stream->seq = nullptr;
    stream->pending = 0;
    stream->closing = false;
    if (recording)
    {
        *out = stream;
        return MIDI_OK;
    }

    SequencerPort target;
    int error = FindPort(device, &target);
    if (error != MIDI_OK)
    {
        delete stream;
        return error;
    }
    if (snd_seq_open(&stream->seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
    {
        delete stream;
        return MIDI_ERROR_SYSTEM;
    }
    snd_seq_set_client_name(stream->seq, "merid music");
    // WRITE lets the echo be addressed to this port. SUBS_WRITE is left out, which also keeps the
    // port out of what ListPorts returns.
    stream->port = snd_seq_create_simple_port(
        stream->seq, "music",
        SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    stream->queue = snd_seq_alloc_queue(stream->seq);
    if (stream->port < 0 || stream->queue < 0 ||
        snd_seq_connect_to(stream->seq, stream->port, target.client, target.port) < 0)
    {
        snd_seq_close(stream->seq);
        delete stream;
        return MIDI_ERROR_SYSTEM;
    }
    // Started last, because the thread uses the sequencer handle at once and the failure paths
    // above delete the stream without joining anything.
    stream->reader = std::thread(ReaderThread, stream);
    *out = stream;
    return MIDI_OK;
}

int MidiStream_Property(MidiStream *stream, uint32_t property, uint32_t value)
{
    std::lock_guard<std::mutex> guard(stream->lock);
    if (property == MIDI_PROPERTY_TIMEDIV)
        stream->division = value;
    if (stream->recording)
    {
        if (property == MIDI_PROPERTY_TIMEDIV)
        {
            std::lock_guard<std::mutex> rguard(recording_lock);
            recorded_division = value;
        }
        return MIDI_OK;
    }
    snd_seq_queue_tempo_t *tempo;
    snd_seq_queue_tempo_alloca(&tempo);
    // Division and tempo are set together in ALSA, so the present pair is read first and only one
    // half replaced.
    snd_seq_get_queue_tempo(stream->seq, stream->queue, tempo);
    if (property == MIDI_PROPERTY_TIMEDIV)
        snd_seq_queue_tempo_set_ppq(tempo, int(value));
    else
        snd_seq_queue_tempo_set_tempo(tempo, value);
    return snd_seq_set_queue_tempo(stream->seq, stream->queue, tempo) < 0 ? MIDI_ERROR_SYSTEM : MIDI_OK;
}

int MidiOut_PrepareHeader(MidiStream *, MidiStreamHeader *header)
{
    header->flags |= 1;
    return MIDI_OK;
}

int MidiOut_UnprepareHeader(MidiStream *, MidiStreamHeader *header)
{
    header->flags &= ~1u;
    return MIDI_OK;
}

// Buffers must have been through MidiOut_PrepareHeader. When recording on a running stream, the
// callback fires inside this call, before it returns.
int MidiStream_Out(MidiStream *stream, MidiStreamHeader *header)
{
    if ((header->flags & 1) == 0)
        return MIDI_ERROR_NOT_PREPARED;
    bool done = false;
    {
        std::lock_guard<std::mutex> guard(stream->lock);
        if (!stream->recording)
        {
            SendToSequencer(stream, header);
            return MIDI_OK;
        }
        if (stream->running)
        {
            RecordBuffer(stream, header);
            done = true;
        }
        else
        {
            // Only the pointer is kept, so the header and its data must stay valid until
            // MidiStream_Restart or MidiStream_Stop reports the buffer.
            stream->waiting.push_back(header);
        }
    }
    if (done)
        stream->callback(MIDI_STREAM_DONE, stream->user);
    return MIDI_OK;
}

int MidiStream_Stop(MidiStream *stream)
{
    int unplayed;
    {
        std::lock_guard<std::mutex> guard(stream->lock);
        stream->running = false;
        if (stream->recording)
        {
            unplayed = int(stream->waiting.size());
            stream->waiting.clear();
        }
        else
        {
            snd_seq_stop_queue(stream->seq, stream->queue, nullptr);
            snd_seq_drop_output(stream->seq);
            snd_seq_remove_events_t *remove;
            snd_seq_remove_events_alloca(&remove);
            snd_seq_remove_events_set_queue(remove, stream->queue);
            snd_seq_remove_events_set_condition(remove, SND_SEQ_REMOVE_OUTPUT | SND_SEQ_REMOVE_IGNORE_OFF);
            snd_seq_remove_events(stream->seq, remove);
            snd_seq_drain_output(stream->seq);
            // Taking the count and zeroing it under the lock moves the duty to report these
            // buffers from the reader thread to this call. The recording branch leaves the tick
            // alone, so its times keep growing across stops.
            unplayed = stream->pending;
            stream->pending = 0;
            stream->tick = 0;
        }
    }
    for (int i = 0; i < unplayed; ++i)
        stream->callback(MIDI_STREAM_DONE, stream->user);
    return MIDI_OK;
}

int MidiStream_Restart(MidiStream *stream)
{
    int played = 0;
    {
        std::lock_guard<std::mutex> guard(stream->lock);
        // A second restart must not start the queue again or report anything.
        if (stream->running)
            return MIDI_OK;
        stream->running = true;
        if (stream->recording)
        {
            // Records in the order the buffers were sent, which the running tick depends on.
            for (MidiStreamHeader *header : stream->waiting)
                RecordBuffer(stream, header);
            played = int(stream->waiting.size());
            stream->waiting.clear();
        }
        else
        {
            // Events sent while stopped count from 0; the queue starts there.
            snd_seq_start_queue(stream->seq, stream->queue, nullptr);
            snd_seq_drain_output(stream->seq);
        }
    }
    for (int i = 0; i < played; ++i)
        stream->callback(MIDI_STREAM_DONE, stream->user);
    return MIDI_OK;
}

// Buffers still pending or waiting are not reported; call MidiStream_Stop first if their callbacks
// matter. It must not be called from the callback on the reader thread, which would then join
// itself.
int MidiStream_Close(MidiStream *stream)
{
    if (!stream->recording)
    {
        stream->closing = true;
        // The reader uses both the handle and the stream, so it has to finish before either is
        // released.
        stream->reader.join();
        snd_seq_free_queue(stream->seq, stream->queue);
        snd_seq_close(stream->seq);
    }
    delete stream;
    return MIDI_OK;
}

const char *MidiOut_GetErrorText(int error)
{
    switch (error)
    {
    case MIDI_ERROR_NO_DEVICE: return "No MIDI port is available";
    case MIDI_ERROR_BAD_DEVICE: return "The MIDI port does not exist";
    case MIDI_ERROR_NOT_PREPARED: return "The buffer was not prepared";
    case MIDI_ERROR_SYSTEM: return "The MIDI sequencer refused the request";
    default: return nullptr;
    }
}
