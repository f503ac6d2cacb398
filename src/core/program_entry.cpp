// The program entry shared by all four programs. The launcher runs the same
// steps but neither converts dropped files nor keeps its folder, and then
// starts its own main instead of a game main.
#include "core/program_entry.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "core/arguments.h"
#include "display/events.h"
#include "display/png_lumps.h"
#include "core/game_variant.h"
#include "core/game_main.h"
#include "game_data/loose_files.h"
#include "core/string_helpers.h"
#include "core/system.h"

char *M_ExecutableFolder(const char *argv0)
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    char *folder;
    if (n > 0)
    {
        buf[n] = '\0';
        folder = M_FolderPart(buf);
    }
    else
    {
        folder = M_FolderPart(argv0);
    }
    char *result = M_StringJoin(folder, "/", nullptr);
    free(folder);
    return result;
}

void M_ExpandResponseFiles()
{
    // "@file": the file's own arguments are scanned from its second one on,
    // so they may name further "@" files.
    for (int i = 1; i < argument_vector.count; ++i)
    {
        if (argument_vector.values[i] != nullptr && argument_vector.values[i][0] == '@')
            M_LoadResponseFile(i, argument_vector.values[i] + 1);
    }

    // "-response file": expanded again from the start, so the option inside
    // a response file works too. As the last argument it stays as it is.
    for (;;)
    {
        if (argument_vector.count - 1 <= 1)
            break;
        int found = M_CheckParmArgs("-response", 1);
        if (found == 0)
            break;
        free(argument_vector.values[found]);
        argument_vector.values[found] = M_StringDuplicate("-_");
        M_LoadResponseFile(found + 1, argument_vector.values[found + 1]);
    }
}

int M_ProgramEntry(int argc, char **argv)
{
    argument_vector.count = argc;
    argument_vector.values = static_cast<char **>(malloc(sizeof(char *) * (size_t)(argc + 1)));
    if (argument_vector.values == nullptr)
        I_Error("M_ProgramEntry: Failed to allocate the argument vector");
    for (int i = 0; i < argc; ++i)
    {
        argument_vector.values[i] = strdup(argv[i]);
        if (argument_vector.values[i] == nullptr)
            I_Error("Failed to duplicate string (length %lli)\n", (long long)strlen(argv[i]));
    }
    argument_vector.values[argc] = nullptr;

    // Only dates and times follow the user's locale; numbers are always
    // written and read the same way.
    setlocale(LC_TIME, "");

    // "-console" needs nothing here: the standard streams already are the
    // terminal the program was started from.

    // The launcher too: the files dropped on it reach the game as options.
    if (argument_vector.count >= 2)
        M_ConvertLooseFiles();

    M_ExpandResponseFiles();

    // The launcher starts the game programs from its own folder.
    program_folder = M_ExecutableFolder(argument_vector.values[0]);

#if MERID_IS_LAUNCHER
    NG_Main();
#else
    I_CatchQuitSignals();
    // Before any archive is read: picture readers get PNG lumps as pictures.
    V_InitPictureLumps();
    D_GameMain();
#endif
}
