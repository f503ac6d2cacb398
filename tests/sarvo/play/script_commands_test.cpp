// Every command of the level-script byte code, one small script per
// behaviour: script 1 is started with the arguments 7, 8 and 9 from the back
// side of line 0, runs its first tic and shows what it left on its stack,
// in its variables, its wait and the world.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/play/random.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/world.h"
#include "scripts_fixture.h"

namespace {

// Marks a wait or delay that a case leaves uncompared. It applies to those two fields alone: an
// expected stack may hold INT32_MIN as a real result, as in AddWraps, because the stack is
// compared without regard to this value.
constexpr int32_t kUnchecked = INT32_MIN;

// One row of the command table: a script body and what must be true after it has run. The fields
// after the stack have defaults, so a command that only touches the stack needs just a name, a
// body and the expected values.
struct CommandCase
{
    // Defaults stand for the usual case: suspended after one tic, nothing checked but the state
    // and the stack. Arguments are positional, so a row that wants a check function must fill in
    // wait, delay and args first; an empty args list there means "not checked".
    CommandCase(const char *name, const char *code, std::vector<int32_t> stack, int32_t state = ASTE_SUSPENDED,
                int32_t wait = kUnchecked, int32_t delay = kUnchecked, std::vector<int32_t> args = {},
                std::function<void()> check = nullptr, int tics = 1)
        : name(name), code(code), stack(std::move(stack)), state(state), wait(wait), delay(delay),
          args(std::move(args)), check(std::move(check)), tics(tics)
    {
    }
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters gtest accepts in a name.
    const char *name;
    const char *code;            // the body of script 1, one statement a line
    std::vector<int32_t> stack;  // bottom first, after the tics
    // Expected once the tics have run. ASTE_INACTIVE also means that the thinker must be gone, and
    // the stack given in the row is then not looked at.
    int32_t state;
    int32_t wait;              // the wait value, when waiting
    int32_t delay;             // the delay count left
    std::vector<int32_t> args;  // the special argument block, when checked
    // Extra expectations on variables, sectors, lines or the print buffer. It runs after the tics,
    // also for a script that has ended; when empty it is skipped.
    std::function<void()> check;
    // More than one only where time has to pass. DelayRunsOnAfterItsTics takes 4: the first tic
    // sets a delay of 2, and timer, which reads 0 in a first tic, must read 3 when the script goes
    // on, so that happens in the fourth.
    int tics;
};

// Loads the body as script 1 and starts it without running it; the caller runs the tics, and can
// prepare the world in between. A failed ASSERT leaves only this helper and not the calling test,
// which is why callers that read the thinker test it for null first.
void StartScriptOne(const std::string &code)
{
    // The newline after the body keeps the header of script 2 on a line of its own, as the bodies
    // end without one. Script 2 is not started here; it gives the ScriptWait cases a second script
    // number that exists.
    fixture::LoadScripts("script 1 args 3\n" + code + "\nscript 2\n delaydirect 1000\n");
    const uint8_t args[3] = {7, 8, 9};
    ASSERT_TRUE(P_StartACS(1, 0, args, nullptr, &lines[0], 1));
}

// Most bodies end in suspend because a suspended script keeps its thinker, and with it the stack
// to compare. Arithmetic keeps the low 32 bits: 65536 * 65537 is 4294967296 + 65536, which leaves
// 65536. A shift by 33 uses 33 & 31 = 1, so 1 becomes 2. Cases count on map and world variables
// starting at 0: IncWorldVar leaves variable 1 at 1, yet DecWorldVar expects -2 from two
// decrements of the same variable.
const CommandCase command_cases[] = {
    {"Nop", "nop\npushnumber 5\nsuspend", {5}},
    {"PushNumber", "pushnumber -7\npushnumber 0x7fffffff\nsuspend", {-7, INT32_MAX}},
    {"Suspend", "suspend\npushnumber 1", {}},
    // Terminating ends the script at once: no thinker is left and the words
    // after it never run.
    {"Terminate", "incmapvar 0\nterminate\nincmapvar 0", {}, ASTE_INACTIVE, kUnchecked, kUnchecked, {},
     [] { EXPECT_EQ(MapVars[0], 1); }},
    // The specials' argument bytes: the first pushed is argument 1, each the
    // low 8 bits; bytes beyond the count keep what they held.
    {"LineSpecial1", "pushnumber 0x1ff\nlinespecial1 0\nsuspend", {}, ASTE_SUSPENDED, kUnchecked, kUnchecked,
     {0xff, 0xee, 0xee, 0xee, 0xee}},
    {"LineSpecial2", "pushnumber 1\npushnumber 2\nlinespecial2 0\nsuspend", {}, ASTE_SUSPENDED, kUnchecked,
     kUnchecked, {1, 2, 0xee, 0xee, 0xee}},
    {"LineSpecial3", "pushnumber 1\npushnumber 2\npushnumber 3\nlinespecial3 0\nsuspend", {}, ASTE_SUSPENDED,
     kUnchecked, kUnchecked, {1, 2, 3, 0xee, 0xee}},
    {"LineSpecial4", "pushnumber 40\npushnumber 1\npushnumber 2\npushnumber 3\npushnumber 4\nlinespecial4 0\nsuspend",
     {40}, ASTE_SUSPENDED, kUnchecked, kUnchecked, {1, 2, 3, 4, 0xee}},
    {"LineSpecial5",
     "pushnumber 1\npushnumber 2\npushnumber 3\npushnumber 4\npushnumber -1\nlinespecial5 0\nsuspend", {},
     ASTE_SUSPENDED, kUnchecked, kUnchecked, {1, 2, 3, 4, 0xff}},
    {"LineSpecial1Direct", "linespecial1direct 0 258\nsuspend", {}, ASTE_SUSPENDED, kUnchecked, kUnchecked,
     {2, 0xee, 0xee, 0xee, 0xee}},
    {"LineSpecial2Direct", "linespecial2direct 0 1 2\nsuspend", {}, ASTE_SUSPENDED, kUnchecked, kUnchecked,
     {1, 2, 0xee, 0xee, 0xee}},
    {"LineSpecial3Direct", "linespecial3direct 0 1 2 3\nsuspend", {}, ASTE_SUSPENDED, kUnchecked, kUnchecked,
     {1, 2, 3, 0xee, 0xee}},
    {"LineSpecial4Direct", "linespecial4direct 0 1 2 3 4\nsuspend", {}, ASTE_SUSPENDED, kUnchecked, kUnchecked,
     {1, 2, 3, 4, 0xee}},
    {"LineSpecial5Direct", "linespecial5direct 0 1 2 3 4 5\nsuspend", {}, ASTE_SUSPENDED, kUnchecked, kUnchecked,
     {1, 2, 3, 4, 5}},
    {"Add", "pushnumber 2\npushnumber 40\nadd\nsuspend", {42}},
    {"AddWraps", "pushnumber 0x7fffffff\npushnumber 1\nadd\nsuspend", {INT32_MIN}},
    {"Subtract", "pushnumber 10\npushnumber 3\nsubtract\nsuspend", {7}},
    {"Multiply", "pushnumber -6\npushnumber 7\nmultiply\nsuspend", {-42}},
    {"MultiplyWraps", "pushnumber 65536\npushnumber 65537\nmultiply\nsuspend", {65536}},
    {"DivideTruncatesToZero", "pushnumber -7\npushnumber 2\ndivide\nsuspend", {-3}},
    {"DivideMostNegativeByMinusOne", "pushnumber -2147483648\npushnumber -1\ndivide\nsuspend", {INT32_MIN}},
    {"ModulusFollowsTheDividend", "pushnumber -7\npushnumber 2\nmodulus\npushnumber 7\npushnumber -2\nmodulus\nsuspend",
     {-1, 1}},
    {"Equal", "pushnumber 3\npushnumber 3\nequal\npushnumber 3\npushnumber 4\nequal\nsuspend", {1, 0}},
    {"NotEqual", "pushnumber 3\npushnumber 3\nnotequal\npushnumber 3\npushnumber 4\nnotequal\nsuspend", {0, 1}},
    {"Less", "pushnumber 2\npushnumber 5\nless\npushnumber 5\npushnumber 5\nless\nsuspend", {1, 0}},
    {"Greater", "pushnumber 2\npushnumber 5\ngreater\npushnumber 6\npushnumber 5\ngreater\nsuspend", {0, 1}},
    {"LessOrEqual", "pushnumber 5\npushnumber 5\nlessorequal\npushnumber 6\npushnumber 5\nlessorequal\nsuspend",
     {1, 0}},
    {"GreaterOrEqual",
     "pushnumber 4\npushnumber 5\ngreaterorequal\npushnumber 5\npushnumber 5\ngreaterorequal\nsuspend", {0, 1}},
    // The start arguments preset the first three script variables.
    {"PushScriptVar", "pushscriptvar 0\npushscriptvar 2\npushscriptvar 3\nsuspend", {7, 9, 0}},
    {"AssignScriptVar", "pushnumber 11\nassignscriptvar 9\npushscriptvar 9\nsuspend", {11}},
    {"AssignMapVar", "pushnumber 12\nassignmapvar 31\npushmapvar 31\nsuspend", {12}, ASTE_SUSPENDED, kUnchecked,
     kUnchecked, {}, [] { EXPECT_EQ(MapVars[31], 12); }},
    {"AssignWorldVar", "pushnumber 13\nassignworldvar 63\npushworldvar 63\nsuspend", {13}, ASTE_SUSPENDED,
     kUnchecked, kUnchecked, {}, [] { EXPECT_EQ(WorldVars[63], 13); }},
    {"PushMapVar", "pushmapvar 0\nsuspend", {0}},
    {"PushWorldVar", "pushworldvar 5\nsuspend", {0}},
    {"AddScriptVar", "pushnumber 5\naddscriptvar 0\npushscriptvar 0\nsuspend", {12}},
    {"AddMapVar", "pushnumber 20\nassignmapvar 3\npushnumber 6\naddmapvar 3\npushmapvar 3\nsuspend", {26}},
    {"AddWorldVar", "pushnumber 20\nassignworldvar 3\npushnumber 6\naddworldvar 3\npushworldvar 3\nsuspend", {26}},
    {"SubScriptVar", "pushnumber 3\nsubscriptvar 1\npushscriptvar 1\nsuspend", {5}},
    {"SubMapVar", "pushnumber 20\nassignmapvar 3\npushnumber 6\nsubmapvar 3\npushmapvar 3\nsuspend", {14}},
    {"SubWorldVar", "pushnumber 20\nassignworldvar 3\npushnumber 6\nsubworldvar 3\npushworldvar 3\nsuspend", {14}},
    {"MulScriptVar", "pushnumber 3\nmulscriptvar 1\npushscriptvar 1\nsuspend", {24}},
    {"MulMapVar", "pushnumber 20\nassignmapvar 3\npushnumber 6\nmulmapvar 3\npushmapvar 3\nsuspend", {120}},
    {"MulWorldVar", "pushnumber 20\nassignworldvar 3\npushnumber 6\nmulworldvar 3\npushworldvar 3\nsuspend", {120}},
    {"DivScriptVar", "pushnumber 3\ndivscriptvar 1\npushscriptvar 1\nsuspend", {2}},
    {"DivMapVar", "pushnumber -20\nassignmapvar 3\npushnumber 6\ndivmapvar 3\npushmapvar 3\nsuspend", {-3}},
    {"DivWorldVar", "pushnumber 20\nassignworldvar 3\npushnumber 6\ndivworldvar 3\npushworldvar 3\nsuspend", {3}},
    {"ModScriptVar", "pushnumber 3\nmodscriptvar 1\npushscriptvar 1\nsuspend", {2}},
    {"ModMapVar", "pushnumber -20\nassignmapvar 3\npushnumber 6\nmodmapvar 3\npushmapvar 3\nsuspend", {-2}},
    {"ModWorldVar", "pushnumber 20\nassignworldvar 3\npushnumber 6\nmodworldvar 3\npushworldvar 3\nsuspend", {2}},
    {"IncScriptVar", "incscriptvar 0\npushscriptvar 0\nsuspend", {8}},
    {"IncMapVar", "incmapvar 1\nincmapvar 1\npushmapvar 1\nsuspend", {2}},
    {"IncWorldVar", "incworldvar 1\npushworldvar 1\nsuspend", {1}},
    {"DecScriptVar", "decscriptvar 0\npushscriptvar 0\nsuspend", {6}},
    {"DecMapVar", "decmapvar 1\npushmapvar 1\nsuspend", {-1}},
    {"DecWorldVar", "decworldvar 1\ndecworldvar 1\npushworldvar 1\nsuspend", {-2}},
    {"Goto", "goto @skip\npushnumber 1\nskip:\npushnumber 2\nsuspend", {2}},
    {"IfGoto", "pushnumber 0\nifgoto @a\npushnumber 1\na:\npushnumber -3\nifgoto @b\npushnumber 2\nb:\nsuspend", {1}},
    {"IfNotGoto", "pushnumber 4\nifnotgoto @a\npushnumber 1\na:\npushnumber 0\nifnotgoto @b\npushnumber 2\nb:\nsuspend",
     {1}},
    {"Drop", "pushnumber 1\npushnumber 2\ndrop\nsuspend", {1}},
    // A delay ends the tic; the script is still running, its count set.
    {"Delay", "pushnumber 5\ndelay\nsuspend", {}, ASTE_RUNNING, kUnchecked, 5},
    {"DelayDirect", "delaydirect 3\nsuspend", {}, ASTE_RUNNING, kUnchecked, 3},
    {"DelayRunsOnAfterItsTics", "delaydirect 2\ntimer\nsuspend", {3}, ASTE_SUSPENDED, kUnchecked, 0, {}, nullptr, 4},
    {"RandomOfOneValue", "pushnumber 3\npushnumber 3\nrandom\nsuspend", {3}},
    {"RandomDirectOfOneValue", "randomdirect -3 -3\nsuspend", {-3}},
    {"ThingCountOfNoTypeAndNoId", "pushnumber 0\npushnumber 0\nthingcount\nsuspend", {0}},
    {"ThingCountDirectOfNoTypeAndNoId", "thingcountdirect 0 0\nsuspend", {0}},
    {"TagWait", "pushnumber 2\ntagwait\npushnumber 1", {}, ASTE_WAITINGFORTAG, 2},
    {"TagWaitDirect", "tagwaitdirect 1\npushnumber 1", {}, ASTE_WAITINGFORTAG, 1},
    {"PolyWait", "pushnumber 6\npolywait\npushnumber 1", {}, ASTE_WAITINGFORPOLY, 6},
    {"PolyWaitDirect", "polywaitdirect 7\npushnumber 1", {}, ASTE_WAITINGFORPOLY, 7},
    {"ScriptWait", "pushnumber 2\nscriptwait\npushnumber 1", {}, ASTE_WAITINGFORSCRIPT, 2},
    {"ScriptWaitDirect", "scriptwaitdirect 2\npushnumber 1", {}, ASTE_WAITINGFORSCRIPT, 2},
    // Flats: FLOOR1 is 0, F_SKY 1; only the tagged sectors change.
    {"ChangeFloor", "pushnumber 1\npushnumber \"F_SKY\"\nchangefloor\nsuspend", {}, ASTE_SUSPENDED, kUnchecked,
     kUnchecked, {},
     [] {
         // Tag 1 reaches sector 0 alone. The other two expectations catch a command that ignores
         // the tag or changes the ceiling as well.
         EXPECT_EQ(sectors[0].floor_pic, 1);
         EXPECT_EQ(sectors[1].floor_pic, 0);
         EXPECT_EQ(sectors[0].ceiling_pic, 0);
     }},
    {"ChangeFloorDirect", "changefloordirect 2 \"F_SKY\"\nsuspend", {}, ASTE_SUSPENDED, kUnchecked, kUnchecked, {},
     [] {
         // Here tag and flat stand in the code and not on the stack. Tag 2 belongs to sector 1, so
         // sector 0 must keep its floor.
         EXPECT_EQ(sectors[0].floor_pic, 0);
         EXPECT_EQ(sectors[1].floor_pic, 1);
     }},
    {"ChangeCeiling", "pushnumber 2\npushnumber \"F_SKY\"\nchangeceiling\nsuspend", {}, ASTE_SUSPENDED, kUnchecked,
     kUnchecked, {},
     [] {
         // The floor of the same sector and the ceiling of the other one must both stay as they
         // were.
         EXPECT_EQ(sectors[1].ceiling_pic, 1);
         EXPECT_EQ(sectors[1].floor_pic, 0);
         EXPECT_EQ(sectors[0].ceiling_pic, 0);
     }},
    {"ChangeCeilingDirect", "changeceilingdirect 1 \"F_SKY\"\nsuspend", {}, ASTE_SUSPENDED, kUnchecked, kUnchecked,
     {}, [] { EXPECT_EQ(sectors[0].ceiling_pic, 1); }},
    // Back to the start with the variables kept: three rounds.
    {"Restart", "incmapvar 0\npushmapvar 0\npushnumber 3\nless\nifgoto @again\nsuspend\nagain:\nrestart", {},
     ASTE_SUSPENDED, kUnchecked, kUnchecked, {}, [] { EXPECT_EQ(MapVars[0], 3); }},
    {"AndLogical", "pushnumber 5\npushnumber 0\nandlogical\nsuspend", {0}},
    {"AndLogicalOfTwoTrue", "pushnumber 5\npushnumber -1\nandlogical\nsuspend", {1}},
    {"OrLogical", "pushnumber 0\npushnumber 5\norlogical\nsuspend", {1}},
    {"AndBitwise", "pushnumber 12\npushnumber 10\nandbitwise\nsuspend", {8}},
    {"OrBitwise", "pushnumber 12\npushnumber 10\norbitwise\nsuspend", {14}},
    {"EorBitwise", "pushnumber 12\npushnumber 10\neorbitwise\nsuspend", {6}},
    {"NegateLogical", "pushnumber 0\nnegatelogical\npushnumber 5\nnegatelogical\nsuspend", {1, 0}},
    {"ShiftLeftByTheLowFiveBits", "pushnumber 1\npushnumber 33\nshiftleft\nsuspend", {2}},
    {"ShiftRightKeepsTheSign", "pushnumber -16\npushnumber 2\nshiftright\nsuspend", {-4}},
    {"UnaryMinus", "pushnumber 5\nunaryminus\npushnumber -2147483648\nunaryminus\nsuspend", {-5, INT32_MIN}},
    {"LineSide", "lineside\nsuspend", {1}},
    {"ClearLineSpecial", "clearlinespecial\nsuspend", {}, ASTE_SUSPENDED, kUnchecked, kUnchecked, {},
     [] {
         // A line's special is held in two places, the line itself and the entry of the same index
         // in line_specials. Both have to read 0, or the two would disagree after the command.
         EXPECT_EQ(lines[0].special, 0);
         EXPECT_EQ(line_specials[0].special, 0);
     }},
    {"CaseGotoTakesTheMatchAndDropsIt",
     "pushnumber 2\ncasegoto 1 @one\ncasegoto 2 @two\ndrop\npushnumber 99\nsuspend\none:\npushnumber 10\nsuspend\n"
     "two:\npushnumber 20\nsuspend",
     {20}},
    {"CaseGotoWithoutAMatchKeepsTheValue", "pushnumber 5\ncasegoto 1 @one\nsuspend\none:\npushnumber 10\nsuspend",
     {5}},
    {"Print",
     "beginprint\npushnumber \"HP \"\nprintstring\npushnumber -12\nprintnumber\npushnumber 0x121\n"
     "printcharacter\nendprint\nsuspend",
     {}, ASTE_SUSPENDED, kUnchecked, kUnchecked, {}, [] { EXPECT_STREQ(acs_print_buffer, "HP -12!"); }},
    {"BeginPrintEmptiesTheBuffer", "beginprint\npushnumber 4\nprintnumber\nbeginprint\nendprintbold\nsuspend", {},
     ASTE_SUSPENDED, kUnchecked, kUnchecked, {}, [] { EXPECT_STREQ(acs_print_buffer, ""); }},
    {"PlayerCount", "playercount\nsuspend", {1}},
    {"GameType", "gametype\nsuspend", {0}},
    {"GameSkill", "gameskill\nsuspend", {2}},
    {"Timer", "timer\nsuspend", {0}},
    // The sound commands take their operands (what plays is the sound
    // layer's business).
    {"SectorSound", "pushnumber 4\npushnumber \"Wind\"\npushnumber 127\nsectorsound\nsuspend", {4}},
    {"AmbientSound", "pushnumber \"Wind\"\npushnumber 64\nambientsound\nsuspend", {}},
    {"SoundSequence", "pushnumber \"DoorNormal\"\nsoundsequence\nsuspend", {}},
    {"ThingSound", "pushnumber 3\npushnumber \"Wind\"\npushnumber 100\nthingsound\nsuspend", {}},
    // Lines by line ID: the operands are taken whether or not a line has it.
    {"SetLineTexture",
     "pushnumber 9\npushnumber 3\npushnumber 0\npushnumber 0\npushnumber \"WALL\"\nsetlinetexture\nsuspend", {9}},
    {"SetLineBlocking", "pushnumber 3\npushnumber 1\nsetlineblocking\nsuspend", {}},
    {"SetLineSpecial",
     "pushnumber 3\npushnumber 80\npushnumber 1\npushnumber 2\npushnumber 3\npushnumber 4\npushnumber 5\n"
     "setlinespecial\nsuspend",
     {}},
    {"EndPrintBold", "beginprint\npushnumber \"ALL\"\nprintstring\nendprintbold\nsuspend", {}, ASTE_SUSPENDED,
     kUnchecked, kUnchecked, {}, [] { EXPECT_STREQ(acs_print_buffer, "ALL"); }},
};

// Holds no set-up of its own; each case loads and starts its script in the test body.
struct SarvoScriptCommands : testing::TestWithParam<CommandCase>
{
};

// Runs one row: start, fill the argument block, run the tics, then compare state, world, stack and
// the optional values. Apart from the null test on the thinker these are EXPECTs, so one failing
// row shows all its differences together.
TEST_P(SarvoScriptCommands, LeaveTheirResult)
{
    const CommandCase &c = GetParam();
    StartScriptOne(c.code);
    // The filler makes untouched bytes visible: LineSpecial2 must leave 1, 2 and then three times
    // 0xee. It has to be written before the tics, since the script fills the block while it runs.
    memset(acs_special_args, 0xee, sizeof(acs_special_args));
    fixture::RunThinkerTics(c.tics);
    EXPECT_EQ(fixture::ScriptState(1), c.state);
    // Comes before the return for ended scripts, because Terminate relies on its check to show
    // that the second incmapvar never ran.
    if (c.check)
        c.check();
    AcsScript *script = fixture::ScriptThinker(1);
    // An ended script has no thinker and so no stack, wait or delay to read; the comparisons below
    // would go through a null pointer.
    if (c.state == ASTE_INACTIVE)
    {
        EXPECT_EQ(script, nullptr);
        return;
    }
    ASSERT_NE(script, nullptr);
    // Takes exactly stack_depth values, so a command that pops too few or too many operands fails
    // too. LineSpecial4 puts 40 below its four arguments to show that it stays.
    EXPECT_EQ(std::vector<int32_t>(script->stack, script->stack + script->stack_depth), c.stack);
    if (c.wait != kUnchecked)
    {
        // The wait value is kept in the script's ACSInfo entry, found through info_index, and not
        // in the thinker.
        EXPECT_EQ(ACSInfo[script->info_index].wait_value, c.wait);
    }
    if (c.delay != kUnchecked)
    {
        // In the Delay case this is still the full 5: the tic that sets the count does not take
        // one off.
        EXPECT_EQ(script->delay_count, c.delay);
    }
    if (!c.args.empty())
    {
        // All five bytes are compared as numbers from 0 to 255, so a pushed -1 is expected as
        // 0xff.
        EXPECT_EQ(std::vector<int32_t>(acs_special_args, acs_special_args + 5), c.args);
    }
}

// Names each test after its row instead of its index, so a row can be added or moved without
// renaming the others.
INSTANTIATE_TEST_SUITE_P(Cases, SarvoScriptCommands, testing::ValuesIn(command_cases),
                         [](const testing::TestParamInfo<CommandCase> &i) { return std::string(i.param.name); });

// The table above names every opcode at least once.
TEST(SarvoScriptCommandTable, EveryOpcodeHasACase)
{
    // A set, as many commands occur in several rows and only their presence matters.
    std::set<int> seen;
    for (const CommandCase &c : command_cases)
    {
        std::istringstream code(c.code);
        std::string line;
        // Relies on bodies having one statement a line: only the first word is looked up, so a
        // second command on the same line would not be counted. The test reads the text and runs
        // nothing, so a command placed after a suspend counts as well.
        while (std::getline(code, line))
        {
            std::istringstream words(line);
            std::string first;
            words >> first;
            const int opcode = fixture::ScriptOpcode(first);
            // A label such as "skip:" is no command and gives a negative number, which is passed
            // over.
            if (opcode >= 0)
                seen.insert(opcode);
        }
    }
    // Goes through the whole range without stopping at the first gap, so one run lists every
    // opcode that has no case.
    for (int opcode = 0; opcode < ACS_OPCODE_COUNT; ++opcode)
        EXPECT_EQ(seen.count(opcode), 1u) << "opcode " << opcode;
}

// A random range draws the play simulation's next number: minimum + r mod
// (maximum - minimum + 1).
TEST(SarvoScriptCommandTable, RandomDrawsThePlayTable)
{
    // Covers both forms: the direct one with a span of 10 values, the stack one from -5 to 1 with
    // a span of 7.
    StartScriptOne("randomdirect 10 19\npushnumber -5\npushnumber 1\nrandom\nsuspend");
    // Read after the start and before the tic, so that only draws made by the script itself move
    // it from here.
    const int32_t index = play_random_index;
    // The index is advanced before the table is read, so the first draw comes from index + 1. The
    // mask wraps 255 round to 0.
    const int first = random_table[(index + 1) & 255];
    const int second = random_table[(index + 2) & 255];
    fixture::RunThinkerTics(1);
    AcsScript *script = fixture::ScriptThinker(1);
    ASSERT_NE(script, nullptr);
    // Were the two draws 37 and 20, the stack would hold 10 + 7 = 17 and -5 + 6 = 1.
    EXPECT_EQ(std::vector<int32_t>(script->stack, script->stack + script->stack_depth),
              (std::vector<int32_t>{10 + first % 10, -5 + second % 7}));
    // Exactly one number for each command; an extra draw would shift every later random result in
    // the play simulation.
    EXPECT_EQ(play_random_index, (index + 2) & 255);
}

// Things counted by script type and thing ID: dead monsters never count,
// dead things that are not monsters do.
TEST(SarvoScriptCommandTable, ThingCountSkipsDeadMonstersOnly)
{
    // The operands are type, then ID, and a 0 leaves that one open. With both 0 the count is 0 and
    // not everything, as the ThingCount rows of the table show.
    StartScriptOne("thingcountdirect 1 5\nthingcountdirect 0 5\nthingcountdirect 1 0\nthingcountdirect 2 0\n"
                   "thingcountdirect 2 6\nsuspend");
    // A tid of 0 means the thing gets no ID.
    struct Spawn
    {
        int32_t script_type, tid;
        bool monster, dead;
    } spawns[] = {
        {1, 5, true, false}, {1, 5, true, true}, {1, 5, false, true}, {2, 5, true, false},
        {1, 0, true, false}, {2, 6, true, true}, {2, 0, false, false},
    };
    // Spawning has to come after StartScriptOne, which loads the scripts, and before the tic in
    // which the script counts.
    for (const Spawn &s : spawns)
    {
        MapObject *mo = P_SpawnMobj(64 << 16, 64 << 16, ONFLOORZ, TranslateThingType[s.script_type]);
        // The flag is forced on or off whatever the type brings with it, so a single script type
        // can serve as monster and as non-monster.
        mo->flags = s.monster ? (mo->flags | MF_COUNTKILL) : (mo->flags & ~MF_COUNTKILL);
        // Only the health marks a thing as dead here; no death is played out.
        mo->health = s.dead ? 0 : 10;
        if (s.tid != 0)
            P_InsertMobjIntoTIDList(mo, s.tid);
    }
    fixture::RunThinkerTics(1);
    AcsScript *script = fixture::ScriptThinker(1);
    ASSERT_NE(script, nullptr);
    // Type 1 with ID 5: the live monster and the dead non-monster; type 0
    // with ID 5: all four; type 1 anywhere: those two and the one without
    // an ID; type 2 anywhere: the live one with ID 5 and the non-monster;
    // type 2 with ID 6: only a dead monster, so none.
    EXPECT_EQ(std::vector<int32_t>(script->stack, script->stack + script->stack_depth),
              (std::vector<int32_t>{2, 4, 3, 2, 0}));
}

// The print buffer holds at most 255 characters: 250 take 5 more.
TEST(SarvoScriptCommandTable, PrintStopsAt255Characters)
{
    // The texts come to 250, 10 and 1 characters. The second is cut after "ABCDE", and the 7 finds
    // the buffer full and must vanish, which shows that numbers obey the limit as strings do.
    StartScriptOne("beginprint\npushnumber \"" + std::string(250, 'x') +
                   "\"\nprintstring\npushnumber \"ABCDEFGHIJ\"\nprintstring\npushnumber 7\nprintnumber\nsuspend");
    fixture::RunThinkerTics(1);
    // Comparing as a string also shows that the full buffer is still terminated right after its
    // 255th character.
    EXPECT_EQ(std::string(acs_print_buffer), std::string(250, 'x') + "ABCDE");
}

}  // namespace
