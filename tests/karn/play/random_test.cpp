/*
 * Checks the game's random number sources against each other. Three of them step through one table
 * with an index each, and a fourth is a multiply-and-add generator. The play sequence must depend
 * on its own draws only, or replays of a game would drift.
 */
#include <gtest/gtest.h>

#include <vector>

#include "karn/play/random.h"

static std::vector<int> PlayDraws(int count)
{
    std::vector<int> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(P_NextRandom());
    return draws;
}

TEST(Random, PlaySequenceFromReset)
{
    M_ClearRandom();
    EXPECT_EQ(PlayDraws(3), (std::vector<int>{8, 109, 220}));
    M_ClearRandom();
    EXPECT_EQ(P_RandomDifference(), 8 - 109);
    M_ClearRandom();
    // Each draw steps the index before reading, so the first gives entry 1 and the 255th gives
    // entry 255.
    std::vector<int> draws = PlayDraws(257);
    EXPECT_EQ(draws[254], 249);  // the last table entry
    EXPECT_EQ(draws[255], 0);    // the 256th draw wraps to entry 0
    EXPECT_EQ(draws[256], 8);
}

TEST(Random, OtherIndexesNeverMoveThePlaySequence)
{
    M_ClearRandom();
    const std::vector<int> alone = PlayDraws(600);
    // Between two play draws, 256 turns the other table indexes full circle, while 1 and 255 leave
    // them next to their old place.
    for (int extra : {1, 7, 255, 256, 1000})
    {
        M_ClearRandom();
        std::vector<int> mixed;
        for (int i = 0; i < 600; ++i)
        {
            for (int k = 0; k < extra; ++k)
            {
                M_NextRandom();
                S_NextRandom();
                M_StepEffectSeed();
            }
            mixed.push_back(P_NextRandom());
        }
        EXPECT_EQ(mixed, alone) << extra << " cosmetic and sound draws between play draws";
    }
}

TEST(Random, IndexesAreIndependentAndReset)
{
    M_ClearRandom();
    EXPECT_EQ(M_NextRandom(), 8);
    EXPECT_EQ(M_NextRandom(), 109);
    EXPECT_EQ(S_NextRandom(), 8);
    EXPECT_EQ(P_NextRandom(), 8);
    M_ClearRandom();
    EXPECT_EQ(play_random_index, 0);
    EXPECT_EQ(cosmetic_random_index, 0);
    EXPECT_EQ(sound_random_index, 0);
}

TEST(Random, CosmeticGenerator)
{
    effect_seed = 0;
    EXPECT_EQ(M_StepEffectSeed(), 2531011u);
    EXPECT_EQ(M_StepEffectSeed(), 2531011u * 214013u + 2531011u);
    effect_seed = 0xFFFFFFFFu;
    EXPECT_EQ(M_StepEffectSeed(), 0xFFFFFFFFu * 214013u + 2531011u);  // wraps
    // 32 - 17 leaves 15 bits, hence the bound of 32768.
    EXPECT_LT(M_StepEffectSeed() >> 17, 32768u);
}
