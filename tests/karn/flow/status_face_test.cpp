/*
 * Runs the status bar's per-tic update on a hand-set player and checks which face, palette and
 * heads-up figures come out. Inputs and results both pass through globals: a test writes the
 * player and the settings, calls ST_TickStatusBar, then reads face_type, face_priority,
 * face_count, last_palette or hud_stats. The face carries memory from one tic to the next, such as
 * old health, old weapons and a running count, so a test needs a known start and often a first
 * quiet tic before the event it checks. Table tests call SetUp again for a fresh start within one
 * body.
 */
#include <gtest/gtest.h>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/status_face.h"
#include "karn/play/map_object.h"
#include "engine/play/random.h"
#include "karn/flow/game_responder.h"
#include "karn/play/player.h"

namespace {

class StatusFace : public testing::Test
{
  protected:
    MapObject body{};
    MapObject attacker{};
    Player &player = players[0];

    // Also called from inside tests, so it has to undo whatever an earlier case left, not just
    // prepare a new fixture. The player is wiped before mo and health are filled in, since the
    // wipe clears both. Resetting body afterwards is fine: the object is overwritten in place and
    // mo still points at it.
    void SetUp() override
    {
        player = Player{};
        player.mo = &body;
        player.health = 100;
        body = MapObject{};
        attacker = MapObject{};
        status_bar_player = &player;
        face_priority = face_type = face_count = 0;
        face_index = 1;
        face_old_health = -1;
        face_pain_health = -1;
        face_pain_offset = 0;
        face_fire_delay = -1;
        face_random = 0;
        for (int32_t &w : face_old_weapons)
            w = 0;
        last_palette = 0;
        smooth_red_intensity = smooth_bonus_intensity = 0;
        system_variables.vis_smooth_palette = 0;
        system_variables.a11y_pal_flash = 0;
        system_variables.gp_flip_levels = 0;
        game_version = version_final;
        spectating = 0;
        deathmatch_mode = 0;
    }
    // These globals outlive the fixture. Clearing players[0] matters most, because its mo and
    // attacker may point at body and attacker, which are destroyed with the fixture.
    void TearDown() override
    {
        status_bar_player = &players[0];
        players[0] = Player{};
        system_variables.vis_smooth_palette = 0;
        system_variables.a11y_pal_flash = 0;
        system_variables.gp_flip_levels = 0;
        game_version = version_final;
        deathmatch_mode = 0;
        player_in_game[0] = player_in_game[2] = 0;
        spectating = 0;
    }
    static void Tics(int n)
    {
        for (int i = 0; i < n; ++i)
            ST_TickStatusBar();
    }
};

TEST_F(StatusFace, PainLevelsByHealth)
{
    // Pairs of health and expected offset. Each band of 20 health adds 8, with 80 and above, even
    // 150, at offset 0: 79 gives 8, 59 gives 16 and 19 gives 32.
    const int cases[][2] = {{150, 0}, {100, 0}, {80, 0}, {79, 8}, {60, 8}, {59, 16}, {40, 16},
                            {39, 24}, {20, 24}, {19, 32}, {1, 32}};
    for (const auto &c : cases)
    {
        player.health = c[0];
        // Without these two resets the face picked for the previous row would still have 16 tics
        // to run, and the new health would not choose a face.
        face_priority = 0;
        face_count = 0;
        ST_TickStatusBar();
        EXPECT_EQ(face_index - face_type, c[1]) << c[0];
        EXPECT_LE(face_type, 2);
        EXPECT_EQ(face_count, 16);  // a straight face lasts 17 tics
    }
}

TEST_F(StatusFace, DeadAndGodFaces)
{
    // Death outranks god mode: with both set the dead face must win.
    player.health = 0;
    player.cheats = CF_GODMODE;
    ST_TickStatusBar();
    EXPECT_EQ(face_index, ST_DEADFACE);

    SetUp();
    player.health = 30;
    player.powers[PW_INVULNERABILITY] = 100;
    // A bonus together with a new weapon would bring the grin, so this also shows that
    // invulnerability outranks it.
    player.bonus_count = 6;
    player.weapon_owned[3] = 1;
    ST_TickStatusBar();
    EXPECT_EQ(face_index, ST_GODFACE);
    EXPECT_EQ(face_old_weapons[3], 1);  // copied: no grin for it later
    player.powers[PW_INVULNERABILITY] = 0;
    Tics(2);
    EXPECT_NE(face_type, 6);
}

TEST_F(StatusFace, GrinLastsSeventyTicsAgainstHits)
{
    Tics(1);
    player.bonus_count = 6;
    player.weapon_owned[2] = 1;
    ST_TickStatusBar();
    EXPECT_EQ(face_type, 6);
    // A hit from an attacker normally changes the face, so the damage left on during the loop puts
    // the grin's hold to the test.
    player.damage_count = 10;
    player.attacker = &attacker;
    attacker.x = 100 << 16;
    // Starts at 2 because the tic that brought the grin was the first of the 70.
    for (int tic = 2; tic <= 70; ++tic)
    {
        ST_TickStatusBar();
        ASSERT_EQ(face_type, 6) << tic;
    }
    // Damage has to be gone before the count runs out, or a pain face would take over instead of a
    // straight one.
    player.damage_count = 0;
    ST_TickStatusBar();  // the 71st: the count ran out
    EXPECT_LE(face_type, 2);
    EXPECT_EQ(face_priority, 0);
}

TEST_F(StatusFace, RampageOnTheSeventyFirstHeldTic)
{
    player.attack_down = 1;
    for (int tic = 1; tic <= 70; ++tic)
    {
        ST_TickStatusBar();
        ASSERT_NE(face_type, 7) << tic;
    }
    ST_TickStatusBar();
    EXPECT_EQ(face_type, 7);
    Tics(5);
    EXPECT_EQ(face_type, 7);
    // One tic with the button up puts the delay back to -1, the idle value SetUp gives it, so a
    // new hold counts from the start.
    player.attack_down = 0;
    Tics(1);
    EXPECT_EQ(face_fire_delay, -1);
}

TEST_F(StatusFace, AttackerDirection)
{
    // The player stands at the origin, and ax and ay are whole map units. Facing is a 32-bit angle
    // where 0x40000000 is a quarter turn to the left. Type 7 means within 45 degrees, 3 right and
    // 4 left; a mirrored level swaps 3 and 4. For the attacker at 100, 58 the bearing is about 30
    // degrees, so a player facing 90 has it 60 degrees to the right: type 3.
    struct Case
    {
        uint32_t facing;
        int ax, ay;
        int flip;
        int type;
    } cases[] = {
        {0, 100, 0, 0, 7},             // straight ahead
        {0, 100, 50, 0, 7},            // about 27 degrees left
        {0, 100, -50, 0, 7},           // about 27 degrees right
        {0, 100, 101, 0, 4},           // just past 45 degrees left
        {0, 0, 100, 0, 4},             // left
        {0, 0, -100, 0, 3},            // right
        {0, 0, -100, 1, 4},            // right, mirrored
        {0, 0, 100, 1, 3},             // left, mirrored
        {0x40000000, 0, 100, 0, 7},    // facing the attacker
        {0x40000000, 100, 0, 0, 3},    // attacker on the right
        {0xC0000000, 100, 0, 0, 4},    // facing away to the right: attacker left
        {0x80000000, 100, 0, 0, 3},    // behind: d is exactly half a turn
        {0x40000000, 100, 58, 0, 3},   // 90 - 30 degrees: right, beyond 45
        {0x40000000, 100, 190, 0, 7},  // within 45 degrees to the right
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.facing << " " << c.ax << "," << c.ay << " flip " << c.flip);
        SetUp();
        system_variables.gp_flip_levels = c.flip;
        Tics(1);
        body.angle = c.facing;
        attacker.x = c.ax << 16;
        attacker.y = c.ay << 16;
        player.attacker = &attacker;
        player.damage_count = 5;
        face_priority = 0;
        ST_TickStatusBar();
        EXPECT_EQ(face_type, c.type);
        EXPECT_EQ(face_priority, 7);
        // The count is read after its first tic, so 34 left means a face of 35 tics.
        EXPECT_EQ(face_count, 34);
    }
}

TEST_F(StatusFace, OuchWithAndWithoutAttacker)
{
    Tics(1);
    // The quiet tic saw health 100, so this is a drop of 21, just enough for the ouch face.
    player.health = 79;
    player.damage_count = 20;
    player.attacker = &attacker;
    attacker.x = 100 << 16;
    ST_TickStatusBar();
    EXPECT_EQ(face_type, 5);
    EXPECT_EQ(face_priority, 8);
    // Pain offset 8 for health 79 plus face type 5.
    EXPECT_EQ(face_index, 13);

    SetUp();
    Tics(1);
    player.health = 70;
    player.damage_count = 20;
    ST_TickStatusBar();
    EXPECT_EQ(face_type, 5);
    EXPECT_EQ(face_priority, 7);

    SetUp();
    Tics(1);
    // A drop of only 10 falls short of the ouch face, and being one's own attacker gives no
    // direction to look in.
    player.health = 90;
    player.damage_count = 20;
    player.attacker = player.mo;  // self-inflicted
    ST_TickStatusBar();
    EXPECT_EQ(face_type, 7);
    EXPECT_EQ(face_priority, 6);
}

TEST_F(StatusFace, FaceRandomUsesTheCosmeticIndex)
{
    // One number is drawn per tic and the index wraps at 256: from 250, ten tics lead to 4. A draw
    // from the play index here would shift the numbers the game itself gets later.
    const int play = play_random_index, sound = sound_random_index;
    const int before = cosmetic_random_index;
    Tics(10);
    EXPECT_EQ(cosmetic_random_index, (before + 10) & 255);
    EXPECT_EQ(face_random, random_table[(before + 10) & 255]);
    EXPECT_EQ(play_random_index, play);
    EXPECT_EQ(sound_random_index, sound);
}

// One row of settings, player counters and expected results. Mode goes to a11y_pal_flash; strength
// and suit are the two power counters. A 0 in the last two columns means that the pane strength is
// not compared.
struct TintCase
{
    int smooth, mode, version;
    int damage, bonus, strength, suit;
    int palette;
    int strength_red, strength_bonus;  // smooth only
};

TEST_F(StatusFace, Tints)
{
    // Stepped damage moves one palette per 8 points, rounded up, from 2 to at most 8: 9 gives 3
    // and 49 gives 8. Smooth berserk starts at 96 and loses 4 for each full 64 tics, so 320 gives
    // 96 - 20 = 76. From 768 it loses 4 every tic: 48 there, 4 at 779 and nothing at 780.
    const TintCase cases[] = {
        {0, 0, version_final, 1, 0, 0, 0, 2, 0, 0},
        {0, 0, version_final, 8, 0, 0, 0, 2, 0, 0},
        {0, 0, version_final, 9, 0, 0, 0, 3, 0, 0},
        {0, 0, version_final, 49, 0, 0, 0, 8, 0, 0},
        {0, 0, version_final, 200, 0, 0, 0, 8, 0, 0},
        {0, 1, version_final, 200, 0, 0, 0, 4, 0, 0},
        {0, 2, version_final, 200, 0, 0, 0, 2, 0, 0},
        {0, 3, version_final, 200, 0, 0, 0, 0, 0, 0},
        {0, 7, version_final, 200, 0, 0, 0, 8, 0, 0},
        {0, 0, version_final, 0, 1, 0, 0, 9, 0, 0},
        {0, 0, version_final, 0, 8, 0, 0, 9, 0, 0},
        {0, 0, version_final, 0, 25, 0, 0, 12, 0, 0},
        {0, 1, version_final, 0, 25, 0, 0, 10, 0, 0},
        {0, 2, version_final, 0, 25, 0, 0, 9, 0, 0},
        {0, 3, version_final, 0, 25, 0, 0, 0, 0, 0},
        {0, 3, version_final, 0, 0, 0, 200, 13, 0, 0},
        {0, 0, version_final, 0, 0, 0, 128, 0, 0, 0},
        {0, 0, version_final, 0, 0, 0, 120, 13, 0, 0},
        {0, 0, version_final, 0, 0, 1, 0, 3, 0, 0},      // berserk 12
        {0, 0, version_final, 0, 0, 768, 0, 0, 0, 0},    // berserk faded
        {0, 0, version_krumb, 5, 0, 0, 0, 13, 0, 0},
        {0, 0, version_krumb, 0, 5, 0, 0, 9, 0, 0},
        {1, 0, version_final, 100, 0, 0, 0, 1, 226, 0},
        {1, 1, version_final, 100, 0, 0, 0, 1, 113, 0},
        {1, 2, version_final, 100, 0, 0, 0, 1, 56, 0},
        {1, 3, version_final, 100, 0, 0, 0, 1, 0, 0},
        {1, 0, version_final, 10, 0, 0, 0, 1, 40, 0},
        {1, 0, version_final, 0, 0, 1, 0, 1, 96, 0},
        {1, 0, version_final, 0, 0, 320, 0, 1, 76, 0},
        {1, 1, version_final, 0, 0, 1, 0, 1, 48, 0},
        {1, 2, version_final, 0, 0, 1, 0, 1, 24, 0},
        {1, 0, version_final, 0, 0, 768, 0, 1, 48, 0},
        {1, 0, version_final, 0, 0, 779, 0, 1, 4, 0},
        {1, 0, version_final, 0, 0, 780, 0, 0, 0, 0},
        {1, 0, version_final, 0, 0, 768, 1, 0, 0, 0},    // suit worn: no berserk fade
        {1, 0, version_final, 0, 0, 767, 1, 1, 4 * 13, 0},
        {1, 0, version_final, 0, 10, 0, 0, 9, 0, 60},
        {1, 0, version_final, 0, 30, 0, 0, 9, 0, 127},
        {1, 2, version_final, 0, 10, 0, 0, 9, 0, 32},
        {1, 0, version_final, 0, 0, 0, 200, 13, 0, 0},
    };
    for (const TintCase &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "smooth " << c.smooth << " mode " << c.mode << " d " << c.damage << " b "
                                        << c.bonus << " s " << c.strength << " r " << c.suit);
        SetUp();
        system_variables.vis_smooth_palette = c.smooth;
        system_variables.a11y_pal_flash = c.mode;
        game_version = c.version;
        player.damage_count = c.damage;
        player.bonus_count = c.bonus;
        player.powers[PW_STRENGTH] = c.strength;
        player.powers[PW_IRONFEET] = c.suit;
        // No row expects -1, so a row expecting palette 0 passes only if the tic really wrote it.
        last_palette = -1;
        ST_TickStatusBar();
        EXPECT_EQ(last_palette, c.palette);
        if (c.smooth)
        {
            if (c.strength_red != 0)
            {
                EXPECT_EQ(SmoothPaneAlpha[0], c.strength_red);
            }
            if (c.strength_bonus != 0)
            {
                EXPECT_EQ(SmoothPaneAlpha[1], c.strength_bonus);
            }
        }
    }
}

TEST_F(StatusFace, SpectatorKeepsTheTintAndStatisticsStillMove)
{
    spectating = 1;
    // Damage of 100 would select another palette, so a 4 that survives shows the tint was left
    // alone.
    last_palette = 4;
    player.damage_count = 100;
    player.key_blink_tics[1] = 3;
    player.item_count = 7;
    // One fraction below -5, to tell rounding down (-6) from cutting off the fraction (-5). The
    // angle one unit short of a full turn likewise rounds up to 360 and is not wrapped to 0.
    body.x = -5 * 65536 - 1;
    body.angle = 0xFFFFFFFF;
    ST_TickStatusBar();
    EXPECT_EQ(last_palette, 4);
    EXPECT_EQ(player.key_blink_tics[1], 2);
    EXPECT_EQ(hud_stats.items, 7);
    EXPECT_EQ(hud_stats.x, -6);
    EXPECT_EQ(hud_stats.angle, 360);
}

TEST_F(StatusFace, DeathmatchFragTotals)
{
    deathmatch_mode = 1;
    player_in_game[0] = player_in_game[2] = 1;
    // A player's own slot counts against the total: 2 + 1 - 1 = 2.
    players[0].frags[1] = 2;
    players[0].frags[2] = 1;
    players[0].frags[0] = 1;  // one suicide
    players[2].frags[0] = 4;
    ST_TickStatusBar();
    EXPECT_EQ(hud_stats.frags[0], 2);
    EXPECT_EQ(hud_stats.frags[2], 4);
    // TearDown clears only players[0], so these frags would otherwise reach later tests.
    players[2] = Player{};
}

}  // namespace
