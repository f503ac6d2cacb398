// Patch-file reading and section dispatch, the helpers the section handlers
// share, and the Text section. A patch is outside input: every length it gives
// is checked against what it holds before anything is read.
#include "patch/patch_loader.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/arguments.h"
#include "core/directory_glob.h"
#include "core/file_helpers.h"
#include "patch/patch_strings.h"
#include "core/sha1.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Turns patch text into calls on a table of sections. A file, lump or memory buffer becomes a
// DehContext, and one loop splits it into lines and hands each to the section opened by the last
// header. Input is layered: bytes, then characters with CR LF folded into one, then lines;
// handlers may read from the same layers directly, as the Text section does. The permission flags
// outlive a single patch, so what one patch sets still holds for the next. An error recorded in
// the context stops the loop, and the loader then decides whether it is fatal.
int32_t patch_cheats_enabled = 1;
// This flag and the next two start out permissive; DEH_LoadEmbedded clears them and markers in
// comment lines set them again.
int32_t patch_long_texts_allowed = 1;
int32_t patch_long_cheats_allowed = 1;
int32_t patch_extended_strings_allowed = 1;
// When nonzero, Text sections are still read, to keep the input in step, but their replacements
// are not registered.
int32_t patch_include_notext = 0;
// Ends with a nullptr entry once a file has been loaded; before that the list itself is nullptr.
char **patch_loaded_files = nullptr;
int32_t patch_loaded_file_count = 0;

static int32_t deh_initialized = 0;

static void *LoaderAlloc(size_t size)
{
    // Z_Malloc takes a 32-bit size, so a larger request is refused here rather than cut down by
    // the cast.
    if (size > (size_t)INT32_MAX)
        I_Error("DEH_ParseContext: block of %llu bytes is too large", (unsigned long long)size);
    return Z_Malloc((int32_t)size, PU_STATIC, nullptr);
}

static void LoaderFree(void *block)
{
    Z_Free(block);
}

/* ---------------------------------------------------------------------------
 * Start-up and the list of loaded files
 * ------------------------------------------------------------------------- */

void DEH_Init()
{
    if (M_CheckParm("-nocheats") > 0)
        patch_cheats_enabled = 0;
    for (DehSection **section = deh_section_types; *section != nullptr; ++section)
    {
        if ((*section)->init != nullptr)
            (*section)->init();
    }
    // The loaders test this flag so that the section initialisers run before the first patch and
    // not again. DEH_Init itself does not test it, so a second direct call would run them again.
    deh_initialized = 1;
}

static void RememberLoadedFile(const char *path)
{
    // Room for two more pointers than the count: the new path and the terminating nullptr.
    patch_loaded_files = static_cast<char **>(
        I_Realloc(patch_loaded_files, sizeof(char *) * ((size_t)patch_loaded_file_count + 2)));
    patch_loaded_files[patch_loaded_file_count++] = M_StringDuplicate(path);
    patch_loaded_files[patch_loaded_file_count] = nullptr;
}

/* ---------------------------------------------------------------------------
 * Contexts and character input
 * ------------------------------------------------------------------------- */

static DehContext *NewContext(int32_t kind, const char *name)
{
    auto *context = static_cast<DehContext *>(LoaderAlloc(sizeof(DehContext)));
    memset(context, 0, sizeof(DehContext));
    context->source_kind = kind;
    context->name = M_StringDuplicate(name);
    // No lump; 0 would be a valid lump number.
    context->lump = -1;
    // Makes the first character read raise the line number from 0 to 1.
    context->last_was_newline = 1;
    context->line_size = 128;
    context->line = static_cast<char *>(LoaderAlloc((size_t)context->line_size));
    // No line has been read yet, so RewindLine refuses until ReadLine records a position.
    context->line_start = -1;
    return context;
}

static void FreeContext(DehContext *context)
{
    // The line and context blocks go back to the zone, while the name from M_StringDuplicate goes
    // to free. The input itself is left alone: DEH_LoadFile closes its file, and buffers belong to
    // the caller.
    LoaderFree(context->line);
    free(context->name);
    LoaderFree(context);
}

static int ReadByte(DehContext *context)
{
    if (context->source_kind == DEH_INPUT_FILE)
    {
        // fgetc gives bytes as 0 to 255, so a byte of 255 stays distinct from the -1 that marks
        // the end.
        int c = fgetc(context->file);
        return c == EOF ? -1 : c;
    }
    // The read position is 32 bits wide: input beyond that ends there rather
    // than wrapping back to the start.
    if (context->position >= context->data_length || context->position == UINT32_MAX)
        return -1;
    return context->data[context->position++];
}

static void UnreadByte(DehContext *context, int c)
{
    // The end of the input consumed nothing, so there is nothing to put back.
    if (c < 0)
        return;
    if (context->source_kind == DEH_INPUT_FILE)
        ungetc(c, context->file);
    else
        --context->position;
}

int DEH_ReadChar(DehContext *context)
{
    // The number rises when a line's first character is read, not at the line feed before it, so a
    // message about a line just read names that line.
    if (context->last_was_newline)
        ++context->line_number;

    int c = ReadByte(context);
    // CR LF becomes one line feed, while a lone CR is returned as it is and the byte behind it is
    // put back. The four bytes "a", CR, LF, "b" thus read as three characters.
    if (c == '\r')
    {
        int next = ReadByte(context);
        if (next == '\n')
            c = '\n';
        else
            UnreadByte(context, next);
    }
    context->last_was_newline = (c == '\n');
    return c;
}

// Where the next character comes from, or -1 when that cannot be told (or
// does not fit the 32-bit record).
static int32_t InputPosition(DehContext *context)
{
    if (context->source_kind == DEH_INPUT_FILE)
    {
        long at = ftell(context->file);
        return (at < 0 || at > INT32_MAX) ? -1 : (int32_t)at;
    }
    return context->position > (uint32_t)INT32_MAX ? -1 : (int32_t)context->position;
}

// Bytes left in the input; for a file, data_length holds its length at open.
uint64_t DEH_BytesLeft(DehContext *context)
{
    if (context->source_kind == DEH_INPUT_FILE)
    {
        long at = ftell(context->file);
        // A position beyond the recorded length, possible if the file grew, counts as nothing
        // left; otherwise the subtraction would wrap to a huge number.
        if (at < 0 || (uint64_t)at > context->data_length)
            return 0;
        return context->data_length - (uint64_t)at;
    }
    return context->position >= context->data_length ? 0 : context->data_length - context->position;
}

// Goes back to the start of the current line so that it is read again.
static bool RewindLine(DehContext *context)
{
    if (context->line_start < 0)
        return false;
    if (context->source_kind == DEH_INPUT_FILE)
    {
        // fseek also clears the end-of-file state and drops a byte pushed back by ungetc.
        if (fseek(context->file, context->line_start, SEEK_SET) != 0)
            return false;
    }
    else
    {
        context->position = (uint32_t)context->line_start;
    }
    // The character before a line start is a line feed (or there is none), so
    // reading the line again counts it again.
    --context->line_number;
    context->last_was_newline = 1;
    return true;
}

/* ---------------------------------------------------------------------------
 * Messages
 * ------------------------------------------------------------------------- */

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

void DEH_Warning(DehContext *context, const char *format, ...)
{
    // A warning leaves had_error alone, so parsing goes on.
    fprintf(stderr, "%s:%i: warning: ", context->name, context->line_number);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fprintf(stderr, "\n");
}

void DEH_Error(DehContext *context, const char *format, ...)
{
    fprintf(stderr, "%s:%i: ", context->name, context->line_number);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fprintf(stderr, "\n");
    // The parse loop tests this before its next line; the handler that reported the error still
    // runs until it returns.
    context->had_error = 1;
}

#pragma GCC diagnostic pop

/* ---------------------------------------------------------------------------
 * Lines
 * ------------------------------------------------------------------------- */

static void AppendToLine(DehContext *context, int32_t *length, int c)
{
    // Keeps one byte free for the terminator: a 128-byte buffer holds 127 characters, and the
    // 128th doubles it to 256.
    if (*length + 1 >= context->line_size)
    {
        // Doubling a larger size would overflow the signed 32-bit count.
        if (context->line_size > INT32_MAX / 2)
            I_Error("DEH_ReadLine: line %i of %s is too long", context->line_number, context->name);
        char *larger = static_cast<char *>(LoaderAlloc((size_t)context->line_size * 2));
        memcpy(larger, context->line, (size_t)context->line_size);
        LoaderFree(context->line);
        context->line = larger;
        context->line_size *= 2;
    }
    context->line[(*length)++] = (char)c;
}

// Reads the next line into the context's buffer without its line feed; null
// at the end of the input when nothing was read. `escapes` turns on the
// backslash rules of the extended-strings section.
static char *ReadLine(DehContext *context, bool escapes)
{
    // Recorded before the first character is taken, so RewindLine can return to exactly this
    // point.
    context->line_start = InputPosition(context);

    int32_t length = 0;
    bool read_any = false;
    int c = DEH_ReadChar(context);
    for (;;)
    {
        // A last line without a line feed is still returned. An empty line gives "", so callers
        // can tell it from the null at the end of the input.
        if (c < 0)
        {
            if (!read_any)
                return nullptr;
            break;
        }
        read_any = true;

        if (escapes && c == '\\')
        {
            c = DEH_ReadChar(context);
            if (c == 'n')
            {
                AppendToLine(context, &length, '\n');
            }
            else if (c == '\n')
            {
                // The line goes on; the indentation of the continuation is
                // not part of the text. The first other character is taken
                // as any other (it may start an escape of its own).
                do
                    c = DEH_ReadChar(context);
                while (c >= 0 && c != '\n' && isspace(c));
                // c already holds the first character after the indentation, so the loop must
                // handle it without reading another.
                continue;
            }
            else if (c < 0)
            {
                // A backslash as the very last character is dropped and the text before it is
                // kept.
                break;
            }
            else if (c != 0)
            {
                // Other escapes lose only the backslash: a doubled backslash gives one, and a
                // backslash before "t" gives a plain "t".
                AppendToLine(context, &length, c);
            }
            c = DEH_ReadChar(context);
            continue;
        }

        if (c == '\n')
            break;
        // Zero bytes are left out, because the line is handled as a C string and would end at the
        // first one.
        if (c != 0)
            AppendToLine(context, &length, c);
        c = DEH_ReadChar(context);
    }
    // The returned pointer is good only until the next ReadLine, which overwrites the buffer and
    // may replace it with a larger one.
    context->line[length] = '\0';
    return context->line;
}

/* ---------------------------------------------------------------------------
 * Sections
 * ------------------------------------------------------------------------- */

static bool HasSignature(const char *line)
{
    for (const char *const *signature = deh_signatures; *signature != nullptr; ++signature)
    {
        // The whole line has to match, case included; even a trailing blank makes the signature
        // unknown.
        if (strcmp(line, *signature) == 0)
            return true;
    }
    return false;
}

static DehSection *FindSection(const char *line)
{
    char word[20];
    size_t length = 0;
    // Only the first word names a section, so "Text 5 7" looks up "Text". Words are cut at 19
    // characters to fit the buffer.
    while (length < sizeof(word) - 1 && line[length] != '\0' && !isspace((unsigned char)line[length]))
    {
        word[length] = line[length];
        ++length;
    }
    word[length] = '\0';

    for (DehSection **section = deh_section_types; *section != nullptr; ++section)
    {
        // While extended strings are off, this header is treated like any unknown line and its
        // section never opens.
        if (!patch_extended_strings_allowed && strcmp((*section)->name, "[STRINGS]") == 0)
            continue;
        if (strcasecmp((*section)->name, word) == 0)
            return *section;
    }
    return nullptr;
}

// Only the strings section wants backslash rules; the parse loop asks before each line, since
// escapes are resolved during reading.
static bool TakesEscapes(const DehSection *section)
{
    return section != nullptr && strcmp(section->name, "[STRINGS]") == 0;
}

static void CheckMarkers(const char *comment)
{
    // The tests are independent, so one comment line may carry several markers. Markers only
    // switch permissions on.
    if (strstr(comment, "*allow-long-strings*") != nullptr)
        patch_long_texts_allowed = 1;
    if (strstr(comment, "*allow-long-cheats*") != nullptr)
        patch_long_cheats_allowed = 1;
    if (strstr(comment, "*allow-extended-strings*") != nullptr)
        patch_extended_strings_allowed = 1;
}

static void DEH_ParseContext(DehContext *context)
{
    char *line = ReadLine(context, false);
    if (line == nullptr || !HasSignature(line))
    {
        // A missing signature is reported but does not set had_error, so it does not fail the
        // load.
        fprintf(stderr, "This is not a valid dehacked patch file!\n");
        if (line == nullptr)
            return;
        // Parse it anyway, from its first line.
        RewindLine(context);
    }

    DehSection *current = nullptr;
    DehSectionTag tag = nullptr;
    // The bracket section most recently closed by an empty line, kept because its entries may go
    // on after the gap.
    DehSection *last_bracket = nullptr;

    while (!context->had_error)
    {
        line = ReadLine(context, TakesEscapes(current));
        if (line == nullptr)
            break;
        // Indentation is dropped before the tests below, so a line of blanks alone counts as empty
        // and closes the section.
        while (*line != '\0' && isspace((unsigned char)*line))
            ++line;

        // Tested before the section gets the line, so comment lines are skipped and their markers
        // work inside sections too.
        if (*line == '#')
        {
            CheckMarkers(line);
            continue;
        }

        if (*line == '\0')
        {
            if (current != nullptr)
            {
                if (current->end != nullptr)
                    current->end(context, tag);
                // A section is of the bracket kind when its table name starts with "["; closing
                // any other kind forgets the earlier bracket section.
                last_bracket = current->name[0] == '[' ? current : nullptr;
                current = nullptr;
                tag = nullptr;
            }
            continue;
        }

        // An open section takes every line up to the next empty one, even a line that looks like a
        // header.
        if (current != nullptr)
        {
            if (current->line_parser != nullptr)
                current->line_parser(context, line, tag);
            continue;
        }

        DehSection *section = FindSection(line);
        if (section != nullptr)
        {
            current = section;
            // The section stays open even if start returns a null tag. Its lines still go to its
            // parser, which can ignore them, as DEH_ReadAssignment does for a null tag.
            tag = section->start != nullptr ? section->start(context, line) : nullptr;
            continue;
        }
        if (last_bracket != nullptr)
        {
            // A bracket section runs on after empty lines until the next
            // header: read this line again as one of its entries.
            DehSection *resumed = last_bracket;
            // Forgotten while the section is open again; the next empty line sets it anew. The
            // line is reread rather than passed on because it was read without escapes, and the
            // strings section needs them applied.
            last_bracket = nullptr;
            if (RewindLine(context))
                current = resumed;
        }
    }
}

/* ---------------------------------------------------------------------------
 * Loading
 * ------------------------------------------------------------------------- */

int DEH_LoadFile(const char *path)
{
    if (!deh_initialized)
        DEH_Init();

    DEH_Printf(" loading %s\n", path);
    // A folder, FIFO or device is no patch file (and a FIFO would block the open).
    FILE *file = M_OpenRegularFile(path);
    if (file == nullptr)
    {
        fprintf(stderr, "DEH_LoadFile: Unable to open %s\n", path);
        return 0;
    }
    // Only files that opened are remembered, and before parsing; lumps and embedded buffers do not
    // enter the list.
    RememberLoadedFile(path);

    DehContext *context = NewContext(DEH_INPUT_FILE, path);
    context->file = file;
    long length = M_FileLength(file);
    // An unknown length becomes 0. Lines can still be read, since file reads stop at the real end,
    // but DEH_BytesLeft then reports 0.
    context->data_length = length < 0 ? 0 : (uint64_t)length;

    DEH_ParseContext(context);
    // Copied out because FreeContext releases the context before the test below.
    int32_t failed = context->had_error;
    fclose(file);
    FreeContext(context);
    if (failed)
        I_Error("Error parsing dehacked file");
    return 1;
}

void DEH_LoadAutoloadPatches(const char *folder)
{
    // Sorting makes the load order depend on the names rather than on the order the folder lists
    // them.
    GlobState *glob = I_GlobOpen(folder, GLOB_FLAG_NOCASE | GLOB_FLAG_SORTED, "*.deh", "*.bex", "*.vqe",
                                 "*.oeh", nullptr);
    for (const char *path = I_GlobNext(glob); path != nullptr; path = I_GlobNext(glob))
    {
        // The loader's own line completes this one.
        printf("  [autoload]");
        // The result is ignored, so a file that cannot be opened is reported and the remaining
        // ones still load.
        DEH_LoadFile(path);
    }
    I_GlobClose(glob);
}

static int ParseBuffer(const unsigned char *data, uint64_t length, int32_t kind, const char *name,
                       int32_t lump)
{
    DehContext *context = NewContext(kind, name);
    // The data is borrowed and must stay valid until parsing ends.
    context->data = data;
    context->data_length = length;
    context->lump = lump;
    DEH_ParseContext(context);
    int32_t failed = context->had_error;
    FreeContext(context);
    return failed;
}

int DEH_LoadLump(int lump, int allow_errors)
{
    if (!deh_initialized)
        DEH_Init();

    auto *data = static_cast<const unsigned char *>(W_CacheLumpNum(lump, PU_STATIC));
    int32_t length = W_LumpLength(lump);
    char name[9];
    // A lump name may fill all 8 bytes without a terminator, hence the ninth byte.
    memcpy(name, lumpinfo[lump]->name, 8);
    name[8] = '\0';

    int failed = ParseBuffer(data, length < 0 ? 0 : (uint64_t)length, DEH_INPUT_LUMP, name, lump);
    // Released only after parsing, which reads straight from the cached lump.
    W_ReleaseLumpNum(lump);
    // With allow_errors set, a lump that failed still returns 1; changes made before the error are
    // not undone here.
    if (failed && !allow_errors)
        I_Error("Error parsing dehacked lump");
    return 1;
}

int DEH_LoadEmbedded(const unsigned char *data, uint64_t length, const char *name)
{
    if (!deh_initialized)
        DEH_Init();

    // Built-in patches keep to the limits of the old executable; a later
    // patch lifts them only with its own markers.
    patch_long_texts_allowed = 0;
    patch_long_cheats_allowed = 0;
    patch_extended_strings_allowed = 0;

    DEH_Printf("  loading %s (embedded)\n", name);
    if (ParseBuffer(data, length, DEH_INPUT_BUFFER, name, -1))
        I_Error("Error parsing embedded dehacked patch %s", name);
    return 1;
}

void DEH_Checksum(Sha1Digest digest)
{
    Sha1Context sha1;
    SHA1_Init(&sha1);
    // Sections feed the digest in table order, so two programs get equal digests only if that
    // order agrees as well as the data.
    for (DehSection **section = deh_section_types; *section != nullptr; ++section)
    {
        if ((*section)->hash != nullptr)
            (*section)->hash(&sha1);
    }
    SHA1_Final(digest, &sha1);
}

/* ---------------------------------------------------------------------------
 * Helpers for the section handlers
 * ------------------------------------------------------------------------- */

static char *Trim(char *text)
{
    // Trims in place: the result points into the given text, and trailing blanks are overwritten
    // with terminators. Text of blanks alone becomes "".
    while (*text != '\0' && isspace((unsigned char)*text))
        ++text;
    size_t length = strlen(text);
    while (length > 0 && isspace((unsigned char)text[length - 1]))
        text[--length] = '\0';
    return text;
}

int DEH_SplitAssignment(char *line, char **name, char **value)
{
    // Splits at the first "=", so "a = b = c" gives the name "a" and the value "b = c". Both point
    // into the line, which is changed, and last no longer than it does; without "=" nothing is
    // written.
    char *equals = strchr(line, '=');
    if (equals == nullptr)
        return 0;
    *equals = '\0';
    *name = Trim(line);
    *value = Trim(equals + 1);
    return 1;
}

int DEH_ApplyFieldMapping(DehContext *context, const DehMapping *mapping, void *record,
                          const char *field_name, int value)
{
    const DehMappingEntry *entry = nullptr;
    // The list ends at a null name or when the array is full, so a full mapping needs no
    // terminator.
    for (int i = 0; i < DEH_MAX_MAPPING_ENTRIES && mapping->entries[i].name != nullptr; ++i)
    {
        if (strcasecmp(mapping->entries[i].name, field_name) == 0)
        {
            entry = &mapping->entries[i];
            break;
        }
    }
    if (entry == nullptr)
    {
        DEH_Warning(context, "Field named '%s' not found", field_name);
        return 0;
    }
    // A name with no location is known but has nowhere to be stored, which earns a different
    // warning from an unknown name.
    if (entry->location == nullptr)
    {
        DEH_Warning(context, "Field '%s' is unsupported", field_name);
        return 0;
    }
    if (entry->is_text)
    {
        DEH_Error(context, "Tried to set '%s' as integer (BUG)", field_name);
        return 0;
    }

    // Locations point into a sample record at mapping->base, and their distance from it applies to
    // any record of that type. A location 8 bytes past the base writes 8 bytes into the given
    // record.
    ptrdiff_t offset = static_cast<const unsigned char *>(entry->location) -
                       static_cast<const unsigned char *>(mapping->base);
    unsigned char *field = static_cast<unsigned char *>(record) + offset;
    // The value is narrowed to the field's width: 300 in a one-byte field becomes 44, and 65535 in
    // a two-byte field becomes -1. memcpy spares the field any alignment demands.
    switch (entry->size)
    {
        case 1:
        {
            int8_t v = (int8_t)value;
            memcpy(field, &v, 1);
            break;
        }
        case 2:
        {
            int16_t v = (int16_t)value;
            memcpy(field, &v, 2);
            break;
        }
        case 4:
        {
            int32_t v = (int32_t)value;
            memcpy(field, &v, 4);
            break;
        }
        default:
            DEH_Error(context, "Unknown field type for '%s' (BUG)", field_name);
            return 0;
    }
    return 1;
}

int32_t DEH_ParseNumber(const char *text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    // Unsigned arithmetic lets oversized numbers wrap in a defined way: "4294967295" gives -1.
    // Parsing stops at the first non-digit, so "12abc" gives 12 and text without digits gives 0.
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + uint32_t(*text - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

int DEH_ReadAssignment(DehContext *context, char *line, DehSectionTag tag, DehAssignment *assignment)
{
    // A null tag means the section's start refused its header, so its lines are passed over
    // without further warnings.
    if (tag == nullptr)
        return 0;
    if (!DEH_SplitAssignment(line, &assignment->key, &assignment->text))
    {
        DEH_Warning(context, "Failed to parse assignment");
        return 0;
    }
    assignment->value = DEH_ParseNumber(assignment->text);
    return 1;
}

int DEH_CheckFieldRange(DehContext *context, const DehFieldRange *ranges, const char *field_name, int32_t value)
{
    for (const DehFieldRange *r = ranges; r->name != nullptr; ++r)
    {
        if (strcasecmp(r->name, field_name) != 0)
            continue;
        // `also` admits one extra value outside the range: with low 0, high 10 and also -1, the
        // value -1 passes and 11 is refused.
        if ((value >= r->low && value <= r->high) || value == r->also)
            return 1;
        DEH_Warning(context, "Invalid value for '%s': %i", r->name, value);
        return 0;
    }
    // A field without an entry in the list has no limits.
    return 1;
}

void DEH_HashMapping(Sha1Context *sha1, const DehMapping *mapping, const void *record)
{
    for (int i = 0; i < DEH_MAX_MAPPING_ENTRIES && mapping->entries[i].name != nullptr; ++i)
    {
        const DehMappingEntry &e = mapping->entries[i];
        // Unsupported fields have no storage to read, so they add nothing to the digest.
        if (e.location == nullptr)
            continue;
        const ptrdiff_t offset =
            static_cast<const unsigned char *>(e.location) - static_cast<const unsigned char *>(mapping->base);
        const unsigned char *field = static_cast<const unsigned char *>(record) + offset;
        switch (e.size)
        {
        case 1:
        {
            int8_t v;
            memcpy(&v, field, 1);
            // Narrow fields are sign-extended to 32 bits, so -1 hashes the same whether it is
            // stored in one, two or four bytes.
            SHA1_UpdateInt32(sha1, uint32_t(int32_t(v)));
            break;
        }
        case 2:
        {
            int16_t v;
            memcpy(&v, field, 2);
            SHA1_UpdateInt32(sha1, uint32_t(int32_t(v)));
            break;
        }
        case 4:
        {
            int32_t v;
            memcpy(&v, field, 4);
            SHA1_UpdateInt32(sha1, uint32_t(v));
            break;
        }
        default: I_Error("Unknown dehacked mapping field type for '%s' (BUG)", e.name);
        }
    }
}

int DEH_SectionNumber(DehContext *context, const char *line, const char *pattern, int *number)
{
    // The pattern must hold exactly one conversion, and it must store an int.
    if (sscanf(line, pattern, number) == 1)
        return 1;
    DEH_Warning(context, "Parse error on section start");
    return 0;
}

int DEH_SectionRow(DehContext *context, const char *line, const char *pattern, const char *what, int first,
                   int count, int *row)
{
    int number = 0;
    if (!DEH_SectionNumber(context, line, pattern, &number))
        return 0;
    // Unsigned: the number is any int a patch gives.
    *row = int(uint32_t(number) - uint32_t(first));
    // With first 1 and count 10, number 1 is row 0, number 10 is row 9, and number 0 gives -1 and
    // is refused. *row is written even then, so callers must test the result before using it.
    if (*row < 0 || *row >= count)
    {
        DEH_Warning(context, "Invalid %s number: %i", what, *row);
        return 0;
    }
    return 1;
}

void DEH_SetCheckedField(DehContext *context, const DehMapping *mapping, const DehFieldRange *ranges, void *record,
                         const char *field_name, int32_t value)
{
    // Null ranges skip the check; a refused value leaves the record as it was.
    if (ranges == nullptr || DEH_CheckFieldRange(context, ranges, field_name, value))
        DEH_ApplyFieldMapping(context, mapping, record, field_name, value);
}

/* ---------------------------------------------------------------------------
 * The Text section
 * ------------------------------------------------------------------------- */

// The old executable kept texts in blocks padded to 4 bytes, so a replacement
// may also use the padding after the built-in text's terminator.
static long long MaxReplacementLength(long long built_in_length)
{
    // Rounds the text and its terminator up to a multiple of 4, then takes the terminator off
    // again: a length of 3 allows 3, while 4 and 5 both allow 7.
    return (built_in_length + 1 + 3) / 4 * 4 - 1;
}

// Reads exactly `length` characters; past the end of the input they are 255,
// as the old reader gave them.
char *DEH_ReadText(DehContext *context, long long length)
{
    // The caller must already have checked the length, and gives the block back with DEH_FreeText.
    char *text = static_cast<char *>(LoaderAlloc((size_t)length + 1));
    for (long long i = 0; i < length; ++i)
    {
        // Reading through DEH_ReadChar keeps line feeds as part of the text and still counts them,
        // so later messages name the right line.
        int c = DEH_ReadChar(context);
        text[i] = (char)(c < 0 ? 255 : c);
    }
    text[length] = '\0';
    return text;
}

void DEH_FreeText(char *text)
{
    LoaderFree(text);
}

// Reads both texts straight from the input, which stands just behind the header's line feed. After
// "Text 5 3", the characters "helloabc" give "hello" and its replacement "abc". The tag is always
// null, since nothing is left for the line parser to do.
DehSectionTag DEH_TextStart(DehContext *context, char *line)
{
    long long from_length = 0;
    long long to_length = 0;
    if (sscanf(line, "Text %lli %lli", &from_length, &to_length) != 2)
    {
        DEH_Warning(context, "Parse error on section start");
        return nullptr;
    }

    // The lengths come from the patch: they must fit what it still holds
    // (a line-break pair counts as one character, so this bounds the reads).
    // Each text also becomes one memory block, whose size is 32 bits.
    uint64_t left = DEH_BytesLeft(context);
    // Signs are tested first so that the casts hold. Subtracting instead of adding the two lengths
    // avoids a wrap: with 10 bytes left and a first length of 6, a second length of 5 exceeds the
    // remaining 4. Stopping below INT32_MAX leaves room for the terminator.
    if (from_length < 0 || to_length < 0 || (uint64_t)from_length > left ||
        (uint64_t)to_length > left - (uint64_t)from_length || from_length >= INT32_MAX ||
        to_length >= INT32_MAX)
    {
        DEH_Warning(context, "Invalid text lengths %lli and %lli: the patch holds %llu more bytes",
                    from_length, to_length, (unsigned long long)left);
        // The texts stay unread; their lines then reach DEH_TextParseLine and are dropped up to
        // the next empty line.
        return nullptr;
    }

    // Without permission a 5-character text takes at most 7 characters, and a longer replacement
    // is an error that stops the patch.
    if (!patch_long_texts_allowed && to_length > MaxReplacementLength(from_length))
    {
        DEH_Error(context, "Replacement string is longer than the maximum possible in karn.exe");
        return nullptr;
    }

    // The texts follow each other without a separator, so this order matters. Both are read even
    // when no replacement is registered, because the input must move past them.
    char *from_text = DEH_ReadText(context, from_length);
    char *to_text = DEH_ReadText(context, to_length);
    // Every empty text of the game (blank menu rows, unnamed lumps) would
    // take the replacement, and a blank row would then ask for a picture.
    if (from_length == 0)
        DEH_Warning(context, "An empty built-in text cannot be replaced");
    else if (!patch_include_notext)
        DEH_AddStringReplacement(from_text, to_text);
    DEH_FreeText(from_text);
    DEH_FreeText(to_text);
    return nullptr;
}

static void DEH_TextParseLine(DehContext *, char *, DehSectionTag)
{
    // The texts were read with the header; what follows until the next
    // empty line is not part of the section.
}

// There is no init, end or hash, so text replacements add nothing to DEH_Checksum through this
// section.
DehSection deh_section_text = {
    "Text", nullptr, DEH_TextStart, DEH_TextParseLine, nullptr, nullptr,
};
