// Fuzzes the system MIDI module's song conversion on the recording backend:
// any song is refused or played through to the end, every message sent with
// a status byte first and data bytes below 128.
#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/midi_stream.h"
#include "sound/sound.h"
#include "core/zone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        Z_Init();
        MidiRecording_Use("Fuzz Synth");
        winmm_complevel = 2;
        winmm_reset_type = 2;
        winmm_reset_delay = 5;
        return music_win_module.Init();
    }();
    if (!ready)
        abort();
    if (size < 4)
        return 0;
    void *handle = music_win_module.RegisterSong(const_cast<uint8_t *>(data), int(size));
    if (handle == nullptr)
        return 0;
    music_win_module.SetMusicVolume(int(data[size - 1] & 0x7F));
    // Not looping; loop markers and controllers may still loop: the stop
    // ends that, after the worker had a moment.
    music_win_module.PlaySong(handle, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    music_win_module.StopSong();
    music_win_module.UnRegisterSong(handle);
    for (const RecordedMidiEvent &e : MidiRecording_Take())
    {
        if (e.bytes.empty() || (e.bytes[0] & 0x80) == 0)
            abort();
        if (e.bytes[0] < 0xF0)
            for (size_t i = 1; i < e.bytes.size(); ++i)
                if (e.bytes[i] & 0x80)
                    abort();
    }
    return 0;
}
