// Response files: a file whose text is split into arguments that take the
// place of the "@file" (or "-response file") argument. A rebuilt vector holds
// at most 99 arguments, the program path included.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arguments.h"
#include "file_helpers.h"
#include "string_helpers.h"
#include "system.h"

// Replaces one argument of the shared argument_vector with the words of a file. M_LoadResponseFile
// reads the whole file into memory and fills a new vector in order: the arguments before
// `position`, the file's words, then the arguments after it. Kept strings move by pointer and
// leave null behind, so the old vector's clean-up frees just what was not carried over. The shared
// vector is replaced last, once the limits have been checked.
static constexpr int MAXARGVS = 100;

static bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void M_LoadResponseFile(int position, const char *path)
{
    FILE *handle = M_fopen(path, "rb");
    if (handle == nullptr)
    {
        printf("\nNo such response file!");
        fflush(stdout);
        exit(1);
    }
    printf("Found response file %s!\n", path);

    long size = M_FileLength(handle);
    if (size < 0)
        I_Error("Failed to read full contents of '%s'", path);
    char *file = static_cast<char *>(malloc((size_t)size + 1));
    if (file == nullptr)
        I_Error("Failed to read full contents of '%s'", path);
    long have = 0;
    while (have < size)
    {
        size_t got = fread(file + have, 1, (size_t)(size - have), handle);
        if (got == 0)
            I_Error("Failed to read full contents of '%s'", path);
        have += (long)got;
    }
    fclose(handle);
    file[size] = '\0';

    // The zeroed spare slot beyond MAXARGVS keeps a null after the last argument.
    char **newargv = static_cast<char **>(calloc(MAXARGVS + 1, sizeof(char *)));
    if (newargv == nullptr)
        I_Error("M_LoadResponseFile: Failed to allocate the argument vector");
    if (position >= MAXARGVS)
        I_Error("Too many arguments up to the response file!");
    int newargc = 0;
    for (int i = 0; i < position; ++i)
    {
        newargv[newargc++] = argument_vector.values[i];
        argument_vector.values[i] = nullptr;
    }

    long i = 0;
    while (i < size)
    {
        while (i < size && IsSpace(file[i]))
            ++i;
        if (i >= size)
            break;

        long start;
        long end;
        if (file[i] == '"')
        {
            // Quotes let an argument hold spaces or be empty, but it must close on its own line.
            // The scan resumes right after the closing quote, so "a b"c gives two arguments, `a b`
            // and `c`.
            start = ++i;
            while (i < size && file[i] != '"' && file[i] != '\n')
                ++i;
            if (i >= size || file[i] == '\n')
                I_Error("Quotes unclosed in response file '%s'", path);
            end = i++;
        }
        else
        {
            start = i;
            while (i < size && !IsSpace(file[i]))
                ++i;
            end = i;
        }

        if (newargc >= MAXARGVS)
            I_Error("Too many arguments in the response file!");
        // The file may hold zero bytes; an argument ends at the first one.
        char saved = file[end];
        file[end] = '\0';
        newargv[newargc++] = M_StringDuplicate(file + start);
        // After an unquoted word the scan still stands on this byte. Left as zero, it would not
        // count as a space, and the next word would be swallowed into an empty argument.
        file[end] = saved;
    }

    // With 5 arguments and position 2, two follow; the response argument itself is not counted.
    int following = argument_vector.count - position - 1;
    if (following + newargc >= MAXARGVS)
        I_Error("Too many arguments following the response file!");
    for (int k = position + 1; k < argument_vector.count; ++k)
    {
        newargv[newargc++] = argument_vector.values[k];
        argument_vector.values[k] = nullptr;
    }

    for (int k = 0; k < argument_vector.count; ++k)
        free(argument_vector.values[k]);
    free(argument_vector.values);

    argument_vector.values = newargv;
    argument_vector.count = newargc;
    free(file);
}
