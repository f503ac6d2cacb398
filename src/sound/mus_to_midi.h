// Conversion of the games' MUS songs into format-0 standard MIDI files in a
// memory stream.
#pragma once
#include <cstdint>

struct MemStream;

// 0 on success, 1 on failure. The caller opens both streams (the output with
// MEM_OpenWrite), reads the output's buffer after a success and closes both.
int MUS_ConvertToMidi(MemStream *input, MemStream *output);

// The converter's writers: the pending delta time as a variable-length value,
// and one controller event preceded by it. 0 on success, 1 on failure.
int MUS_WriteTime(MemStream *output);
int MUS_WriteControllerEvent(uint8_t channel, uint8_t controller, uint8_t value, MemStream *output);
