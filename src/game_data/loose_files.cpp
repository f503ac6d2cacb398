// Dropped files into options: the main game data after "-iwad", add-ons and
// lumps after "-merge", patches after "-deh", a demo after "-playdemo",
// configuration files after "-config". Nothing changes unless every argument
// is an absolute path, which is how the desktop hands over dropped files.
#include "game_data/loose_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "core/file_helpers.h"
#include "game_data/iwad_table.h"
#include "core/string_helpers.h"
#include "core/system.h"

enum
{
    kind_unknown = 0,
    kind_iwad = 2,
    kind_wad = 4,
    kind_deh = 8,
    kind_demo = 16,
    kind_config = 32,
};

struct LooseArgument
{
    char *str;
    int32_t kind;
    int32_t position;
};

// One-shot: once a main data file or a demo is recognised, later files
// cannot take that kind. They live for the whole run.
static int32_t iwad_found = 0;
static int32_t demo_found = 0;

static bool IsLooseFile(const char *arg)
{
    if (strlen(arg) <= 2 || arg[0] == '-' || arg[0] == '@')
        return false;
    return arg[0] == '/';
}

static bool IsDemoFile(const char *path)
{
    // A FIFO or device dropped on the program is classified by its name.
    FILE *f = M_OpenRegularFile(path);
    if (f == nullptr)
        return false;
    unsigned char header[32];
    size_t got = fread(header, 1, sizeof(header), f);
    fclose(f);
    if (got < sizeof(header))
        return false;

    const unsigned char *h;
    unsigned char b0 = header[0];
    if (b0 <= 4)
        h = header;
    else if ((b0 >= 104 && b0 <= 109) || b0 == 111)
        h = header + 1;
    else
        return false;
    return h[0] <= 5 && h[1] <= 9 && h[2] <= 99;
}

static int32_t ClassifyArgument(const char *arg)
{
    char *lower = M_StringDuplicate(M_FileNamePart(arg));
    M_ForceLowercase(lower);
    int32_t kind = kind_unknown;
    size_t len = strlen(lower);

    if (!iwad_found && D_IsIwadName(lower))
    {
        iwad_found = 1;
        kind = kind_iwad;
    }
    else if (len >= 4 && M_StringEndsWith(lower, ".wad"))
    {
        kind = kind_wad;
    }
    else if (len >= 4 && M_StringEndsWith(lower, ".lmp"))
    {
        if (!demo_found && IsDemoFile(arg))
        {
            demo_found = 1;
            kind = kind_demo;
        }
        else
        {
            kind = kind_wad;
        }
    }
    else if (len >= 4 && (M_StringEndsWith(lower, ".deh") || M_StringEndsWith(lower, ".bex") ||
                          M_StringEndsWith(lower, ".vqe") || M_StringEndsWith(lower, ".oeh")))
    {
        kind = kind_deh;
    }
    else if (len >= 4 && M_StringEndsWith(lower, ".ini"))
    {
        kind = kind_config;
    }
    free(lower);
    return kind;
}

void M_ConvertLooseFiles()
{
    int argc = argument_vector.count;
    if (argc < 2)
        return;
    for (int i = 1; i < argc; ++i)
    {
        if (argument_vector.values[i] == nullptr || !IsLooseFile(argument_vector.values[i]))
            return;
    }

    auto *args = static_cast<LooseArgument *>(calloc((size_t)argc + 5, sizeof(LooseArgument)));
    if (args == nullptr)
        I_Error("M_ConvertLooseFiles: Failed to allocate the work array");

    int32_t types = 0;
    for (int i = 1; i < argc; ++i)
    {
        args[i].str = argument_vector.values[i];
        args[i].kind = ClassifyArgument(args[i].str);
        args[i].position = i;
        types |= args[i].kind;
    }

    static const struct
    {
        int32_t kind;
        const char *option;
    } options[] = {
        {kind_iwad, "-iwad"},
        {kind_wad, "-merge"},
        {kind_deh, "-deh"},
        {kind_demo, "-playdemo"},
        {kind_config, "-config"},
    };
    // An option sorts just before the files of its kind (key kind - 1).
    for (const auto &opt : options)
    {
        if (types & opt.kind)
        {
            args[argc].str = M_StringDuplicate(opt.option);
            args[argc].kind = opt.kind - 1;
            args[argc].position = 0;
            ++argc;
        }
    }

    std::stable_sort(args + 1, args + argc, [](const LooseArgument &a, const LooseArgument &b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.position < b.position;
    });

    char **newargv = static_cast<char **>(malloc(sizeof(char *) * ((size_t)argc + 1)));
    if (newargv == nullptr)
        I_Error("M_ConvertLooseFiles: Failed to allocate the argument vector");
    newargv[0] = argument_vector.values[0];
    for (int i = 1; i < argc; ++i)
        newargv[i] = args[i].str;
    newargv[argc] = nullptr;

    free(argument_vector.values);
    free(args);
    argument_vector.values = newargv;
    argument_vector.count = argc;
    if (types != 0)
        loose_files_given = 1;
}
