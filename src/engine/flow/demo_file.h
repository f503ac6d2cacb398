// What the games' demo files have in common: the numbered file names, the
// recording buffer (its size from "-maxdemo" and its doubling), the count of
// recorded tics, the trailing lump directory that names the program and its
// command line, and the writing of the finished file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The end marker: where the next forward move would be.
constexpr uint8_t DEMO_END_MARKER = 0x80;

// The demo buffer of a recording or a playback: while recording a zone block
// of end - start bytes, while playing the cached lump with end one past its
// last byte.
struct DemoBytes
{
    uint8_t **start;
    uint8_t **cursor;
    uint8_t **end;
};

// "name.lmp", or while a regular file or folder has that name
// "name-NNNNN.lmp" with the run's counter, which goes up by one per try
// and stops at 99999.
void DF_RecordingName(char *out, size_t size, const char *name, int32_t *counter);

// The bytes a new recording starts with: 131072, or "-maxdemo" N times 1024
// (held between a header's room and 64 MiB).
int32_t DF_RecordingBufferSize();

// Doubles the buffer, keeping its bytes and the cursor's place.
void DF_GrowBuffer(DemoBytes bytes);

// The whole records of `record_size` bytes from `from` before the end marker
// or the end of the data.
int32_t DF_CountTics(const uint8_t *from, const uint8_t *end, int32_t record_size);

// One 16-byte directory entry {offset, size, name zero-padded to 8}; returns
// offset + size.
int32_t DF_WriteLumpEntry(const char *name, int32_t size, int32_t offset, uint8_t *stream);

// The lump directory after the end marker: "PWAD", the port name and the
// command line (the main data file, "-file" and "-deh" names without
// folders, the game's `complevel` text and "-solo-net" when given), each
// followed by a newline, and the four entries.
std::vector<uint8_t> DF_Footer(const char *port_name, const char *main_data_path, const char *complevel);

// Writes the finished file; false when it cannot (a FIFO or device of that
// name is never opened: that could wait for ever).
bool DF_SaveRecording(const char *path, const uint8_t *data, size_t length);

// The warning that a recording uses an extension of the old format.
void DF_WarnRecordingExtension(const char *feature);

// The moves and turn every record of both games begins with: forward and
// side (signed bytes), then with long tics the whole turn (low byte first),
// else only its high byte, so that a replay turns in steps of 256. Both
// return the bytes used (3 or 4).
int32_t DF_WriteMoveAndTurn(uint8_t *record, int8_t forward, int8_t side, int16_t turn, bool long_tics);
int32_t DF_ReadMoveAndTurn(const uint8_t *record, int8_t *forward, int8_t *side, int16_t *turn, bool long_tics);

// Ends a recording's bytes: the end marker, then the footer, the buffer
// doubled until it fits.
void DF_AppendEnd(DemoBytes bytes, const char *port_name, const char *main_data_path, const char *complevel);
