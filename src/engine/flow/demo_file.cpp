/*
 * Carries a demo from its file name and first buffer through its records to the saved file, and
 * decodes the same bytes for playback. A recording's buffer is reached through DemoBytes, which
 * points at the owner's own pointers, so growth moves start, cursor and end together. DF_AppendEnd
 * closes the records with the marker and footer, and DF_SaveRecording comes after it. The move
 * writer and reader must keep the same layout, and so must the two functions that write and read
 * the header flags.
 */
#include "engine/flow/demo_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/arguments.h"
#include "core/file_helpers.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "core/zone.h"
#include "net/tic_loop.h"

void DF_RecordingName(char *out, size_t size, const char *name, int32_t *counter)
{
    // Names are tested by their status: a FIFO of that name must not block us.
    M_snprintf(out, size, "%s.lmp", name);
    // The counter belongs to the caller, so a later call goes on from the next number. From 0,
    // with name.lmp and name-00000.lmp taken, the result is name-00001.lmp and the counter ends at
    // 2.
    while (M_FileExists(out) && *counter <= 99999)
    {
        M_snprintf(out, size, "%s-%05d.lmp", name, *counter);
        ++*counter;
    }
}

int32_t DF_RecordingBufferSize()
{
    // A size in KiB is worked out in 64 bits and capped, so that no value
    // overflows the block size; 0 or less still gets room for a header.
    constexpr int64_t DEFAULT_SIZE = 131072;
    constexpr int64_t MAX_KIB = 65536;
    constexpr int64_t HEADER_ROOM = 13;  // the longer of the games' headers
    int p = M_CheckParmArgs("-maxdemo", 1);
    if (p <= 0)
        return int32_t(DEFAULT_SIZE);
    const long long kib = strtoll(argument_vector.values[p + 1], nullptr, 10);
    // 128 gives 131072 bytes, and the cap gives 67108864, which still fits 32 bits. Text that is
    // not a number parses as 0 and gets the header's room.
    return int32_t(kib <= 0 ? HEADER_ROOM : kib > MAX_KIB ? MAX_KIB * 1024 : kib * 1024);
}

void DF_GrowBuffer(DemoBytes bytes)
{
    const ptrdiff_t size = *bytes.end - *bytes.start;
    // Kept as an offset, because the cursor's address means nothing in the new block.
    const ptrdiff_t at = *bytes.cursor - *bytes.start;
    // Beyond half of INT32_MAX the doubled size would not fit the allocator's 32-bit argument.
    if (size > (INT32_MAX / 2))
        I_Error("G_GrowDemoBuffer: demo buffer cannot grow past %td bytes", size);
    auto *grown = static_cast<uint8_t *>(Z_Malloc(int32_t(size * 2), PU_STATIC, nullptr));
    memcpy(grown, *bytes.start, size_t(size));
    // Freed only after the copy; a pointer into the old block held outside DemoBytes is stale from
    // here on.
    Z_Free(*bytes.start);
    *bytes.start = grown;
    *bytes.cursor = grown + at;
    *bytes.end = grown + size * 2;
}

int32_t DF_CountTics(const uint8_t *from, const uint8_t *end, int32_t record_size)
{
    int32_t tics = 0;
    if (record_size <= 0)
        return 0;
    // Comparing the bytes left, not an advanced pointer, keeps the scan inside the data: 10 bytes
    // of 4-byte records count as 2, and the partial third is ignored.
    for (const uint8_t *at = from; end - at >= record_size && *at != DEMO_END_MARKER; at += record_size)
        ++tics;
    return tics;
}

static void PutInt32(uint8_t *at, int32_t value)
{
    // Unsigned shifts store the low byte first whatever the machine's own byte order.
    const auto v = uint32_t(value);
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}

int32_t DF_WriteLumpEntry(const char *name, int32_t size, int32_t offset, uint8_t *stream)
{
    PutInt32(stream, offset);
    PutInt32(stream + 4, size);
    memset(stream + 8, 0, 8);
    // A name of eight characters, such as PORTNAME, fills the field with no terminator; a null
    // name leaves it all zeros.
    if (name != nullptr)
        memcpy(stream + 8, name, strnlen(name, 8));
    return offset + size;
}

static const char *BaseName(const char *path)
{
    // Both separators count on every platform. The result points into path, and is empty when path
    // ends in a separator.
    const char *base = path;
    for (const char *c = path; *c != '\0'; ++c)
    {
        if (*c == '/' || *c == '\\')
            base = c + 1;
    }
    return base;
}

// The file names given after an option, up to the next option.
static void AppendFiles(std::string &text, const char *option, const char *label)
{
    int p = M_CheckParm(option);
    // An option followed by no file adds nothing, not even its label.
    if (p == 0 || p + 1 >= argument_vector.count || argument_vector.values[p + 1][0] == '-')
        return;
    text += label;
    for (int i = p + 1; i < argument_vector.count && argument_vector.values[i][0] != '-'; ++i)
    {
        text += " \"";
        text += BaseName(argument_vector.values[i]);
        text += "\"";
    }
}

static std::string CommandLine(const char *main_data_path, const char *complevel)
{
    std::string text = "-iwad \"";
    text += BaseName(main_data_path != nullptr ? main_data_path : "");
    text += "\"";
    AppendFiles(text, "-file", " -file");
    AppendFiles(text, "-deh", " -deh");
    // No space is put in between, so the game's text has to bring its own leading one.
    text += complevel;
    if (M_OptionPresent("-solo-net"))
        text += " -solo-net";
    return text;
}

std::vector<uint8_t> DF_Footer(const char *port_name, const char *main_data_path, const char *complevel)
{
    const std::string command_line = CommandLine(main_data_path, complevel);
    const auto port = int32_t(strlen(port_name));
    const auto command = int32_t(command_line.size());
    // The 12-byte header, then both texts with their newlines: a port name of 8 and a command line
    // of 20 put the directory at 42 and make the block 106 bytes. Offsets count from the footer's
    // own start, not the demo's.
    const int32_t directory = 12 + port + 1 + command + 1;
    std::vector<uint8_t> block(size_t(directory + 4 * 16));
    memcpy(block.data(), "PWAD", 4);
    PutInt32(block.data() + 4, 4);
    PutInt32(block.data() + 8, directory);
    memcpy(block.data() + 12, port_name, size_t(port));
    block[size_t(12 + port)] = '\n';
    memcpy(block.data() + 12 + port + 1, command_line.data(), size_t(command));
    block[size_t(12 + port + 1 + command)] = '\n';
    uint8_t *entry = block.data() + directory;
    int32_t offset = DF_WriteLumpEntry("PORTNAME", port, 12, entry);
    // Each newline is an unnamed one-byte lump, so the chained offsets step over it to the next
    // text.
    offset = DF_WriteLumpEntry(nullptr, 1, offset, entry + 16);
    offset = DF_WriteLumpEntry("CMDLINE", command, offset, entry + 32);
    DF_WriteLumpEntry(nullptr, 1, offset, entry + 48);
    return block;
}

bool DF_SaveRecording(const char *path, const uint8_t *data, size_t length)
{
    M_StatInfo info;
    // A name that cannot be looked up counts as free to create; an existing one must be a regular
    // file.
    const bool usable = M_Stat(path, &info) != 0 || M_IsRegularFile(path);
    return usable && M_SaveFile(path, data, int(length)) != 0;
}

void DF_WarnRecordingExtension(const char *feature)
{
    printf("Warning: Recording a demo file with a non-vanilla extension (%s). Use -strictdemos to disable "
           "this extension.\n",
           feature);
}

int32_t DF_WriteMoveAndTurn(uint8_t *record, int8_t forward, int8_t side, int16_t turn, bool long_tics)
{
    record[0] = uint8_t(forward);
    record[1] = uint8_t(side);
    if (!long_tics)
    {
        // The low byte is lost: a turn of 0x1280 is stored as 0x12 and read back as 0x1200. Going
        // through uint16_t keeps the sign bits, so -256 survives as 0xFF.
        record[2] = uint8_t(uint16_t(turn) >> 8);
        return 3;
    }
    record[2] = uint8_t(turn & 0xff);
    record[3] = uint8_t((turn >> 8) & 0xff);
    return 4;
}

int32_t DF_ReadMoveAndTurn(const uint8_t *record, int8_t *forward, int8_t *side, int16_t *turn, bool long_tics)
{
    *forward = int8_t(record[0]);
    *side = int8_t(record[1]);
    // The flag must match the one used in recording, or every later record is read from the wrong
    // place.
    if (!long_tics)
    {
        *turn = int16_t(uint16_t(record[2] << 8));
        return 3;
    }
    *turn = int16_t(uint16_t(record[2] | (record[3] << 8)));
    return 4;
}

void DF_AppendEnd(DemoBytes bytes, const char *port_name, const char *main_data_path, const char *complevel)
{
    *(*bytes.cursor)++ = DEMO_END_MARKER;
    const std::vector<uint8_t> footer = DF_Footer(port_name, main_data_path, complevel);
    // A small buffer may need several doublings: 13 bytes with a footer of 106 grows to 26, 52,
    // 104 and 208. The cursor is read again each time because growth moves it.
    while (*bytes.end - *bytes.cursor < ptrdiff_t(footer.size()))
        DF_GrowBuffer(bytes);
    memcpy(*bytes.cursor, footer.data(), footer.size());
    *bytes.cursor += footer.size();
}

// These names serve both the recording warning and the question at playback, so the two agree.
static constexpr const char *LONG_TICS_FEATURE = "vvVelmora longtics demo";
static constexpr const char *RESPAWN_FEATURE = "vvVelmora -respawn header flag";
static constexpr const char *NO_MONSTERS_FEATURE = "vvVelmora -nomonsters header flag";

bool DF_ChooseLongTics()
{
    if (!M_OptionPresent("-longtics") || D_StrictDemos())
        return false;
    DF_WarnRecordingExtension(LONG_TICS_FEATURE);
    return true;
}

uint8_t DF_RecordingFlags(bool respawn, bool long_tics, bool no_monsters)
{
    uint8_t flags = DF_FLAG_PRESENT;
    if (respawn && !D_StrictDemos())
    {
        DF_WarnRecordingExtension(RESPAWN_FEATURE);
        flags |= DF_FLAG_RESPAWN;
    }
    // Not tested against strict demos here: DF_ChooseLongTics has already done that and given the
    // warning.
    if (long_tics)
        flags |= DF_FLAG_LONG_TICS;
    if (no_monsters && !D_StrictDemos())
    {
        DF_WarnRecordingExtension(NO_MONSTERS_FEATURE);
        flags |= DF_FLAG_NO_MONSTERS;
    }
    return flags;
}

void DF_ReadHeaderFlags(uint8_t flags, int32_t lump, bool ask, int32_t *long_tics, int32_t *respawn,
                        int32_t *no_monsters)
{
    if (ask)
    {
        *long_tics = D_AllowDemoExtension(flags & DF_FLAG_LONG_TICS, lump, LONG_TICS_FEATURE);
        if (D_AllowDemoExtension(flags & DF_FLAG_RESPAWN, lump, RESPAWN_FEATURE))
            *respawn = 1;
        if (D_AllowDemoExtension(flags & DF_FLAG_NO_MONSTERS, lump, NO_MONSTERS_FEATURE))
            *no_monsters = 1;
        return;
    }
    *long_tics = (flags & DF_FLAG_LONG_TICS) != 0;
    // Flags of 0x31 turn on long tics and respawn and leave no_monsters as the caller had it. Long
    // tics is assigned either way, since it decides the record size.
    if (flags & DF_FLAG_RESPAWN)
        *respawn = 1;
    if (flags & DF_FLAG_NO_MONSTERS)
        *no_monsters = 1;
}
