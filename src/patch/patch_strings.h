// Replaceable texts: the table from built-in text to the replacement a patch
// file gave, and the printf wrappers that accept a replacement format only
// when it reads the same arguments the caller passes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct DehSubstitution
{
    char *from_text;
    char *to_text;
};

// The replacement of exactly this text, or the text itself (the same pointer)
// when a patch did not replace it; callers compare pointers to tell.
const char *DEH_LookupString(const char *text);
void DEH_AddStringReplacement(const char *from_text, const char *to_text);
void DEH_InsertReplacement(DehSubstitution *entry);

// The replacement of a printf format when its conversions fit the built-in
// format's, else the built-in format (with a warning).
const char *DEH_FormatString(const char *format);

void DEH_Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void DEH_FPrintf(FILE *file, const char *format, ...) __attribute__((format(printf, 2, 3)));
int DEH_Snprintf(char *buffer, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));

// Size of the replacement table in slots (-1 while there is none) and the
// number of entries in it; read by the tests of the growth rule.
extern int32_t deh_replacement_table_size;
extern int32_t deh_replacement_count;
