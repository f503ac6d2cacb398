// A recording OPL driver for tests: keeps every register write, runs its
// timed callbacks only when a test advances its clock, and can feed an
// emulated chip and render it in step, as the mixer's driver does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/opl/opl.h"
#include "sound/opl/opl3_emulator.h"

namespace fixture {

struct OplWrite
{
    uint16_t reg;
    uint8_t value;
    bool operator==(const OplWrite &o) const { return reg == o.reg && value == o.value; }
};

// Puts the recording driver in the layer's driver list (alone), with an
// emulated chip at `rate` when wanted; Remove puts the usual list back.
void OplRecorderInstall(bool with_chip = false, unsigned rate = 44100);
void OplRecorderRemove();

std::vector<OplWrite> &OplRecordedWrites();
// The writes since the last call (the list is emptied).
std::vector<OplWrite> OplTakeWrites();
// The last value written to a register, -1 when it was never written.
int OplLastValue(uint16_t reg);

uint64_t OplRecorderNow();
size_t OplRecorderPending();
bool OplRecorderPaused();
// Microseconds until the earliest callback falls due (as paused time does
// not count), or UINT64_MAX with none queued or while paused.
uint64_t OplRecorderNextDue();
// The number of timed callbacks run since the driver started.
uint64_t OplRecorderCallbacksRun();
// Moves the clock on by `us`, running each callback as it falls due.
void OplRecorderAdvance(uint64_t us);
// Renders `frames` stereo frames (outputs A, B) with the callbacks in step.
std::vector<int16_t> OplRecorderRender(uint64_t frames);
Opl3Emulator *OplRecorderChip();

}  // namespace fixture
