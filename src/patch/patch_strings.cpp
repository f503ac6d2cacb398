// The replacement table of patch-file texts and the format-safety check. The
// table lives for the whole run; entries are never removed.
#include "patch/patch_strings.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "core/string_helpers.h"
#include "core/system.h"
#include "core/zone.h"

// Open addressing with linear probing. The table is null until the first
// replacement; then it has deh_replacement_table_size slots, of which
// deh_replacement_count are taken, and the load rule keeps at least one slot
// empty so every probe ends.
static DehSubstitution **hash_table = nullptr;
int32_t deh_replacement_table_size = -1;
int32_t deh_replacement_count = 0;

static void *StringsAlloc(size_t size)
{
    if (size > (size_t)INT32_MAX)
        I_Error("DEH_AddStringReplacement: text of %llu bytes is too long", (unsigned long long)size);
    return Z_Malloc((int32_t)size, PU_STATIC, nullptr);
}

static void StringsFree(void *block)
{
    Z_Free(block);
}

// h = h * 31 + c over signed bytes, 32-bit wrap-around; the slot order of the
// table depends on it.
static uint32_t TextHash(const char *text)
{
    if (text[0] == '\0')
        return 0;
    uint32_t h = (uint32_t)(int32_t)(signed char)text[0];
    for (const char *p = text + 1; *p != '\0'; ++p)
        h = h * 31u + (uint32_t)(int32_t)(signed char)*p;
    return h;
}

static DehSubstitution *FindEntry(const char *text)
{
    if (hash_table == nullptr)
        return nullptr;
    uint32_t slot = TextHash(text) % (uint32_t)deh_replacement_table_size;
    while (hash_table[slot] != nullptr)
    {
        if (strcmp(hash_table[slot]->from_text, text) == 0)
            return hash_table[slot];
        slot = (slot + 1) % (uint32_t)deh_replacement_table_size;
    }
    return nullptr;
}

const char *DEH_LookupString(const char *text)
{
    DehSubstitution *entry = FindEntry(text);
    return entry != nullptr ? entry->to_text : text;
}

static void PlaceEntry(DehSubstitution *entry)
{
    uint32_t slot = TextHash(entry->from_text) % (uint32_t)deh_replacement_table_size;
    while (hash_table[slot] != nullptr)
        slot = (slot + 1) % (uint32_t)deh_replacement_table_size;
    hash_table[slot] = entry;
}

static void NewTable(int32_t size)
{
    hash_table = static_cast<DehSubstitution **>(StringsAlloc(sizeof(DehSubstitution *) * (size_t)size));
    memset(hash_table, 0, sizeof(DehSubstitution *) * (size_t)size);
    deh_replacement_table_size = size;
}

static void GrowTable()
{
    if (deh_replacement_table_size > INT32_MAX / 16)
        I_Error("DEH_InsertReplacement: too many replacements");
    DehSubstitution **old_table = hash_table;
    int32_t old_size = deh_replacement_table_size;
    NewTable(old_size * 2);
    for (int32_t i = 0; i < old_size; ++i)
    {
        if (old_table[i] != nullptr)
            PlaceEntry(old_table[i]);
    }
    StringsFree(old_table);
}

void DEH_InsertReplacement(DehSubstitution *entry)
{
    if (hash_table == nullptr)
        NewTable(16);
    if (deh_replacement_count * 10 / deh_replacement_table_size > 6)
        GrowTable();
    PlaceEntry(entry);
    ++deh_replacement_count;
}

static char *CopyText(const char *text)
{
    size_t length = strlen(text) + 1;
    char *copy = static_cast<char *>(StringsAlloc(length));
    memcpy(copy, text, length);
    return copy;
}

void DEH_AddStringReplacement(const char *from_text, const char *to_text)
{
    if (hash_table == nullptr)
        NewTable(16);

    DehSubstitution *entry = FindEntry(from_text);
    if (entry != nullptr)
    {
        StringsFree(entry->to_text);
        entry->to_text = CopyText(to_text);
        return;
    }
    entry = static_cast<DehSubstitution *>(StringsAlloc(sizeof(DehSubstitution)));
    entry->from_text = CopyText(from_text);
    entry->to_text = CopyText(to_text);
    DEH_InsertReplacement(entry);
}

/* ---------------------------------------------------------------------------
 * Format safety
 *
 * A replacement format is printed with the caller's arguments, which were
 * chosen for the built-in format; a patch file is outside input, so every
 * conversion of the replacement must read an argument of the type and width
 * that the built-in conversion at the same place reads.
 * ------------------------------------------------------------------------- */

enum FormatClass
{
    FORMAT_INTEGER,
    FORMAT_FLOATING,
    FORMAT_CHARACTER,
    FORMAT_STRING,
    FORMAT_POINTER,
    FORMAT_COUNT,
    FORMAT_OTHER,  // a character printf does not define; fits only itself
};

// Length modifiers; "C" and "S" are the wide forms "lc" and "ls".
enum FormatWidth
{
    WIDTH_NONE,
    WIDTH_HH,
    WIDTH_H,
    WIDTH_L,
    WIDTH_LL,
    WIDTH_LONG_DOUBLE,
    WIDTH_J,
    WIDTH_Z,
    WIDTH_T,
};

struct Conversion
{
    FormatClass format_class;
    FormatWidth width;
    int stars;  // "*" width or precision, each reading an int argument
    int32_t field;  // the larger of the written width and precision
    char character;
};

// A written width or precision above this is refused in a replacement: the C
// library would build the whole padded field (up to gigabytes) to print it.
static constexpr int32_t MAX_REPLACEMENT_FIELD = 1024;

static FormatClass ClassOf(char c)
{
    switch (c)
    {
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
            return FORMAT_INTEGER;
        case 'a': case 'A': case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
            return FORMAT_FLOATING;
        case 'c': case 'C':
            return FORMAT_CHARACTER;
        case 's': case 'S':
            return FORMAT_STRING;
        case 'p':
            return FORMAT_POINTER;
        case 'n':
            return FORMAT_COUNT;
        default:
            return FORMAT_OTHER;
    }
}

static bool IsFlag(char c)
{
    return c != '\0' && strchr("-+ #0'I", c) != nullptr;
}

static bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the digits at p (saturating well above any sensible field size).
static int32_t ReadNumber(const char **p)
{
    int32_t value = 0;
    while (IsDigit(**p))
    {
        if (value < 100000000)
            value = value * 10 + (**p - '0');
        ++*p;
    }
    return value;
}

// Reads one length modifier at p; returns its width and moves p past it.
static FormatWidth ReadLength(const char **p)
{
    const char *q = *p;
    FormatWidth width = WIDTH_NONE;
    switch (*q)
    {
        case 'h':
            width = q[1] == 'h' ? WIDTH_HH : WIDTH_H;
            break;
        case 'l':
            width = q[1] == 'l' ? WIDTH_LL : WIDTH_L;
            break;
        case 'L': width = WIDTH_LONG_DOUBLE; break;
        case 'q': width = WIDTH_LL; break;
        case 'j': width = WIDTH_J; break;
        case 'z': width = WIDTH_Z; break;
        case 't': width = WIDTH_T; break;
        default: return WIDTH_NONE;
    }
    *p = q + ((width == WIDTH_HH || (width == WIDTH_LL && *q == 'l')) ? 2 : 1);
    return width;
}

// Finds the next conversion at or after *cursor and moves the cursor past it.
// Returns false when there is none, or when the last one runs to the end.
// A conversion is read as flags, a width ("*" or digits), a precision ("."
// and "*" or digits), one length modifier and the conversion character; any
// character out of that order is taken as the conversion character, so that
// the forms the C library reads in its own ways ("%*2d", "%1$d", "%hhhd")
// never match a built-in conversion.
static bool NextConversion(const char **cursor, Conversion *out)
{
    const char *p = *cursor;
    for (;;)
    {
        while (*p != '\0' && *p != '%')
            ++p;
        if (*p == '\0')
        {
            *cursor = p;
            return false;
        }
        ++p;
        if (*p == '%')
        {
            ++p;
            continue;
        }
        int stars = 0;
        int32_t field = 0;
        while (IsFlag(*p))
            ++p;
        if (*p == '*')
        {
            ++stars;
            ++p;
        }
        else
        {
            field = ReadNumber(&p);
        }
        if (*p == '.')
        {
            ++p;
            if (*p == '*')
            {
                ++stars;
                ++p;
            }
            else
            {
                int32_t precision = ReadNumber(&p);
                if (precision > field)
                    field = precision;
            }
        }
        FormatWidth width = ReadLength(&p);
        if (*p == '\0')
        {
            *cursor = p;
            if (stars == 0)
                return false;
            // The library may still fetch the "*" argument of a cut-off
            // conversion, so this one is no harmless remainder.
            out->character = '\0';
            out->format_class = FORMAT_OTHER;
            out->width = width;
            out->stars = stars;
            out->field = field;
            return true;
        }
        out->character = *p;
        out->field = field;
        out->format_class = ClassOf(*p);
        out->width = width;
        out->stars = stars;
        if (out->width == WIDTH_NONE && (*p == 'C' || *p == 'S'))
            out->width = WIDTH_L;
        *cursor = p + 1;
        return true;
    }
}

static bool WidthFits(FormatWidth built_in, FormatWidth replacement)
{
    if (built_in == replacement)
        return true;
    // A short or char argument arrives promoted to int, so dropping the
    // modifier still reads the right width.
    return replacement == WIDTH_NONE && (built_in == WIDTH_H || built_in == WIDTH_HH);
}

static bool ConversionFits(const Conversion &built_in, const Conversion &replacement)
{
    if (built_in.stars != replacement.stars)
        return false;
    if (replacement.field > MAX_REPLACEMENT_FIELD && replacement.field > built_in.field)
        return false;
    if (!WidthFits(built_in.width, replacement.width))
        return false;
    if (replacement.format_class == FORMAT_OTHER || built_in.format_class == FORMAT_OTHER)
        return replacement.character == built_in.character;
    if (replacement.format_class == built_in.format_class)
        return true;
    if (replacement.format_class == FORMAT_INTEGER && built_in.format_class == FORMAT_CHARACTER)
        return true;
    return replacement.format_class == FORMAT_POINTER && built_in.format_class == FORMAT_STRING;
}

const char *DEH_FormatString(const char *format)
{
    const char *replacement = DEH_LookupString(format);
    if (replacement == format)
        return format;

    const char *built_in_cursor = format;
    const char *replacement_cursor = replacement;
    for (;;)
    {
        Conversion built_in{};
        Conversion wanted{};
        bool built_in_has = NextConversion(&built_in_cursor, &built_in);
        if (!NextConversion(&replacement_cursor, &wanted))
            return replacement;
        if (!built_in_has || !ConversionFits(built_in, wanted))
        {
            printf("WARNING: Unsafe dehacked replacement provided for printf format string: %s\n", format);
            return format;
        }
    }
}

/* ---------------------------------------------------------------------------
 * printf wrappers
 * ------------------------------------------------------------------------- */

// The formats below are checked at run time by DEH_FormatString, which is why
// the compiler's literal-format check is silenced for them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

void DEH_Printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(DEH_FormatString(format), args);
    va_end(args);
}

void DEH_FPrintf(FILE *file, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(file, DEH_FormatString(format), args);
    va_end(args);
}

int DEH_Snprintf(char *buffer, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = M_vsnprintf(buffer, size, DEH_FormatString(format), args);
    va_end(args);
    return result;
}

#pragma GCC diagnostic pop
