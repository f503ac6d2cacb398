// The argument vector and its option look-ups.
#include "core/arguments.h"

#include <strings.h>

// Keeps the command line in one shared vector that option look-ups scan from entry 1, which leaves
// index 0 free to mean absent.
ArgumentVector argument_vector = {0, nullptr};
char *program_folder = nullptr;
int32_t loose_files_given = 0;

int M_CheckParmArgs(const char *name, int extra)
{
    // With count 5 and extra 1, i stops at 3, so a match always has one argument after it.
    for (int i = 1; i < argument_vector.count - extra; ++i)
    {
        if (argument_vector.values[i] == nullptr)
            break;
        if (strcasecmp(name, argument_vector.values[i]) == 0)
            return i;
    }
    return 0;
}

int M_CheckParm(const char *name)
{
    return M_CheckParmArgs(name, 0);
}

int M_OptionPresent(const char *name)
{
    return M_CheckParmArgs(name, 0) != 0 ? 1 : 0;
}

void M_SetArguments(int count, char **values)
{
    argument_vector.count = count;
    argument_vector.values = values;
}
