// The third game's intermission, tic by tic: when it ends (the leave-map
// action) for a map of the same cluster, for the hub text of a local game
// with its two presses, for a network game's press and for deathmatch's
// held-back press.
#include <gtest/gtest.h>

#include <string>

#include "engine/play/tic_buttons.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/intermission.h"
#include "sarvo/flow/level_start.h"
#include "sarvo/flow/screens.h"
#include "sarvo/play/player.h"
#include "../play/world_fixture.h"
#include "support/music_builder.h"

namespace {

// "The first cluster lies behind you.\n": 35 characters, so the text runs
// 3 x 35 = 105 tics.
constexpr int kTextTics = 105;

void Load()
{
    static bool loaded = false;
    if (loaded)
        return;
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    b.Add("CLUS1MSG", std::string("The first cluster lies behind you.\n"));
    fixture::AddVelmoraMenuFonts(b);
    b.Add("HUB", fixture::ShortMidiSong());
    fixture::AddSarvoLevel(b, "MAP01", fixture::SarvoTwoRooms());
    testing::internal::CaptureStdout();
    fixture::LoadSarvoLevel(b);
    testing::internal::GetCapturedStdout();
    loaded = true;
}

struct Game
{
    int32_t from, to;
    int32_t net, match;
};

void Start(const Game &g)
{
    Load();
    gamemap = g.from;
    leavemap = g.to;
    netgame = g.net;
    deathmatch = g.match;
    playeringame[0] = 1;
    playeringame[1] = g.net;
    consoleplayer = 0;
    demoplayback = demorecording = 0;
    paused = 0;
    gameaction = GA_NOTHING;
    for (Player &p : players)
        p.cmd.buttons = 0;
    IN_Start();
}

// Tics until the intermission asks to leave the map, pressing attack on
// the tics listed (and releasing on the others); -1 past 400 tics.
int TicsToEnd(const std::vector<int> &presses)
{
    for (int tic = 1; tic <= 400; ++tic)
    {
        bool press = false;
        for (int p : presses)
            press = press || p == tic;
        players[0].cmd.buttons = press ? BT_ATTACK : 0;
        IN_Ticker();
        if (gameaction == GA_LEAVEMAP)
            return tic;
    }
    return -1;
}

}  // namespace

TEST(SarvoIntermission, EndsByTheRulesOfEachGame)
{
    struct Case
    {
        const char *what;
        Game game;
        std::vector<int> presses;
        int end_tic;
    };
    const Case cases[] = {
        // The first tic enters the countdown, the next ends it.
        {"same cluster, alone", {1, 1, 0, 0}, {}, 2},
        // Tics 1-11 only count (time 0 to 10); the press of tic 12 shows the
        // whole text; the next press ends it.
        {"hub text, presses too early", {1, 5, 0, 0}, {3, 8, 11}, -1},
        {"hub text, two presses", {1, 5, 0, 0}, {12, 14}, 14},
        // Without the first press the text runs out, the first press ends.
        {"hub text read through", {1, 5, 0, 0}, {12 + kTextTics}, 12 + kTextTics},
        // A network game: the press of tic 20 starts the countdown of 10.
        {"network game", {1, 5, 1, 0}, {20}, 30},
        // Deathmatch: a press at tic 5 is held until time reaches 140
        // (tic 141), then 10 tics of countdown.
        {"deathmatch", {1, 5, 1, 1}, {5}, 151},
    };
    for (const Case &c : cases)
    {
        Start(c.game);
        EXPECT_EQ(TicsToEnd(c.presses), c.end_tic) << c.what;
    }
    netgame = deathmatch = 0;
    playeringame[1] = 0;
}
