// What the games' demo files have in common: the numbered file names, the
// recording buffer (its size from "-maxdemo" and its doubling), the count of
// recorded tics, the trailing lump directory that names the program and its
// command line, and the writing of the finished file; and of the second and
// third games the header's flag byte and the records with artifacts.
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

// The records of the games with artifacts: the moves and turn, then the
// buttons, the look-and-fly byte and the artifact (6 bytes, 7 with long
// tics).
inline int32_t DF_ArtifactRecordSize(bool long_tics)
{
    return long_tics ? 7 : 6;
}

template <typename Command>
void DF_WriteArtifactRecord(uint8_t *record, const Command &command, bool long_tics)
{
    int32_t at = DF_WriteMoveAndTurn(record, command.forward_move, command.side_move, command.angle_turn, long_tics);
    record[at++] = command.buttons;
    record[at++] = command.look_fly;
    record[at] = command.artifact;
}

// Reads the record at the cursor and moves past it; false (nothing read) at
// the end marker or where the data ends before a whole record.
template <typename Command>
bool DF_ReadArtifactRecord(DemoBytes bytes, Command *command, bool long_tics)
{
    const uint8_t *record = *bytes.cursor;
    const int32_t size = DF_ArtifactRecordSize(long_tics);
    if (record == nullptr || record >= *bytes.end || *record == DEMO_END_MARKER || *bytes.end - record < size)
        return false;
    const int32_t at =
        DF_ReadMoveAndTurn(record, &command->forward_move, &command->side_move, &command->angle_turn, long_tics);
    command->buttons = record[at];
    command->look_fly = record[at + 1];
    command->artifact = record[at + 2];
    *bytes.cursor += size;
    return true;
}

// The flag byte of the second and third games' headers.
constexpr uint8_t DF_FLAG_PRESENT = 0x01;
constexpr uint8_t DF_FLAG_NO_MONSTERS = 0x02;
constexpr uint8_t DF_FLAG_LONG_TICS = 0x10;
constexpr uint8_t DF_FLAG_RESPAWN = 0x20;

// Whether a new recording of those games takes long tics: with "-longtics"
// unless demos are strict, warned of as an extension.
bool DF_ChooseLongTics();
// The flag byte of such a recording: respawn and no monsters only where
// demos are not strict, each warned of as an extension.
uint8_t DF_RecordingFlags(bool respawn, bool long_tics, bool no_monsters);
// A played header's flag byte into the game's options: long tics, and
// respawn and no monsters only ever set; with ask, each as the lump's
// extension the player allows.
void DF_ReadHeaderFlags(uint8_t flags, int32_t lump, bool ask, int32_t *long_tics, int32_t *respawn,
                        int32_t *no_monsters);
