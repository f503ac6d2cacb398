// The intermission tally counted per tic: single-player stages and sounds,
// the skip by attack, co-operative and deathmatch totals with their clamps,
// and the next-map screen's pointer and countdown.
#include "karn/flow/game_actions.h"
#include "karn/flow/intermission.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "game_data/game_data_search.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/sound_fixture.h"
#include "karn/play/player.h"
#include "karn/flow/new_game.h"
#include "karn/play/tic_command.h"
#include "support/lump_directory_reset.h"
#include "support/recorded_calls.h"

namespace {

struct TallyFixture
{
    IntermissionInfo record{};

    explicit TallyFixture(int in_game = 1, bool net = false, bool deathmatch = false)
    {
        fixture::EmptyLumpDirectory();
        fixture::UseRecordingSound();
        NetGameFlags = {};
        net_game = 0;
        deathmatch_mode = 0;
        net_game = net;
        deathmatch_mode = deathmatch;
        game_mode = 1;
        game_version = version_1_9;
        // The end of the intermission asks the game for the next step, which
        // depends on the map and the mission pack an earlier test may have left.
        game_episode = 1;
        game_map = 1;
        secret_exit = 0;
        tendon_loaded = 0;
        game_action = ga_nothing;
        console_player = 0;
        players[0].did_secret = 0;
        for (int i = 0; i < 4; ++i)
        {
            player_in_game[i] = i < in_game;
            memset(&players[i].command, 0, sizeof(players[i].command));
        }
        memset(intermission.attack_held, 0, sizeof(intermission.attack_held));
        memset(intermission.use_held, 0, sizeof(intermission.use_held));
        record.episode = 0;
        record.last = 0;
        record.next = 1;
        record.max_kills = 10;
        record.max_items = 3;
        record.max_secrets = 1;
        record.par_time = 90 * 35;
        record.players[0] = {1, 5, 1, 0, 100 * 35, {0, 0, 0, 0}, 0};
    }
    ~TallyFixture()
    {
        fixture::StopRecordingSound();
        WI_ReleasePictures();
        for (int i = 0; i < 4; ++i)
            player_in_game[i] = i == 0;
        NetGameFlags = {};
        net_game = 0;
        deathmatch_mode = 0;
    }
    void Begin()
    {
        WI_BeginIntermission(&record);
        ClearRecordedCalls();
    }
    // One tic; returns the sounds it started, as "1 82".
    std::string Tic(uint8_t buttons = 0)
    {
        players[0].command.buttons = buttons;
        ClearRecordedCalls();
        WI_Tick();
        std::istringstream lines(recorded_calls);
        std::string line, sounds;
        while (std::getline(lines, line))
            if (line.rfind("sound ", 0) == 0)
                sounds += (sounds.empty() ? "" : " ") + line.substr(6);
        return sounds;
    }
};

TEST(Intermission, SinglePlayerTallyPerTic)
{
    TallyFixture f;
    f.Begin();
    // Kills 5/10 = 50 %, items 1/3 = 33 %, secrets 0/1 = 0 %, time 100 s, par 90 s.
    // Stage 1 pauses 35 tics; kills count 1, 3, 5 ... from tic 36 and reach
    // 50 on tic 61 (1 + 2 x 25 clamped); pistol on every tic divisible by 4.
    for (int tic = 1; tic <= 35; ++tic)
    {
        EXPECT_EQ(f.Tic(), "") << tic;
        EXPECT_EQ(intermission.kills, -1);
    }
    EXPECT_EQ(intermission.sp_stage, 2);
    for (int tic = 36; tic <= 61; ++tic)
    {
        const std::string sounds = f.Tic();
        std::string expected = tic % 4 == 0 ? "1" : "";
        if (tic == 61)
            expected += expected.empty() ? "82" : " 82";
        EXPECT_EQ(sounds, expected) << tic;
        EXPECT_EQ(intermission.kills, tic == 61 ? 50 : 1 + 2 * (tic - 36)) << tic;
    }
    EXPECT_EQ(intermission.sp_stage, 3);
    // Pause 62..96, items 97 (1), 98 (3), ... 33 reached at tic 113 (1 + 2 x 16 = 33).
    for (int tic = 62; tic <= 96; ++tic)
        f.Tic();
    EXPECT_EQ(intermission.sp_stage, 4);
    for (int tic = 97; tic < 113; ++tic)
        f.Tic();
    EXPECT_EQ(intermission.items, 31);
    EXPECT_EQ(f.Tic(), "82");  // tic 113
    EXPECT_EQ(intermission.items, 33);
    // Pause 114..148; secrets: 0 reached at once on tic 149 (pause ends on 148).
    for (int tic = 114; tic <= 148; ++tic)
        f.Tic();
    EXPECT_EQ(f.Tic(), "82");  // tic 149
    EXPECT_EQ(intermission.secrets, 0);
    // Pause 150..184; time and par from tic 185: 2, 5, ... par 90 reached on
    // tic 185 + 30 = 215 (-1 + 3 x 31 = 92 clamped), time 100 on tic 218.
    for (int tic = 150; tic <= 184; ++tic)
        f.Tic();
    EXPECT_EQ(intermission.sp_stage, 8);
    for (int tic = 185; tic < 219; ++tic)
    {
        const std::string sounds = f.Tic();
        EXPECT_EQ(sounds.find("82") != std::string::npos, tic == 218) << tic;
    }
    EXPECT_EQ(intermission.par, 90);
    EXPECT_EQ(intermission.time, 100);
    EXPECT_EQ(intermission.sp_stage, 9);
    for (int tic = 219; tic <= 253; ++tic)
        f.Tic();
    EXPECT_EQ(intermission.sp_stage, 10);
    // Nothing further happens without a press.
    for (int tic = 0; tic < 100; ++tic)
        EXPECT_EQ(f.Tic(), "");
    EXPECT_EQ(f.Tic(BT_USE), "3");
    EXPECT_EQ(intermission.state, 1);
    EXPECT_EQ(intermission.countdown, 140);
}

TEST(Intermission, PressesSkipThenEnd)
{
    TallyFixture f;
    f.Begin();
    for (int tic = 1; tic <= 40; ++tic)
        f.Tic();
    EXPECT_EQ(f.Tic(BT_ATTACK), "82");
    EXPECT_EQ(intermission.sp_stage, 10);
    EXPECT_EQ(intermission.kills, 50);
    EXPECT_EQ(intermission.items, 33);
    EXPECT_EQ(intermission.secrets, 0);
    EXPECT_EQ(intermission.time, 100);
    EXPECT_EQ(intermission.par, 90);
    // Holding the button is not a second press.
    EXPECT_EQ(f.Tic(BT_ATTACK), "");
    EXPECT_EQ(f.Tic(0), "");
    EXPECT_EQ(f.Tic(BT_ATTACK), "3");
    EXPECT_EQ(intermission.state, 1);

    // The next-map screen: pointer on while countdown & 31 is below 20;
    // a press leaves after 10 tics.
    EXPECT_EQ(f.Tic(0), "");
    EXPECT_EQ(intermission.countdown, 139);
    EXPECT_EQ(intermission.pointer_on, (139 & 31) < 20);
    for (int c = 138; c >= 120; --c)
    {
        f.Tic(0);
        EXPECT_EQ(intermission.pointer_on, (c & 31) < 20) << c;
    }
    f.Tic(BT_USE);
    EXPECT_EQ(intermission.state, -1);
    EXPECT_EQ(intermission.countdown, 10);
    game_action = 0;
    for (int i = 0; i < 9; ++i)
        f.Tic(BT_USE);
    EXPECT_NE(game_action, ga_worlddone);
    f.Tic(0);
    EXPECT_EQ(game_action, ga_worlddone);
    game_action = 0;
}

// After the tally of an episode's last level the game is asked at once for
// the victory (no episode map); a secret exit also marks the console player.
TEST(Intermission, EpisodeEndAndDemoAdvance)
{
    struct Case
    {
        int32_t mode, version, last;
        bool demo;
        int32_t secret;
        bool episode_end;
    } cases[] = {
        {1, version_1_9, 7, false, 0, true},
        {1, version_1_9, 7, false, 1, true},
        {1, version_1_9, 6, false, 0, false},
        {1, version_krumb, 4, false, 0, true},
        {2, version_1_9, 7, false, 0, false},
        {1, version_1_9, 7, true, 0, true},
    };
    for (const Case &c : cases)
    {
        TallyFixture f;
        game_mode = c.mode;
        game_version = c.version;
        game_map = c.last + 1;
        secret_exit = c.secret;
        f.record.last = c.last;
        NetGameFlags.demoplayback = c.demo;
        f.Begin();
        f.Tic(BT_ATTACK);
        f.Tic(0);
        if (!c.demo)
            f.Tic(BT_ATTACK);
        else
            f.Tic(0);  // the demo moves on by itself on the tic after stage 10
        EXPECT_EQ(game_action, c.episode_end ? ga_victory : ga_nothing) << c.last;
        EXPECT_EQ(players[0].did_secret, c.episode_end ? c.secret : 0) << c.last;
        if (c.mode == 2)
        {
            EXPECT_EQ(intermission.state, -1);
        }
        else if (!c.episode_end)
        {
            EXPECT_EQ(intermission.state, 1);
        }
        else
        {
            EXPECT_EQ(intermission.state, 0);
        }
        game_action = ga_nothing;
    }
}

TEST(Intermission, CooperativeTotals)
{
    TallyFixture f(2, true, false);
    f.record.players[1] = {1, 10, 3, 1, 50 * 35, {0, 0, 0, 0}, 0};
    f.record.players[0].frags[1] = 2;
    f.record.players[0].frags[0] = 5;  // suicides count against
    f.record.players[1].frags[0] = 1;
    f.Begin();
    EXPECT_EQ(intermission.frags_shown, 1);
    EXPECT_EQ(WI_FragTotal(0), -3);
    EXPECT_EQ(WI_FragTotal(1), 1);
    std::vector<int> stages;
    for (int tic = 1; tic < 400 && intermission.net_stage != 10; ++tic)
    {
        const int before = intermission.net_stage;
        f.Tic();
        if (intermission.net_stage != before)
            stages.push_back(intermission.net_stage);
    }
    EXPECT_EQ(stages, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(intermission.net_kills[0], 50);
    EXPECT_EQ(intermission.net_kills[1], 100);
    EXPECT_EQ(intermission.net_items[0], 33);
    EXPECT_EQ(intermission.net_items[1], 100);
    EXPECT_EQ(intermission.net_secrets[1], 100);
    EXPECT_EQ(intermission.net_frags[0], -3);
    EXPECT_EQ(intermission.net_frags[1], 1);

    // Without frags the secrets stage skips to 9; a press jumps to the end.
    TallyFixture g(2, true, false);
    g.record.players[1] = {1, 2, 0, 0, 0, {0, 0, 0, 0}, 0};
    g.Begin();
    EXPECT_EQ(intermission.frags_shown, 0);
    EXPECT_EQ(g.Tic(BT_USE), "82");
    EXPECT_EQ(intermission.net_stage, 10);
    EXPECT_EQ(intermission.net_kills[1], 20);
    EXPECT_EQ(intermission.net_frags[0], 0);
    EXPECT_EQ(g.Tic(0), "");
    EXPECT_EQ(g.Tic(BT_ATTACK), "3");
}

TEST(Intermission, DeathmatchMatrixClampsAt99)
{
    TallyFixture f(3, true, true);
    f.record.players[1].in_game = 1;
    f.record.players[2].in_game = 1;
    f.record.players[0].frags[1] = 150;
    f.record.players[0].frags[2] = 3;
    f.record.players[1].frags[1] = -2;  // counted down
    f.record.players[2].frags[0] = 1;
    f.Begin();
    for (int tic = 1; tic <= 35; ++tic)
        f.Tic();
    EXPECT_EQ(intermission.dm_stage, 2);
    // 150 frags stop at 99, which never equals 150: the matrix keeps moving
    // toward it, clamped, until a press copies the final values.
    for (int tic = 0; tic < 200; ++tic)
        f.Tic();
    EXPECT_EQ(intermission.dm_frags[0][1], 99);
    EXPECT_EQ(intermission.dm_frags[0][2], 3);
    EXPECT_EQ(intermission.dm_frags[1][1], -2);
    EXPECT_EQ(intermission.dm_frags[2][0], 1);
    EXPECT_EQ(intermission.dm_totals[0], 99);  // 153 clamped
    EXPECT_EQ(intermission.dm_totals[1], 2);
    EXPECT_EQ(intermission.dm_stage, 2);
    EXPECT_EQ(f.Tic(BT_ATTACK), "82");
    EXPECT_EQ(intermission.dm_stage, 4);
    EXPECT_EQ(intermission.dm_frags[0][1], 150);
    EXPECT_EQ(f.Tic(0), "");
    EXPECT_EQ(f.Tic(BT_USE), "31");
}

TEST(Intermission, EmptyLevelCountsAgainstOne)
{
    TallyFixture f;
    f.record.max_kills = 0;
    f.record.max_items = 0;
    f.record.max_secrets = 0;
    f.record.players[0] = {1, 0, 0, 0, 0, {0, 0, 0, 0}, 0};
    f.Begin();
    EXPECT_EQ(f.record.max_kills, 1);
    EXPECT_EQ(f.record.max_items, 1);
    EXPECT_EQ(f.record.max_secrets, 1);
    f.Tic(BT_ATTACK);
    EXPECT_EQ(intermission.kills, 0);
    EXPECT_EQ(intermission.secrets, 0);
}

// A demo ending an episode moves on by itself on the tic after the tally
// completes, whether or not frames are drawn between tics.
TEST(Intermission, DemoEpisodeEndIsTheSameWithoutDrawing)
{
    std::string runs[2];
    for (int draw = 0; draw < 2; ++draw)
    {
        TallyFixture f;
        NetGameFlags.demoplayback = 1;
        game_map = 8;
        f.record.last = 7;
        f.Begin();
        std::string &digest = runs[draw];
        int32_t victory_tic = 0;
        for (int tic = 1; tic <= 400; ++tic)
        {
            ClearRecordedCalls();
            WI_Tick();
            if (draw)
                for (int frame = 0; frame < 3; ++frame)
                    WI_DrawScreen();
            if (victory_tic == 0 && game_action == ga_victory)
                victory_tic = tic;
            digest += std::to_string(intermission.state) + "," + std::to_string(intermission.sp_stage) + "," +
                      std::to_string(intermission.accelerate) + "," + recorded_calls + ";";
        }
        EXPECT_NE(victory_tic, 0);
        digest += std::to_string(victory_tic);
        game_action = ga_nothing;
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(Intermission, MusicOnTheFirstTic)
{
    struct Case
    {
        int32_t mode, mission, alt, remaster;
        int32_t song;
    } cases[] = {
        {1, 0, 0, 0, 57}, {1, 0, 1, 1, 12}, {2, 1, 0, 0, 96}, {2, 2, 1, 1, 110}, {2, 2, 1, 0, 96}, {2, 1, 1, 1, 96},
    };
    for (const Case &c : cases)
    {
        TallyFixture f;
        game_mode = c.mode;
        game_mission = c.mission;
        alt_music_sets = c.alt;
        system_variables.snd_remaster_ost = c.remaster;
        music_situation = 0;
        f.Begin();
        WI_Tick();
        // A row that carries no song name is chosen but plays nothing.
        EXPECT_EQ(current_music_number, c.song);
        EXPECT_EQ(current_music_looping, 1);
        const std::string played = "song " + std::to_string(c.song) + " 1";
        EXPECT_EQ(std::string(recorded_calls).find(played) != std::string::npos, music_table[c.song].name[0] != '\0');
        EXPECT_EQ(music_situation, 2);
        ClearRecordedCalls();
        WI_Tick();
        EXPECT_EQ(std::string(recorded_calls).find("song"), std::string::npos);
        alt_music_sets = system_variables.snd_remaster_ost = 0;
        game_mission = 0;
    }
}

}  // namespace
