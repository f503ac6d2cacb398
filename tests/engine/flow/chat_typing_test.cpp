// The open chat line's keys: what each puts in the game's queue of chat
// codes and whether the line stays open, closes or is sent.
#include <gtest/gtest.h>

#include <string>

#include "config/game_variables.h"
#include "engine/flow/chat_line.h"

namespace
{
struct Queue
{
    uint8_t codes[CHAT_QUEUE_SIZE] = {};
    int32_t head = 0;
    int32_t tail = 0;
};

// Send 13, cancel 27 and delete 127 as the third game has them; the second
// game's cancel is 6.
ChatTyping TypingInto(Queue *q, uint8_t cancel)
{
    return ChatTyping{q->codes, &q->head, &q->tail, 13, cancel, 127};
}

std::string Queued(const Queue &q)
{
    std::string out;
    for (int32_t i = q.tail; i != q.head; i = (i + 1) % CHAT_QUEUE_SIZE)
        out += std::to_string(q.codes[i]) + " ";
    return out;
}
}  // namespace

TEST(ChatTyping, EachKeyQueuesItsCodes)
{
    struct Case
    {
        int32_t key;
        int32_t typed;
        bool alt;
        uint8_t cancel;
        int32_t result;
        const char *queued;
    };
    // Macro 0 is "go!", macro 9 "ok"; the line's destination is 3.
    const Case cases[] = {
        {'1', '1', true, 27, CHAT_KEY_CLOSED, "13 3 71 79 33 13 "},
        {'0', '0', true, 27, CHAT_KEY_CLOSED, "13 3 79 75 13 "},
        {'2', '2', true, 27, CHAT_KEY_CLOSED, "13 3 13 "},  // no macro: an empty message
        {13, 13, false, 27, CHAT_KEY_SENT, "13 "},
        {27, 27, false, 27, CHAT_KEY_CLOSED, "27 "},
        {27, 27, false, 6, CHAT_KEY_CLOSED, "6 "},
        {127, 127, false, 27, CHAT_KEY_TAKEN, "127 "},
        {'a', 'a', false, 27, CHAT_KEY_TAKEN, "65 "},
        {'1', '1', false, 27, CHAT_KEY_TAKEN, "49 "},
        {'a', 0x100 | '?', false, 27, CHAT_KEY_TAKEN, "63 "},  // only the low byte types
        {'3', '#', false, 27, CHAT_KEY_LEFT, ""},               // no glyph in the chat fonts
        {'a', 0, false, 27, CHAT_KEY_LEFT, ""},
    };
    const char *saved[10];
    for (int i = 0; i < 10; ++i)
        saved[i] = chat_macros[i];
    for (int i = 0; i < 10; ++i)
        chat_macros[i] = nullptr;
    chat_macros[0] = "go!";
    chat_macros[9] = "ok";
    for (const Case &c : cases)
    {
        Queue q;
        const int32_t result = CT_TypingKey(TypingInto(&q, c.cancel), c.key, c.typed, c.alt, 3);
        EXPECT_EQ(result, c.result) << "key " << c.key;
        EXPECT_EQ(Queued(q), c.queued) << "key " << c.key;
    }
    for (int i = 0; i < 10; ++i)
        chat_macros[i] = saved[i];
}

TEST(ChatTyping, AFullQueueDropsTheRestOfAMacro)
{
    Queue q;
    q.tail = 4;  // the head may reach slot 2 and no further
    const char *saved = chat_macros[0];
    chat_macros[0] = "abcdef";
    EXPECT_EQ(CT_TypingKey(TypingInto(&q, 27), '1', '1', true, 3), CHAT_KEY_CLOSED);
    chat_macros[0] = saved;
    EXPECT_EQ(q.head, 3);
    EXPECT_EQ(q.codes[0], 13);
    EXPECT_EQ(q.codes[1], 3);
    EXPECT_EQ(q.codes[2], 'A');
}
