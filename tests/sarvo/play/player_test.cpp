// The third game's player think on the two-room fixture level: the view
// height and bob with their accessibility scales, the look limits and the
// return to level, thrust on the ground, in the air and on ice, jumps and
// their wait, the push and secret sectors, flight in a game of one and in a
// network game, the pig's end, and the dead player's view and use key.
#include <gtest/gtest.h>

#include <string>

#include "config/system_variables.h"
#include "engine/play/random.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/player.h"
#include "sarvo/play/weapons.h"
#include "world_fixture.h"

namespace {

constexpr fixed_t U = FRACUNIT;

// The 16.16 product.
constexpr fixed_t Mul(int64_t a, int64_t b)
{
    return fixed_t((a * b) >> 16);
}

// Loads the fixture and leaves player 1 a standing fighter facing east at
// (64, 64) on the floor (height 0, ceiling 128), with every setting that
// the think reads at its default.
class SarvoPlayer : public testing::Test
{
protected:
    void SetUp() override
    {
        fixture::WadBuilder b = fixture::SarvoLevelArchive();
        fixture::AddSarvoLevel(b, "MAP01", fixture::SarvoTwoRooms());
        fixture::LoadSarvoLevel(b);
        saved = system_variables;
        system_variables.a11y_move_bob = 20;
        system_variables.a11y_weapon_bob = 20;
        system_variables.phys_breathing = 0;
        system_variables.gp_death_use_action = 0;
        p = &players[0];
        mo = p->mo;
        ASSERT_NE(mo, nullptr);
        mo->angle = 0;
        p->view_height = 48 * U;
        world_tic = 5;  // bob phase 2045: the sine there is 65535
        level_time = 0;
        player_on_ground = 1;
        breathing_offset = 0;
        breathing_rising = 0;
        terrain_types = nullptr;
    }
    void TearDown() override
    {
        system_variables = saved;
        netgame = 0;
        demoplayback = 0;
        terrain_types = nullptr;
    }
    void Think(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            P_PlayerThink(p);
    }

    SystemVariables saved;
    Player *p = nullptr;
    MapObject *mo = nullptr;
};

struct ViewCase
{
    const char *name;
    fixed_t momentum_x, momentum_y;
    fixed_t z;
    int32_t move_bob, weapon_bob_setting;
    uint32_t flags2;
    int32_t morph_tics;
    int32_t cheats;
    fixed_t view_height;
    fixed_t expected_bob, expected_weapon_bob, expected_view_z, expected_view_height;
};

// Bob = (mx^2 + my^2) / 4, at most 16 units; the view bob is the sine of the
// phase times half the bob (65535 x bob / 2 >> 16 at phase 2045). The
// view z is given above the body's z; the ceiling is 128 units up.
const ViewCase view_cases[] = {
    {"Walking", 2 * U, 0, 0, 20, 20, 0, 0, 0, 48 * U, U, U, 48 * U + 32767, 48 * U},
    {"Running", 5 * U, 5 * U, 0, 20, 20, 0, 0, 0, 48 * U, 819200, 819200, 48 * U + 409593, 48 * U},
    {"BobHeldAtSixteenUnits", 10 * U, 0, 0, 20, 20, 0, 0, 0, 48 * U, 16 * U, 16 * U, 48 * U + 524280, 48 * U},
    {"MoveBobOff", 5 * U, 5 * U, 0, 0, 20, 0, 0, 0, 48 * U, 819200, 819200, 48 * U, 48 * U},
    {"MoveBobHalf", 5 * U, 5 * U, 0, 10, 10, 0, 0, 0, 48 * U, 819200, 409600, 48 * U + 204796, 48 * U},
    {"WeaponBobOff", 5 * U, 5 * U, 0, 20, 0, 0, 0, 0, 48 * U, 819200, 0, 48 * U + 409593, 48 * U},
    {"FlyingSwaysHalfAUnit", 5 * U, 5 * U, 50 * U, 20, 20, MF2_FLY, 0, 0, 48 * U, U / 2, 819200,
     48 * U + 16383, 48 * U},
    {"PigEyesTwentyUnitsLower", 5 * U, 5 * U, 0, 20, 20, 0, 100, 0, 48 * U, 819200, 819200, 28 * U, 48 * U},
    {"KeptBelowTheCeiling", 0, 0, 90 * U, 20, 20, 0, 0, 0, 48 * U, 0, 0, 34 * U, 48 * U},
    {"SquattedViewRisesToHalf", 0, 0, 0, 20, 20, 0, 0, 0, 20 * U, 0, 0, 24 * U, 24 * U},
    {"TooHighViewHeldAtStanding", 0, 0, 0, 20, 20, 0, 0, 0, 50 * U, 0, 0, 48 * U, 48 * U},
    {"NoMomentumCheatNoBob", 5 * U, 5 * U, 0, 20, 20, 0, 0, CF_NOMOMENTUM, 48 * U, 819200, 819200, 48 * U,
     48 * U},
};

class SarvoViewHeight : public SarvoPlayer, public testing::WithParamInterface<ViewCase>
{
};

TEST_P(SarvoViewHeight, BobAndEyeHeight)
{
    const ViewCase &c = GetParam();
    mo->momentum_x = c.momentum_x;
    mo->momentum_y = c.momentum_y;
    mo->z = c.z;
    mo->flags2 |= c.flags2;
    p->morph_tics = c.morph_tics;
    p->cheats = c.cheats;
    p->view_height = c.view_height;
    p->view_height_delta = 0;
    player_on_ground = c.z == 0;
    system_variables.a11y_move_bob = c.move_bob;
    system_variables.a11y_weapon_bob = c.weapon_bob_setting;
    P_CalcViewHeight(p);
    EXPECT_EQ(p->bob, c.expected_bob);
    EXPECT_EQ(p->weapon_bob, c.expected_weapon_bob);
    EXPECT_EQ(p->view_z, c.z + c.expected_view_z);
    EXPECT_EQ(p->view_height, c.expected_view_height);
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoViewHeight, testing::ValuesIn(view_cases),
                         [](const testing::TestParamInfo<ViewCase> &info) { return std::string(info.param.name); });

TEST_F(SarvoPlayer, ARecoveringViewSpeedsUpAQuarterUnitATicAndBreathingSwings)
{
    p->view_height = 20 * U;
    p->view_height_delta = 0;
    P_CalcViewHeight(p);
    EXPECT_EQ(p->view_height, 24 * U);
    EXPECT_EQ(p->view_height_delta, 1 + 0x4000);
    P_CalcViewHeight(p);
    EXPECT_EQ(p->view_height, 24 * U + 1 + 0x4000);
    EXPECT_EQ(p->view_height_delta, 1 + 0x8000);

    p->view_height = 40 * U;
    p->view_height_delta = 0;
    system_variables.phys_breathing = 1;
    for (int i = 0; i < 44; ++i)
        P_CalcViewHeight(p);
    // Down 32 a tic to -1408 in 44 tics, each step added to the height.
    EXPECT_EQ(breathing_offset, -1408);
    EXPECT_EQ(breathing_rising, 1);
    EXPECT_EQ(p->view_height, 40 * U - 32 * (44 * 45 / 2));
}

struct LookCase
{
    const char *name;
    int32_t look, fine_look;
    uint8_t look_fly;
    int32_t mouse_look, mouse_fine;
    int32_t demo_playback;
    int32_t expected_look, expected_fine, expected_centering;
};

// A step v adds 5v to the look (refused beyond -110..90) and sets the
// command's fine delta to 40v; the mouse's deltas follow, clamped.
const LookCase look_cases[] = {
    {"UpTwo", 0, 0, 0x02, 0, 0, 0, 10, 80, 0},
    {"DownOne", 0, 0, 0x0F, 0, 0, 0, -5, -40, 0},
    {"TopRefused", 88, 700, 0x02, 0, 0, 0, 88, 720, 0},
    {"BottomRefused", -108, -864, 0x0E, 0, 0, 0, -108, -880, 0},
    {"MouseClamped", 0, 0, 0, 200, 1000, 0, 90, 720, 0},
    {"MouseClampedLow", 0, 0, 0, -300, -2000, 0, -110, -880, 0},
    {"MouseIgnoredInPlayback", 30, 240, 0, 200, 1000, 1, 30, 240, 0},
    {"CentreStartsDown", 20, 160, 0x08, 0, 0, 0, 12, 96, 1},
    {"CentreEndsWithinSeven", 12, 96, 0x08, 0, 0, 0, 0, 0, 0},
    {"CentreFromBelow", -20, -160, 0x08, 0, 0, 0, -12, -96, 1},
};

class SarvoLook : public SarvoPlayer, public testing::WithParamInterface<LookCase>
{
};

TEST_P(SarvoLook, LookLimitsAndCentring)
{
    const LookCase &c = GetParam();
    p->look_dir = c.look;
    p->fine_look = c.fine_look;
    p->cmd = TicCommand{};
    p->cmd.look_fly = c.look_fly;
    p->cmd.look = c.mouse_look;
    p->cmd.fine_look = c.mouse_fine;
    demoplayback = c.demo_playback;
    P_ApplyPlayerMovement(p);
    EXPECT_EQ(p->look_dir, c.expected_look);
    EXPECT_EQ(p->fine_look, c.expected_fine);
    EXPECT_EQ(p->centering, c.expected_centering);
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoLook, testing::ValuesIn(look_cases),
                         [](const testing::TestParamInfo<LookCase> &info) { return std::string(info.param.name); });

TEST_F(SarvoPlayer, ThrustOnTheGroundInTheAirAndOnIce)
{
    // East: the cosine is 65535, the sine 25.
    p->cmd = TicCommand{};
    p->cmd.forward_move = 25;
    P_ApplyPlayerMovement(p);
    EXPECT_EQ(mo->momentum_x, Mul(25 * 2048, 65535));
    EXPECT_EQ(mo->momentum_y, Mul(25 * 2048, 25));
    EXPECT_EQ(mo->state, &states[S_FPLAY_RUN1]);

    // Backward in the air still pushes a breath forward.
    mo->momentum_x = mo->momentum_y = 0;
    mo->z = 40 * U;
    p->cmd.forward_move = -25;
    p->cmd.side_move = 10;
    P_ApplyPlayerMovement(p);
    EXPECT_EQ(player_on_ground, 0);
    EXPECT_EQ(mo->momentum_x, 2 * Mul(256, 65535));
    EXPECT_EQ(mo->momentum_y, 0);

    // Ice halves the push.
    int32_t ice[4] = {1, 1, 1, 1};
    terrain_types = ice;
    mo->z = 0;
    mo->momentum_x = mo->momentum_y = 0;
    p->cmd.forward_move = 25;
    p->cmd.side_move = 0;
    P_ApplyPlayerMovement(p);
    EXPECT_EQ(mo->momentum_x, Mul(25 * 1024, 65535));
}

TEST_F(SarvoPlayer, JumpsWaitEighteenTicsAndAPigJumpsLower)
{
    p->cmd = TicCommand{};
    p->cmd.artifact = TC_JUMP;
    Think();
    EXPECT_EQ(mo->momentum_z, 9 * U);
    EXPECT_EQ(p->jump_tics, 18);
    for (int tic = 1; tic < 18; ++tic)
    {
        mo->momentum_z = 0;
        p->cmd.artifact = TC_JUMP;
        Think();
        ASSERT_EQ(mo->momentum_z, 0) << tic;
    }
    p->cmd.artifact = TC_JUMP;
    Think();
    EXPECT_EQ(mo->momentum_z, 9 * U);

    p->jump_tics = 0;
    p->morph_tics = 1000;
    mo->momentum_z = 0;
    p->cmd.artifact = TC_JUMP;
    Think();
    EXPECT_EQ(mo->momentum_z, 6 * U);
    // Not on the ground: no jump.
    p->jump_tics = 0;
    mo->z = 30 * U;
    mo->momentum_z = 0;
    p->cmd.artifact = TC_JUMP;
    Think();
    EXPECT_EQ(mo->momentum_z, 0);
}

TEST_F(SarvoPlayer, SecretCountsOnceAndPushSectorsThrust)
{
    Sector *sector = mo->subsector->sector;
    sector->special = 9;
    Think(2);
    EXPECT_EQ(p->secret_count, 1);
    EXPECT_EQ(sector->special, 0);

    struct Push
    {
        int16_t special;
        fixed_t x, y;
    };
    // Strengths 10240, 20480, 51200: east, north, south-west (cosine and
    // sine -46323 and -46358 at 5/8 of a turn).
    const Push pushes[] = {
        {204, Mul(10240, 65535), Mul(10240, 25)},
        {202, Mul(20480, -25), Mul(20480, 65535)},
        {224, Mul(51200, -46323), Mul(51200, -46358)},
    };
    for (const Push &push : pushes)
    {
        mo->momentum_x = mo->momentum_y = 0;
        sector->special = push.special;
        P_PlayerInSpecialSector(p);
        EXPECT_EQ(mo->momentum_x, push.x) << push.special;
        EXPECT_EQ(mo->momentum_y, push.y) << push.special;
    }
    // Above the floor nothing happens.
    mo->momentum_x = 0;
    mo->z = 1;
    P_PlayerInSpecialSector(p);
    EXPECT_EQ(mo->momentum_x, 0);
    sector->special = 0;
}

TEST_F(SarvoPlayer, AnUnknownSpecialIsReportedOncePerSector)
{
    Sector *sector = mo->subsector->sector;
    sector->special = 100;
    testing::internal::CaptureStdout();
    Think(3);
    sector->special = 26;
    Think();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "P_PlayerInSpecialSector: unknown special 100\n");
    sector->special = 0;
}

TEST_F(SarvoPlayer, FlightLastsInAGameOfOneAndRunsOutInANetworkGame)
{
    p->powers[pw_flight] = 2;
    p->cmd = TicCommand{};
    p->cmd.look_fly = 0x50;  // fly up 5
    Think();
    EXPECT_EQ(p->powers[pw_flight], 2);
    EXPECT_NE(mo->flags2 & MF2_FLY, 0u);
    EXPECT_NE(mo->flags & MF_NOGRAVITY, 0u);
    EXPECT_EQ(mo->momentum_z, 10 * U);
    EXPECT_EQ(p->fly_height, 5);
    p->cmd.look_fly = 0;
    Think();
    EXPECT_EQ(mo->momentum_z, 5 * U);
    EXPECT_EQ(p->fly_height, 2);

    netgame = 1;
    mo->z = 20 * U;
    Think(2);
    EXPECT_EQ(p->powers[pw_flight], 0);
    EXPECT_EQ(mo->flags2 & MF2_FLY, 0u);
    EXPECT_EQ(mo->flags & MF_NOGRAVITY, 0u);
    EXPECT_EQ(p->centering, 1);
}

TEST_F(SarvoPlayer, APigFidgetsEverySixteenthTicWithItsDrawsInOrder)
{
    p->morph_tics = 1000;
    p->cmd = TicCommand{};
    // Not a multiple of 16: no draw.
    play_random_index = 0;
    Think();
    EXPECT_EQ(play_random_index, 0);
    // Standing still: a sniff when the first draw is below 64, else a
    // grunt when the next is below 48, whose kind takes a third draw.
    for (int32_t start = 0; start < 256; start += 37)
    {
        p->morph_tics = 32;
        mo->momentum_x = mo->momentum_y = 0;
        play_random_index = start;
        Think();
        const int first = random_table[(start + 1) & 255];
        const int second = random_table[(start + 2) & 255];
        const int32_t expected = first < 64 ? 1 : second < 48 ? 3 : 2;
        EXPECT_EQ((play_random_index - start) & 255, expected) << start;
    }
    // Momenta summing to 0 count as standing still.
    p->morph_tics = 32;
    mo->momentum_x = U;
    mo->momentum_y = -U;
    play_random_index = 10;
    Think();
    EXPECT_EQ(play_random_index - 10, random_table[11] < 64 ? 1 : random_table[12] < 48 ? 3 : 2);
    // Moving: no sniff, so the first draw decides the grunt.
    p->morph_tics = 32;
    mo->momentum_x = U;
    mo->momentum_y = 0;
    play_random_index = 10;
    Think();
    EXPECT_EQ(play_random_index - 10, random_table[11] < 48 ? 2 : 1);
}

TEST_F(SarvoPlayer, ThePigTurnsBackWhenItsTimeRunsOut)
{
    MapObject *pig = P_SpawnMobj(mo->x, mo->y, mo->z, MT_PIGPLAYER);
    p->mo = nullptr;
    P_RemoveMobj(mo);
    pig->player = p;
    pig->special1 = 2;  // the weapon ready before the morph
    pig->flags2 |= MF2_FLY;
    p->mo = pig;
    p->player_class = PCLASS_PIG;
    p->health = 30;
    p->morph_tics = 3;
    Think(2);
    EXPECT_EQ(p->mo, pig);
    EXPECT_EQ(p->morph_tics, 1);
    Think();
    MapObject *body = p->mo;
    ASSERT_NE(body, pig);
    EXPECT_EQ(body->type, MT_PLAYER_FIGHTER);
    EXPECT_EQ(body->player, p);
    EXPECT_EQ(body->reaction_time, 18);
    EXPECT_NE(body->flags2 & MF2_FLY, 0u);
    EXPECT_EQ(body->flags & MF_TRANSLATION, 2u << MF_TRANSSHIFT);  // a fighter in slot 0
    EXPECT_EQ(p->player_class, PCLASS_FIGHTER);
    EXPECT_EQ(p->health, 100);
    EXPECT_EQ(body->health, 100);
    EXPECT_EQ(p->morph_tics, 0);
    EXPECT_EQ(p->ready_weapon, 2);
    EXPECT_EQ(p->pending_weapon, WP_NOCHANGE);
    // The weapon comes up from the bottom: its raise action on entering the
    // state and again on this tic's step.
    EXPECT_EQ(p->psprites[ps_weapon].y, WEAPONBOTTOM - 2 * RAISESPEED);
    EXPECT_EQ(pig->state, &states[S_FREETARGMOBJ]);
}

TEST_F(SarvoPlayer, ADeadPlayersViewSinksAndTheUseKeyIsReborn)
{
    p->player_state = PST_DEAD;
    p->look_dir = 20;
    p->cmd = TicCommand{};
    Think();
    EXPECT_EQ(p->view_height, 47 * U);
    EXPECT_EQ(p->look_dir, 14);
    EXPECT_EQ(p->world_timer, 1);
    Think(60);
    EXPECT_EQ(p->view_height, 6 * U);
    EXPECT_EQ(p->look_dir, 0);

    system_variables.gp_death_use_action = 2;
    p->cmd.buttons = BT_USE;
    Think();
    EXPECT_EQ(p->player_state, PST_DEAD);

    system_variables.gp_death_use_action = 0;
    Think();
    EXPECT_EQ(p->player_state, PST_REBORN);
    EXPECT_EQ(mo->special2, 666);
    EXPECT_EQ(mo->special1, PCLASS_FIGHTER);
}

TEST_F(SarvoPlayer, SuicideInAGameOfOneClearsGodModeAndArmour)
{
    p->cheats = CF_GODMODE | CF_NOCLIP;
    for (fixed_t &a : p->armor_points)
        a = 5 * U;
    p->cmd = TicCommand{};
    p->cmd.artifact = TC_SUICIDE;
    Think();
    EXPECT_EQ(p->cheats, CF_NOCLIP);
    for (fixed_t a : p->armor_points)
        EXPECT_EQ(a, 0);
    // The no-clipping cheat reaches the body.
    EXPECT_NE(mo->flags & MF_NOCLIP, 0u);
}

}  // namespace
