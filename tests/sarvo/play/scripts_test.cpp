// The level-script interpreter: open scripts starting by themselves, starts,
// suspends and ends, the waits and their wake-ups, the store of starts for
// other maps, and the broken lumps and code it refuses or stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sarvo/play/world.h"
#include "support/level_snapshot.h"
#include "scripts_fixture.h"

namespace {

const uint8_t kNoArgs[3] = {0, 0, 0};

// An open script runs 35 tics after the level starts, as its own number.
TEST(SarvoScripts, AnOpenScriptRunsBySelfAfter35Tics)
{
    fixture::LoadScripts("script 3 open\n incmapvar 0\n terminate\n");
    ASSERT_EQ(ACScriptCount, 1);
    EXPECT_EQ(ACSInfo[0].number, 3);
    EXPECT_EQ(fixture::ScriptState(3), ASTE_RUNNING);
    fixture::RunThinkerTics(35);
    EXPECT_EQ(MapVars[0], 0);
    fixture::RunThinkerTics(1);
    EXPECT_EQ(MapVars[0], 1);
    EXPECT_EQ(fixture::ScriptState(3), ASTE_INACTIVE);
    fixture::RunThinkerTics(1);
    EXPECT_EQ(fixture::ScriptThinker(3), nullptr);
}

// Starting a suspended script resumes it after the suspend with its stack and
// variables; a running or waiting one is not started again.
TEST(SarvoScripts, StartingResumesASuspendedScriptOnly)
{
    fixture::LoadScripts("script 1 args 1\n incscriptvar 0\n pushnumber 5\n suspend\n pushscriptvar 0\n add\n"
                         " assignmapvar 1\n terminate\n"
                         "script 2\n delaydirect 100\n"
                         "script 4\n tagwaitdirect 9\n");
    const uint8_t args[3] = {40, 0, 0};
    ASSERT_TRUE(P_StartACS(1, 0, args, nullptr, nullptr, 0));
    AcsScript *first = acs_last_started;
    ASSERT_NE(first, nullptr);
    fixture::RunThinkerTics(1);
    EXPECT_EQ(fixture::ScriptState(1), ASTE_SUSPENDED);
    EXPECT_TRUE(P_StartACS(1, 0, kNoArgs, nullptr, nullptr, 0));
    EXPECT_EQ(acs_last_started, nullptr);  // no new thinker
    fixture::RunThinkerTics(1);
    EXPECT_EQ(MapVars[1], 46);
    EXPECT_EQ(fixture::ScriptState(1), ASTE_INACTIVE);

    ASSERT_TRUE(P_StartACS(2, 1, kNoArgs, nullptr, nullptr, 0));  // map 1 is this one
    ASSERT_TRUE(P_StartACS(4, 0, kNoArgs, nullptr, nullptr, 0));
    fixture::RunThinkerTics(1);
    EXPECT_FALSE(P_StartACS(2, 0, kNoArgs, nullptr, nullptr, 0));
    EXPECT_FALSE(P_StartACS(4, 0, kNoArgs, nullptr, nullptr, 0));
    EXPECT_EQ(fixture::ScriptThinker(2)->delay_count, 100);
    // An unknown script starts nothing.
    EXPECT_FALSE(P_StartACS(77, 0, kNoArgs, nullptr, nullptr, 0));
}

// Suspending and terminating from a line special, by state.
TEST(SarvoScripts, SuspendAndTerminateByState)
{
    fixture::LoadScripts("script 1\n delaydirect 100\nscript 2\n scriptwaitdirect 1\nscript 3\n terminate\n");
    EXPECT_FALSE(ACS_SuspendScript(1));  // inactive
    EXPECT_FALSE(ACS_TerminateScript(1));
    EXPECT_FALSE(ACS_SuspendScript(8));  // none
    EXPECT_FALSE(ACS_TerminateScript(8));
    P_StartACS(1, 0, kNoArgs, nullptr, nullptr, 0);
    P_StartACS(2, 0, kNoArgs, nullptr, nullptr, 0);
    fixture::RunThinkerTics(1);
    EXPECT_TRUE(ACS_SuspendScript(2));  // waiting for a script
    EXPECT_FALSE(ACS_SuspendScript(2));  // already suspended
    EXPECT_TRUE(ACS_TerminateScript(2));
    EXPECT_EQ(fixture::ScriptState(2), ASTE_TERMINATING);
    EXPECT_FALSE(ACS_SuspendScript(2));
    EXPECT_FALSE(ACS_TerminateScript(2));
    // The terminating script ends itself on its next run.
    fixture::RunThinkerTics(1);
    EXPECT_EQ(fixture::ScriptState(2), ASTE_INACTIVE);
    EXPECT_EQ(ACS_FindRequiredScript(3), 2);
}

// A script that ends wakes those waiting for it in the same pass; the woken
// one runs then when it comes later in the thinker list.
TEST(SarvoScripts, AScriptWaitingForAnotherResumesWhenItEnds)
{
    fixture::LoadScripts("script 1\n scriptwaitdirect 2\n incmapvar 0\n terminate\n"
                         "script 2\n delaydirect 3\n terminate\n");
    P_StartACS(2, 0, kNoArgs, nullptr, nullptr, 0);
    P_StartACS(1, 0, kNoArgs, nullptr, nullptr, 0);
    fixture::RunThinkerTics(4);
    EXPECT_EQ(fixture::ScriptState(1), ASTE_WAITINGFORSCRIPT);
    EXPECT_EQ(MapVars[0], 0);
    fixture::RunThinkerTics(1);
    EXPECT_EQ(MapVars[0], 1);
    EXPECT_EQ(fixture::ScriptState(1), ASTE_INACTIVE);
    EXPECT_EQ(fixture::ScriptState(2), ASTE_INACTIVE);
}

// A tag wait ends only when no sector with the tag still has a mover.
TEST(SarvoScripts, ATagWaitResumesWhenTheTagsLastMoverEnds)
{
    fixture::LoadScripts("script 1\n tagwaitdirect 1\n incmapvar 0\n terminate\n"
                         "script 2\n polywaitdirect 4\n incmapvar 1\n terminate\n");
    P_StartACS(1, 0, kNoArgs, nullptr, nullptr, 0);
    P_StartACS(2, 0, kNoArgs, nullptr, nullptr, 0);
    fixture::RunThinkerTics(1);
    int mover = 0;
    sectors[0].special_data = &mover;
    P_TagFinished(1);
    EXPECT_EQ(fixture::ScriptState(1), ASTE_WAITINGFORTAG);
    sectors[0].special_data = nullptr;
    P_TagFinished(2);
    ACS_PolyobjFinished(3);
    fixture::RunThinkerTics(3);
    EXPECT_EQ(MapVars[0], 0);
    EXPECT_EQ(MapVars[1], 0);
    P_TagFinished(1);
    ACS_PolyobjFinished(4);
    EXPECT_EQ(fixture::ScriptState(1), ASTE_RUNNING);
    fixture::RunThinkerTics(1);
    EXPECT_EQ(MapVars[0], 1);
    EXPECT_EQ(MapVars[1], 1);
}

// The store of starts for other maps: no duplicates, freed slots reused
// first, and the stored scripts start when their map is entered, with no
// activator and after 35 tics.
TEST(SarvoScripts, ScriptsStoredForAnotherMapRunWhenItIsEntered)
{
    fixture::SarvoLevel second = fixture::ScriptedTwoRooms("script 6 args 2\n pushscriptvar 0\n pushscriptvar 1\n"
                                                           " add\n assignworldvar 2\n terminate\n"
                                                           "script 7\n incworldvar 3\n terminate\n");
    fixture::LoadScripted(fixture::ScriptedTwoRooms("script 1\n terminate\n"), 1, &second);
    const uint8_t args[3] = {30, 12, 99};
    EXPECT_TRUE(P_StartACS(6, 5, args, nullptr, nullptr, 0));
    EXPECT_EQ(acs_last_started, nullptr);
    EXPECT_FALSE(P_StartACS(6, 5, kNoArgs, nullptr, nullptr, 0));  // already stored
    EXPECT_TRUE(AddToACSStore(2, 6, kNoArgs));                     // the same script for another map
    EXPECT_TRUE(AddToACSStore(5, 7, kNoArgs));
    EXPECT_EQ(ACSStore[0].map, 5);
    EXPECT_EQ(ACSStore[0].script, 6);
    EXPECT_EQ(ACSStore[0].args[0], 30);
    EXPECT_EQ(ACSStore[0].args[1], 12);
    EXPECT_EQ(ACSStore[0].args[2], 99);
    EXPECT_EQ(ACSStore[3].map, 0);

    gamemap = 5;
    P_SetupLevel();
    ACS_StartStoredScripts();
    EXPECT_EQ(ACSStore[0].map, -1);
    EXPECT_EQ(ACSStore[1].map, 2);
    EXPECT_EQ(ACSStore[2].map, -1);
    AcsScript *six = fixture::ScriptThinker(6);
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(six->activator, nullptr);
    EXPECT_EQ(six->delay_count, 35);
    fixture::RunThinkerTics(35);
    EXPECT_EQ(WorldVars[2], 0);
    fixture::RunThinkerTics(1);
    EXPECT_EQ(WorldVars[2], 42);
    EXPECT_EQ(WorldVars[3], 1);

    // A freed slot is taken before the end of the list grows.
    EXPECT_TRUE(AddToACSStore(9, 1, kNoArgs));
    EXPECT_EQ(ACSStore[0].map, 9);
    EXPECT_EQ(ACSStore[3].map, 0);
}

// Loading: a directory of no scripts reads nothing more; an argument count
// above 3 is clamped with a warning.
TEST(SarvoScripts, LoadingEdgesThatStillLoad)
{
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.behavior = {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0};  // no string count after the 0
    MapVars[4] = 77;
    fixture::LoadScripted(level);
    EXPECT_EQ(ACScriptCount, 0);
    EXPECT_EQ(MapVars[4], 77);

    fixture::SarvoLevel many = fixture::ScriptedTwoRooms("script 2 args 5\n pushscriptvar 2\n assignmapvar 0\n"
                                                         " terminate\n");
    testing::internal::CaptureStderr();
    fixture::LoadScripted(many);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Warning: ACS script #0 has 5 arguments, more than the maximum of 3. Enforcing limit.\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(ACSInfo[0].arg_count, 3);
    EXPECT_EQ(MapVars[4], 0);
}

// What the data gives no meaning stops only that script, with a warning:
// others go on.
struct StoppedScript
{
    const char *name;
    const char *code;
    const char *warning;
};

struct SarvoStoppedScripts : testing::TestWithParam<StoppedScript>
{
};

TEST_P(SarvoStoppedScripts, StopWithAWarningAndTheGameGoesOn)
{
    const StoppedScript &c = GetParam();
    fixture::LoadScripts(std::string("script 1\n") + c.code + "\nscript 2\n incmapvar 0\n delaydirect 1\n restart\n");
    P_StartACS(1, 0, kNoArgs, nullptr, nullptr, 0);
    P_StartACS(2, 0, kNoArgs, nullptr, nullptr, 0);
    testing::internal::CaptureStderr();
    fixture::RunThinkerTics(3);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("Warning: ACS script 1 stopped at 0x")), std::string::npos) << err;
    EXPECT_NE(err.find(c.warning), std::string::npos) << err;
    EXPECT_EQ(fixture::ScriptState(1), ASTE_INACTIVE);
    EXPECT_EQ(fixture::ScriptThinker(1), nullptr);
    EXPECT_EQ(MapVars[0], 2);
}

const StoppedScript stopped_scripts[] = {
    {"DivisionByZero", "pushnumber 1\npushnumber 0\ndivide\nincmapvar 0", "division by zero"},
    {"ModulusByZero", "pushnumber 1\npushnumber 0\nmodulus\nincmapvar 0", "division by zero"},
    {"DivScriptVarByZero", "pushnumber 0\ndivscriptvar 0", "division by zero"},
    {"ModWorldVarByZero", "pushnumber 0\nmodworldvar 0", "division by zero"},
    {"EmptyRandomRange", "randomdirect 5 4", "empty random range"},
    {"NeverWaits", "incmapvar 1\nrestart", "100000 commands without a wait"},
    {"NeverWaitsInAJumpLoop", "top:\ngoto @top", "100000 commands without a wait"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SarvoStoppedScripts, testing::ValuesIn(stopped_scripts),
                         [](const testing::TestParamInfo<StoppedScript> &i) { return std::string(i.param.name); });

// Broken lumps and code stop the program with the place and the reason.
struct BrokenScripts
{
    const char *name;
    fixture::Bytes lump;
    const char *message;
};

fixture::Bytes Words(std::vector<int32_t> words)
{
    fixture::Bytes b = {'A', 'C', 'S', 0};
    for (const int32_t w : words)
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(uint32_t(w) >> (8 * i)));
    return b;
}

fixture::Bytes Code(const std::string &code)
{
    return fixture::AssembleScripts("script 1 open\n" + code + "\n");
}

struct SarvoBrokenScripts : testing::TestWithParam<BrokenScripts>
{
    SarvoBrokenScripts() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(SarvoBrokenScripts, StopTheProgramWithTheirMessage)
{
    const BrokenScripts &c = GetParam();
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.behavior = c.lump;
    EXPECT_EXIT(
        {
            fixture::LoadScripted(level);
            fixture::RunThinkerTics(40);
        },
        testing::ExitedWithCode(255), fixture::Literal(c.message));
}

const BrokenScripts broken_scripts[] = {
    {"ShorterThanItsHeader", {'A', 'C', 'S', 0, 8, 0}, "unexpectedly reached end of ACS lump"},
    {"DirectoryBeyondTheEnd", Words({4000}), "unexpectedly reached end of ACS lump"},
    {"DirectoryAtTheTopOfTheRange", Words({-3}), "unexpectedly reached end of ACS lump"},
    {"NegativeScriptCount", Words({8, -1}), "negative script count -1"},
    {"MoreScriptsThanTheLumpHolds", Words({8, 0x10000000}), "unexpectedly reached end of ACS lump"},
    {"NegativeCodeOffset", Words({8, 1, 1, -4, 0, 0}), "negative lump offset -4"},
    {"CodeOffsetBeyondTheEnd", Words({8, 1, 1, 28, 0, 0}), "invalid lump offset: 28 >= 28"},
    {"NegativeStringCount", Words({8, 1, 1, 4, 0, -1}), "negative string count -1"},
    {"NoStringCount", Words({8, 1, 1, 4, 0}), "unexpectedly reached end of ACS lump"},
    {"StringWithoutItsZero", Words({8, 1, 1, 4, 0, 1, 32, 0x41414141}), "string 0 missing terminating NUL"},
    // Code running off the end of the lump: an operand that is not there.
    {"OperandBeyondTheEnd", Words({8, 1, 1001, 28, 0, 0, 3}),
     "ACS assertion failure: in script 1 @0x20, cmd=3: unexpectedly reached end of ACS lump"},
    {"OpcodeBeyondTheTable", Code("word 102"),
     "ACS assertion failure: in script 1 @0xc, cmd=102: invalid ACS instruction 102 (maybe this WAD is designed "
     "for an advanced source port and is not vanilla compatible)"},
    {"NegativeOpcode", Code("word -1"), "negative ACS instruction -1"},
    {"PopOfEmptyStack", Code("add"), "pop of empty stack"},
    {"DropOnEmptyStack", Code("drop"), "drop on empty stack"},
    {"CaseGotoOnEmptyStack", Code("a:\ncasegoto 1 @a"), "read from top of empty stack"},
    {"StackOverflow", Code("top:\npushnumber 1\ngoto @top"), "maximum stack depth exceeded: 32 >= 32"},
    {"ScriptVariableTooHigh", Code("incscriptvar 10"), "invalid script variable: 10 >= 10"},
    {"NegativeMapVariable", Code("pushmapvar -1"), "negative map variable: -1 < 0"},
    {"WorldVariableTooHigh", Code("pushnumber 1\nassignworldvar 64"), "invalid world variable: 64 >= 64"},
    {"NegativeJump", Code("goto -4"), "negative lump offset -4"},
    {"JumpOutOfTheLump", Code("pushnumber 1\nifgoto 100000"), "invalid lump offset: 100000 >= "},
    {"StringIndexTooHigh", Code("pushnumber 5\nprintstring"), "invalid string index: 5 >= 0"},
    {"NegativeStringIndex", Code("changefloordirect 1 -2"), "negative string index: -2 < 0"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SarvoBrokenScripts, testing::ValuesIn(broken_scripts),
                         [](const testing::TestParamInfo<BrokenScripts> &i) { return std::string(i.param.name); });

TEST(SarvoScripts, TheStoreHoldsTwentyLiveStarts)
{
    fixture::LoadScripts("script 1\n terminate\n");
    for (int32_t i = 0; i < MAX_ACS_STORE; ++i)
        ASSERT_TRUE(AddToACSStore(2, i, kNoArgs)) << i;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(AddToACSStore(2, 99, kNoArgs), testing::ExitedWithCode(255),
                fixture::Literal("AddToACSStore: MAX_ACS_STORE (20) exceeded."));
    EXPECT_EXIT(ACS_FindRequiredScript(249), testing::ExitedWithCode(255),
                fixture::Literal("Required ACS script 249 not initialized"));
}

}  // namespace
