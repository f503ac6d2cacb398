// Chat: lines typed on one computer travel one byte per tic command and are
// assembled alike on the other; macros, refusals, widths and bad bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karn/flow/input_fixture.h"
#include "support/recorded_calls.h"

// Drives network chat from the key press to the shown message. Keys typed at the console player
// queue bytes, Sent drains them through built tic commands, and Receive hands them to the ticker
// as player 0's, seen from the console it is told to be. Other tests skip the keys and apply or
// queue bytes directly to reach the limits of a line and of the queue. Players, chat lines and the
// queue are global, so a test that wants only the later bytes has to drain the earlier ones first.
class ChatTest : public InputTest
{
  protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // Set after the base set-up so that nothing there can undo it; outside a network game the
        // start key is refused.
        net_game = 1;
    }
    // The chat bytes the next commands carry, until the queue is empty.
    static std::vector<uint8_t> Sent()
    {
        std::vector<uint8_t> bytes;
        // A zero byte means nothing is queued. The cap of 200 commands ends the loop even if bytes
        // keep coming, and lies above the 127 the queue can hold.
        for (int i = 0; i < 200; ++i)
        {
            uint8_t c = Build(i).chat_char;
            if (c == 0)
                break;
            bytes.push_back(c);
        }
        return bytes;
    }
    // Every computer applies player 0's bytes; this one is console player `me`.
    static void Receive(int32_t me, const std::vector<uint8_t> &bytes)
    {
        console_player = me;
        for (uint8_t c : bytes)
        {
            // Cleared for every player before each byte, so the ticker sees one byte, from player
            // 0 alone.
            for (Player &p : players)
                p.command = TicCommand{};
            players[0].command.chat_char = c;
            for (int i = 0; i < 4; ++i)
                CT_Ticker(i);
        }
        console_player = 0;
    }
    static void Type(const char *text)
    {
        for (const char *p = text; *p; ++p)
            Key(ev_keydown, *p, *p);
    }
};

TEST_F(ChatTest, TypedLineArrivesByteForByteWithPrefixAndSound)
{
    struct Case
    {
        int32_t mode;
        const char *sound;
    };
    for (const Case &c : {Case{mode_retail, "sound 87"}, Case{mode_commercial, "sound 108"}})
    {
        game_mode = c.mode;
        CT_Init();
        ClearRecordedCalls();
        // The first mode leaves the lock at 1; without this the check below would pass for the
        // second mode even if its message never set it.
        message_lock = 0;
        EXPECT_EQ(Key(ev_keydown, controls.key_multi_msg), 1);
        EXPECT_EQ(chat_active, 1);
        Type("hi!");
        EXPECT_EQ(Key(ev_keydown, 13), 1);
        EXPECT_EQ(chat_active, 0);
        const std::vector<uint8_t> bytes = Sent();
        // 5 opens a line to everyone, the letters go out in upper case and 13 closes the line.
        EXPECT_EQ(bytes, (std::vector<uint8_t>{5, 'H', 'I', '!', 13}));
        Receive(1, bytes);
        EXPECT_STREQ(players[1].message, "Green: HI!");
        EXPECT_EQ(players[1].message_time, 140);
        EXPECT_EQ(message_lock, 1);
        EXPECT_NE(strstr(recorded_calls, c.sound), nullptr) << c.mode;
    }
}

TEST_F(ChatTest, AltDigitSendsAMacro)
{
    struct Case
    {
        int32_t key;
        int macro;
    };
    for (const Case &c : {Case{'1', 0}, Case{'0', 9}})
    {
        Key(ev_keydown, controls.key_multi_msg);
        // The start byte comes back through the ticker before Alt is pressed.
        Receive(0, Sent());
        EXPECT_EQ(chat_lines[0].destination, 5);
        Key(ev_keydown, 184);
        EXPECT_EQ(Key(ev_keydown, c.key, c.key), 1);
        // Released so that Alt is not still held when the next case opens its line.
        Key(ev_keyup, 184);
        EXPECT_EQ(chat_active, 0);
        // 13 closes the line the start key opened, 5 opens a new one, and the macro follows with
        // its own 13. The first start byte is absent because it was drained above.
        std::vector<uint8_t> expected = {13, 5};
        for (const char *p = chat_macros[c.macro]; *p; ++p)
            expected.push_back(uint8_t(toupper(*p)));
        expected.push_back(13);
        EXPECT_EQ(Sent(), expected) << c.key;
    }
}

TEST_F(ChatTest, StartKeysAndLonePlayers)
{
    controls.key_multi_msgplayer[0] = 'g';
    controls.key_multi_msgplayer[1] = 'i';
    controls.key_multi_msgplayer[2] = 'b';
    EXPECT_EQ(CT_HandleEvent(&(const InputEvent &)InputEvent{ev_keydown, 'g', 0, 0, 0, 0}), 0) << "to oneself";
    EXPECT_EQ(CT_HandleEvent(&(const InputEvent &)InputEvent{ev_keydown, 'b', 0, 0, 0, 0}), 0) << "not in game";
    EXPECT_EQ(chat_active, 0);
    EXPECT_EQ(Key(ev_keydown, 'i'), 1);
    Key(ev_keydown, 27);
    // A start key for one player sends the player's index plus one, here 1 + 1 = 2. Escape sends
    // 6, which empties the line on the receiving side.
    EXPECT_EQ(Sent(), (std::vector<uint8_t>{2, 6}));
    net_game = 0;
    InputEvent start = {ev_keydown, controls.key_multi_msg, 0, 0, 0, 0};
    EXPECT_EQ(CT_HandleEvent(&start), 0) << "no chat outside network games";
    net_game = 1;
    player_in_game[1] = 0;
    Receive(0, {5, 'A', 13});
    EXPECT_STREQ(players[0].message, "THERE ARE NO OTHER PLAYERS IN THE GAME!");
}

TEST_F(ChatTest, WidthsAndBoundsOfALine)
{
    CT_ApplyChatChar(1, 'A');
    CT_ApplyChatChar(1, ' ');
    EXPECT_EQ(chat_lines[1].width, fixture::kGlyphWidth + 4);
    CT_ApplyChatChar(1, 127);
    // The width is a running total, not measured again: a glyph plus 4 for the space, less 6 for
    // its deletion, ends 2 short of the glyph.
    EXPECT_EQ(chat_lines[1].width, fixture::kGlyphWidth - 2) << "a space deleted takes 6";
    CT_ApplyChatChar(1, 6);
    EXPECT_EQ(chat_lines[1].length, 0);
    // 'A' is 5 wide: the line stops growing once it is past 264 pixels.
    for (int i = 0; i < 100; ++i)
        CT_ApplyChatChar(1, 'A');
    // 52 letters make 260, still within 264, so a 53rd is taken and makes 265; the remaining 47
    // are dropped.
    EXPECT_EQ(chat_lines[1].length, 53);
    CT_ApplyChatChar(1, 6);
    // Bytes outside the fonts from the other side: 4 pixels each, nothing read.
    for (int c = 128; c < 256; ++c)
        CT_ApplyChatChar(1, uint8_t(c));
    // 66 bytes make exactly 264, which is not past the limit, so a 67th goes in and ends at 268.
    EXPECT_EQ(chat_lines[1].length, 67);
    EXPECT_EQ(chat_lines[1].width, 67 * 4);
    for (int c = 200; c < 256; ++c)
        CT_ApplyChatChar(1, uint8_t(c));
    EXPECT_EQ(chat_lines[1].length, 67);
    CT_ApplyChatChar(1, 6);
    for (int i = 0; i < 200; ++i)
        CT_ApplyChatChar(1, '.');
    // The count of characters has a bound of its own, whatever the width of the glyph.
    EXPECT_LE(chat_lines[1].length, 127);
    CT_ApplyChatChar(1, 1);  // to player 1: the console player
    CT_ApplyChatChar(1, 13);
    EXPECT_EQ(std::string(players[0].message).substr(0, 8), "Indigo: ");
    EXPECT_LE(strlen(players[0].message), 136u);
}

TEST_F(ChatTest, FullQueueDropsBytes)
{
    for (int i = 0; i < 300; ++i)
        CT_QueueChatByte(uint8_t('A' + i % 26));
    int count = 0;
    // None of the queued letters is 0, so a 0 can only mean that the queue is empty.
    while (CT_NextChatByte() != 0)
        ++count;
    EXPECT_EQ(count, 127);
}

TEST_F(ChatTest, LineFromTheOtherSideOutsideTheFontsDrawsNothing)
{
    // Every byte the ticker appends that neither font holds, as sent.
    std::vector<uint8_t> bytes = {5};
    for (int c = 128; c < 256; ++c)
        bytes.push_back(uint8_t(c));
    bytes.push_back(13);
    Receive(1, bytes);
    ASSERT_NE(players[1].message, nullptr);
    // The sender's prefix does have glyphs and would leave pixels, so only the text after it is
    // drawn.
    const char *line = players[1].message + strlen("Green: ");
    ASSERT_EQ(strlen(line), 67u) << "the line stops once past 264 pixels: 67 x 4";
    for (int32_t font : {0, 1})
    {
        M_SelectWidgetFont(font);
        fixture::Screen screen(1, 0, 0xFF000000u);
        widget_draw_text(0, 10, line, kNoTranslation);
        EXPECT_EQ(widget_text_width(line), 67 * 4) << font;
        const std::vector<uint32_t> blank(screen.pixels.size(), 0xFF000000u);
        EXPECT_TRUE(screen.pixels == blank) << font;
    }
    // The chosen font is global and outlives the test.
    M_SelectWidgetFont(0);
}
