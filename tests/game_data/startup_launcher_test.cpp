/*
 * Checks the start-up launcher's logic without opening a window: parameter text, game list, stored
 * settings and final arguments. Tests of a whole run build a List and a LauncherState, then call
 * I_LauncherPrepare, I_LauncherClose and I_LauncherFinish in that order, changing the state in
 * between as a user would. Arguments, system variables, the program folder and loose_files_given
 * are shared by the process, so tests that change the settings put them back for those that
 * follow.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "config/config_file.h"
#include "config/config_table.h"
#include "game_data/iwad_table.h"
#include "game_data/startup_launcher.h"
#include "core/string_helpers.h"
#include "support/args.h"
#include "support/config_table_reset.h"
#include "support/run_program.h"
#include "config/system_variables.h"

using fixture::GetArgs;
using fixture::SetArgs;

namespace {

// Puts the program in a folder of the test's choosing for one test.
class ProgramFolder
{
  public:
    // Keeps the pointer and not a copy, so the text must outlive the object. The const_cast allows
    // literals, which means nothing may write to or free program_folder while the object lives.
    explicit ProgramFolder(const char *folder) : saved_(program_folder) { program_folder = const_cast<char *>(folder); }
    ~ProgramFolder() { program_folder = saved_; }

  private:
    char *saved_;
};

// Returns a pointer into the shared iwads table, or null for a name the table does not have.
const IwadInfo *Row(const char *name)
{
    for (const IwadInfo &row : iwads)
    {
        if (strcmp(row.name, name) == 0)
        {
            return &row;
        }
    }
    return nullptr;
}

// A list as the game-data search gives it, terminated by an empty entry.
struct List
{
    std::vector<IwadSearchResult> entries;
    // Paths are copied to the heap because the destructor frees them. A non-zero addon_last marks
    // the last real file, so it needs at least one file and must be applied before the closing
    // empty entry is added.
    List(std::initializer_list<std::pair<const char *, const char *>> files, int32_t addon_last = 0)
    {
        for (auto [name, path] : files)
        {
            entries.push_back({Row(name), M_StringDuplicate(path), nullptr, 0});
        }
        if (addon_last)
        {
            entries.back().addon = 1;
        }
        entries.push_back({nullptr, nullptr, nullptr, 0});
    }
    // The closing entry has a null path, which free ignores. Labels are not freed, so a test may
    // set one to a literal. A copied List would free the same paths twice.
    ~List()
    {
        for (IwadSearchResult &e : entries)
        {
            free(e.path);
        }
    }
    // Leaves out the closing entry: three files make four entries and a count of 3.
    int32_t count() const { return int32_t(entries.size()) - 1; }
};

}  // namespace

// A quote of either kind groups words only at the start of an argument, so a"b and e'f keep
// theirs. A quote that is never closed runs to the end of the text, and an empty quoted argument
// is dropped.
TEST(StartupLauncher, SplittingTheParameterText)
{
    struct Case
    {
        const char *text;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"-warp 1 \"-skill\" '4'", {"-warp", "1", "-skill", "4"}},
        {"  -file \"a b", {"-file", "a b"}},
        {"\"\" x ''", {"x"}},
        {"a\"b 'c d' e'f", {"a\"b", "c d", "e'f"}},
        {"", {}},
        {"\t-nomonsters\n", {"-nomonsters"}},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(I_LauncherSplitText(c.text), c.args) << c.text;
    }
}

// Files are sorted by extension, ignoring case, and unknown ones are skipped. Data files join a
// -file or -merge already in the text, also found ignoring case, instead of starting a second one.
// A file directly in the program folder is shortened to its name, so /opt/merid/own.wad becomes
// own.wad.
TEST(StartupLauncher, DroppedFilesBecomeOptions)
{
    ProgramFolder folder("/opt/merid/");
    struct Case
    {
        const char *before;
        std::vector<std::string> dropped;
        const char *after;
        // False means that no file was usable; the text must then be unchanged, down to the
        // trailing space in "-warp 1 ".
        bool added;
    };
    const Case cases[] = {
        {"", {"/games/x.wad", "/demos/my demo.lmp"}, "-file /games/x.wad -playdemo \"/demos/my demo.lmp\"", true},
        {"-merge a.wad", {"/games/y.WAD", "/games/notes.txt"}, "-merge a.wad /games/y.WAD", true},
        {"-warp 1 ", {"/games/notes.txt", "/games/noext"}, "-warp 1 ", false},
        {"", {"/opt/merid/own.wad", "/cfg/my.ini", "/p/fix.deh"}, "-file own.wad -config /cfg/my.ini -deh /p/fix.deh", true},
        {"-FILE z.wad", {"/q/say \"hi\".wad"}, "-FILE z.wad \"/q/say \"hi\".wad\"", true},
    };
    for (const Case &c : cases)
    {
        std::string text = c.before;
        EXPECT_EQ(I_LauncherAddDroppedFiles(text, c.dropped), c.added) << c.before;
        EXPECT_EQ(text, c.after);
    }
}

// The program name is left out and -merge turns into -file. Only files directly in the program
// folder lose their path, so sub/d.wad keeps it. Arguments with a space or a quote are wrapped in
// quotes, and a quote inside is not escaped.
TEST(StartupLauncher, ParameterTextFromTheCommandLine)
{
    ProgramFolder folder("/opt/merid/");
    SetArgs({"/opt/merid/merid-karn", "-merge", "/opt/merid/a.wad", "/x/b c.wad", "/opt/merid/sub/d.wad",
             "-warp", "1", "say\"x"});
    char *text = I_LauncherArgsToText();
    EXPECT_STREQ(text, "-file a.wad \"/x/b c.wad\" /opt/merid/sub/d.wad -warp 1 \"say\"x\"");
    // The text is heap memory that the caller owns.
    free(text);
}

TEST(StartupLauncher, PathsAndFolders)
{
    struct Case
    {
        const char *in, *out;
    };
    // Backslashes become slashes and trailing slashes go, except that "/" alone stays as it is.
    const Case cases[] = {{"a\\b\\", "a/b"}, {"/", "/"}, {"/x//", "/x"}, {"c:\\games\\", "c:/games"}, {"", ""}};
    for (const Case &c : cases)
    {
        // The path is edited in place, so it has to be a writable copy of the literal.
        char *p = M_StringDuplicate(c.in);
        I_LauncherNormalizePath(p);
        EXPECT_STREQ(p, c.out) << c.in;
        free(p);
    }
    // Case and the direction of slashes are ignored, and the folder may be given with or without
    // its trailing slash.
    EXPECT_TRUE(I_LauncherInProgramFolder("/Opt/Merid/a.wad", "/opt/merid/"));
    EXPECT_TRUE(I_LauncherInProgramFolder("\\opt\\merid\\a.wad", "/opt/merid"));
    // Files in a subfolder do not count as being in the program folder.
    EXPECT_FALSE(I_LauncherInProgramFolder("/opt/merid/sub/a.wad", "/opt/merid/"));
}

TEST(StartupLauncher, ListTextsAndDefaultSelection)
{
    List list({{"karn.wad", "/data/karn.wad"}, {"karn2.wad", "/other/KARN2.WAD"}, {"qrn.wad", "/data/qrn.wad"}});
    list.entries[1].label = "Relic Edition";
    EXPECT_EQ(I_LauncherItemText(&list.entries[0]), Row("karn.wad")->description);
    // A label follows the description in brackets, telling apart editions that share a table row.
    EXPECT_EQ(I_LauncherItemText(&list.entries[1]), std::string(Row("karn2.wad")->description) + " (Relic Edition)");
    EXPECT_EQ(I_LauncherTooltipText(&list.entries[2]), "WAD: qrn.wad\nPath: /data/qrn.wad");

    struct Case
    {
        const char *saved;
        int32_t selected;
    };
    // A saved choice matches by full path or by file name alone, ignoring case: "KARN2.wad" finds
    // /other/KARN2.WAD at index 1. No match, an empty text and null all fall back to the first
    // entry.
    const Case cases[] = {{"", 0},  {"/DATA/QRN.WAD", 2}, {"KARN2.wad", 1},
                          {"qrn.wad", 2}, {"/nowhere/x.wad", 0}, {nullptr, 0}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(I_LauncherDefaultSelection(list.entries.data(), list.count(), c.saved), c.selected)
            << (c.saved ? c.saved : "(null)");
    }
}

TEST(StartupLauncher, WhenTheWindowIsWanted)
{
    M_BindSystemVariables();
    struct Case
    {
        std::vector<std::string> args;
        int32_t show;
        bool wanted;
    };
    // The window is skipped when the setting is off or the command line already decides what to
    // start. A lone -iwad names no file, so it does not count, and -file still leaves the game to
    // be chosen.
    const Case cases[] = {
        {{"p"}, 1, true},
        {{"p"}, 0, false},
        {{"p", "-nogui"}, 1, false},
        {{"p", "-iwad", "x.wad"}, 1, false},
        {{"p", "-iwad"}, 1, true},  // nothing follows it
        {{"p", "-query", "host"}, 1, false},
        {{"p", "-localsearch", "-x"}, 1, false},
        {{"p", "-dedicated", "-x"}, 1, false},
        {{"p", "-search", "x"}, 1, false},
        {{"p", "-file", "x.wad"}, 1, true},
    };
    for (const Case &c : cases)
    {
        SetArgs(c.args);
        system_variables.show_startup_launcher = c.show;
        EXPECT_EQ(I_StartupLauncherWanted(), c.wanted) << c.args.size();
    }
    system_variables.show_startup_launcher = 1;
    fixture::ResetConfigTable();
}

TEST(StartupLauncher, ClosingStoresOnlyChangedSwitches)
{
    M_BindSystemVariables();
    // The switches must be set before I_LauncherPrepare, which turns them into check marks. The
    // value 7 is there to show whether an untouched setting gets rewritten.
    system_variables.autoload_wad = 7;
    system_variables.autoload_deh = 1;
    system_variables.show_startup_launcher = 1;
    List list({{"karn.wad", "/data/karn.wad"}});
    LauncherState state{};
    I_LauncherPrepare(&state, list.entries.data());
    EXPECT_EQ(state.checks[2], 0);  // 7 is not exactly 1
    EXPECT_EQ(state.checks[3], 1);
    state.checks[2] ^= 1;  // toggled twice: left alone
    state.checks[2] ^= 1;
    state.checks[3] = 0;
    state.checks[4] = 0;
    state.edit = "-warp 2";
    I_LauncherClose(&state, 1);
    // The box shows 0 for a 7, so writing every box back would lose the 7. Comparing each box with
    // its starting state keeps it.
    EXPECT_EQ(system_variables.autoload_wad, 7);
    EXPECT_EQ(system_variables.autoload_deh, 0);
    EXPECT_EQ(system_variables.show_startup_launcher, 0);
    // Closing takes over the edited text as the parameters.
    EXPECT_EQ(state.params, "-warp 2");
    EXPECT_EQ(state.done, 1);
    // The second argument of I_LauncherClose becomes the result: 1 to play, 0 to leave.
    EXPECT_EQ(state.result, 1);
    fixture::ResetConfigTable();
    system_variables.autoload_wad = 1;
    system_variables.show_startup_launcher = 1;
}

TEST(StartupLauncher, PlayAppendsTheChoiceAndTheParameters)
{
    M_BindSystemVariables();
    struct Case
    {
        // An add-on is passed with -file, because it is not a main game file that -iwad could
        // take.
        int32_t addon;
        int32_t count;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {0, 2, {"p", "-iwad", "/d/karn2.wad", "-warp", "1", "-skill", "4"}},
        {1, 2, {"p", "-file", "/d/karn2.wad", "-warp", "1", "-skill", "4"}},
        {0, 0, {"p", "-warp", "1", "-skill", "4"}},
    };
    for (const Case &c : cases)
    {
        SetArgs({"p"});
        List list({{"karn.wad", "/d/karn.wad"}, {"karn2.wad", "/d/karn2.wad"}}, c.addon);
        if (c.count == 0)
        {
            // A null row ends the list, so the entries behind it no longer count. The selected
            // index 1 must then add no file, leaving just the parameters.
            list.entries[0].row = nullptr;  // an empty list
        }
        LauncherState state{};
        state.params = "-warp 1 \"-skill\" '4'";
        I_LauncherPrepare(&state, list.entries.data());
        state.selected = 1;
        I_LauncherClose(&state, 1);
        I_LauncherFinish(&state);
        EXPECT_EQ(GetArgs(), c.args);
        if (c.count > 0)
        {
            EXPECT_STREQ(system_variables.launcher_default_iwad, "/d/karn2.wad");
        }
        // Stored exactly as typed, quotes included, while the arguments above hold the split form:
        // "-skill" '4' became -skill and 4.
        EXPECT_STREQ(system_variables.launcher_command_line, "-warp 1 \"-skill\" '4'");
    }
    fixture::ResetConfigTable();
}

TEST(StartupLauncher, ExitSavesTheConfigurationAndKeepsTheArguments)
{
    M_BindSystemVariables();
    fixture::TempDir dir;
    std::string path = dir.File("merid-karn.ini");
    // Borrows the buffer of path, so it is set back to null below before path goes out of scope.
    config_collection.file_name = path.data();
    SetArgs({"p"});
    List list({{"karn.wad", "/d/karn.wad"}});
    LauncherState state{};
    I_LauncherPrepare(&state, list.entries.data());
    state.edit = "-fast";
    // With result 0 the arguments must stay untouched, yet the edited text and the selected file
    // are still saved, as the checks below show.
    I_LauncherClose(&state, 0);
    I_LauncherFinish(&state);
    config_collection.file_name = nullptr;
    EXPECT_EQ(GetArgs(), std::vector<std::string>{"p"});
    std::string saved = fixture::ReadTextFile(path);
    EXPECT_NE(saved.find("launcher_command_line         \"-fast\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("launcher_default_iwad         \"/d/karn.wad\""), std::string::npos) << saved;
    fixture::ResetConfigTable();
}

TEST(StartupLauncher, AppendArgumentGrowsTheVector)
{
    SetArgs({"p", "a"});
    for (int i = 0; i < 100; ++i)
    {
        M_AppendArgument(std::to_string(i).c_str());
    }
    std::vector<std::string> args = GetArgs();
    // Two starting arguments plus 100 appended ones make 102, so number i lands at index i + 2 and
    // "99" at 101.
    ASSERT_EQ(args.size(), 102u);
    EXPECT_EQ(args[101], "99");
    // The slot after the last argument must stay null, as in the argv given to main, even after
    // the vector has grown.
    EXPECT_EQ(argument_vector.values[102], nullptr);
}

TEST(StartupLauncher, NoDisplayMeansNoWindowAndNoChange)
{
    // Tests run on SDL's dummy driver: the launcher is skipped and start-up
    // goes on with the command line as it was.
    SetArgs({"p", "-warp", "1"});
    // Marks the arguments as dropped files, which an opened window would move into its parameter
    // text; without a display they must stay.
    loose_files_given = 1;
    EXPECT_FALSE(I_LauncherDisplayAvailable());
    // The same value as choosing to play, so the caller carries on with start-up.
    EXPECT_EQ(I_RunStartupLauncher(), 1);
    EXPECT_EQ(GetArgs(), (std::vector<std::string>{"p", "-warp", "1"}));
    loose_files_given = 0;
}

TEST(StartupLauncher, ListTooltipAfterTheCursorRests)
{
    List list({{"karn.wad", "/games/x.wad"}, {"karn2.wad", "/games/y.wad"}});
    LauncherState state{};
    I_LauncherPrepare(&state, list.entries.data());
    struct Step
    {
        // Entry under the cursor, or -1 when there is none.
        int32_t item;
        uint32_t now;
        int32_t visible;
    };
    // Ticks every 40 ms: resting 349 ms shows nothing, 350 ms or more does.
    const Step steps[] = {
        {0, 1000, 0}, {0, 1040, 0}, {0, 1349, 0}, {0, 1350, 1}, {0, 1390, 1},
        {1, 1430, 0}, {1, 1790, 1}, {-1, 1830, 0}, {1, 1870, 0}, {1, 2300, 1},
    };
    // One state runs through all the steps, so their order matters. Entry 0 is reached at 1000 and
    // shows at 1350. Moving to entry 1 at 1430 hides the tooltip and restarts the wait, which is
    // over by 1790, 360 ms later. Leaving the list at 1830 also resets it, so returning at 1870
    // starts from nothing and 2300 shows it again.
    for (const Step &s : steps)
    {
        I_LauncherTooltipTick(&state, s.item, s.now);
        EXPECT_EQ(state.tooltip_visible, s.visible) << s.now;
    }
    // The text belongs to the entry rested on last, not to the first one shown.
    EXPECT_EQ(state.tooltip_text, "WAD: y.wad\nPath: /games/y.wad");
}
