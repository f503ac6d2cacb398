/*
 * Checks how command-line options become game settings: turbo speeds, start skill and map,
 * deathmatch mode and demo file names. Each test walks a table of cases, installs an argument list
 * through fixture::SetArgs, calls one option reader, then compares the globals or buffer it
 * filled. Those globals are shared by the whole test program, so tests set the inputs they depend
 * on before a call and put many of the changed values back at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/system_variables.h"
#include "game_data/game_data_search.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_options.h"
#include "display/game_hooks.h"
#include "karn/flow/tic_command_builder.h"
#include "support/args.h"

TEST(GameOptions, TurboScalesTheMoveSpeeds)
{
    struct Case
    {
        std::vector<std::string> args;
        int forward[2];
        int side[2];
    };
    // The numbers are percentages with integer division: 150 turns 25 into 37. A bare -turbo gives
    // 200, while 5 and 1000 give the results of 10 and 400, so 25 becomes 2 and 100.
    const Case cases[] = {
        {{"prog", "-turbo"}, {50, 100}, {48, 80}},
        {{"prog", "-turbo", "5"}, {2, 5}, {2, 4}},
        {{"prog", "-turbo", "1000"}, {100, 200}, {96, 160}},
        {{"prog", "-turbo", "150"}, {37, 75}, {36, 60}},
        {{"prog"}, {25, 50}, {24, 40}},
    };
    for (const Case &c : cases)
    {
        fixture::SetArgs(c.args);
        // Scaling happens in place, so the base speeds must be restored for each case or the
        // factors would compound.
        forward_move_speeds[0] = 25;
        forward_move_speeds[1] = 50;
        side_move_speeds[0] = normal_side_move_speeds[0] = 24;
        side_move_speeds[1] = normal_side_move_speeds[1] = 40;
        // Capturing keeps printed text out of the test log; the matching GetCapturedStdout call
        // ends the capture and its text is dropped.
        testing::internal::CaptureStdout();
        D_ApplyTurbo();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(forward_move_speeds[0], c.forward[0]) << c.args.size();
        EXPECT_EQ(forward_move_speeds[1], c.forward[1]);
        EXPECT_EQ(side_move_speeds[0], c.side[0]);
        EXPECT_EQ(side_move_speeds[1], c.side[1]);
        // Choosing the side pair again keeps the scale: the full pair is the
        // scaled forward pair, the normal pair the scaled side pair.
        NetGameFlags = NetGameFlagsRecord{};
        net_game = 0;
        deathmatch_mode = 0;
        net_game = 0;
        // Full comes first so that side_move_speeds is overwritten with the forward pair; the
        // second pass then passes only if the scaled normal pair is copied back.
        for (int32_t full : {1, 0})
        {
            system_variables.compat_auto_sr50 = full;
            G_SelectSideMoveSpeeds();
            EXPECT_EQ(side_move_speeds[0], full ? c.forward[0] : c.side[0]) << full;
            EXPECT_EQ(side_move_speeds[1], full ? c.forward[1] : c.side[1]) << full;
        }
    }
    forward_move_speeds[0] = 25;
    forward_move_speeds[1] = 50;
    side_move_speeds[0] = normal_side_move_speeds[0] = 24;
    side_move_speeds[1] = normal_side_move_speeds[1] = 40;
}

TEST(GameOptions, StartOptions)
{
    struct Case
    {
        int32_t mode;
        std::vector<std::string> args;
        int skill, episode, map, auto_start, load, limit, warp;
    };
    // Skill is stored from zero, so "5" gives 4 and "x" gives 'x' - '1', which is 71. With -avg
    // the limit is 20 even after -timer 7. A load slot of -1 means none was given.
    const Case cases[] = {
        {mode_registered, {"-warp", "13"}, 2, 1, 3, 1, -1, 0, 3},
        {mode_registered, {"-warp", "1", "3"}, 2, 1, 3, 1, -1, 0, 3},
        {mode_registered, {"-warp", "2", "-fast"}, 2, 2, '\0' - '0', 1, -1, 0, '\0' - '0'},
        {mode_commercial, {"-warp", "13"}, 2, 1, 13, 1, -1, 0, 13},
        {mode_commercial, {"-skill", "5"}, 4, 1, 1, 1, -1, 0, 0},
        {mode_commercial, {"-skill", "x"}, 'x' - '1', 1, 1, 1, -1, 0, 0},
        {mode_registered, {"-episode", "2"}, 2, 2, 1, 1, -1, 0, 0},
        {mode_commercial, {"-timer", "7"}, 2, 1, 1, 0, -1, 7, 0},
        {mode_commercial, {"-timer", "7", "-avg"}, 2, 1, 1, 0, -1, 20, 0},
        {mode_commercial, {"-loadgame", "4"}, 2, 1, 1, 0, 4, 0, 0},
        {mode_commercial, {"-loadgame"}, 2, 1, 1, 0, -1, 0, 0},
        {mode_commercial, {"-warp", "5", "-testcontrols"}, 2, 1, 1, 1, -1, 0, 5},
    };
    for (const Case &c : cases)
    {
        std::vector<std::string> args{"prog"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        fixture::SetArgs(args);
        game_mode = c.mode;
        // Cases without -warp expect 0 here, so a target left by the previous case would fail
        // them.
        DemoWarpTarget = 0;
        D_ReadStartOptions();
        // The size check matters for the lone -loadgame case, which has no second argument.
        std::string what = c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_EQ(start_skill, c.skill) << what;
        EXPECT_EQ(start_episode, c.episode) << what;
        EXPECT_EQ(start_map, c.map) << what;
        EXPECT_EQ(auto_start, c.auto_start) << what;
        EXPECT_EQ(load_slot, c.load) << what;
        EXPECT_EQ(time_limit, c.limit) << what;
        EXPECT_EQ(DemoWarpTarget, c.warp) << what;
    }
    DemoWarpTarget = 0;
    test_controls = 0;
    game_mode = 0;
}

TEST(GameOptions, DeathmatchModesLaterOverridesEarlier)
{
    struct Case
    {
        std::vector<std::string> args;
        int mode;
    };
    // Position on the command line does not decide: -deathmatch comes last in both mixed cases,
    // yet modes 3 and 2 win.
    const Case cases[] = {
        {{"prog"}, 0},
        {{"prog", "-deathmatch"}, 1},
        {{"prog", "-dm3", "-deathmatch"}, 3},
        {{"prog", "-altdeath", "-deathmatch"}, 2},
    };
    for (const Case &c : cases)
    {
        fixture::SetArgs(c.args);
        D_ReadFirstGameOptions();
        EXPECT_EQ(deathmatch_mode, c.mode) << c.args.size();
    }
    deathmatch_mode = 0;
}

TEST(GameOptions, DemoFileNames)
{
    struct Case
    {
        std::vector<std::string> args;
        const char *file;
    };
    // The extension test ignores case and keeps the spelling given. "lmp" has no dot, so it still
    // gains the suffix, and -playdemo wins over -timedemo.
    const Case cases[] = {
        {{"prog", "-playdemo", "abc"}, "abc.lmp"},
        {{"prog", "-playdemo", "abc.lmp"}, "abc.lmp"},
        {{"prog", "-playdemo", "ABC.LMP"}, "ABC.LMP"},
        {{"prog", "-playdemo", "lmp"}, "lmp.lmp"},
        {{"prog", "-timedemo", "x.LmP"}, "x.LmP"},
        {{"prog", "-playdemo", "a", "-timedemo", "b"}, "a.lmp"},
        {{"prog", "-playdemo"}, ""},
    };
    for (const Case &c : cases)
    {
        fixture::SetArgs(c.args);
        // Starting empty gives the case with no name after -playdemo a defined string to compare.
        char file[256] = "";
        D_DemoFileName(file, sizeof(file));
        EXPECT_STREQ(file, c.file);
    }
    // A name longer than the buffer is cut, never overrun.
    fixture::SetArgs({"prog", "-playdemo", std::string(400, 'd')});
    char file[256];
    D_DemoFileName(file, sizeof(file));
    // 255 characters plus the terminator fill the 256-byte buffer exactly.
    EXPECT_EQ(std::string(file).size(), 255u);
    fixture::SetArgs({"prog"});
}
