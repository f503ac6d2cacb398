#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/flow/cheat.h"

static CheatSequence MakeCheat(const char *sequence, int parameters)
{
    CheatSequence cheat{};
    strcpy(cheat.sequence, sequence);
    cheat.sequence_length = strlen(sequence);
    cheat.parameter_chars = parameters;
    return cheat;
}

// Feeds the keys and returns the matcher's answers, one digit per key.
static std::string Feed(CheatSequence *cheat, const char *keys)
{
    std::string answers;
    for (const char *k = keys; *k; ++k)
        answers += static_cast<char>('0' + M_CheatFeedChar(cheat, *k));
    return answers;
}

TEST(Cheat, FedKeyByKey)
{
    struct Case { const char *sequence; int parameters; const char *keys; const char *answers; };
    const Case cases[] = {
        {"abc", 0, "abxabc", "000001"},
        {"abc", 0, "aabc", "0000"},      // the second a restarts without counting
        {"abc", 0, "abcabc", "001001"},  // counts reset after a match
        {"abc", 0, "ABC", "000"},        // exact bytes
        {"ab", 2, "ab12", "0001"},
        {"ab", 2, "ab1ab12", "0001000"}, // parameters are read, not matched
        {"ab", 1, "xab7", "0001"},
    };
    for (const Case &c : cases)
    {
        CheatSequence cheat = MakeCheat(c.sequence, c.parameters);
        EXPECT_EQ(Feed(&cheat, c.keys), c.answers) << c.sequence << " fed " << c.keys;
    }
}

// A patch file may empty a sequence; an empty one never matches.
TEST(Cheat, EmptySequenceNeverMatches)
{
    for (int parameters : {0, 2})
    {
        CheatSequence cheat = MakeCheat("", parameters);
        EXPECT_EQ(Feed(&cheat, "abc12x"), "000000") << parameters;
        CheatSequence emptied = MakeCheat("idclev", parameters);
        emptied.sequence[0] = '\0';
        EXPECT_EQ(Feed(&emptied, "idclev12"), "00000000") << parameters;
    }
}

TEST(Cheat, ParametersLandInTheBuffer)
{
    CheatSequence cheat = MakeCheat("idclev", 2);
    EXPECT_EQ(Feed(&cheat, "idclev1"), "0000000");
    EXPECT_EQ(M_CheatFeedChar(&cheat, '9'), 1);
    EXPECT_EQ(cheat.parameter_buf[0], '1');
    EXPECT_EQ(cheat.parameter_buf[1], '9');
}

TEST(Cheat, ShortenedParameterCheatNeverTriggers)
{
    CheatSequence cheat = MakeCheat("abcd", 2);
    strcpy(cheat.sequence, "ab");  // a patch shortened it
    EXPECT_EQ(Feed(&cheat, "ab12ab12abcd12"), "00000000000000");
    CheatSequence plain = MakeCheat("abcd", 0);
    strcpy(plain.sequence, "ab");  // without parameters the new text works
    EXPECT_EQ(Feed(&plain, "xab"), "001");
}
