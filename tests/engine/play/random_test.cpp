/*
 * Pins the numbers that the engine's random generators give. Three indexes, for play, cosmetic and
 * sound draws, step through a 256-entry table independently of one another, and M_ClearRandom puts
 * them back to 0, so a test clears them before it relies on a position. Recorded play draws are
 * compared with the table and with runs that have other draws mixed in. The last test covers a
 * separate generator whose whole state is effect_seed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/play/random.h"

// Advances the play index by count and does not reset it, so callers clear the indexes first when
// they expect a known start.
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
    // The difference is the first draw minus the second, -101 here; the other order would give
    // 101.
    EXPECT_EQ(P_RandomDifference(), 8 - 109);
    M_ClearRandom();
    std::vector<int> draws = PlayDraws(257);
    EXPECT_EQ(draws[254], 249);  // the last table entry
    EXPECT_EQ(draws[255], 0);    // the 256th draw wraps to entry 0
    EXPECT_EQ(draws[256], 8);
}

// The game's fixed table of 256 random bytes, in order. Draw n (from 1)
// reads entry n, the 256th draw entry 0.
static const int kGameRandomTable[256] = {
    0,   8,   109, 220, 222, 241, 149, 107, 75,  248, 254, 140, 16,  66,  74,  21,
    211, 47,  80,  242, 154, 27,  205, 128, 161, 89,  77,  36,  95,  110, 85,  48,
    212, 140, 211, 249, 22,  79,  200, 50,  28,  188, 52,  140, 202, 120, 68,  145,
    62,  70,  184, 190, 91,  197, 152, 224, 149, 104, 25,  178, 252, 182, 202, 182,
    141, 197, 4,   81,  181, 242, 145, 42,  39,  227, 156, 198, 225, 193, 219, 93,
    122, 175, 249, 0,   175, 143, 70,  239, 46,  246, 163, 53,  163, 109, 168, 135,
    2,   235, 25,  92,  20,  145, 138, 77,  69,  166, 78,  176, 173, 212, 166, 113,
    94,  161, 41,  50,  239, 49,  111, 164, 70,  60,  2,   37,  171, 75,  136, 156,
    11,  56,  42,  146, 138, 229, 73,  146, 77,  61,  98,  196, 135, 106, 63,  197,
    195, 86,  96,  203, 113, 101, 170, 247, 181, 113, 80,  250, 108, 7,   255, 237,
    129, 226, 79,  107, 112, 166, 103, 241, 24,  223, 239, 120, 198, 58,  60,  82,
    128, 3,   184, 66,  143, 224, 145, 224, 81,  206, 163, 45,  63,  90,  168, 114,
    59,  33,  159, 95,  28,  139, 123, 98,  125, 196, 15,  70,  194, 253, 54,  14,
    109, 226, 71,  17,  161, 93,  186, 87,  244, 138, 20,  52,  123, 251, 26,  36,
    17,  46,  52,  231, 232, 76,  31,  221, 84,  37,  216, 165, 212, 106, 197, 242,
    98,  43,  39,  175, 254, 145, 190, 84,  118, 222, 187, 136, 120, 163, 236, 249,
};

TEST(Random, EveryTableValueInOrder)
{
    M_ClearRandom();
    // Two full turns of the table: i = 254 reads entry 255, i = 255 wraps to entry 0 and i = 256
    // is at entry 1 again.
    std::vector<int> draws = PlayDraws(512);
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ(draws[size_t(i)], kGameRandomTable[(i + 1) % 256]) << "draw " << i + 1;
}

TEST(Random, OtherIndexesNeverMoveThePlaySequence)
{
    M_ClearRandom();
    const std::vector<int> alone = PlayDraws(600);
    // An extra of 256 alone would miss a shared index, since whole turns bring it back to the same
    // entry; the other counts would shift it.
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
    // Two cosmetic draws have gone before, yet sound and play still start at entry 1.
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
    // From seed 1, the top bits of the first steps (bits 16 to 30) give the
    // well-known sequence of this generator.
    effect_seed = 1;
    // Seed 1 steps to 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41.
    const uint32_t expected[] = {41, 18467, 6334, 26500, 19169};
    for (uint32_t value : expected)
        EXPECT_EQ((M_StepEffectSeed() >> 16) & 0x7FFFu, value);
}
