// The script lexer: one open script (a cached lump or a loose text file),
// its read position and line, and the last token and number read.
#include "sarvo/flow/script_lexer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/file_helpers.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "core/zone.h"
#include "w_wad/lump_directory.h"

char sc_String[kScriptTokenSize];
int32_t sc_Number = 0;
int32_t sc_Line = 0;

/* ---------------------------------------------------------------------------
 * Module state. While open: start <= position <= end, and nothing is read at
 * or past end (a lump's text has no terminating zero of its own).
 * ------------------------------------------------------------------------- */

static int32_t script_open = 0;
static int32_t script_lump = -1;  // -1: the text came from a file
static char *file_text = nullptr;  // owned while a file's text is open
static const char *script_start = nullptr;
static const char *script_end = nullptr;
static const char *script_position = nullptr;
static char script_name[16];
static int32_t pushed_back = 0;

static int32_t file_mode = 0;
static char *file_prefix = nullptr;

void SC_SetFileMode(const char *prefix)
{
    free(file_prefix);
    file_prefix = prefix != nullptr ? M_StringDuplicate(prefix) : nullptr;
    file_mode = prefix != nullptr;
}

int32_t SC_FileMode()
{
    return file_mode;
}

const char *SC_ScriptName()
{
    return script_name;
}

/* ---------------------------------------------------------------------------
 * Opening and closing
 * ------------------------------------------------------------------------- */

static void BeginReading()
{
    script_position = script_start;
    sc_Line = 1;
    script_open = 1;
    pushed_back = 0;
}

static void OpenLumpText(const char *name)
{
    script_lump = W_GetNumForName(name);
    script_start = static_cast<const char *>(W_CacheLumpNum(script_lump, PU_STATIC));
    script_end = script_start + W_LumpLength(script_lump);
    M_StringCopy(script_name, name, sizeof(script_name));
}

// The script's name from a file path: the file-name part up to its first
// ".", upper case, at most 8 characters.
static void NameFromPath(const char *path)
{
    const char *base = path;
    for (const char *p = path; *p != '\0'; ++p)
    {
        if (*p == '/' || *p == '\\')
            base = p + 1;
    }
    size_t length = strcspn(base, ".");
    if (length > 8)
    {
        printf("Warning: Truncated '%s' lump name to '%.8s'.\n", base, base);
        length = 8;
    }
    for (size_t i = 0; i < length; ++i)
        script_name[i] = char(toupper((unsigned char)base[i]));
    script_name[length] = '\0';
}

static void OpenFileText(const char *path)
{
    unsigned char *text = nullptr;
    const long length = M_ReadFile(path, &text);
    if (length < 0)
        I_Error("Couldn't read file %s", path);
    file_text = reinterpret_cast<char *>(text);
    script_lump = -1;
    script_start = file_text;
    script_end = file_text + length;
    NameFromPath(path);
}

void SC_OpenLump(const char *name)
{
    SC_Close();
    if (file_mode)
    {
        char path[128];
        // A longer path is cut, as the fixed buffer it is built in.
        M_snprintf(path, sizeof(path), "%s%s.txt", file_prefix, name);
        OpenFileText(path);
    }
    else
    {
        OpenLumpText(name);
    }
    BeginReading();
}

void SC_OpenByType(const char *name, int type)
{
    SC_Close();
    if (type == kScriptFromLump)
        OpenLumpText(name);
    else if (type == kScriptFromFile)
        OpenFileText(name);
    else
        I_Error("SC_OpenByType: unknown script type %d", type);
    BeginReading();
}

void SC_Close()
{
    if (!script_open)
        return;
    if (script_lump >= 0)
        W_ReleaseLumpNum(script_lump);
    free(file_text);
    file_text = nullptr;
    script_start = script_end = script_position = nullptr;
    script_open = 0;
}

/* ---------------------------------------------------------------------------
 * Tokens
 * ------------------------------------------------------------------------- */

static void CheckOpen()
{
    if (!script_open)
        I_Error("SC_ call before SC_Open().");
}

// Control characters, the space and every byte of 128 or more.
static bool IsSeparator(char c)
{
    return int8_t(c) <= 32;
}

// Skips separators and comments; false at the end of the text.
static bool SkipToToken()
{
    for (;;)
    {
        while (script_position < script_end && IsSeparator(*script_position))
        {
            if (*script_position == '\n')
                ++sc_Line;
            ++script_position;
        }
        if (script_position >= script_end)
            return false;
        if (*script_position != ';')
            return true;
        while (script_position < script_end && *script_position != '\n')
            ++script_position;
        if (script_position >= script_end)
            return false;
        ++script_position;
        ++sc_Line;
    }
}

int SC_GetString()
{
    CheckOpen();
    if (pushed_back)
    {
        pushed_back = 0;
        return 1;
    }
    if (!SkipToToken())
        return 0;
    // A token longer than the buffer keeps its first 63 characters; the rest
    // of it is passed over, so it never reads as tokens of its own.
    int length = 0;
    if (*script_position == '"')
    {
        ++script_position;
        while (script_position < script_end && *script_position != '"')
        {
            if (length < kScriptTokenSize - 1)
                sc_String[length++] = *script_position;
            ++script_position;
        }
        if (script_position < script_end)
            ++script_position;
    }
    else
    {
        while (script_position < script_end && !IsSeparator(*script_position) && *script_position != ';')
        {
            if (length < kScriptTokenSize - 1)
                sc_String[length++] = *script_position;
            ++script_position;
        }
    }
    sc_String[length] = '\0';
    return 1;
}

void SC_MustGetString()
{
    if (!SC_GetString())
        SC_ScriptError("Missing string.");
}

static int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// An integer constant as the C library reads one with base 0: sign, then
// "0x" hexadecimal, "0" octal or decimal. A value beyond 32 bits saturates,
// as a 32-bit conversion does. False when characters are left over.
static bool ParseConstant(const char *text, int32_t *value)
{
    const char *p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16)
    {
        base = 16;
        p += 2;
    }
    else if (p[0] == '0')
    {
        base = 8;
    }
    const char *digits = p;
    int64_t magnitude = 0;
    while (DigitValue(*p) < base)
    {
        magnitude = magnitude * base + DigitValue(*p);
        if (magnitude > int64_t(INT32_MAX) + 1)
            magnitude = int64_t(INT32_MAX) + 1;
        ++p;
    }
    // No digits at all: nothing was converted and the whole token is left.
    if (p == digits)
        p = text;
    if (negative)
        magnitude = -magnitude;
    if (magnitude > INT32_MAX)
        magnitude = INT32_MAX;
    *value = int32_t(magnitude);
    return *p == '\0';
}

void SC_MustGetNumber()
{
    CheckOpen();
    if (!SC_GetString())
        SC_ScriptError("Missing integer.");
    if (!ParseConstant(sc_String, &sc_Number))
        I_Error("SC_GetNumber: Bad numeric constant \"%s\".\nScript %s, Line %d", sc_String, script_name, sc_Line);
}

void SC_UnGet()
{
    pushed_back = 1;
}

int SC_Compare(const char *text)
{
    return strcasecmp(text, sc_String) == 0;
}

int SC_MatchString(const char *const *list)
{
    for (int i = 0; list[i] != nullptr; ++i)
    {
        if (SC_Compare(list[i]))
            return i;
    }
    return -1;
}

void SC_ScriptError(const char *message)
{
    I_Error("Script error, \"%s\" line %d: %s", script_name, sc_Line, message != nullptr ? message : "Bad syntax.");
}
