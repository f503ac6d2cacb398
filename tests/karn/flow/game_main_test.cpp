/*
 * Runs the built programs as child processes on small generated game data and checks exit codes,
 * printed lines, saved configurations and written files. RunKarn gives each run fresh folders and
 * chooses how it ends: by an empty demo, or through the menus when the test runs on a virtual
 * display. Tests that need a window start themselves again by name under that display and pass on
 * the result. An exit code of 0 is a normal quit, while 255 covers fatal errors and also notices
 * such as the time demo's report. MouseGrabRule instead sets the program's globals in the test
 * process and has to put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "karn/flow/sound_control.h"
#include "karn/flow/status_bar.h"
#include "engine/render/textures.h"
#include "engine/render/view_setup.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/xvfb.h"
#include "support/wad_builder.h"
#include "display/game_hooks.h"
#include "karn/flow/demo_trace.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/chat.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_responder.h"
#include "core/fixed_math.h"
#include "engine/render/planes.h"
#include "engine/render/sprites.h"
#include "engine/render/view_frame.h"
#include "config/system_variables.h"
#include "karn/render/automap.h"

// POSIX leaves this declaration to the program. The signal test below copies its child's
// environment from it.
extern char **environ;

// Start-up starts the zone; its size is printed in hexadecimal MiB.
TEST(GameMainEndToEnd, StartsTheZone)
{
    struct Case
    {
        std::vector<std::string> args;
        const char *mib;
    };
    // Read as hexadecimal, "40" is the 64 MiB asked for, and the default of "20" is 32 MiB.
    const Case cases[] = {
        {{"-nogui"}, "20"},
        {{"-nogui", "-mb", "64"}, "40"},
        {{"-nogui", "-mb", "1"}, "1"},
    };
    for (const char *program : {"merid-karn", "merid-velmora", "merid-sarvo"})
    {
        for (const Case &c : cases)
        {
            fixture::TempDir dir;
            std::vector<std::string> args = c.args;
            // A configuration file of its own keeps each run from reading or changing the settings
            // of another.
            args.insert(args.end(), {"-config", dir.File("x.ini")});
            // The second game's program runs on its own data: its fonts and
            // sound curve, which the first game's lacks.
            bool velmora = std::string(program) == "merid-velmora";
            bool sarvo = std::string(program) == "merid-sarvo";
            auto r = fixture::RunProgram(program, velmora ? fixture::WithVelmoraGameData(args)
                                                  : sarvo ? fixture::WithSarvoGameData(args)
                                                          : fixture::WithTestGameData(args));
            EXPECT_EQ(r.exit_code, 0) << program << r.err;
            // Each game prints its banner line first; the second and third
            // games' zone lines have no space before their newline.
            std::regex expected(std::string(velmora ? "^ {26}Meridian Velmora 9\\.1 {37}\n"
                                            : sarvo ? "^ {26}Meridian Sarvo 9\\.1 {37}\n"
                                                    : "^( {26}Meridian Karn 9\\.1 {27}\n)?") +
                                (velmora || sarvo ? "Z_Init: Init zone memory allocation daemon\\.\n" : "Z_Init: Init zone memory allocation daemon. \n") +
                                "  zone memory: (0x)?[0-9a-f]+, " +
                                c.mib + " MiB allocated for zone.\n");
            // The zone's address changes from run to run, and its 0x prefix is optional, so the
            // pattern takes any hexadecimal digits there and fixes only the size.
            EXPECT_TRUE(std::regex_search(r.out, expected)) << program << " " << c.mib << "\n"
                                                            << r.out;
        }
    }
}

// A size that cannot be had is the zone's fatal error, never a wrapped one.
TEST(GameMainEndToEnd, ImpossibleZoneSizesAreFatal)
{
    struct Case
    {
        const char *mb;
        const char *message;
    };
    // 2048 MiB is 2^31 bytes, one more than a signed 32-bit size can hold. 4294967297 is 2^32 + 1,
    // which would turn into 1 if cut to 32 bits and then succeed; it must be held at 2147483647
    // instead. Text that is no number counts as 0.
    const Case cases[] = {
        {"0", "Unable to allocate 0 MiB of RAM for zone"},
        {"-8", "Unable to allocate -8 MiB of RAM for zone"},
        {"zero", "Unable to allocate 0 MiB of RAM for zone"},
        {"2048", "Unable to allocate 2048 MiB of RAM for zone"},
        {"4294967297", "Unable to allocate 2147483647 MiB of RAM for zone"},
    };
    for (const Case &c : cases)
    {
        // No game data or configuration is named, because the zone is set up before either is
        // looked at.
        auto r = fixture::RunProgram("merid-karn", {"-nogui", "-mb", c.mb});
        EXPECT_EQ(r.exit_code, 255) << c.mb;
        // Searching backwards from position 0 can match only at the start, so the message must be
        // the first thing on standard error.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.mb << "\n" << r.err;
    }
}

// ---------------------------------------------------------------------------
// The first game's start-up, end to end: a copy of the program in its own
// folder (so the folders it keeps beside itself land there), empty game-data
// folders and home, and a configuration file in a temporary folder.

namespace {

using fixture::TempDir;
using fixture::WadBuilder;

// What a test can still look at once a run is over. The configuration is kept as text because the
// folder that held it is local to RunKarn.
struct KarnRun
{
    fixture::RunResult result;
    std::string config_text;
};

// Copies the program on the first call and returns the same path afterwards. The TempDir is never
// deleted, so the copy stays in place for every later run in this process. Folders the program
// makes beside itself are therefore shared between runs, unlike the working folder.
const std::string &KarnCopy()
{
    static TempDir *dir = new TempDir();
    static const std::string copy = [] {
        std::string path = dir->File("merid-karn");
        std::filesystem::copy_file(fixture::ProgramPath("merid-karn"), path);
        return path;
    }();
    return copy;
}

// Runs the first game's program on the main data file named iwad_name
// (written from main) in a fresh working folder.
KarnRun RunKarn(const WadBuilder &main, const std::string &iwad_name, std::vector<std::string> args,
                const std::vector<std::pair<std::string, WadBuilder>> &files = {},
                const std::string &config_text = "",
                const std::vector<std::pair<std::string, fixture::Bytes>> &raw_files = {},
                const std::map<std::string, std::string> &extra_env = {})
{
    TempDir cwd, home, empty, config;
    for (const auto &file : raw_files)
        fixture::WriteTextFile(cwd.File(file.first), std::string(file.second.begin(), file.second.end()));
    // With empty text no file is written at all, so the program starts from its defaults and
    // creates the file when it saves.
    if (!config_text.empty())
        fixture::WriteTextFile(config.File("k.ini"), config_text);
    main.WriteTo(cwd.File(iwad_name));
    for (const auto &file : files)
        file.second.WriteTo(cwd.File(file.first));
    // The main data is named without a folder and found through the working folder, which is why
    // the tests expect "  adding karn2.wad" with no path in front.
    std::vector<std::string> all{"-nogui", "-iwad", iwad_name, "-config", config.File("k.ini")};
    all.insert(all.end(), args.begin(), args.end());
    std::map<std::string, std::string> env{
        {"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()}, {"HOME", home.path()}};
    // Inserting does not replace existing keys: extra_env can add variables, but cannot change the
    // two data folders or HOME set above.
    env.insert(extra_env.begin(), extra_env.end());
    KarnRun run;
    // A run that starts a level never ends by itself: on the virtual display
    // it runs in a window and is quit through the menus; elsewhere the empty
    // demo ends it at the first tic.
    if (fixture::InXvfbChild())
        run.result = fixture::RunInWindowAndQuit(KarnCopy(), all, env, cwd.path());
    else
        run.result = fixture::RunProgram(KarnCopy(), fixture::WithQuitDemo(all), env, cwd.path());
    // Read only after the program has ended, since it saves its configuration at exit.
    run.config_text = fixture::ReadTextFile(config.File("k.ini"));
    return run;
}

// Second-edition data: what start-up needs and a first level.
WadBuilder SecondEdition()
{
    WadBuilder b = fixture::MinimalMainData();
    // The node form shows in the output: Xnod nodes are reported as "ZDBSP" when the level loads,
    // which LevelStarts relies on.
    fixture::AddLevel(b, "MAP13", fixture::TwoRooms(), fixture::NodeForm::Xnod);
    return b;
}

// First-game data with the given episode markers.
WadBuilder FirstGame(std::vector<std::string> maps = {"E1M1"}, bool small_font = true)
{
    // Starts a main data file by hand, so that the font can be left out and the levels chosen. An
    // empty list of maps gives data with no level, to which a test can add its own.
    WadBuilder b(true);
    b.Add("PLAYPAL", fixture::PlayPal(1));
    fixture::AddRendererLumps(b);
    if (small_font)
        fixture::AddSmallFont(b);
    fixture::AddStatusBarLumps(b);
    fixture::AddLevelMusicLumps(b);
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY1", fixture::Flat(2)).Add("FLOOR7_2", fixture::Flat(4));
    b.Add("F_END");
    b.Add("S_START").Add("TROOA0", fixture::SolidPicture(4, 4, 7)).Add("S_END");
    for (const std::string &map : maps)
        fixture::AddLevel(b, map, fixture::TwoRooms());
    // Added by name alone: this is the empty demo that ends a run outside the virtual display.
    b.Add(fixture::kQuitDemoLump);
    return b;
}

// A one-player demo of the second edition's MAP13 at skill 3: a 13-byte
// header, tics records of walking forward, the end marker.
fixture::Bytes Map13Demo(int tics)
{
    // The first four bytes are the version, the skill counted from 0, the episode and the map, so
    // 2 means skill 3. Five option bytes follow, then one flag for each of four players, with only
    // the first in the game.
    fixture::Bytes demo = {109, 2, 1, 13, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    // Each tic takes four bytes, of which the first is the forward movement. Five tics make 13 + 5
    // x 4 + 1 = 34 bytes with the end marker.
    for (int i = 0; i < tics; ++i)
        demo.insert(demo.end(), {25, 0, 0, 0});
    demo.push_back(0x80);
    return demo;
}

// Each text appears in out, in this order.
::testing::AssertionResult InOrder(const std::string &out, const std::vector<std::string> &texts)
{
    // The search resumes after the end of each match, so matches cannot overlap and a text listed
    // twice must be printed twice. An empty list succeeds, which suits cases that check only the
    // error output.
    size_t at = 0;
    for (const std::string &text : texts)
    {
        size_t found = out.find(text, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing or out of order: \"" << text << "\"\n" << out;
        at = found + text.size();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(KarnStartupStages, PrintsEveryStageAndQuitsAtTheMainLoop)
{
    // No option is given, so the episode, level and skill expected below are the defaults. The
    // line for extras.wad appears although no such file exists.
    KarnRun run = RunKarn(SecondEdition(), "karn2.wad", {});
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_TRUE(InOrder(run.result.out,
                        {"                          Meridian Karn 9.1                           \n",
                         "Z_Init: Init zone memory allocation daemon. \n",
                         " MiB allocated for zone.\n",
                         "M_LoadDefaults: Load system defaults.\n",
                         "\tdefault file: ",
                         "  saving config in ",
                         "W_Init: Init WADfiles.\n",
                         "  adding karn2.wad\n",
                         "  adding extras.wad\n",
                         "  loaded 0 DEHACKED lumps from PWAD files.\n",
                         "I_Init: Setting up machine state.\n",
                         "NET_Init: Init network subsystem.\n",
                         "M_Init: Init miscellaneous info.\n",
                         "R_Init: Init KARN refresh daemon - [..............]",
                         "\nP_Init: Init Playloop state.\n",
                         "S_Init: Setting up sound.\n",
                         "D_CheckNetGame: Checking network game status.\n",
                         "  episode: 1  level: 1  skill: 3\n",
                         "  player 1 of 1 (1 nodes)\n",
                         "Emulating the behavior of the 'Karn 1.9' executable.\n",
                         "CT_Init: Setting up messages system.\n",
                         "ST_Init: Init status bar.\n"}));
    // The configuration was saved at exit, with the game's own variables.
    EXPECT_NE(run.config_text.find("chatmacro1"), std::string::npos) << run.config_text;
    EXPECT_NE(run.config_text.find("player_name"), std::string::npos);
}

TEST(KarnStartupStages, DataOfAnotherGameStops)
{
    struct Case
    {
        const char *lump;
        const char *program;
    };
    const Case cases[] = {{"IMPXA1", "velmora"}, {"ETTNA1", "sarvo"}, {"AGRDA1", "orbisk"}};
    for (const Case &c : cases)
    {
        // The foreign lump is added to data that would otherwise start, and the file name gives no
        // hint, so this one lump must be enough to stop the program.
        KarnRun run = RunKarn(SecondEdition().Add(c.lump, fixture::SolidPicture(2, 2, 1)), "data.wad", {});
        EXPECT_EQ(run.result.exit_code, 255) << c.lump;
        std::regex message(std::string("\nYou are trying to use a .+ IWAD file with the merid-karn binary.\n"
                                       "This isn't going to work.\nYou probably want to use the merid-") +
                           c.program + " binary.");
        EXPECT_TRUE(std::regex_search(run.result.err, message)) << run.result.err;
    }
}

// In a patch, the two numbers after "Text" are the lengths of the old and the new text, newlines
// included. "M_Init: Init miscellaneous info." is 32 characters and a newline, hence 33, and its
// replacement is 26. Anyone changing one of these texts has to count again, or the patch no longer
// matches.
TEST(KarnStartupStages, PatchLumpsOfAddedFilesReplaceTexts)
{
    // A replacement for a plain progress line, and an unsafe one for a format
    // (it reads strings where the built-in reads numbers): the second must
    // not be used.
    std::string patch = "Patch File for DeHackEd v3.0\n\n"
                        "Text 33 26\nM_Init: Init miscellaneous info.\nM_Init: patched menu line\n\n"
                        "Text 36 9\n  episode: %i  level: %i  skill: %i\n%s %s %s\n\n";
    std::vector<std::pair<std::string, WadBuilder>> files{{"p.wad", WadBuilder(false).Add("DEHACKED", patch)}};

    KarnRun patched = RunKarn(SecondEdition(), "karn2.wad", {"-file", "p.wad"}, files);
    EXPECT_EQ(patched.result.exit_code, 0) << patched.result.err;
    // The count is of lumps, not of replacements used, so it is 1 even though one of the two texts
    // is refused.
    EXPECT_NE(patched.result.out.find("  loaded 1 DEHACKED lumps from PWAD files.\n"), std::string::npos);
    EXPECT_NE(patched.result.out.find("M_Init: patched menu line\n"), std::string::npos) << patched.result.out;
    EXPECT_EQ(patched.result.out.find("M_Init: Init miscellaneous info."), std::string::npos);
    EXPECT_NE(patched.result.out.find("  episode: 1  level: 1  skill: 3\n"), std::string::npos);

    // Either option must be enough by itself to leave the built-in text in place, with the same
    // added file loaded.
    for (const char *option : {"-nodeh", "-nodehlump"})
    {
        KarnRun plain = RunKarn(SecondEdition(), "karn2.wad", {"-file", "p.wad", option}, files);
        EXPECT_EQ(plain.result.exit_code, 0) << option << plain.result.err;
        EXPECT_NE(plain.result.out.find("M_Init: Init miscellaneous info.\n"), std::string::npos) << option;
        EXPECT_EQ(plain.result.out.find("patched menu line"), std::string::npos) << option;
    }
}

// The options' quirks, seen in the printed start-up lines.
TEST(KarnStartupStages, OptionEdgeCases)
{
    struct Case
    {
        // Selects the data: SecondEdition as karn2.wad when true, otherwise FirstGame with four
        // maps as karn.wad. The same option can mean different things for the two.
        bool commercial;
        std::vector<std::string> args;
        // A 255 is not always a failure: the time demo's report also leaves through the
        // fatal-error path.
        int exit_code;
        std::vector<std::string> out;  // in order on standard output
        const char *err;               // on standard error, or null
        // The file is written under exactly this name. The program adds ".lmp" to "abc" but keeps
        // "abc.lmp" and "ABC.LMP" as they are, so the name has to match the one it will look for.
        const char *demo_file = nullptr;  // written from Map13Demo(5) when set
    };
    // "-warp 13" is level 13 in the second edition but episode 1, level 3 in the first game.
    // "-turbo" alone means 200%, and a given value is held within 10 to 400. In "-turbo
    // -nomonsters" the next option is taken for the value, reads as 0 and so becomes 10%.
    const Case cases[] = {
        {false, {"-warp", "13"}, 0, {"  episode: 1  level: 3  skill: 3\n"}, nullptr},
        {false, {"-warp", "1", "3"}, 0, {"  episode: 1  level: 3  skill: 3\n"}, nullptr},
        {true, {"-warp", "13"}, 0, {"  episode: 1  level: 13  skill: 3\n"}, nullptr},
        {true, {"-skill", "5"}, 0, {"  episode: 1  level: 1  skill: 5\n"}, nullptr},
        {false, {"-episode", "2"}, 0, {"  episode: 2  level: 1  skill: 3\n"}, nullptr},
        {true, {"-turbo"}, 0, {"turbo scale: 200%\n", "M_LoadDefaults"}, nullptr},
        {true, {"-turbo", "5"}, 0, {"turbo scale: 10%\n"}, nullptr},
        {true, {"-turbo", "1000"}, 0, {"turbo scale: 400%\n"}, nullptr},
        {true, {"-turbo", "-nomonsters"}, 0, {"turbo scale: 10%\n"}, nullptr},
        {true, {"-devparm"}, 0, {"Development mode ON.\n", "M_LoadDefaults"}, nullptr},
        {true, {"-playdemo", "abc"}, 0, {"  adding abc.lmp\n", "Playing demo abc.lmp.\n"}, nullptr, "abc.lmp"},
        {true, {"-playdemo", "abc.lmp"}, 0, {"  adding abc.lmp\n", "Playing demo abc.lmp.\n"}, nullptr, "abc.lmp"},
        {true, {"-playdemo", "ABC.LMP"}, 0, {"  adding ABC.LMP\n", "Playing demo ABC.LMP.\n"}, nullptr, "ABC.LMP"},
        // No such file: the name is a lump, and there is none.
        {true, {"-playdemo", "abc"}, 255, {"  adding abc.lmp\n"}, "W_GetNumForName: abc not found!"},
        {true,
         {"-timedemo", "run", "-nodraw"},
         255,
         {"  adding run.lmp\n", "Playing demo run.lmp.\n"},
         "Timed 5 gametics in ",
         "run.lmp"},
        {true, {"-complevel", "ultimate"}, 0, {"Emulating the behavior of the 'Ultimate Karn' executable.\n"}, nullptr},
        {true, {"-complevel", "1.666"}, 0, {"Emulating the behavior of the 'Karn 1.666' executable.\n"}, nullptr},
        {true,
         {"-complevel", "vanilla"},
         255,
         {},
         "Invalid parameter 'vanilla' for -complevel.\nValid parameters are:\n0 - Karn v1.2\n1 - Karn v1.666\n"
         "2 - Karn v1.9\n3 - Ultimate Karn\n4 - Final Karn\n"},
        {true, {"-deathmatch", "-timer", "1"}, 0, {"Levels will end after 1 minute.\n"}, nullptr},
        {true, {"-altdeath", "-timer", "5"}, 0, {"Levels will end after 5 minutes.\n"}, nullptr},
        {true, {"-deathmatch", "-avg"}, 0, {"Levels will end after 20 minutes: the -avg time limit.\n"}, nullptr},
        {true,
         {"-shorttics"},
         0,
         {"NOTE: Turning resolution is reduced; this is probably because there is a client recording a Vanilla "
          "demo.\n",
          "  episode: 1"},
         nullptr},
        {true, {"-statdump", "stats.txt"}, 0, {"ST_Init: Init status bar.\n", "External statistics registered.\n"}, nullptr},
        {true, {"-pack", "zorbin"}, 255, {"Valid mission packs are:\n\tkarn2\n\tqrn\n\tcalvoria\n"},
         "Unknown mission pack name: zorbin"},
    };
    for (const Case &c : cases)
    {
        std::string what;
        for (const std::string &a : c.args)
            what += a + " ";
        std::vector<std::pair<std::string, fixture::Bytes>> raw;
        if (c.demo_file != nullptr)
            raw.emplace_back(c.demo_file, Map13Demo(5));
        // Demo files are handed only to second-edition runs, so demo_file has an effect only in
        // rows where commercial is true.
        KarnRun run = c.commercial ? RunKarn(SecondEdition(), "karn2.wad", c.args, {}, "", raw)
                                   : RunKarn(FirstGame({"E1M1", "E1M3", "E2M1", "E3M1"}), "karn.wad", c.args);
        EXPECT_EQ(run.result.exit_code, c.exit_code) << what << run.result.err;
        EXPECT_TRUE(InOrder(run.result.out, c.out)) << what;
        if (c.err != nullptr)
        {
            EXPECT_NE(run.result.err.find(c.err), std::string::npos) << what << run.result.err;
        }
    }
}

TEST(KarnStartupStages, MessagesSystemNeedsTheSmallFont)
{
    KarnRun run = RunKarn(FirstGame(), "karn.wad", {});
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_TRUE(InOrder(run.result.out, {"CT_Init: Setting up messages system.\n", "ST_Init"}));
    // The same data without the font must stop at the first character looked up: STCFN033 is the
    // exclamation mark, code 33.
    run = RunKarn(FirstGame({"E1M1"}, false), "karn.wad", {});
    EXPECT_EQ(run.result.exit_code, 255);
    EXPECT_NE(run.result.err.find("W_GetNumForName: STCFN033 not found!"), std::string::npos) << run.result.err;
}

// A time demo of N records from game tic 0 reports N game tics, the real
// tics it took and N x 35 / those tics as the average, and ends as a notice.
// "-tracedemo": the played demo leaves a trace of every tic; two runs of
// the same demo leave the same trace.
TEST(KarnStartupStages, TraceDemoWritesTheSameTraceEachRun)
{
    // Both traces go into a folder that belongs to the test, because the folders RunKarn makes are
    // local to each run and the files are compared after both.
    TempDir traces;
    for (const char *name : {"one.txt", "two.txt"})
    {
        KarnRun run = RunKarn(SecondEdition(), "karn2.wad", {"-playdemo", "t", "-tracedemo", traces.File(name)}, {},
                              "", {{"t.lmp", Map13Demo(20)}});
        EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    }
    const std::string one = fixture::ReadTextFile(traces.File("one.txt"));
    // Tics are counted from 1, so 20 records end at "tic 20 ". The first line has no newline
    // before it and must sit at position 0. The space after the number keeps "tic 20 " from
    // matching a longer number.
    EXPECT_EQ(one.find("tic 1 "), 0u) << one.substr(0, 200);
    EXPECT_NE(one.find("\ntic 20 "), std::string::npos);
    EXPECT_EQ(one.find("\ntic 21 "), std::string::npos);
    const TraceDifference d = G_CompareTraceFiles(traces.File("one.txt").c_str(), traces.File("two.txt").c_str());
    EXPECT_FALSE(d.differ) << G_DescribeTraceDifference(d);
}

TEST(KarnStartupStages, TimeDemoReportsItsNumbers)
{
    for (int tics : {1, 7, 40})
    {
        KarnRun run = RunKarn(SecondEdition(), "karn2.wad", {"-timedemo", "t", "-nodraw"}, {}, "",
                              {{"t.lmp", Map13Demo(tics)}});
        EXPECT_EQ(run.result.exit_code, 255) << run.result.err;
        std::smatch m;
        const std::regex report("Timed ([0-9]+) gametics in ([0-9]+) realtics.\nAverage fps: ([0-9.]+)");
        // This has to be an assertion that stops the test, as the captured numbers are used below.
        ASSERT_TRUE(std::regex_search(run.result.err, m, report)) << run.result.err;
        EXPECT_EQ(std::stoi(m[1]), tics);
        const int real = std::stoi(m[2]);
        EXPECT_GE(real, 1);
        char fps[64];
        // The average is compared as text, so it is built with the six decimals of "%f". For
        // example, 7 game tics in 2 real tics give 7 x 35 / 2 = 122.500000. The real tics come
        // from the report itself because they depend on the machine, and a value of at least 1
        // keeps the division defined.
        snprintf(fps, sizeof(fps), "%f", double(tics) * 35.0 / double(real));
        EXPECT_EQ(m[3].str(), fps);
    }
}

// A fatal error while a demo is timed (its map is not in the data) ends the
// program once, with that error's message: the timing report does not
// replace it, the exit functions run (the configuration is written) and no
// second error is reported.
TEST(KarnStartupStages, FatalErrorDuringATimeDemoEndsWithItsOwnMessage)
{
    fixture::Bytes demo = Map13Demo(5);
    // Byte 3 of the header is the map, and SecondEdition has no MAP14. The demo itself is well
    // formed, so the error comes only when its level is loaded.
    demo[3] = 14;
    KarnRun run = RunKarn(SecondEdition(), "karn2.wad", {"-timedemo", "t", "-nodraw"}, {}, "",
                          {{"t.lmp", demo}});
    EXPECT_EQ(run.result.exit_code, 255) << run.result.err;
    EXPECT_NE(run.result.err.find("MAP14"), std::string::npos) << run.result.err;
    EXPECT_EQ(run.result.err.find("recursive call"), std::string::npos) << run.result.err;
    EXPECT_EQ(run.result.err.find("Timed "), std::string::npos) << run.result.err;
    EXPECT_NE(run.config_text.find("\ngame_speed "), std::string::npos) << run.config_text;
}

// A demo named by a folder or a FIFO is refused by what it is, before
// anything opens it.
TEST(KarnStartupStages, DemoThatIsNotARegularFile)
{
    struct Case
    {
        const char *option, *name, *function;
        bool fifo;
    };
    // The names come with and without ".lmp". The folder or FIFO is made under exactly the name
    // given, and the message has to repeat that name unchanged, after the function that refused
    // it.
    const Case cases[] = {
        {"-timedemo", "folder.lmp", "G_TimeDemo", false},
        {"-timedemo", "folder", "G_TimeDemo", false},
        {"-playdemo", "fifo", "G_PlayDemo", true},
        {"-timedemo", "fifo.lmp", "G_TimeDemo", true},
    };
    for (const Case &c : cases)
    {
        TempDir cwd, home, empty, config;
        SecondEdition().WriteTo(cwd.File("karn2.wad"));
        // Opening a FIFO for reading waits until something opens it for writing. Nothing does
        // here, so a program that opened it would hang instead of reporting an error.
        if (c.fifo)
            ASSERT_EQ(mkfifo(cwd.File(c.name).c_str(), 0600), 0);
        else
            ASSERT_EQ(mkdir(cwd.File(c.name).c_str(), 0700), 0);
        // Started directly because RunKarn can place only regular files in the working folder. No
        // quitting demo is passed either: the run has to end by its own error.
        const fixture::RunResult r = fixture::RunProgram(
            KarnCopy(), {"-nogui", "-iwad", "karn2.wad", "-config", config.File("k.ini"), c.option, c.name, "-nodraw"},
            {{"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()}, {"HOME", home.path()}}, cwd.path());
        EXPECT_EQ(r.exit_code, 255) << c.name << r.err;
        EXPECT_NE(r.err.find(std::string(c.function) + ": " + c.name + " is not a regular file"), std::string::npos)
            << c.name << r.err;
        // A lump lookup would mean that the name was treated as "no such file" and tried as a
        // lump, as happens for a demo that does not exist.
        EXPECT_EQ(r.err.find("W_GetNumForName"), std::string::npos) << c.name << r.err;
    }
}

// SIGTERM and SIGINT end a running game as a normal quit: status 0, the
// configuration written, no quit question waiting for an answer.
TEST(KarnStartupStages, QuitSignalsEndTheGameNormally)
{
    for (int signal_number : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal_number);
        TempDir cwd, home, empty, config;
        SecondEdition().WriteTo(cwd.File("karn2.wad"));
        const std::string out_path = cwd.File("out.txt");
        // No demo is given, so the game would run on until the signal arrives. The save folder
        // does not exist yet, and its appearance serves below as the sign that start-up has come
        // far enough.
        const std::vector<std::string> args = {KarnCopy(), "-nogui", "-iwad", cwd.File("karn2.wad"), "-config",
                                               config.File("k.ini"), "-nosound", "-warp", "13", "-savedir",
                                               cwd.File("saves")};
        std::vector<std::string> env_text;
        for (char **e = environ; *e != nullptr; ++e)
        {
            const std::string var = *e;
            // Inherited values for these names are dropped so that the ones added below occur only
            // once in the child's environment.
            if (var.rfind("SDL_", 0) != 0 && var.rfind("HOME=", 0) != 0 && var.rfind("KARNWAD", 0) != 0)
                env_text.push_back(var);
        }
        env_text.insert(env_text.end(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + home.path(),
                                         "KARNWADDIR=" + empty.path(), "KARNWADPATH=" + empty.path()});
        // Both arrays only point into the strings of args and env_text, so those must not change
        // until the program is started. Each array needs a null pointer at its end.
        std::vector<char *> argv, envp;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string &e : env_text)
            envp.push_back(const_cast<char *>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Output goes to a file and errors are discarded, so the child cannot block on a full pipe
        // while this test only waits for it.
        posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The save folder is made well after the signals are caught; a signal
        // that comes before the main loop ends the game at its first pass.
        struct stat info;
        bool started = false;
        // Looks every 50 ms, 600 times at most, which allows about 30 seconds for start-up.
        for (int i = 0; i < 600 && !started; ++i)
        {
            started = stat(cwd.File("saves").c_str(), &info) == 0;
            if (!started)
                usleep(50000);
        }
        // Deliberately not an assertion that stops the test: the child is running and still has to
        // be ended and waited for below.
        EXPECT_TRUE(started);
        kill(pid, signal_number);
        int status = 0;
        pid_t done = 0;
        // With WNOHANG the call returns 0 while the child still runs, so the test can give up
        // after about 20 seconds instead of waiting for ever.
        for (int i = 0; i < 400 && done == 0; ++i)
        {
            done = waitpid(pid, &status, WNOHANG);
            if (done == 0)
                usleep(50000);
        }
        // A child that ignored the signal is killed and waited for, so that it neither stays
        // behind nor disturbs the next signal's round.
        if (done == 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end";
            continue;
        }
        // Tells a real exit from death by the signal itself. Had the program not caught it, the
        // default action would have ended it without an exit status or a saved configuration.
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_NE(fixture::ReadTextFile(config.File("k.ini")).find("\ngame_speed "), std::string::npos);
    }
}

// The game speed is kept within 3..10000, and saved as it ran.
TEST(KarnStartupStages, GameSpeedBelowThreeIsSavedAsThree)
{
    KarnRun run = RunKarn(SecondEdition(), "karn2.wad", {}, {}, "game_speed 2\n");
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    // The leading newline makes the name match only at the start of a line.
    size_t at = run.config_text.find("\ngame_speed ");
    ASSERT_NE(at, std::string::npos) << run.config_text;
    size_t end = run.config_text.find('\n', at + 1);
    // The searched text is 12 characters long: a newline, the ten of "game_speed" and a space. The
    // value therefore starts at at + 12 and runs to the end of the line.
    EXPECT_EQ(std::stoi(run.config_text.substr(at + 12, end - at - 12)), 3) << run.config_text;
}

// Runs that start a level: on a virtual display, quit through the menus.
TEST(KarnStartupStages, LevelStarts)
{
    // Outside the virtual display the test only starts itself again under it and checks the
    // result. The name passed below must stay equal to this test's own name, or the second run
    // would not find it. Without the tools for a window the test is skipped.
    if (!fixture::InXvfbChild())
    {
        if (!fixture::XvfbAvailable() || access("/usr/bin/xdotool", X_OK) != 0)
            GTEST_SKIP() << "xvfb-run or xdotool is not installed";
        EXPECT_EQ(fixture::RunTestUnderXvfb("KarnStartupStages.LevelStarts"), 0);
        return;
    }
    struct Case
    {
        bool commercial;
        std::vector<std::string> args;
        std::vector<std::string> out;  // in order on standard output
    };
    // The words in parentheses follow the node form each level was built with: the first game's
    // levels give "BSP" and MAP13 gives "ZDBSP". "-skill" by itself is enough to start the first
    // level.
    const Case cases[] = {
        {false, {"-warp", "1", "3"}, {"  episode: 1  level: 3  skill: 3\n", "P_SetupLevel: E1M3, Karn format (BSP), loaded in "}},
        {false, {"-skill", "2"}, {"P_SetupLevel: E1M1, Karn format (BSP), loaded in "}},
        {true, {"-warp", "13"}, {"  episode: 1  level: 13  skill: 3\n", "P_SetupLevel: MAP13, Karn format (ZDBSP), loaded in "}},
    };
    for (const Case &c : cases)
    {
        std::string what;
        for (const std::string &a : c.args)
            what += a + " ";
        KarnRun run = c.commercial ? RunKarn(SecondEdition(), "karn2.wad", c.args)
                                   : RunKarn(FirstGame({"E1M1", "E1M3", "E2M1", "E3M1"}), "karn.wad", c.args);
        EXPECT_EQ(run.result.exit_code, 0) << what << run.result.err;
        EXPECT_TRUE(InOrder(run.result.out, c.out)) << what;
    }

    // A ceiling and a wall name graphics that are not in the data. The level must still load and
    // the program end with 0, each missing name being reported on standard error.
    fixture::LevelData level = fixture::TwoRooms();
    level.sectors[1].ceiling_flat = "NOFLAT";
    level.sides[5].mid = "NOTEX";
    // Starts from data without levels, so that E1M3 is present only in the altered form. Its Znod
    // nodes also cover the compressed form that the rows above leave out.
    WadBuilder data = FirstGame({});
    fixture::AddLevel(data, "E1M3", level, fixture::NodeForm::Znod);
    KarnRun run = RunKarn(data, "karn.wad", {"-warp", "1", "3"});
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_TRUE(InOrder(run.result.out, {"P_SetupLevel: E1M3, Karn format (compressed ZDBSP), loaded in "}));
    EXPECT_NE(run.result.err.find("R_FlatNumForName: NOFLAT not found\n"), std::string::npos) << run.result.err;
    EXPECT_NE(run.result.err.find("R_TextureNumForName: NOTEX not found\n"), std::string::npos) << run.result.err;
}

// A recording made by the program ends with it: through the fatal-error
// path, saying whether the file was written. The recorded file plays back
// to the same statistics report.
TEST(KarnStartupStages, RecordingEndsWithTheProgram)
{
    if (!fixture::InXvfbChild())
    {
        if (!fixture::XvfbAvailable() || access("/usr/bin/xdotool", X_OK) != 0)
            GTEST_SKIP() << "xvfb-run or xdotool is not installed";
        EXPECT_EQ(fixture::RunTestUnderXvfb("KarnStartupStages.RecordingEndsWithTheProgram"), 0);
        return;
    }
    // The folder does not exist, so the file cannot be written. Both outcomes of a recording end
    // with 255, and only the message tells them apart; that is why each run is also checked for
    // the absence of the other message.
    KarnRun missing = RunKarn(FirstGame(), "karn.wad", {"-record", "/nonexistent-folder-of-merid/run"});
    EXPECT_EQ(missing.result.exit_code, 255) << missing.result.err;
    EXPECT_NE(missing.result.err.find("Failed to record Demo /nonexistent-folder-of-merid/run.lmp"),
              std::string::npos)
        << missing.result.err;
    EXPECT_EQ(missing.result.err.find(" recorded"), std::string::npos) << missing.result.err;

    TempDir dir;
    // RunKarn quits this run through the menus, which is what ends the recording. Its files go
    // into the test's own folder, as the playback below needs them after the run.
    KarnRun recorded = RunKarn(FirstGame(), "karn.wad",
                               {"-record", dir.File("run"), "-statdump", dir.File("recorded.txt")});
    EXPECT_EQ(recorded.result.exit_code, 255) << recorded.result.err;
    EXPECT_NE(recorded.result.err.find("Demo " + dir.File("run.lmp") + " recorded"), std::string::npos)
        << recorded.result.err;
    EXPECT_EQ(recorded.result.err.find("Failed to record"), std::string::npos) << recorded.result.err;
    struct stat info;
    ASSERT_EQ(stat(dir.File("run.lmp").c_str(), &info), 0);
    // The header alone takes 13 bytes, so a larger file shows that something was written after it.
    EXPECT_GT(info.st_size, 13);

    // The playback ends by itself, without a window.
    TempDir cwd, home, config;
    FirstGame().WriteTo(cwd.File("karn.wad"));
    fixture::RunResult played = fixture::RunProgram(
        KarnCopy(),
        {"-nogui", "-iwad", "karn.wad", "-config", config.File("k.ini"), "-playdemo", dir.File("run.lmp"),
         "-statdump", dir.File("played.txt")},
        {{"KARNWADDIR", cwd.path()}, {"KARNWADPATH", cwd.path()}, {"HOME", home.path()}}, cwd.path());
    EXPECT_EQ(played.exit_code, 0) << played.err;
    // The recording was quit before a level was finished, so both runs count 0 levels, and their
    // reports must still be written and be the same.
    EXPECT_TRUE(InOrder(played.out, {"Statistics captured for 0 level(s)\n"})) << played.out;
    EXPECT_TRUE(InOrder(recorded.result.out, {"Statistics captured for 0 level(s)\n"})) << recorded.result.out;
    EXPECT_EQ(fixture::ReadTextFile(dir.File("played.txt")), fixture::ReadTextFile(dir.File("recorded.txt")));
}

TEST(KarnStartupStages, GameVersionOption)
{
    // The Zyber version needs the data's own patch lump.
    WadBuilder data = SecondEdition().Add("DEHACKED", std::string("Patch File for DeHackEd v3.0\n"));
    // Walks the program's own table up to the row with a null description, so a version added
    // there is tested without a change here.
    for (const GameVersionInfo *row = game_versions; row->description != nullptr; ++row)
    {
        KarnRun run = RunKarn(data, "karn2.wad", {"-gameversion", row->option});
        EXPECT_EQ(run.result.exit_code, 0) << row->option << run.result.err;
        std::string line = std::string("Emulating the behavior of the '") + row->description + "' executable.\n";
        EXPECT_NE(run.result.out.find(line), std::string::npos) << row->option << "\n" << run.result.out;
        if (row->version == version_1_2)
        {
            EXPECT_NE(run.result.out.find("  loading karn12.deh (embedded)\n"), std::string::npos);
        }
        if (row->version == version_krumb)
        {
            EXPECT_NE(run.result.out.find("  loading krumb.deh (embedded)\n"), std::string::npos);
        }
    }

    // "-complevel" takes a name in capitals such as FINAL, but this option refuses "Final". The
    // list of versions goes to standard output and the error to standard error, so the two are
    // checked apart.
    KarnRun bad = RunKarn(SecondEdition(), "karn2.wad", {"-gameversion", "Final"});
    EXPECT_EQ(bad.result.exit_code, 255);
    std::string list = "Supported game versions:\n";
    for (const GameVersionInfo *row = game_versions; row->description != nullptr; ++row)
        list += std::string("\t") + row->option + " (" + row->description + ")\n";
    EXPECT_NE(bad.result.out.find(list), std::string::npos) << bad.result.out;
    EXPECT_NE(bad.result.err.find("Unknown game version 'Final'"), std::string::npos) << bad.result.err;
}

TEST(KarnStartupStages, DedicatedServerRefusesGameOptions)
{
    // RunKarn passes "-iwad" in every run, and that is the game option the server objects to here.
    KarnRun run = RunKarn(SecondEdition(), "karn2.wad", {"-dedicated"});
    EXPECT_EQ(run.result.exit_code, 255);
    EXPECT_NE(run.result.out.find("Dedicated server mode.\n"), std::string::npos);
    EXPECT_NE(run.result.err.find("The command line parameter '-iwad' was specified to a dedicated server.\n"
                                  "Game parameters should be specified to the first player to join a server, \n"
                                  "not to the server itself. "),
              std::string::npos)
        << run.result.err;
}

TEST(KarnStartupStages, SearchRolesEndBeforeAnyGameData)
{
    // Nothing answers at this port, and the broadcast stays on this machine.
    const std::string port = std::to_string(fixture::FreeLoopbackPort());
    // These reach the program through RunKarn's extra_env, which can add them because the names
    // are not among those it sets itself.
    const std::map<std::string, std::string> env = {{"MERID_BROADCAST_ADDRESS", "127.255.255.255"},
                                                    {"MERID_MASTER_SERVER", ""}};
    struct Case
    {
        std::vector<std::string> args;
        int exit_code;
    };
    const Case cases[] = {
        {{"-search"}, 0},  // no master server configured
        {{"-localsearch", "-port", port}, 0},
        {{"-query", "127.0.0.1:" + port}, 255},  // no response is fatal
    };
    for (const Case &c : cases)
    {
        KarnRun run = RunKarn(SecondEdition(), "karn2.wad", c.args, {}, "", {}, env);
        EXPECT_EQ(run.result.exit_code, c.exit_code) << c.args[0] << run.result.err;
        // RunKarn has written usable main data for these runs as well. The missing "W_Init" line
        // thus shows that the program ended before opening it, not that there was nothing to open.
        EXPECT_EQ(run.result.out.find("W_Init"), std::string::npos) << c.args[0];
    }
}

TEST(KarnStartupStages, EndTextAtQuit)
{
    // Only in the main data: with vid_enkarn 2 nothing is shown and the
    // program ends at once.
    WadBuilder with_text = SecondEdition().Add("ENKARN", fixture::Bytes(4000, 0x41));
    KarnRun own = RunKarn(with_text, "karn2.wad", {}, {}, "vid_enkarn 2\n");
    EXPECT_EQ(own.result.exit_code, 0) << own.result.err;

    // Asked for and missing: the screen is only shown, so the program quits
    // as it would after it, with one warning.
    for (const char *setting : {"vid_enkarn 1\n", "vid_enkarn 2\n"})
    {
        KarnRun missing = RunKarn(SecondEdition(), "karn2.wad", {}, {}, setting);
        EXPECT_EQ(missing.result.exit_code, 0) << setting << missing.result.err;
        const std::string warning = "D_ShowEndText: end text lump ENKARN not found; no end text is shown.\n";
        size_t at = missing.result.out.find(warning);
        EXPECT_NE(at, std::string::npos) << setting << missing.result.out;
        // Searching again from just after the first match proves that the warning is printed once
        // only.
        EXPECT_EQ(missing.result.out.find(warning, at + 1), std::string::npos) << setting;
        // "not found!" ends the fatal message of a failed lump lookup, so it must not appear when
        // a missing end text is merely passed over.
        EXPECT_EQ(missing.result.err.find("not found!"), std::string::npos) << missing.result.err;
    }
}

// Game data beside the program is found when the program was started through
// PATH, so that its first argument holds no folder.
TEST(KarnStartupStages, GameDataBesideTheProgramStartedThroughPath)
{
    TempDir bin, cwd, home, empty, config;
    std::string copy = bin.File("merid-karn");
    std::filesystem::copy_file(fixture::ProgramPath("merid-karn"), copy);
    // The main data lies only beside the program. The working folder and both data folders are
    // empty, and no "-iwad" is given, so nothing else can lead to it.
    SecondEdition().WriteTo(bin.File("karn2.wad"));
    std::map<std::string, std::string> env{{"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()},
                                           {"HOME", home.path()}, {"PATH", bin.path() + ":/usr/bin:/bin"}};
    // The last argument replaces the program's first argument with its bare name. The program then
    // has to find its own folder through PATH, where that folder comes first.
    auto r = fixture::RunProgram(copy, fixture::WithQuitDemo({"-nogui", "-config", config.File("k.ini")}), env,
                                 cwd.path(), 30, "merid-karn");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("  adding " + bin.File("karn2.wad") + "\n"), std::string::npos) << r.out << r.err;
}

// Main data that is there but cannot be opened stops the start-up with an
// error naming it, in every program; a FIFO is never opened at all.
TEST(KarnStartupStages, MainDataThatCannotBeOpenedIsFatal)
{
    TempDir dir, empty, home;
    std::string folder = dir.File("karn2.wad");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::string fifo = dir.File("pipe.wad");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::map<std::string, std::string> env{{"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()},
                                           {"HOME", home.path()}};
    struct Case
    {
        std::string path;
        std::string message;
    };
    // The folder bears a proper data file name but cannot be read as a file, while the FIFO is
    // recognised by its type and gets a message of its own. Opening it would wait for a writer
    // that never comes.
    const Case cases[] = {
        {folder, "IWAD file '" + folder + "' couldn't be opened!"},
        {fifo, "IWAD file '" + fifo + "' is not a regular file!"},
    };
    for (const char *program : {"merid-karn", "merid-velmora", "merid-sarvo"})
    {
        for (const Case &c : cases)
        {
            auto r = fixture::RunProgram(program, {"-nogui", "-iwad", c.path, "-config", dir.File("k.ini")}, env,
                                         "", 20);
            EXPECT_EQ(r.exit_code, 255) << program << " " << c.path << r.out << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << program << "\n" << r.err;
        }
    }
}

TEST(GameMainCallbacks, MouseGrabRule)
{
    struct Case
    {
        int32_t spectating, menu, automap, follow, pan, paused, state, demo, advancing;
        int32_t expected;
    };
    // An open menu gives the mouse up even when spectating. Panning needs the automap open, follow
    // off and the pan setting on; it then holds the mouse even while paused or on the title pages,
    // as the seventh row shows. With follow on, the eighth row gets it only because a level is
    // being played.
    const Case cases[] = {
        {0, 0, 0, 1, 0, 0, 0, 0, 0, 1},  // playing a level
        {0, 0, 0, 1, 0, 0, 1, 0, 0, 1},  // intermission
        {0, 0, 0, 1, 0, 0, 3, 0, 0, 0},  // title pages
        {0, 1, 0, 1, 0, 0, 0, 0, 0, 0},  // a menu is open
        {1, 1, 0, 1, 0, 0, 0, 0, 0, 0},  // spectating with a menu
        {1, 0, 0, 1, 0, 1, 3, 1, 1, 1},  // spectating: nothing else counts
        {0, 0, 1, 0, 1, 1, 3, 0, 0, 1},  // panning the automap with the mouse
        {0, 0, 1, 1, 1, 0, 0, 0, 0, 1},
        {0, 0, 1, 0, 0, 1, 0, 0, 0, 0},  // paused
        {0, 0, 0, 1, 0, 0, 0, 1, 0, 0},  // a demo plays
        {0, 0, 0, 1, 0, 0, 0, 0, 1, 0},  // the title sequence advances
    };
    for (const Case &c : cases)
    {
        spectating = c.spectating;
        MenuActive = c.menu;
        automap_active = c.automap;
        automap_follow = c.follow;
        system_variables.automap_mouse_pan = c.pan;
        NetGameFlags.paused = c.paused;
        game_state = c.state;
        NetGameFlags.demoplayback = c.demo;
        advance_demo = c.advancing;
        // The distance from the start of the array is the row's index, which names the failing
        // case.
        EXPECT_EQ(D_MouseGrabWanted(), c.expected) << &c - cases;
    }
    // These are globals of the test process, so they are set back for the tests that run after
    // this one. State 3 is the title pages.
    spectating = MenuActive = automap_active = NetGameFlags.paused = NetGameFlags.demoplayback = advance_demo = 0;
    automap_follow = 1;
    system_variables.automap_mouse_pan = 0;
    game_state = 3;
}

TEST(KarnStartupStages, MainDataPatchLumpIsNotAnAddedOne)
{
    // Merged sprites go among the main data's lumps; the main data's own
    // patch lump must still not count as one from an added file.
    std::string own = "Patch File for DeHackEd v3.0\n\nText 26 10\nS_Init: Setting up sound.\nS_Init: x\n\n";
    // The two patches change different lines, so the output tells which was applied. The lengths
    // count the newline: "S_Init: Setting up sound." is 25 characters and a newline, and "S_Init:
    // x" makes 10 with its own.
    std::string added = "Patch File for DeHackEd v3.0\n\nText 33 10\nM_Init: Init miscellaneous info.\nM_Init: y\n\n";
    WadBuilder main = SecondEdition().Add("DEHACKED", own);
    std::vector<std::pair<std::string, WadBuilder>> files{
        {"m.wad", WadBuilder(false)
                      .Add("S_START")
                      .Add("TROOB0", fixture::SolidPicture(2, 2, 3))
                      .Add("S_END")
                      .Add("DEHACKED", added)}};
    KarnRun run = RunKarn(main, "karn2.wad", {"-merge", "m.wad"}, files);
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    // Two patch lumps are present, one in each file, so a count of 1 means that only the added
    // file's was taken.
    EXPECT_NE(run.result.out.find("  loaded 1 DEHACKED lumps from PWAD files.\n"), std::string::npos)
        << run.result.out;
    EXPECT_NE(run.result.out.find("M_Init: y\n"), std::string::npos);
    // Had the main data's own lump been applied as well, this line would read "S_Init: x".
    EXPECT_NE(run.result.out.find("S_Init: Setting up sound.\n"), std::string::npos);
}
