// The recording OPL driver (see the header).
#include "support/opl_recording_driver.h"

#include <algorithm>
#include <memory>

namespace fixture {
namespace {

// Stands in for sound hardware behind the OPL layer, on a clock that moves only when a test calls
// OplRecorderAdvance or OplRecorderRender. Install chooses the driver list and options; the
// layer's call to Init then creates the single Recorder that the other functions share, and
// without one the accessors return empty defaults. PortWrite logs each data write and may pass it
// to the emulated chip. SetCallback queues entries that RunDue runs in order of due time. Paused
// time is added to both the clock and pause_offset, so a pause leaves the remaining wait of a
// queued entry unchanged.
struct Pending
{
    uint64_t due;  // before the pause offset
    uint64_t order;
    OplCallback callback;
    void *data;
};

struct Recorder
{
    std::vector<OplWrite> writes;
    std::vector<Pending> queue;
    uint64_t now = 0, pause_offset = 0, order = 0, callbacks_run = 0;
    bool paused = false;
    unsigned latched = 0;
    bool timer_running = false;
    unsigned rate = 44100;
    std::unique_ptr<Opl3Emulator> chip;
};

Recorder *recorder;
bool want_chip;
unsigned want_rate = 44100;

bool Init(unsigned)
{
    // A repeated Init starts afresh: clock at zero, with no writes and no queue.
    delete recorder;
    recorder = new Recorder;
    recorder->rate = want_rate;
    if (want_chip)
    {
        recorder->chip = std::make_unique<Opl3Emulator>();
        OPL3_Reset(recorder->chip.get(), want_rate);
    }
    return true;
}

void Shutdown()
{
    delete recorder;
    // The null matters: the other functions test for it, and OplRecorderRemove may call this after
    // the layer already has.
    recorder = nullptr;
}

unsigned PortRead(int port)
{
    if (port == OPL_REGISTER_PORT_OPL3)
        return 0xFF;
    // The timer's status shows as soon as it is started, without the clock having to move.
    return recorder && recorder->timer_running ? 0xC0 : 0;
}

void PortWrite(int port, unsigned value)
{
    if (!recorder)
        return;
    if (port == OPL_REGISTER_PORT)
        recorder->latched = value & 0x1FF;
    else if (port == OPL_REGISTER_PORT_OPL3)
        recorder->latched = (value | 0x100) & 0x1FF;
    else if (port == OPL_DATA_PORT)
    {
        // The register is the one latched by the last address write; those made through the OPL3
        // port carry bit 0x100, so the second bank is logged as 0x100 to 0x1FF.
        uint16_t reg = static_cast<uint16_t>(recorder->latched);
        recorder->writes.push_back({reg, static_cast<uint8_t>(value)});
        if (reg == 0x04)
        {
            // Bit 0x80 is tested first and stops the timer whatever the other bits say; with 0x40
            // set the timer stays as it was. Registers 2 to 4 are logged but never reach the chip.
            if (value & 0x80)
                recorder->timer_running = false;
            else if (!(value & 0x40))
                recorder->timer_running = (value & 1) != 0;
        }
        else if (reg != 0x02 && reg != 0x03 && recorder->chip)
            OPL3_WriteRegisterBuffered(recorder->chip.get(), reg, static_cast<uint8_t>(value));
    }
}

void SetCallback(uint64_t delay, OplCallback callback, void *data)
{
    if (!recorder)
        return;
    if (opl_init_stage)
    {
        callback(data);  // detection needs no clock
        return;
    }
    // With 64 entries waiting, a new one is dropped without notice.
    if (recorder->queue.size() >= 64)
        return;
    // Due times leave out paused time: at now 1000 with 200 paused, a delay of 500 is stored as
    // 1300 and falls due at 1500, or at 1800 after another 300 of pause.
    recorder->queue.push_back({recorder->now + delay - recorder->pause_offset, recorder->order++, callback, data});
}

void ClearCallbacks()
{
    if (recorder)
        recorder->queue.clear();
}

void Lock() {}
void Unlock() {}

void SetPaused(int on)
{
    if (recorder)
        recorder->paused = on != 0;
}

// Divides each remaining wait by the factor: with base 1000, an entry due at 1300 moves to 1150
// for factor 2. The signed casts keep an overdue entry's difference negative instead of huge.
void AdjustCallbacks(float factor)
{
    if (!recorder)
        return;
    const uint64_t base = recorder->now - recorder->pause_offset;
    for (Pending &p : recorder->queue)
        p.due = base + static_cast<uint64_t>(
                           static_cast<int64_t>(static_cast<float>(static_cast<int64_t>(p.due - base)) / factor));
}

const OplDriver recording_driver = {
    "recording", Init, Shutdown, PortRead, PortWrite, SetCallback, ClearCallbacks, Lock, Unlock, SetPaused,
    AdjustCallbacks,
};
const OplDriver *const recording_list[] = {&recording_driver, nullptr};

// The earliest entry (first queued among equals), or end.
std::vector<Pending>::iterator Earliest()
{
    return std::min_element(recorder->queue.begin(), recorder->queue.end(), [](const Pending &a, const Pending &b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
}

void RunDue()
{
    for (;;)
    {
        auto it = Earliest();
        if (it == recorder->queue.end() || recorder->now < it->due + recorder->pause_offset)
            return;
        // Copied and erased before the call, because the callback may queue or clear entries and
        // so invalidate the iterator. The search then starts again, so an entry queued with no
        // delay runs in this same loop.
        Pending p = *it;
        recorder->queue.erase(it);
        ++recorder->callbacks_run;
        p.callback(p.data);
    }
}

}  // namespace

// Takes effect when the layer next starts the driver; a recorder that is already running keeps its
// chip and rate.
void OplRecorderInstall(bool with_chip, unsigned rate)
{
    want_chip = with_chip;
    want_rate = rate;
    opl_driver_list = recording_list;
}

void OplRecorderRemove()
{
    opl_driver_list = opl_default_drivers;
    Shutdown();
}

// The reference lasts only until the recorder is replaced or deleted by Init or Shutdown.
std::vector<OplWrite> &OplRecordedWrites()
{
    static std::vector<OplWrite> none;
    return recorder ? recorder->writes : none;
}

std::vector<OplWrite> OplTakeWrites()
{
    std::vector<OplWrite> taken;
    if (recorder)
        taken.swap(recorder->writes);
    return taken;
}

int OplLastValue(uint16_t reg)
{
    if (!recorder)
        return -1;
    // Searches backwards through the writes still held, so those already removed by OplTakeWrites
    // no longer count.
    for (auto it = recorder->writes.rbegin(); it != recorder->writes.rend(); ++it)
        if (it->reg == reg)
            return it->value;
    return -1;
}

uint64_t OplRecorderNow()
{
    return recorder ? recorder->now : 0;
}

size_t OplRecorderPending()
{
    return recorder ? recorder->queue.size() : 0;
}

bool OplRecorderPaused()
{
    return recorder && recorder->paused;
}

uint64_t OplRecorderNextDue()
{
    if (!recorder || recorder->paused)
        return UINT64_MAX;
    auto it = Earliest();
    if (it == recorder->queue.end())
        return UINT64_MAX;
    uint64_t due = it->due + recorder->pause_offset;
    return due > recorder->now ? due - recorder->now : 0;
}

uint64_t OplRecorderCallbacksRun()
{
    return recorder ? recorder->callbacks_run : 0;
}

void OplRecorderAdvance(uint64_t us)
{
    if (!recorder)
        return;
    const uint64_t target = recorder->now + us;
    RunDue();
    while (recorder->now < target)
    {
        uint64_t step = target - recorder->now;
        // Steps stop at each due time so that a callback sees the clock at its own moment.
        // Advancing 1000 with an entry due in 300 moves 300, runs it, then moves on. While paused
        // this is UINT64_MAX, which leaves one full step.
        uint64_t next = OplRecorderNextDue();
        if (next < step)
            step = next;
        recorder->now += step;
        if (recorder->paused)
            recorder->pause_offset += step;
        RunDue();
    }
}

std::vector<int16_t> OplRecorderRender(uint64_t frames)
{
    std::vector<int16_t> out;
    if (!recorder || !recorder->chip)
        return out;
    out.reserve(frames * 2);
    const uint64_t rate = recorder->rate;
    uint64_t filled = 0;
    RunDue();
    while (filled < frames)
    {
        uint64_t k = frames - filled;
        uint64_t next = OplRecorderNextDue();
        // Rounded up to whole frames so that the clock reaches the due time and each pass renders
        // at least one frame: 1000 us at 44100 Hz gives 45 frames, which move the clock 1020 us.
        if (next != UINT64_MAX)
            k = std::min<uint64_t>(k, (next * rate + 999999) / 1000000);
        for (uint64_t i = 0; i < k; i++)
        {
            int16_t f[4];
            OPL3_RenderResampled(recorder->chip.get(), f);
            out.push_back(f[0]);
            out.push_back(f[1]);
        }
        uint64_t us = k * 1000000 / rate;
        recorder->now += us;
        if (recorder->paused)
            recorder->pause_offset += us;
        RunDue();
        filled += k;
    }
    return out;
}

Opl3Emulator *OplRecorderChip()
{
    return recorder ? recorder->chip.get() : nullptr;
}

}  // namespace fixture
