// The patch-file reader: a patch from a file, a lump or a memory buffer is
// checked for its signature, split into lines and sections, and each section's
// lines go to that section's handlers, which the program supplies in its
// section list. Also the reporting and parsing helpers the handlers share.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/sha1.h"

enum DehSourceKind : int32_t
{
    DEH_INPUT_FILE = 0,
    DEH_INPUT_LUMP = 1,
    DEH_INPUT_BUFFER = 2,
};

// The reader state of one patch while it is parsed.
struct DehContext
{
    int32_t source_kind;
    char *name;                 // the file path, lump name or built-in patch name
    const unsigned char *data;  // lump or buffer input
    uint64_t data_length;       // for a file: its length when opened
    uint32_t position;  // next byte of data
    int32_t lump;
    FILE *file;
    int32_t line_number;
    int32_t last_was_newline;  // 1 initially, so the first character starts line 1
    char *line;
    int32_t line_size;
    int32_t had_error;
    int32_t line_start;  // where the current line began, -1 when unknown
};

using DehSectionTag = void *;

// One kind of section: the word that starts it and its handlers; every slot
// but the name may be empty.
struct DehSection
{
    const char *name;
    void (*init)();
    DehSectionTag (*start)(DehContext *context, char *line);
    void (*line_parser)(DehContext *context, char *line, DehSectionTag tag);
    void (*end)(DehContext *context, DehSectionTag tag);
    void (*hash)(Sha1Context *sha1);
};

// The program's sections, null-terminated, in the order that both header
// matching and the patch checksum follow; and its accepted first lines.
extern DehSection **deh_section_types;
extern const char *const *deh_signatures;

// The Text section, shared by the programs that read patches.
extern DehSection deh_section_text;

// Patch state for the whole run.
extern int32_t patch_cheats_enabled;
extern int32_t patch_long_texts_allowed;
extern int32_t patch_long_cheats_allowed;
extern int32_t patch_extended_strings_allowed;
extern int32_t patch_include_notext;
// Paths of the patch files loaded, null-terminated; the demo footer lists them.
extern char **patch_loaded_files;
extern int32_t patch_loaded_file_count;

void DEH_Init();
int DEH_LoadFile(const char *path);
int DEH_LoadLump(int lump, int allow_errors);
int DEH_LoadEmbedded(const unsigned char *data, uint64_t length, const char *name);
// Loads every patch file of the folder, by name order.
void DEH_LoadAutoloadPatches(const char *folder);

// The patch checksum network players compare: every section's hash handler
// in section-list order, into one SHA-1 digest.
void DEH_Checksum(Sha1Digest digest);

int DEH_ReadChar(DehContext *context);
// Bytes the input still holds (for a file, counted from its length when it
// was opened); what any length a patch gives must fit.
uint64_t DEH_BytesLeft(DehContext *context);
// Reads exactly `length` characters into a new block (characters past the
// end of the input read as 255); the caller bounds the length by
// DEH_BytesLeft and gives the block back with DEH_FreeText.
char *DEH_ReadText(DehContext *context, long long length);
void DEH_FreeText(char *text);
void DEH_Warning(DehContext *context, const char *format, ...) __attribute__((format(printf, 2, 3)));
void DEH_Error(DehContext *context, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Cuts the line at its first "=" and trims both parts; 0 when there is none.
int DEH_SplitAssignment(char *line, char **name, char **value);

// A field a section may set by name: its place in the model record, its size
// in bytes (1, 2 or 4), and whether it is a text.
struct DehMappingEntry
{
    const char *name;
    void *location;  // within the model record; null: known but unsupported
    int32_t size;
    int32_t is_text;
};

constexpr int DEH_MAX_MAPPING_ENTRIES = 48;

struct DehMapping
{
    void *base;  // the model record the locations point into
    DehMappingEntry entries[DEH_MAX_MAPPING_ENTRIES];  // ends at a null name
};

// A decimal number as the patch reader takes it: white space, a sign,
// digits; anything else ends it, and no digits give 0. Wraps like the 32-bit
// value it is stored in.
int32_t DEH_ParseNumber(const char *text);

// A "name = value" line of a section that started well (tag not null), the
// value read as by DEH_ParseNumber; false when there is nothing to store,
// with the warning "Failed to parse assignment" for a line without "=".
struct DehAssignment
{
    char *key;
    char *text;
    int32_t value;
};
int DEH_ReadAssignment(DehContext *context, char *line, DehSectionTag tag, DehAssignment *assignment);

// The values a field may take when the tables later index with it: low to
// high, or the one further value `also` (a "none" kind). A list ends at a
// null name.
struct DehFieldRange
{
    const char *name;
    int32_t low, high;
    int32_t also;
};
// True when the field is not in the list or the value fits; else the warning
// "Invalid value for '%s': %i" and false.
int DEH_CheckFieldRange(DehContext *context, const DehFieldRange *ranges, const char *field_name, int32_t value);

// Feeds every supported field of the record, as the mapping places it, into
// the checksum as a 32-bit big-endian number; a field size other than 1, 2
// or 4 is fatal.
void DEH_HashMapping(Sha1Context *sha1, const DehMapping *mapping, const void *record);

int DEH_ApplyFieldMapping(DehContext *context, const DehMapping *mapping, void *record,
                          const char *field_name, int value);

// The steps every game's table sections take alike.
// The number of a section start line by its pattern (one %i); else the
// warning "Parse error on section start" and false.
int DEH_SectionNumber(DehContext *context, const char *line, const char *pattern, int *number);
// The table row a section start names, counted from `first`: false, with a
// warning, when the line does not match or the row is not below `count`.
int DEH_SectionRow(DehContext *context, const char *line, const char *pattern, const char *what, int first,
                   int count, int *row);
// Stores a field's value in the record when the range list allows it (a
// null list allows every value).
void DEH_SetCheckedField(DehContext *context, const DehMapping *mapping, const DehFieldRange *ranges, void *record,
                         const char *field_name, int32_t value);
// Feeds every row of a table into the checksum, as DEH_HashMapping does one.
template <typename Record, size_t N>
void DEH_HashTable(Sha1Context *sha1, const DehMapping *mapping, const Record (&table)[N])
{
    for (const Record &row : table)
        DEH_HashMapping(sha1, mapping, &row);
}

DehSectionTag DEH_TextStart(DehContext *context, char *line);
