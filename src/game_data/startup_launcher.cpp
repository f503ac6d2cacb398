// The start-up launcher's rules: when it runs, the parameter text made from
// and split back into arguments, dropped files turned into options, the list
// selection, and what is remembered and appended when the window closes. The
// window itself is in platform/launcher_window.cpp.
#include "game_data/startup_launcher.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/arguments.h"
#include "config/config_file.h"
#include "config/config_table.h"
#include "core/game_variant.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "config/system_variables.h"

// Turns the argument vector, the saved configuration and the list of installed data into the state
// of a launcher window, then turns the player's choices back into arguments and settings.
// I_RunStartupLauncher sets the order: parameter text, list, I_LauncherPrepare, window,
// I_LauncherFinish. While the window is open the text lives in `edit`; I_LauncherClose copies it
// to `params`, which I_LauncherFinish saves and splits. The state only points into the list, so
// the list has to outlive I_LauncherFinish.
const char *const launcher_check_labels[LAUNCHER_NUM_CHECKS] = {
    "Fullscreen mode", "Force software renderer", "Autoload WAD files", "Autoload DEH files",
    "Show launcher at startup",
};
// Entry i names the configuration variable behind the box labelled by entry i above, so both
// tables must keep the same order.
const char *const launcher_check_variables[LAUNCHER_NUM_CHECKS] = {
    "vid_fullscreen", "vid_force_software_renderer", "autoload_wad", "autoload_deh", "show_startup_launcher",
};

// ---------------------------------------------------------------------------
// Arguments
// ---------------------------------------------------------------------------

void M_AppendArgument(const char *text)
{
    // Room for the new entry and the closing null: with 3 arguments, 5 slots are asked for, index
    // 3 takes the text and index 4 the null. The array must come from malloc for realloc to accept
    // it.
    auto **values = static_cast<char **>(
        realloc(argument_vector.values, sizeof(char *) * size_t(argument_vector.count + 2)));
    if (values == nullptr)
    {
        I_Error("Failed to allocate memory for command-line arguments.");
    }
    // The vector owns its strings, so the caller's text is copied; I_LauncherFinish passes strings
    // that die with its loop.
    values[argument_vector.count] = M_StringDuplicate(text);
    values[argument_vector.count + 1] = nullptr;
    argument_vector.values = values;
    ++argument_vector.count;
}

// Works in place, since the result is never longer than the input: "C:\games\" becomes "C:/games".
void I_LauncherNormalizePath(char *path)
{
    for (char *p = path; *p != '\0'; ++p)
    {
        if (*p == '\\')
        {
            *p = '/';
        }
    }
    // Trailing separators go, but never the one of the root folder.
    size_t len = strlen(path);
    // Stopping at length 1 keeps "/" whole, and "//" shrinks to "/".
    while (len > 1 && path[len - 1] == '/')
    {
        path[--len] = '\0';
    }
}

// Prefers the known program folder and falls back on the folder part of argument 0. The result is
// normalized and newly allocated; callers free it.
char *I_LauncherProgramFolder()
{
    char *folder;
    if (program_folder != nullptr && program_folder[0] != '\0')
    {
        folder = M_StringDuplicate(program_folder);
    }
    else
    {
        const char *arg0 = argument_vector.count > 0 && argument_vector.values[0] ? argument_vector.values[0] : "";
        folder = M_FolderPart(arg0);
    }
    I_LauncherNormalizePath(folder);
    return folder;
}

// Compares folders without regard to case or separator style, on copies, so neither input changes.
// Only files directly in the folder match: for "/games", "/Games/a.wad" does and
// "/games/maps/a.wad" does not.
bool I_LauncherInProgramFolder(const char *path, const char *folder)
{
    char *a = M_FolderPart(path);
    char *b = M_StringDuplicate(folder);
    I_LauncherNormalizePath(a);
    I_LauncherNormalizePath(b);
    bool same = strcasecmp(a, b) == 0;
    free(a);
    free(b);
    return same;
}

static bool HasSpaceOrQuote(const char *text)
{
    for (const char *p = text; *p != '\0'; ++p)
    {
        // The cast matters because isspace is undefined for negative values, which bytes above 127
        // become where char is signed.
        if (isspace(static_cast<unsigned char>(*p)) || *p == '"')
        {
            return true;
        }
    }
    return false;
}

static bool EndsInSpace(const std::string &text)
{
    return !text.empty() && isspace(static_cast<unsigned char>(text.back()));
}

// Appends one argument: a separating space unless the text is empty or
// already ends in white space, and double quotes when it needs them.
static void AppendToText(std::string &text, const char *arg, bool quote_when_needed)
{
    if (!text.empty() && !EndsInSpace(text))
    {
        text += ' ';
    }
    if (quote_when_needed && HasSpaceOrQuote(arg))
    {
        text += '"';
        text += arg;
        text += '"';
    }
    else
    {
        text += arg;
    }
}

// Starts at 1 to leave out the program's own name. The text returned is a new allocation that the
// caller frees.
char *I_LauncherArgsToText()
{
    std::string text;
    char *folder = I_LauncherProgramFolder();
    for (int i = 1; i < argument_vector.count; ++i)
    {
        const char *arg = argument_vector.values[i];
        if (arg == nullptr)
        {
            continue;
        }
        if (strcasecmp(arg, "-merge") == 0)
        {
            arg = "-file";
        }
        else if (arg[0] != '-' && I_LauncherInProgramFolder(arg, folder))
        {
            // A file beside the program is shown by its name alone: with the program in "/games",
            // "/games/a.wad" becomes "a.wad". Arguments starting with '-' never get here.
            arg = M_FileNamePart(arg);
        }
        AppendToText(text, arg, true);
    }
    free(folder);
    return M_StringDuplicate(text.c_str());
}

// Cuts the text at white space, with either kind of quote holding a piece together. A quote counts
// only at the start of a piece: -file "my maps.wad" gives "-file" and "my maps.wad", while a"b
// stays one piece with its quote.
std::vector<std::string> I_LauncherSplitText(const std::string &text)
{
    std::vector<std::string> out;
    size_t i = 0, n = text.size();
    while (i < n)
    {
        while (i < n && isspace(static_cast<unsigned char>(text[i])))
        {
            ++i;
        }
        if (i >= n)
        {
            break;
        }
        std::string token;
        if (text[i] == '"' || text[i] == '\'')
        {
            char quote = text[i++];
            size_t end = text.find(quote, i);
            // Without a closing quote the piece runs to the end of the text.
            if (end == std::string::npos)
            {
                end = n;
            }
            token = text.substr(i, end - i);
            // Steps over the closing quote. The next piece may follow with no space between, so
            // "a"b gives a and b.
            i = end < n ? end + 1 : n;
        }
        else
        {
            size_t start = i;
            while (i < n && !isspace(static_cast<unsigned char>(text[i])))
            {
                ++i;
            }
            token = text.substr(start, i - start);
        }
        // An empty pair of quotes yields no argument.
        if (!token.empty())
        {
            out.push_back(token);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Dropped files
// ---------------------------------------------------------------------------

bool I_LauncherAddDroppedFiles(std::string &text, const std::vector<std::string> &paths)
{
    bool has_file = false, has_deh = false, has_demo = false, has_config = false;
    // Splitting before comparing means that an option word inside a quoted file name does not
    // count as that option.
    for (const std::string &token : I_LauncherSplitText(text))
    {
        const char *t = token.c_str();
        has_file |= strcasecmp(t, "-file") == 0 || strcasecmp(t, "-merge") == 0;
        has_deh |= strcasecmp(t, "-deh") == 0;
        has_demo |= strcasecmp(t, "-playdemo") == 0;
        has_config |= strcasecmp(t, "-config") == 0;
    }

    char *folder = I_LauncherProgramFolder();
    bool added = false;
    for (const std::string &path : paths)
    {
        // The last dot decides, so "map.v2.wad" counts as ".wad". A path with no dot, or with an
        // extension not listed below, is passed over and does not set `added`.
        size_t dot = path.rfind('.');
        if (dot == std::string::npos)
        {
            continue;
        }
        const char *ext = path.c_str() + dot;
        const char *option;
        bool *present;
        if (strcasecmp(ext, ".wad") == 0)
        {
            option = "-file";
            present = &has_file;
        }
        else if (strcasecmp(ext, ".deh") == 0)
        {
            option = "-deh";
            present = &has_deh;
        }
        else if (strcasecmp(ext, ".lmp") == 0)
        {
            option = "-playdemo";
            present = &has_demo;
        }
        else if (strcasecmp(ext, ".ini") == 0)
        {
            option = "-config";
            present = &has_config;
        }
        else
        {
            continue;
        }
        const char *shown = path.c_str();
        if (I_LauncherInProgramFolder(shown, folder))
        {
            shown = M_FileNamePart(shown);
        }
        if (!*present)
        {
            AppendToText(text, option, false);
            *present = true;
        }
        AppendToText(text, shown, true);
        added = true;
    }
    free(folder);
    return added;
}

// ---------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------

std::string I_LauncherItemText(const IwadSearchResult *entry)
{
    std::string text = entry->row->description;
    if (entry->label != nullptr && entry->label[0] != '\0')
    {
        text += " (";
        text += entry->label;
        text += ")";
    }
    return text;
}

std::string I_LauncherTooltipText(const IwadSearchResult *entry)
{
    const char *path = entry->path != nullptr ? entry->path : "";
    const char *name = M_FileNamePart(path);
    // The name falls back in steps: the path's file name, then the table row's name, then the
    // whole path.
    if (name[0] == '\0')
    {
        name = entry->row->name != nullptr ? entry->row->name : "";
    }
    if (name[0] == '\0')
    {
        name = path;
    }
    return std::string("WAD: ") + name + "\nPath: " + path;
}

// Searches all paths before any row name, so an exact path wins over an earlier entry that only
// matches by name. The 0 returned for no match also comes back for an empty list, so users of the
// index must check it against the count.
int32_t I_LauncherDefaultSelection(const IwadSearchResult *list, int32_t count, const char *default_iwad)
{
    if (default_iwad == nullptr || default_iwad[0] == '\0')
    {
        return 0;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        if (list[i].path != nullptr && strcasecmp(list[i].path, default_iwad) == 0)
        {
            return i;
        }
    }
    for (int32_t i = 0; i < count; ++i)
    {
        if (strcasecmp(list[i].row->name, default_iwad) == 0)
        {
            return i;
        }
    }
    return 0;
}

// Each tick takes one of four ways: off the list clears everything, the item already shown changes
// nothing, a new item restarts the wait, and an item still waited on is shown once the delay has
// passed.
void I_LauncherTooltipTick(LauncherState *state, int32_t item, uint32_t now)
{
    if (item < 0 || item >= state->num_iwads)
    {
        state->tooltip_visible = 0;
        state->tooltip_item = -1;
        state->hover_item = -1;
        return;
    }
    if (state->tooltip_visible && item == state->tooltip_item)
    {
        return;
    }
    if (item != state->hover_item)
    {
        state->hover_item = item;
        state->hover_ticks = now;
        state->tooltip_visible = 0;
        state->tooltip_item = -1;
        return;
    }
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x60 is 352
    // ms, enough for the 350 ms delay.
    if (now - state->hover_ticks >= LAUNCHER_TOOLTIP_DELAY)
    {
        state->tooltip_text = I_LauncherTooltipText(&state->iwads[item]);
        state->tooltip_item = item;
        state->tooltip_visible = 1;
    }
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

// The integer a check box edits, or null when this program has not bound it.
static int32_t *CheckVariable(int i)
{
    ConfigVariable *row = M_GetConfigVariable(launcher_check_variables[i]);
    // The type test guards the cast below, as the location is only an int32_t for the two integer
    // types.
    if (!row->bound || row->location == nullptr || (row->type != CONFIG_INT && row->type != CONFIG_INT_HEX))
    {
        return nullptr;
    }
    return static_cast<int32_t *>(row->location);
}

void I_LauncherPrepare(LauncherState *state, IwadSearchResult *list)
{
    state->iwads = list;
    state->num_iwads = 0;
    // Counts up to the entry whose row is null; a null list counts as empty.
    while (list != nullptr && list[state->num_iwads].row != nullptr)
    {
        ++state->num_iwads;
    }
    state->selected = I_LauncherDefaultSelection(list, state->num_iwads, system_variables.launcher_default_iwad);
    state->list_top = 0;
    state->edit = state->params;
    // Puts the caret at the end of the text with nothing selected.
    state->caret = state->anchor = state->edit.size();
    state->edit_scroll = 0;
    state->dragging = LC_NONE;
    for (int i = 0; i < LAUNCHER_NUM_CHECKS; ++i)
    {
        int32_t *v = CheckVariable(i);
        // Only the value 1 shows as ticked; a variable holding 2 shows clear. The starting state
        // is kept so that I_LauncherClose can tell which boxes were changed.
        state->checks[i] = state->initial_checks[i] = v != nullptr && *v == 1;
    }
    state->tooltip_item = -1;
    state->tooltip_visible = 0;
    state->hover_item = -1;
    state->hover_ticks = 0;
    // With no data to pick, the keyboard starts in the edit box.
    state->focus = state->num_iwads > 0 ? LC_LIST : LC_EDIT;
    state->hovered = LC_NONE;
    state->pressed = LC_NONE;
    state->page = 0;
    state->done = 0;
    state->result = 0;
}

// Stores the check boxes and the text whatever the result is, so changes made before Exit are kept
// as well.
void I_LauncherClose(LauncherState *state, int32_t result)
{
    state->result = result;
    state->done = 1;
    for (int i = 0; i < LAUNCHER_NUM_CHECKS; ++i)
    {
        int32_t *v = CheckVariable(i);
        // A box toggled back leaves its variable as it was, whatever it held.
        if (v != nullptr && state->checks[i] != state->initial_checks[i])
        {
            *v = state->checks[i];
        }
    }
    state->params = state->edit;
}

void I_LauncherFinish(LauncherState *state)
{
    // The range test covers an empty list, where `selected` is 0 but there is no entry 0.
    const IwadSearchResult *chosen =
        state->selected >= 0 && state->selected < state->num_iwads ? &state->iwads[state->selected] : nullptr;
    if (chosen != nullptr && chosen->path != nullptr && chosen->path[0] != '\0')
    {
        const char *current = system_variables.launcher_default_iwad;
        // Paths are compared without case, so one that differs only in case leaves the setting
        // alone. The parameter text below is compared exactly.
        if (current == nullptr || current[0] == '\0' || strcasecmp(current, chosen->path) != 0)
        {
            M_SetConfigVariableText("launcher_default_iwad", chosen->path);
        }
    }
    const char *line = system_variables.launcher_command_line;
    if (line == nullptr || strcmp(line, state->params.c_str()) != 0)
    {
        M_SetConfigVariableText("launcher_command_line", state->params.c_str());
    }

    // Exit writes the configuration file at once and adds no arguments. Both settings are updated
    // before this point, so they are part of what is saved.
    if (state->result == 0)
    {
        M_SaveConfigFile();
        return;
    }
    if (chosen != nullptr)
    {
        M_AppendArgument(chosen->addon ? "-file" : "-iwad");
        M_AppendArgument(chosen->path);
    }
    // The typed parameters follow the chosen data file, one argument for each piece: "-skill 4"
    // adds two.
    for (const std::string &arg : I_LauncherSplitText(state->params))
    {
        M_AppendArgument(arg.c_str());
    }
}

// ---------------------------------------------------------------------------
// Entry
// ---------------------------------------------------------------------------

bool I_StartupLauncherWanted()
{
    // "-nogui" takes no value, so its mere presence is enough, unlike the options below.
    if (system_variables.show_startup_launcher == 0 || M_CheckParm("-nogui") > 0)
    {
        return false;
    }
    for (const char *option : {"-iwad", "-dedicated", "-search", "-query", "-localsearch"})
    {
        if (M_CheckParmArgs(option, 1) > 0)
        {
            return false;
        }
    }
    return true;
}

int32_t I_RunStartupLauncher()
{
    // Tested before the arguments are touched, so dropped files stay on the command line when
    // there is no display. The 1 returned is the same value as Play.
    if (!I_LauncherDisplayAvailable())
    {
        return 1;
    }
    LauncherState state{};
    const char *saved = system_variables.launcher_command_line;
    state.params = saved != nullptr ? saved : "";
    // Dropped files replace the remembered text instead of being added to it.
    if (loose_files_given)
    {
        // The dropped files move from the command line into the text.
        char *text = I_LauncherArgsToText();
        state.params = text;
        free(text);
        // The text now holds these arguments and I_LauncherFinish appends them again from there;
        // leaving them here would give each twice. Index 0, the program name, stays.
        for (int i = 1; i < argument_vector.count; ++i)
        {
            free(argument_vector.values[i]);
            argument_vector.values[i] = nullptr;
        }
        if (argument_vector.count > 1)
        {
            argument_vector.count = 1;
        }
    }

    IwadSearchResult *list = D_ListInstalledIwads();
    I_LauncherPrepare(&state, list);
    bool shown = I_LauncherRunWindow(&state, MERID_LAUNCHER_TITLE);
    if (!shown)
    {
        // No window: start-up goes on as if nothing had been shown.
        D_FreeIwadList(list);
        return 1;
    }
    // Runs before the list is freed, because it reads the chosen entry's path from it.
    I_LauncherFinish(&state);
    D_FreeIwadList(list);
    return state.result;
}
