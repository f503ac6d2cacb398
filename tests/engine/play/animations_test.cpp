/*
 * Checks how animated walls and flats are set up from a built-in table or an ANIMATED lump, and
 * what the two translation tables hold at a given level time. The first test points the globals at
 * its own animation list and puts them back; the other two load a small level and let
 * P_InitPicAnims make the list. A translation entry of zero or more is the picture to show, while
 * a negative one names a swirl table.
 */
#include <gtest/gtest.h>

#include "engine/play/animations.h"
#include "karn/play/level_fixture.h"
#include "engine/play/play_maths.h"

TEST(Animations, StepPicksThePictureByLevelTime)
{
    const std::vector<int32_t> saved_textures = tex_translation;
    const std::vector<int32_t> saved_flats = flat_translation;
    Animation *saved_anims = anims;
    const int32_t saved_count = anim_count;

    tex_translation.assign(16, 0);
    flat_translation.assign(16, 0);
    Animation list[] = {
        {1, 12, 10, 3, 8},      // textures 10-12, 8 tics each
        {0, 4, 2, 3, 8},        // flats 2-4
        {0, 6, 6, 1, 8},        // one flat picture: swirls with table -1
        {0, 8, 7, 2, 65538},    // flats 7-8 swirl with table -3
    };
    // The list is a local array, so anims must be put back before the test returns. The checks
    // below are EXPECT, not ASSERT, so that a failure still reaches the restoring lines.
    anims = list;
    anim_count = 4;
    // Tic 8 at 8 tics a picture is step 1. The picture's own number joins the sum: texture 10
    // shows 10 + (1 + 10) mod 3 = 12, and at tic 16 it shows 10 + (2 + 10) mod 3 = 10.
    P_AnimatePictures(8);
    EXPECT_EQ((std::vector<int32_t>(tex_translation.begin() + 10, tex_translation.begin() + 13)),
              (std::vector<int32_t>{12, 10, 11}));
    // Flats 2-4: 2 + ((1 + i) mod 3).
    EXPECT_EQ((std::vector<int32_t>(flat_translation.begin() + 2, flat_translation.begin() + 5)),
              (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(flat_translation[6], -1);
    EXPECT_EQ(flat_translation[7], -3);
    EXPECT_EQ(flat_translation[8], -3);
    P_AnimatePictures(16);
    EXPECT_EQ((std::vector<int32_t>(tex_translation.begin() + 10, tex_translation.begin() + 13)),
              (std::vector<int32_t>{10, 11, 12}));

    anims = saved_anims;
    anim_count = saved_count;
    tex_translation = saved_textures;
    flat_translation = saved_flats;
}

// The level archive with the liquid flats of the built-in table and an
// optional ANIMATED lump.
static fixture::WadBuilder LiquidArchive(const fixture::Bytes *animated)
{
    fixture::WadBuilder b(false);
    b.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", fixture::Colormap());
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY1", fixture::Flat(2));
    // Each cycle's flats stand next to each other in playing order, since a cycle is a run of
    // numbers from its first picture to its last.
    for (const char *name : {"NUKAGE1", "NUKAGE2", "NUKAGE3", "RROCK05", "RROCK06", "RROCK07", "RROCK08"})
        b.Add(name, fixture::Flat(3));
    b.Add("F_END");
    b.Add("S_START").Add("S_END");
    b.Add("PNAMES", fixture::PatchNamesLump()).Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    b.Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1"}));
    if (animated != nullptr)
        b.Add("ANIMATED", *animated);
    fixture::AddLevel(b, "E1M1", fixture::TwoRooms());
    return b;
}

// Appends one 23-byte record: type, last name, first name, then speed in little-endian order. The
// last name comes before the first. Copying at most 8 characters into 9 zeroed bytes keeps each
// name terminated.
static void AddRecord(fixture::Bytes &b, uint8_t type, const char *last, const char *first, int32_t speed)
{
    fixture::PutU8(b, type);
    char name[9] = {};
    strncpy(name, last, 8);
    b.insert(b.end(), name, name + 9);
    char name2[9] = {};
    strncpy(name2, first, 8);
    b.insert(b.end(), name2, name2 + 9);
    fixture::PutLE32(b, uint32_t(speed));
}

TEST(Animations, BuiltInTableWithSwirlingLiquids)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(LiquidArchive(nullptr));
        system_variables.vis_swirling_liquids = 1;
        P_InitPicAnims();
        const int32_t nukage = R_FlatNumForName("NUKAGE1");
        const int32_t rock = R_FlatNumForName("RROCK05");
        for (int32_t t : {0, 8, 16, 24})
        {
            P_AnimatePictures(t);
            for (int32_t i = 0; i < 3; ++i)
                EXPECT_EQ(flat_translation[size_t(nukage + i)], -2);
            EXPECT_EQ(flat_translation[size_t(rock)], rock + (t / 8 + rock) % 4) << t;
        }
        // Table -2 is kept at index 1, as -1 - (-2) = 1.
        ASSERT_NE(flat_distortion[1], nullptr);
        // Table -2 at frame 0, row 0, column 1: xs = 1 + (3 S(0)) >> 16 = 1,
        // ys = 0 + (3 S(256)) >> 16.
        const int32_t ys = (3 * FineSine[256]) >> 16;
        // An entry is the source pixel's place in a 64 x 64 flat, row * 64 + column; the mask
        // wraps the row.
        EXPECT_EQ(flat_distortion[1][1], (ys & 63) * 64 + 1);
        const uint8_t phase = swirl_phase;
        P_StepSwirlPhase();
        // The phase is one byte, so the cast makes 255 + 1 compare as 0.
        EXPECT_EQ(swirl_phase, uint8_t(phase + 1));
        system_variables.vis_swirling_liquids = 0;
    });
}

TEST(Animations, AnimatedLumpRecordsAreCheckedAndBounded)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            fixture::Bytes lump;
            int32_t count;
            const char *warning;
        };
        fixture::Bytes good, bad_cycle, zero_speed, short_lump, unended, missing;
        AddRecord(good, 0, "NUKAGE3", "NUKAGE1", 8);
        good.push_back(255);
        AddRecord(bad_cycle, 0, "NUKAGE1", "NUKAGE3", 8);
        bad_cycle.push_back(255);
        AddRecord(zero_speed, 0, "NUKAGE3", "NUKAGE1", 0);
        zero_speed.push_back(255);
        // One byte short of a whole record, so nothing is read and nothing is printed.
        AddRecord(short_lump, 0, "NUKAGE3", "NUKAGE1", 8);
        short_lump.pop_back();
        AddRecord(unended, 0, "NUKAGE3", "NUKAGE1", 8);
        // A lone type byte starts a second record that cannot be whole; the first still counts.
        unended.push_back(0);
        AddRecord(missing, 1, "NOSUCHT2", "NOSUCHT1", 8);
        missing.push_back(255);
        const Case cases[] = {
            {good, 1, ""},
            {bad_cycle, 0, "P_InitPicAnims: bad cycle from NUKAGE3 to NUKAGE1\n"},
            {zero_speed, 0, "P_InitPicAnims: bad speed 0 from NUKAGE1 to NUKAGE3\n"},
            {short_lump, 0, ""},
            {unended, 1, ""},
            {missing, 0, ""},
        };
        for (const Case &c : cases)
        {
            fixture::LoadLevel(LiquidArchive(&c.lump));
            // Capturing starts after the level load, so only P_InitPicAnims can add to the
            // compared text.
            testing::internal::CaptureStderr();
            P_InitPicAnims();
            EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
            EXPECT_EQ(anim_count, c.count);
        }
    });
}
