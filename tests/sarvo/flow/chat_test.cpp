// The third game's chat: the keys that start, type, send and drop a
// message and the codes they queue, and the lines every computer builds
// from the codes of the tic commands: who is shown a sent line, with or
// without the sender's colour, and the bounds of a line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/controls.h"
#include "config/game_variables.h"
#include "display/input.h"
#include "engine/flow/game_states.h"
#include "sarvo/flow/chat.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/screens.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/play/player.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

namespace {

constexpr int32_t kKeyAlt = 0xB8;
constexpr int32_t kKeyRightShift = 0xB6;
const int32_t kPlayerKeys[8] = {'b', 'r', 'y', 'g', 'j', 'w', 'h', 'p'};

// The menu fonts in the lump directory (the chat font is the small one),
// and the chat, controls, macros and game put back around each test.
class SarvoChat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool added = [] {
            fixture::EnsureZone();
            static fixture::TempDir *dir = new fixture::TempDir();
            fixture::WadBuilder b(false);
            fixture::AddVelmoraMenuFonts(b);
            const std::string path = b.WriteTo(dir->File("chat.wad"));
            return W_AddArchive(path.c_str()) != nullptr;
        }();
        ASSERT_TRUE(added);
        W_BuildHashTable();
        controls_ = controls;
        memcpy(macros_, chat_macros, sizeof(macros_));
        memcpy(in_game_, playeringame, sizeof(in_game_));
        net_ = netgame;
        console_ = consoleplayer;
        state_ = gamestate;
        use_ = use_artifact_allowed;
        controls.key_multi_msg = 't';
        controls.key_multi_msg2 = 0;
        for (int i = 0; i < 8; ++i)
        {
            controls.key_multi_msgplayer[i] = kPlayerKeys[i];
            controls.key_multi_msgplayer_2[i] = 0;
        }
        chat_macros[0] = "No";
        chat_macros[9] = "Yes!";
        netgame = 1;
        consoleplayer = 0;
        gamestate = GS_LEVEL;
        Players(3);
        CT_Init();
    }
    void TearDown() override
    {
        if (chat_mode)
            I_EndTextEntry();
        controls = controls_;
        memcpy(chat_macros, macros_, sizeof(macros_));
        memcpy(playeringame, in_game_, sizeof(in_game_));
        netgame = net_;
        consoleplayer = console_;
        gamestate = state_;
        use_artifact_allowed = use_;
        for (Player &p : players)
            p = Player{};
        CT_Init();
    }

    static void Players(int count)
    {
        for (int i = 0; i < kSarvoMaxPlayers; ++i)
        {
            playeringame[i] = i < count;
            players[i] = Player{};
        }
    }

    Controls controls_;
    const char *macros_[10];
    int32_t in_game_[kSarvoMaxPlayers];
    int32_t net_, console_, state_, use_;
};

InputEvent Down(int32_t key, int32_t typed = 0)
{
    return {ev_keydown, key, 0, typed, 0, 0};
}
InputEvent Up(int32_t key)
{
    return {ev_keyup, key, 0, 0, 0, 0};
}

std::vector<int> Queued()
{
    std::vector<int> codes;
    for (uint8_t c = CT_DequeueChatChar(); c != 0; c = CT_DequeueChatChar())
        codes.push_back(c);
    return codes;
}

TEST_F(SarvoChat, KeysQueueTheirCodes)
{
    struct Case
    {
        const char *name;
        int32_t net;
        int32_t state;
        std::vector<InputEvent> events;
        int last_taken;  // what the responder said of the last event
        std::vector<int> codes;
        int32_t mode_after;
    } cases[] = {
        {"to all", 1, GS_LEVEL, {Down('t')}, 1, {9}, 1},
        {"to player 2", 1, GS_LEVEL, {Down('r')}, 1, {2}, 1},
        {"to oneself goes on", 1, GS_LEVEL, {Down('b')}, 0, {}, 0},
        {"to a player not in the game", 1, GS_LEVEL, {Down('w')}, 0, {}, 0},
        {"any other key", 1, GS_LEVEL, {Down('x')}, 0, {}, 0},
        {"not a net game", 0, GS_LEVEL, {Down('t')}, 0, {}, 0},
        {"not on a level", 1, GS_TITLE, {Down('t')}, 0, {}, 0},
        {"typed letters are upper-cased", 1, GS_LEVEL, {Down('t'), Down('h', 'h'), Down('1', '1'), Down(' ', ' ')},
         1, {9, 'H', '1', ' '}, 1},
        {"a character the font lacks", 1, GS_LEVEL, {Down('t'), Down('@', '@')}, 0, {9}, 1},
        {"right shift is no character", 1, GS_LEVEL, {Down('t'), Down(kKeyRightShift, 'a')}, 0, {9}, 1},
        {"backspace deletes and stays", 1, GS_LEVEL, {Down('t'), Down('a', 'a'), Down(127)}, 1, {9, 'A', 127}, 1},
        {"escape drops the line", 1, GS_LEVEL, {Down('t'), Down('a', 'a'), Down(27)}, 1, {9, 'A', 27}, 0},
        {"enter sends", 1, GS_LEVEL, {Down('t'), Down('a', 'a'), Down(13)}, 1, {9, 'A', 13}, 0},
        // The macro finishes the typed line first, then goes as a message
        // of its own to the destination the ticker last took.
        {"alt 0 sends the tenth macro", 1, GS_LEVEL,
         {Down('t'), Down('a', 'a'), Down(kKeyAlt), Down('0')}, 1, {9, 'A', 13, 9, 'Y', 'E', 'S', '!', 13}, 0},
        {"alt 1 sends the first macro", 1, GS_LEVEL, {Down('t'), Down(kKeyAlt), Down('1')}, 1, {9, 13, 9, 'N', 'O', 13},
         0},
        {"alt let go types again", 1, GS_LEVEL, {Down('t'), Down(kKeyAlt), Up(kKeyAlt), Down('1', '1')}, 1, {9, '1'},
         1},
    };
    for (const Case &c : cases)
    {
        CT_Init();
        // As if the ticker had taken the destination of an earlier message.
        sarvo_chat_lines[0].destination = 9;
        netgame = c.net;
        gamestate = c.state;
        int taken = -1;
        for (InputEvent e : c.events)
            taken = CT_Responder(&e);
        EXPECT_EQ(taken, c.last_taken) << c.name;
        const std::vector<int> codes = Queued();
        EXPECT_EQ(codes, c.codes) << c.name;
        EXPECT_EQ(chat_mode, c.mode_after) << c.name;
        if (chat_mode)
        {
            InputEvent escape = Down(27);
            CT_Responder(&escape);
        }
    }
}

TEST_F(SarvoChat, EnterHoldsBackTheArtifactKey)
{
    use_artifact_allowed = 1;
    InputEvent start = Down('t'), enter = Down(13);
    CT_Responder(&start);
    CT_Responder(&enter);
    EXPECT_EQ(use_artifact_allowed, 0);
}

// Each code a tic for the sender; the console player's message after.
std::string Deliver(int sender, const std::vector<int> &codes)
{
    for (int code : codes)
    {
        for (Player &p : players)
            p.cmd.chat_char = 0;
        players[sender].cmd.chat_char = uint8_t(code);
        CT_Ticker();
    }
    return players[consoleplayer].message;
}

TEST_F(SarvoChat, SentLinesAndWhoSeesThem)
{
    struct Case
    {
        const char *name;
        int in_game;
        int sender;
        std::vector<int> codes;
        const char *shown;
    } cases[] = {
        {"to all, three players: the sender's colour", 3, 1, {9, 'H', 'I', 13}, "RED:  HI"},
        {"to all, two players: no colour", 2, 1, {9, 'H', 'I', 13}, "HI"},
        {"to me", 3, 2, {1, 'H', 'I', 13}, "YELLOW:  HI"},
        {"to another player", 3, 1, {3, 'H', 'I', 13}, ""},
        {"to all is not shown to its sender", 3, 0, {9, 'H', 'I', 13}, ""},
        {"alone", 1, 0, {9, 'H', 'I', 13}, "THERE ARE NO OTHER PLAYERS IN THE GAME!"},
        {"an empty line shows nothing", 3, 1, {9, 13}, ""},
        {"escape drops the line, the destination stays", 3, 1, {9, 'H', 27, 'A', 13}, "RED:  A"},
        {"delete takes the last character", 3, 1, {9, 'H', 'I', 127, 13}, "RED:  H"},
        {"delete on an empty line", 3, 1, {9, 127, 'A', 13}, "RED:  A"},
        {"a player's codes build only that player's line", 3, 2, {9, 'Z'}, ""},
    };
    for (const Case &c : cases)
    {
        Players(c.in_game);
        CT_Init();
        EXPECT_EQ(Deliver(c.sender, c.codes), std::string(c.shown)) << c.name;
    }
    // The last case's line waits unsent; player 2 sends its own.
    EXPECT_EQ(Deliver(1, {9, 'Q', 13}), std::string("RED:  Q"));
    EXPECT_EQ(std::string(sarvo_chat_lines[2].text), "Z");
    EXPECT_EQ(std::string(sarvo_chat_last[1]), "RED:  Q");
}

// A character is refused once the line is 265 pixels wide or more; a
// glyph of the fixture's small font is 4 + c % 4 wide and anything below 33
// counts 6.
TEST_F(SarvoChat, LinesStopAtTheirWidth)
{
    struct Case
    {
        char c;
        int width;
        int kept;  // the first character that makes the width 265 or more is the last kept
    } cases[] = {
        {' ', 6, 45},  // 44 x 6 = 264, the 45th makes 270
        {'D', 4, 67},  // 66 x 4 = 264
        {'A', 5, 53},  // 52 x 5 = 260, the 53rd makes 265
        {'G', 7, 38},  // 37 x 7 = 259, the 38th makes 266
    };
    for (const Case &c : cases)
    {
        CT_Init();
        for (int i = 0; i < 100; ++i)
            CT_AddChar(1, c.c);
        EXPECT_EQ(sarvo_chat_lines[1].length, c.kept) << c.c;
        EXPECT_EQ(sarvo_chat_lines[1].width, c.kept * c.width) << c.c;
    }
    // Bytes from another computer for a player beyond the eight change nothing.
    CT_AddChar(8, 'A');
    CT_AddChar(-1, 'A');
}

TEST_F(SarvoChat, AFullQueueDropsTheNewestCodes)
{
    InputEvent start = Down('t');
    CT_Responder(&start);
    for (int i = 0; i < 200; ++i)
    {
        InputEvent e = Down('a', 'a');
        CT_Responder(&e);
    }
    const std::vector<int> codes = Queued();
    ASSERT_EQ(codes.size(), 127u);
    EXPECT_EQ(codes.front(), 9);
    EXPECT_EQ(codes.back(), 'A');
}

}  // namespace
