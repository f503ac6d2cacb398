// Response files: a file whose text is split into arguments that take the
// place of the "@file" (or "-response file") argument. A rebuilt vector holds
// at most 99 arguments, the program path included.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "core/file_helpers.h"
#include "core/string_helpers.h"
#include "core/system.h"

static constexpr int MAXARGVS = 100;

static bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

ResponseSplit M_SplitResponseText(const char *text, size_t size, char **out, int room, int *count)
{
    int n = 0;
    size_t i = 0;
    ResponseSplit result = response_ok;
    while (i < size)
    {
        while (i < size && IsSpace(text[i]))
            ++i;
        if (i >= size)
            break;

        size_t start;
        size_t end;
        if (text[i] == '"')
        {
            start = ++i;
            while (i < size && text[i] != '"' && text[i] != '\n')
                ++i;
            if (i >= size || text[i] == '\n')
            {
                result = response_unclosed_quotes;
                break;
            }
            end = i++;
        }
        else
        {
            start = i;
            while (i < size && !IsSpace(text[i]))
                ++i;
            end = i;
        }

        if (n >= room)
        {
            result = response_too_many;
            break;
        }
        // The text may hold zero bytes; an argument then ends at the first one.
        size_t len = strnlen(text + start, end - start);
        char *arg = static_cast<char *>(malloc(len + 1));
        if (arg == nullptr)
            I_Error("Failed to duplicate string (length %lli)\n", (long long)len);
        memcpy(arg, text + start, len);
        arg[len] = '\0';
        out[n++] = arg;
    }

    if (result != response_ok)
    {
        for (int k = 0; k < n; ++k)
        {
            free(out[k]);
            out[k] = nullptr;
        }
        n = 0;
    }
    *count = n;
    return result;
}

void M_LoadResponseFile(int position, const char *path)
{
    // Only a regular file is a response file: a folder would report a
    // nonsense length, and a FIFO would wait for a writer for ever.
    FILE *handle = M_OpenRegularFile(path);
    if (handle == nullptr)
    {
        printf("\nNo such response file!");
        fflush(stdout);
        exit(1);
    }
    printf("Found response file %s!\n", path);

    long size = M_FileLength(handle);
    // At most 99 arguments are kept; a longer file is no response file, and
    // its length must not reach the allocator.
    if (size < 0 || size > INT32_MAX)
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

    char **newargv = static_cast<char **>(calloc(MAXARGVS + 1, sizeof(char *)));
    if (newargv == nullptr)
        I_Error("M_LoadResponseFile: Failed to allocate the argument vector");
    if (position >= MAXARGVS)
        I_Error("Too many arguments up to the response file!");

    // The vector stays whole until the file's text has passed every check:
    // a fatal error here must still see what the user gave ("-nogui" among it).
    int added = 0;
    switch (M_SplitResponseText(file, (size_t)size, newargv + position, MAXARGVS - position, &added))
    {
    case response_ok:
        break;
    case response_unclosed_quotes:
        I_Error("Quotes unclosed in response file '%s'", path);
    case response_too_many:
        I_Error("Too many arguments in the response file!");
    }
    int following = argument_vector.count - position - 1;
    if (following + position + added >= MAXARGVS)
        I_Error("Too many arguments following the response file!");

    int newargc = 0;
    for (int i = 0; i < position; ++i)
    {
        newargv[newargc++] = argument_vector.values[i];
        argument_vector.values[i] = nullptr;
    }
    newargc += added;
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
