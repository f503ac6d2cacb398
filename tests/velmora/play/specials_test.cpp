// The second game's specials core on a fixture level: what the sector under
// a player does (lava, sludge, currents, the secret, unknown specials), the
// animated textures and flats from the built-in table or an ANIMATED lump
// (outside input), the swirling liquids and the scrolling walls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/play/play_maths.h"
#include "karn/play/play_services.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/specials_fixture.h"

namespace {

using namespace vspecials;

class VelmoraSectorSpecials : public SpecialsTest
{
};

// The player stands on room 0's floor with the special for level times 0 to
// 31.
struct Effects
{
    std::vector<DamageCall> damage;
    fixed_t momx, momy;  // the body's momentum after the 32 tics
};

Effects StandOn(int16_t special, fixed_t above_floor = 0)
{
    Load({{0, 128}});
    sectors[0].special = special;
    body->z = sectors[0].floor_height + above_floor;
    for (int32_t t = 0; t < 32; ++t)
    {
        level_time = t;
        tics_run = t;
        P_PlayerInSpecialSector(&players[0]);
    }
    return {damage, body->momentum_x, body->momentum_y};
}

TEST_F(VelmoraSectorSpecials, DamageAndCurrentsUnderThePlayer)
{
    struct Case
    {
        int16_t special;
        std::vector<int32_t> damage_tics;
        int32_t damage;
        bool lava;  // from the lava inflictor
        uint32_t push_angle;
        fixed_t push;  // every tic; 0 none
    };
    const Case cases[] = {
        {4, {0, 16}, 5, true, 0, 0xE000},
        {5, {0, 16}, 5, true, 0, 0},
        {7, {0}, 4, false, 0, 0},
        {16, {0, 16}, 8, true, 0, 0},
        {20, {}, 0, false, 0, 10240},
        {22, {}, 0, false, 0, 51200},
        {24, {}, 0, false, 0, 71680},
        {25, {}, 0, false, ANG90, 10240},
        {28, {}, 0, false, ANG90, 61440},
        {31, {}, 0, false, ANG270, 20480},
        {34, {}, 0, false, ANG270, 71680},
        {35, {}, 0, false, ANG180, 10240},
        {39, {}, 0, false, ANG180, 71680},
        {11, {}, 0, false, 0, 0},
        {15, {}, 0, false, 0, 0},
        {40, {}, 0, false, 0, 0},
        {51, {}, 0, false, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.special);
        testing::internal::CaptureStdout();
        const Effects e = StandOn(c.special);
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("unknown special"), std::string::npos);
        std::vector<int32_t> tics;
        for (const DamageCall &d : e.damage)
        {
            tics.push_back(d.tic);
            EXPECT_EQ(d.target, body);
            EXPECT_EQ(d.inflictor, c.lava ? &lava_inflictor : nullptr);
            EXPECT_EQ(d.source, nullptr);
            EXPECT_EQ(d.damage, c.damage);
        }
        EXPECT_EQ(tics, c.damage_tics);
        // Pushed every tic along the current's angle by its amount.
        EXPECT_EQ(e.momx, 32 * FixedMul(c.push, FineCosine[c.push_angle >> ANGLETOFINESHIFT]));
        EXPECT_EQ(e.momy, 32 * FixedMul(c.push, FineSine[c.push_angle >> ANGLETOFINESHIFT]));
    }
    EXPECT_EQ(lava_inflictor.type, 89);
    EXPECT_EQ(lava_inflictor.flags2, MF2_BURNS | MF2_NOKNOCKBACK);
}

// Only a player standing exactly on the floor is touched; in freeze mode
// nothing pushes or hurts.
TEST_F(VelmoraSectorSpecials, InTheAirOrFrozenNothingHappens)
{
    for (const int16_t special : {4, 5, 7, 9, 16, 22})
    {
        SCOPED_TRACE(special);
        Effects e = StandOn(special, 1);
        EXPECT_TRUE(e.damage.empty());
        EXPECT_EQ(e.momx, 0);
        EXPECT_EQ(e.momy, 0);
        EXPECT_EQ(players[0].secrets, 0);
        freeze_mode = 1;
        if (special != 9)
        {
            e = StandOn(special);
            EXPECT_TRUE(e.damage.empty());
            EXPECT_EQ(e.momx, 0);
        EXPECT_EQ(e.momy, 0);
        }
        freeze_mode = 0;
    }
}

// The secret counts once: the sector's special becomes 0 (its former special
// 9); with revealed secrets on, the notice for 87 tics and "chat" without an
// origin.
TEST_F(VelmoraSectorSpecials, TheSecretIsFoundOnce)
{
    for (const int32_t revealed : {0, 1})
    {
        SCOPED_TRACE(revealed);
        system_variables.gp_revealed_secrets = revealed;
        // Even in freeze mode.
        freeze_mode = 1;
        StandOn(9);
        freeze_mode = 0;
        EXPECT_EQ(players[0].secrets, 1);
        EXPECT_EQ(sectors[0].special, 0);
        EXPECT_EQ(sectors[0].prior_special, 9);
        if (revealed)
        {
            ASSERT_NE(players[0].secret_message, nullptr);
            EXPECT_STREQ(players[0].secret_message, "A secret is revealed!");
            EXPECT_EQ(players[0].secret_message_tics, 87);
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_EQ(sounds[0], (SoundCall{0, nullptr, sfx_chat, -1}));
        }
        else
        {
            EXPECT_EQ(players[0].secret_message, nullptr);
            EXPECT_TRUE(sounds.empty());
        }
    }
}

// An unknown special warns once while the player stays on its sector; two
// sectors in turn warn in turn.
TEST_F(VelmoraSectorSpecials, UnknownSpecialsWarnOncePerSector)
{
    Load({{0, 128, "FLOOR1", 3}, {0, 128, "FLOOR1", 77}});
    MapObject *other = P_SpawnMobj(192 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    other->player = &players[0];
    // Whatever an earlier level left remembered, the first stand is on room 0.
    testing::internal::CaptureStdout();
    P_PlayerInSpecialSector(&players[0]);
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    for (MapObject *on : {other, other, body, body, other})
    {
        players[0].object = on;
        P_PlayerInSpecialSector(&players[0]);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "P_PlayerInSpecialSector: unknown special 77\n"
              "P_PlayerInSpecialSector: unknown special 3\n"
              "P_PlayerInSpecialSector: unknown special 77\n");
    players[0].object = body;
}

// Walls with special 48 scroll one unit a tic one way, 99 the other; a line
// whose special is gone stays.
TEST_F(VelmoraSectorSpecials, ScrollingWalls)
{
    Load({{0, 128}, {0, 128}});
    lines[1].special = 48;
    lines[2].special = 99;
    lines[3].special = 48;
    scrolling_lines[0] = &lines[1];
    scrolling_lines[1] = &lines[2];
    scrolling_lines[2] = &lines[3];
    scrolling_line_count = 3;
    Tics(3);
    lines[3].special = 0;
    Tics(2);
    EXPECT_EQ(FrontSide(&lines[1])->texture_offset, 5 * U);
    EXPECT_EQ(FrontSide(&lines[1])->base_texture_offset, 5 * U);
    EXPECT_EQ(FrontSide(&lines[2])->texture_offset, -5 * U);
    EXPECT_EQ(FrontSide(&lines[3])->texture_offset, 3 * U);
    scrolling_line_count = 0;
}

/* -------------------------------------------------------------------------
 * Animations
 * ------------------------------------------------------------------------- */

class VelmoraAnimations : public SpecialsTest
{
};

fixture::Bytes AnimRecord(uint8_t kind, const std::string &first, const std::string &last, int32_t speed)
{
    fixture::Bytes b(23, 0);
    b[0] = kind;
    memcpy(b.data() + 1, last.data(), std::min<size_t>(last.size(), 9));
    memcpy(b.data() + 10, first.data(), std::min<size_t>(first.size(), 9));
    for (int i = 0; i < 4; ++i)
        b[size_t(19 + i)] = uint8_t(uint32_t(speed) >> (8 * i));
    return b;
}

void AddAnimatedLump(const fixture::Bytes &lump)
{
    static fixture::TempDir dir;
    static int serial = 0;
    fixture::WadBuilder wad(false);
    wad.Add("ANIMATED", lump);
    const std::string path = wad.WriteTo(dir.File("animated" + std::to_string(serial++) + ".wad"));
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
    W_BuildHashTable();
}

std::vector<int32_t> FlatTranslation(int32_t first, int32_t count)
{
    return {flat_translation.begin() + first, flat_translation.begin() + first + count};
}

std::vector<int32_t> TextureTranslation(int32_t first, int32_t count)
{
    return {tex_translation.begin() + first, tex_translation.begin() + first + count};
}

// Without ANIMATED the built-in table: the archive has only FLTWAWA1-3
// (flats 2-4, 8 tics a picture) and LAVAFL1-3 (textures 6-8, 6 tics); the
// others are skipped without a word. Picture i shows first + ((time / speed
// + i) % 3).
TEST_F(VelmoraAnimations, TheBuiltInTableCyclesThePictures)
{
    Load({{0, 128}});
    testing::internal::CaptureStderr();
    P_InitPicAnims();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(anim_count, 2);
    Tic();  // level time 0
    EXPECT_EQ(FlatTranslation(kWawa1, 3), (std::vector<int32_t>{4, 2, 3}));
    EXPECT_EQ(TextureTranslation(kLavaFl1, 3), (std::vector<int32_t>{6, 7, 8}));
    Tics(6);  // level time 6
    EXPECT_EQ(FlatTranslation(kWawa1, 3), (std::vector<int32_t>{4, 2, 3}));
    EXPECT_EQ(TextureTranslation(kLavaFl1, 3), (std::vector<int32_t>{7, 8, 6}));
    Tics(2);  // level time 8
    EXPECT_EQ(FlatTranslation(kWawa1, 3), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(TextureTranslation(kLavaFl1, 3), (std::vector<int32_t>{7, 8, 6}));
}

// With swirling liquids the water swirls (style 1, speed 65536), the swirl
// tables are built once and kept, and the phase steps each tic.
TEST_F(VelmoraAnimations, SwirlingLiquids)
{
    Load({{0, 128}});
    system_variables.vis_swirling_liquids = 1;
    P_InitPicAnims();
    ASSERT_EQ(anim_count, 2);
    EXPECT_EQ(anims[0].speed, 65536);
    ASSERT_NE(flat_distortion[0], nullptr);
    int32_t *const tables[4] = {flat_distortion[0], flat_distortion[1], flat_distortion[2], flat_distortion[3]};
    const uint8_t phase = swirl_phase;
    Tic();
    EXPECT_EQ(FlatTranslation(kWawa1, 3), (std::vector<int32_t>{-1, -1, -1}));
    EXPECT_EQ(swirl_phase, uint8_t(phase + 1));
    // Style 4 at frame 0, texel (0, 0): e = 0; the sine table holds 25 at 0
    // and 65535 a quarter turn on, so S(0) >> 15 = 0 and C(0) >> 15 = 1:
    // source row 1, column 0.
    EXPECT_EQ(tables[3][0], 1 * 64);
    // Off again: the plain table, the tables kept.
    system_variables.vis_swirling_liquids = 0;
    P_InitPicAnims();
    EXPECT_EQ(anims[0].speed, 8);
    system_variables.vis_swirling_liquids = 1;
    P_InitPicAnims();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(flat_distortion[i], tables[i]) << i;
}

// ANIMATED is outside input: whole 23-byte records up to kind 255; a
// missing first picture is skipped silently, a missing last texture is
// reported and counts as texture 0 (here before the first: a bad cycle); a
// one-picture flat swirls in style 1; a last picture before the first is a
// bad cycle; a speed of 0 or less cannot drive the cycle and is refused.
TEST_F(VelmoraAnimations, AnimatedLumpRecords)
{
    const fixture::Bytes end(1, 255);
    struct Case
    {
        const char *what;
        fixture::Bytes lump;
        int32_t count;
        std::string err;
    };
    auto join = [](std::initializer_list<fixture::Bytes> parts) {
        fixture::Bytes all;
        for (const fixture::Bytes &p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const fixture::Bytes water = AnimRecord(0, "FLTWAWA1", "FLTWAWA3", 8);
    const fixture::Bytes lava = AnimRecord(1, "LAVAFL1", "LAVAFL3", 5);
    const Case cases[] = {
        {"empty", {}, 0, ""},
        {"a torn record", fixture::Bytes(water.begin(), water.begin() + 22), 0, ""},
        {"two records, no end", join({water, lava}), 2, ""},
        {"reading stops at kind 255", join({water, end, lava}), 1, ""},
        {"a missing first texture", join({AnimRecord(1, "NOSUCH", "LAVAFL3", 5), lava, end}), 1, ""},
        {"a missing first flat", join({AnimRecord(0, "NOFLAT", "FLTWAWA3", 5), end}), 0, ""},
        {"a missing last texture", join({AnimRecord(1, "LAVAFL1", "LAVAFL9", 5), end}), 0,
         "R_TextureNumForName: LAVAFL9 not found\nP_InitPicAnims: bad cycle from LAVAFL1 to LAVAFL9\n"},
        {"a bad cycle", join({AnimRecord(0, "FLTWAWA3", "FLTWAWA1", 8), water}), 1,
         "P_InitPicAnims: bad cycle from FLTWAWA3 to FLTWAWA1\n"},
        {"names fill all nine bytes", join({AnimRecord(1, "LAVAFL1XY", "LAVAFL3XY", 5), end}), 0, ""},
        {"speed 0", join({AnimRecord(1, "LAVAFL1", "LAVAFL3", 0), end}), 0,
         "P_InitPicAnims: bad speed 0 from LAVAFL1 to LAVAFL3\n"},
        {"a negative speed", join({AnimRecord(1, "LAVAFL1", "LAVAFL3", -6), end}), 0,
         "P_InitPicAnims: bad speed -6 from LAVAFL1 to LAVAFL3\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Load({{0, 128}});
        AddAnimatedLump(c.lump);
        testing::internal::CaptureStderr();
        P_InitPicAnims();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(anim_count, c.count);
        Tics(40);
        HideLumps("ANIMATED");
    }

    // A one-picture flat swirls in style 1; the lava record of speed 5 runs
    // at its own speed: at level time 5 the first texture shows the second.
    Load({{0, 128}});
    AddAnimatedLump(join({AnimRecord(0, "FLTWAWA2", "FLTWAWA2", 8), lava, end}));
    P_InitPicAnims();
    ASSERT_EQ(anim_count, 2);
    EXPECT_NE(flat_distortion[0], nullptr);
    Tics(6);
    EXPECT_EQ(FlatTranslation(kWawa1 + 1, 1), (std::vector<int32_t>{-1}));
    EXPECT_EQ(TextureTranslation(kLavaFl1, 3), (std::vector<int32_t>{7, 8, 6}));
}

}  // namespace
