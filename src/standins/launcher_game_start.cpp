// Stand-in for the launcher's game choice, settings and game start until
// the game start lands.
#include "standins/launcher_game_start.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arguments.h"
#include "display/textui/label.h"
#include "display/textui/screen.h"
#include "launcher/txt_layout.h"
#include "launcher/txt_widgets.h"
#include "string_helpers.h"

// Keeps the launcher's game choice and extra settings in globals that the widgets edit in place,
// then turns them into a response file of command line options. NG_IwadSelector has to find a
// valid index before the file name can be copied. For a start, NG_OpenResponseFile creates the
// file, the NG_Write functions append to it, and NG_StartGame closes it, frees the record and
// remembers what would have run.
int32_t ng_current_mission = 0;
const IwadInfo *ng_iwad_list[NUM_IWADS + 1] = {};
int32_t ng_iwad_index = -1;
char *ng_iwad_file = nullptr;
int32_t ng_class = 0;
char *ng_extra_wads[NG_NUM_EXTRA] = {};
char *ng_extra_params[NG_NUM_EXTRA] = {};
const char *ng_class_names[3] = {"Fighter", "Cleric", "Mage"};

static const IwadInfo standard_karn = {"karn.wad", 0, 1, "Karn", 0};
static const char *iwad_labels[NUM_IWADS];

static void SetIwadFile()
{
    // ng_iwad_file owns its copy, so the old one is released first; free accepts the initial null.
    // The index is used unchecked and must already be valid.
    free(ng_iwad_file);
    ng_iwad_file = M_StringDuplicate(ng_iwad_list[ng_iwad_index]->name);
}

static void IwadSelected(TxtWidget *, void *)
{
    SetIwadFile();
}

TxtWidget *NG_IwadSelector()
{
    int n = 0;
    while (ng_iwad_list[n] != nullptr)
        ++n;
    TxtWidget *widget;
    if (n >= 2)
    {
        for (int i = 0; i < n; ++i)
            iwad_labels[i] = ng_iwad_list[i]->description;
        TxtDropdownList *list = TXT_NewDropdownList(&ng_iwad_index, iwad_labels, n);
        TXT_ConnectSignal(&list->widget, "changed", IwadSelected, nullptr);
        widget = &list->widget;
    }
    else
    {
        if (n == 0)
        {
            // With no game data found, the built-in entry is written into the list itself, because
            // SetIwadFile reads its name from there.
            ng_iwad_list[0] = &standard_karn;
            ng_iwad_list[1] = nullptr;
            n = 1;
        }
        widget = &TXT_NewLabel(ng_iwad_list[0]->description)->widget;
    }
    // The index starts at -1 and may be left over from a longer list: with n = 2, both -1 and 5
    // become 0. This must come before SetIwadFile.
    if (ng_iwad_index < 0 || ng_iwad_index >= n)
        ng_iwad_index = 0;
    SetIwadFile();
    return widget;
}

void NG_ExtraParamsWindow(TxtWidget *, void *)
{
    TxtWindow *window = TXT_NewWindow("Extra command line parameters");
    // Taken by reference so that each input box gets the address of the array slot itself, not of
    // a loop copy.
    for (char *&param : ng_extra_params)
        TXT_AddWidget(window, &TXT_NewInputBox(&param, 70)->widget);
}

static void AddWadsWindow(TxtWidget *, void *)
{
    static const char *extensions[] = {"wad", "lmp", "deh", nullptr};
    TxtWindow *window = TXT_NewWindow("Add WADs");
    for (char *&file : ng_extra_wads)
        TXT_AddWidget(window, &TXT_NewFileSelector(&file, 60, "Select a WAD file", extensions)->widget);
}

TxtWindowAction *NG_NewAddWadsAction()
{
    TxtWindowAction *action = TXT_NewWindowAction('w', "Add WADs");
    TXT_ConnectSignal(&action->widget, "pressed", AddWadsWindow, nullptr);
    return action;
}

static std::string started_program;
static std::string started_path;

ResponseFile *NG_OpenResponseFile()
{
    const char *folder = getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/tesselat-XXXXXX";
    // mkstemp overwrites the X characters in place, so path holds the real file name afterwards.
    const int fd = mkstemp(path.data());
    FILE *stream = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (stream == nullptr)
    {
        fprintf(stderr, "Error opening response file\n");
        exit(-1);
    }
    auto *file = static_cast<ResponseFile *>(malloc(sizeof(ResponseFile)));
    file->path = M_StringDuplicate(path.c_str());
    file->stream = stream;
    return file;
}

void NG_WriteOption(ResponseFile *file, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(file->stream, format, args);
    va_end(args);
    fputc('\n', file->stream);
}

void NG_WriteOwnArguments(ResponseFile *file)
{
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argument_vector.count; ++i)
    {
        const char *arg = argument_vector.values[i];
        // An argument containing whitespace is quoted so that it stays one argument: my file.wad
        // is written as "my file.wad".
        if (strpbrk(arg, " \t\n\r") != nullptr)
            NG_WriteOption(file, "\"%s\"", arg);
        else
            NG_WriteOption(file, "%s", arg);
    }
}

void NG_WriteExtraParams(ResponseFile *file)
{
    for (const char *param : ng_extra_params)
        if (param != nullptr && param[0] != '\0')
            NG_WriteOption(file, "%s", param);
}

void NG_WriteIwadOption(ResponseFile *file)
{
    if (ng_iwad_file != nullptr)
        NG_WriteOption(file, "-iwad %s", ng_iwad_file);
}

void NG_WriteMergeWads(ResponseFile *file)
{
    bool any = false;
    // Checked first so that -merge is not written without a file name after it.
    for (const char *wad : ng_extra_wads)
        any = any || (wad != nullptr && wad[0] != '\0');
    if (!any)
        return;
    NG_WriteOption(file, "-merge");
    for (const char *wad : ng_extra_wads)
        if (wad != nullptr && wad[0] != '\0')
            NG_WriteOption(file, "\"%s\"", wad);
}

void NG_StartGame(ResponseFile *file)
{
    TXT_Shutdown();
    NG_WriteOwnArguments(file);
    // Closing flushes the buffered options to disk, so everything must be written before this.
    fclose(file->stream);
    started_program = ng_current_mission == 6 ? "merid-velmora" : ng_current_mission == 7 ? "merid-sarvo" : "merid-karn";
    // The path is copied before its owner is freed, so NG_StandinResponsePath still works once the
    // record is gone.
    started_path = file->path;
    free(file->path);
    free(file);
}

const char *NG_StandinStartedProgram()
{
    // The pointer belongs to started_program and may become invalid at the next NG_StartGame.
    return started_program.c_str();
}

const char *NG_StandinResponsePath()
{
    return started_path.c_str();
}
