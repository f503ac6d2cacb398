// The second game's player think: view height, bob and squat; thrust, look
// and flight from the tic command; flight running out in the air; the
// chicken's fidgets, its end and the retry without room; powers counting
// down with the fixed colour map and the torch flicker; the dead player's
// view, turn to the attacker and respawn; weapon change and use.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/colour_tables.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "velmora/play/doors.h"
#include "velmora/play/mobj_motion.h"
#include "velmora/play/player_fixture.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/weapons.h"

namespace {

using fixture::U;

// The lowest the view of a living player may squat. SquatRecovery expects lower heights to be
// lifted to it, and the view z test starts from it to get under the floor limit.
constexpr fixed_t HALF_VIEW = VIEWHEIGHT / 2;  // 20.5 units

// Walks the fixture's list of map objects and keeps those of exactly this type. Tests use it to
// find an object the think spawned itself, and an empty result to show that nothing of the type is
// left.
std::vector<MapObject *> ObjectsOfType(int32_t type)
{
    std::vector<MapObject *> out;
    for (MapObject *mo : fixture::MapObjects())
        if (mo->type == type)
            out.push_back(mo);
    return out;
}

// Both the sound and its origin must match, so the same sound made by another body does not count.
int SoundsOf(const fixture::CallRecorder &calls, int32_t sound, void *origin)
{
    int n = 0;
    for (const fixture::SoundCall &s : calls.sounds)
        if (s.sound == sound && s.origin == origin)
            ++n;
    return n;
}

// ----------------------------------------------------------------------
// View height, bob and squat
// ----------------------------------------------------------------------

TEST(VelmoraPlayer, BobFromSpeedAndTheWeaponBobSetting)
{
    // Each row sets a momentum and the grounded flag by hand and runs only the view height step,
    // so no thrust or friction changes the speed first.
    struct Case
    {
        const char *what;
        fixed_t momentum_x, momentum_y;
        int32_t weapon_setting;
        uint32_t flags2;
        int32_t grounded;
        // Two values, because the view bob and the weapon bob part ways: in the air a flier's view
        // bob is cut to half a unit while the weapon keeps the 4 units its speed gives.
        fixed_t bob, weapon_bob;
    };
    // The view bob is a quarter of the squared speed, at most 16 units: 8 and 8 give 64 + 64 =
    // 128, a quarter is 32, and the cap makes it 16. The weapon bob is then scaled by its setting
    // out of 20, so 4 units at a setting of 10 become 2.
    const Case cases[] = {
        {"standing still", 0, 0, 20, 0, 1, 0, 0},
        // 4 units a tic: 16 units squared, a quarter of it.
        {"walking", 4 * U, 0, 20, 0, 1, 4 * U, 4 * U},
        {"sideways and back", 0, -4 * U, 20, 0, 1, 4 * U, 4 * U},
        // 128 units squared is far above the cap.
        {"running is capped at 16 units", 8 * U, 8 * U, 20, 0, 1, 16 * U, 16 * U},
        {"weapon bob at half", 4 * U, 0, 10, 0, 1, 4 * U, 2 * U},
        {"weapon bob off", 4 * U, 0, 0, 0, 1, 4 * U, 0},
        // A flier in the air sways half a unit; the weapon bobs in full.
        {"flying in the air", 4 * U, 0, 20, MF2_FLYING, 0, U / 2, 4 * U},
        {"flying on the ground", 4 * U, 0, 20, MF2_FLYING, 1, 4 * U, 4 * U},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new world for each row puts both bob settings back to 20 and clears the records, so
        // the row's own values have to be written after it.
        fixture::PlayerWorld w;
        system_variables.a11y_weapon_bob = c.weapon_setting;
        w.body->momentum_x = c.momentum_x;
        w.body->momentum_y = c.momentum_y;
        w.body->flags2 |= c.flags2;
        player_grounded = c.grounded;
        P_UpdateViewHeight(w.player);
        EXPECT_EQ(w.player->bob, c.bob);
        EXPECT_EQ(w.player->weapon_bob, c.weapon_bob);
        // Tic 0: the view sways by half the bob times the sine of phase 0.
        EXPECT_EQ(w.player->view_z, VIEWHEIGHT + FixedMul(c.bob / 2, FineSine[0]));
    }
}

TEST(VelmoraPlayer, ViewBobFollowsTheRunningTicAndTheMoveBobSetting)
{
    struct Case
    {
        int32_t tic, move_setting;
        double scale;  // of the whole view bob
    };
    // One tic is 409 of the 8192 fine angles. Tic 5 gives 2045, close to the top of the sine; tic
    // 20 gives 8180, just before the full turn, where the sway is slightly below zero; tic 7000
    // runs far past the table and must wrap, to 3992.
    const Case cases[] = {{5, 20, 1.0}, {5, 10, 0.5}, {5, 0, 0.0}, {20, 20, 1.0}, {7000, 20, 1.0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.tic);
        SCOPED_TRACE(c.move_setting);
        fixture::PlayerWorld w;
        // Written after the world is made, since its constructor sets the move bob back to 20.
        system_variables.a11y_move_bob = c.move_setting;
        gametic = c.tic;
        w.body->momentum_x = 4 * U;  // bob 4 units
        player_grounded = 1;
        P_UpdateViewHeight(w.player);
        // Half the bob times the sine of tic x 409 fine angles.
        const fixed_t full = FixedMul(2 * U, FineSine[(c.tic * 409) & 8191]);
        // The scale applies to the sway alone. At a setting of 0 the view stands at exactly
        // VIEWHEIGHT, while the bob itself is still 4 units.
        EXPECT_EQ(w.player->view_z, VIEWHEIGHT + static_cast<fixed_t>(c.scale * full));
    }
}

TEST(VelmoraPlayer, SquatRecovery)
{
    // Each row gives the height and its delta before one call and the pair expected after it. The
    // delta is added to the height first, and only then grows by a quarter unit.
    struct Case
    {
        const char *what;
        int32_t state;
        fixed_t view_height, delta;
        fixed_t expected_height, expected_delta;
    };
    // Recovering: 38 + 1 = 39, and the delta becomes 1.25. At the top: 40 + 2 = 42 is over 41, so
    // the height is held there and the delta drops to 0. Below the squat's floor the height is
    // lifted to 20.5 and a delta of 0 or less is first raised to 1, the smallest fixed step,
    // before the quarter unit is added.
    const Case cases[] = {
        {"standing", PST_LIVE, VIEWHEIGHT, 0, VIEWHEIGHT, 0},
        {"recovering", PST_LIVE, 38 * U, U, 39 * U, U + U / 4},
        {"back at the top", PST_LIVE, 40 * U, 2 * U, VIEWHEIGHT, 0},
        {"below the floor of the squat", PST_LIVE, 20 * U, 0, HALF_VIEW, 1 + U / 4},
        {"a negative delta at the floor of the squat", PST_LIVE, 20 * U, -U, HALF_VIEW, 1 + U / 4},
        // The step that would make it 0 makes it 1.
        {"a quarter below zero becomes 1", PST_LIVE, 30 * U, -U / 4, 30 * U - U / 4, 1},
        {"a dead player's view does not recover", PST_DEAD, 30 * U, U, 30 * U, U},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        w.player->state = c.state;
        w.player->view_height = c.view_height;
        w.player->view_height_delta = c.delta;
        P_UpdateViewHeight(w.player);
        EXPECT_EQ(w.player->view_height, c.expected_height);
        EXPECT_EQ(w.player->view_height_delta, c.expected_delta);
        // The body stands at z 0 without momentum, so there is no bob and the view z is the bare
        // view height.
        EXPECT_EQ(w.player->view_z, c.expected_height);
    }
}

TEST(VelmoraPlayer, BreathingMovesTheViewBy32ATic)
{
    fixture::PlayerWorld w;
    // The fixture turns breathing off for other tests; it has to be switched on after the world is
    // made.
    system_variables.phys_breathing = 1;
    P_UpdateViewHeight(w.player);
    EXPECT_EQ(breathing_offset, -32);
    EXPECT_EQ(w.player->view_height, VIEWHEIGHT - 32);
    P_UpdateViewHeight(w.player);
    EXPECT_EQ(breathing_offset, -64);
    // The offset is added to the height again on each call, so the height sums the offsets: 32
    // after the first call, 32 + 64 = 96 after the second.
    EXPECT_EQ(w.player->view_height, VIEWHEIGHT - 96);
    // 44 steps reach -1408, where it turns.
    for (int i = 2; i < 44; ++i)
        P_UpdateViewHeight(w.player);
    // The loop starts at 2 because two calls are already done: 44 steps of 32 make 1408. The
    // direction flips on the call that reaches the limit, so the next call already moves back up.
    EXPECT_EQ(breathing_offset, -1408);
    EXPECT_EQ(breathing_rising, 1);
    P_UpdateViewHeight(w.player);
    EXPECT_EQ(breathing_offset, -1376);
    // Rising, it turns once past 1407.
    breathing_offset = 1376;
    P_UpdateViewHeight(w.player);
    // 1376 + 32 = 1408 is past 1407, so this call still stores 1408 and only turns the direction;
    // the next one goes down to 1376.
    EXPECT_EQ(breathing_offset, 1408);
    EXPECT_EQ(breathing_rising, 0);
    P_UpdateViewHeight(w.player);
    EXPECT_EQ(breathing_offset, 1376);
}

TEST(VelmoraPlayer, ViewZOfTheChickenClippedFeetAndTheLimits)
{
    // Each row runs one view update with a still body, so that only the chicken's offset, the
    // clipped feet and the two limits can move the view away from z plus view height.
    struct Case
    {
        const char *what;
        fixed_t z;
        fixed_t view_height;
        int32_t morph_tics;
        uint32_t flags2;
        fixed_t view_z;
    };
    // The room's floor is at 0, its ceiling at 128.
    const Case cases[] = {
        {"standing", 0, VIEWHEIGHT, 0, 0, VIEWHEIGHT},
        {"a chicken's eyes are 20 units lower", 0, VIEWHEIGHT, 5, 0, VIEWHEIGHT - 20 * U},
        {"feet in a liquid", 0, VIEWHEIGHT, 0, MF2_FEETCLIPPED, VIEWHEIGHT - 10 * U},
        {"clipped feet above the floor", 10 * U, VIEWHEIGHT, 0, MF2_FEETCLIPPED, 10 * U + VIEWHEIGHT},
        {"under the ceiling", 100 * U, VIEWHEIGHT, 0, 0, 124 * U},
        {"above the floor", 0, HALF_VIEW, 5, MF2_FEETCLIPPED, 4 * U},
    };
    // Both limits keep the view 4 units inside the room. Under the ceiling 100 + 41 = 141 is cut
    // to 128 - 4 = 124. The last row stacks both offsets, 20.5 - 20 - 10 = -9.5, and is lifted to
    // 4.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        w.body->z = c.z;
        w.body->flags2 |= c.flags2;
        w.player->view_height = c.view_height;
        // The body stays an ordinary player body here. The lower eyes come from a running morph
        // counter, not from the type of the body.
        w.player->morph_tics = c.morph_tics;
        P_UpdateViewHeight(w.player);
        EXPECT_EQ(w.player->view_z, c.view_z);
    }
}

// ----------------------------------------------------------------------
// Thrust, look and flight from the command
// ----------------------------------------------------------------------

TEST(VelmoraPlayer, ThrustFromTheCommand)
{
    // Angles grow counterclockwise and a full turn is 8192, so 6144 is south for a body facing
    // east. A positive side move therefore gives a negative y momentum.
    constexpr int kAcross = 6144;  // the fine angle a quarter turn right of east
    // The rows differ in what lets the feet push: the floor, a thing underfoot or flight. The
    // expected momenta are the whole result, since the body starts at rest.
    struct Case
    {
        const char *what;
        int16_t special;
        fixed_t z;
        uint32_t flags2;
        int32_t flight, morph_tics;
        int8_t forward, side;
        fixed_t expected_x, expected_y;
    };
    // A forward move of 25 gives 25 x 2048 = 51200, about 0.78 of a unit; on ice a quarter of it,
    // 12800; a chicken uses 2500 in place of 2048 and gets 62500. The products go through the sine
    // tables and FixedMul as the code's do, so the comparison can be exact.
    const Case cases[] = {
        {"forward on the floor", 0, 0, 0, 0, 0, 25, 0, FixedMul(25 * 2048, FineCosine[0]),
         FixedMul(25 * 2048, FineSine[0])},
        {"sideways on the floor", 0, 0, 0, 0, 0, 0, 10, FixedMul(10 * 2048, FineCosine[kAcross]),
         FixedMul(10 * 2048, FineSine[kAcross])},
        {"a chicken pushes harder", 0, 0, 0, 0, 100, 25, 0, FixedMul(25 * 2500, FineCosine[0]),
         FixedMul(25 * 2500, FineSine[0])},
        {"a quarter on ice", 15, 0, 0, 0, 0, 25, 0, FixedMul(25 * 2048 / 4, FineCosine[0]),
         FixedMul(25 * 2048 / 4, FineSine[0])},
        {"nothing in the air", 0, 30 * U, 0, 0, 0, 25, 10, 0, 0},
        {"standing on a thing", 0, 30 * U, MF2_ONTHING, 0, 0, 25, 0, FixedMul(25 * 2048, FineCosine[0]),
         FixedMul(25 * 2048, FineSine[0])},
        {"flying above ice, in full", 15, 30 * U, MF2_FLYING, 100, 0, 25, 0, FixedMul(25 * 2048, FineCosine[0]),
         FixedMul(25 * 2048, FineSine[0])},
        {"flying on ice, a quarter", 15, 0, MF2_FLYING, 100, 0, 25, 0, FixedMul(25 * 2048 / 4, FineCosine[0]),
         FixedMul(25 * 2048 / 4, FineSine[0])},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // One room with its floor at 0, so a z above 0 means in the air. The ice special then
        // counts only for a body on the floor: the flier at 30 units is pushed in full, the one at
        // 0 by a quarter.
        fixture::PlayerWorld w({fixture::Room{0, 128, "FLOOR1", c.special}});
        w.body->z = c.z;
        w.body->flags2 |= c.flags2;
        w.player->powers[pw_flight] = c.flight;
        // Any running morph counter selects the chicken's push, whatever the body's type.
        w.player->morph_tics = c.morph_tics;
        w.player->command.forward_move = c.forward;
        w.player->command.side_move = c.side;
        // Called directly rather than through the whole think, so no sector effect or power
        // countdown takes part.
        P_MovePlayerFromCommand(w.player);
        EXPECT_EQ(w.body->momentum_x, c.expected_x);
        EXPECT_EQ(w.body->momentum_y, c.expected_y);
    }
}

TEST(VelmoraPlayer, TurningAndTheRunningState)
{
    fixture::PlayerWorld w;
    w.body->angle = 0x10000000;
    // The 16 bit turn is shifted into the top of the angle: -0x100 becomes -0x01000000, and
    // 0x10000000 less that is 0x0F000000.
    w.player->command.angle_turn = -0x100;  // the upper half of the angle
    // The view angle has its own turn waiting: 0x40 shifted up is 0x00400000, which is added to
    // 0x20000000. It must be cleared once applied, or the next move would turn the view by it
    // again.
    local_view_angle = {0x40, 0x20000000, 0};
    ASSERT_EQ(w.body->state, &states[S_PLAYER_STAND]);
    P_MovePlayerFromCommand(w.player);
    EXPECT_EQ(w.body->angle, 0x0F000000u);
    EXPECT_EQ(local_view_angle.angle, 0x20400000u);
    EXPECT_EQ(local_view_angle.pending_turn, 0);
    EXPECT_EQ(w.body->state, &states[S_PLAYER_STAND]) << "no move, no running";
    // A side move alone, and a negative one, is enough to start the run; until now the body has
    // stood still with a turn only.
    w.player->command.side_move = -3;
    P_MovePlayerFromCommand(w.player);
    EXPECT_EQ(w.body->state, &states[S_PLAYER_RUN1]);
}

TEST(VelmoraPlayer, TheChickenRunsToo)
{
    // The morph counter is left at 0, so the chicken's run state can only have been chosen by the
    // body itself.
    fixture::PlayerWorld chicken({fixture::Room{}}, 64 * U, 64 * U, MT_CHICKEN_PLAYER);
    chicken.player->command.forward_move = 1;
    P_MovePlayerFromCommand(chicken.player);
    EXPECT_EQ(chicken.body->state, &states[S_CHICKEN_PLAYER_RUN1]);
}

TEST(VelmoraPlayer, LookingUpAndDown)
{
    // Two views are kept side by side, a coarse look and a fine one at eight times its scale. A
    // row sets the start of both, the keyboard step and the mouse deltas, and gives both results
    // together with what is left in the command.
    struct Case
    {
        const char *what;
        int32_t look, look_fine, centering;
        int8_t step;  // the low four bits of the look/fly byte
        int32_t look_delta, fine_look_delta;
        bool net, demo;
        int32_t expected_look, expected_fine, expected_centering, expected_fine_delta;
    };
    // A keyboard step is 5 coarse and 40 fine, so two steps give 10 and 80, and the 80 replaces
    // the command's fine delta. 88 + 5 = 93 is past 90, so the coarse look stays at 88 though the
    // fine one still moves. The mouse is clamped instead: 200 ends at 90 and 90 x 8 = 720. In a
    // network game the steps still move the coarse look, but the fine look stays.
    const Case cases[] = {
        {"two steps up", 0, 0, 0, 2, 0, 0, false, false, 10, 80, 0, 80},
        {"a step past 90 is taken back", 88, 0, 0, 1, 0, 0, false, false, 88, 40, 0, 40},
        {"a step past -110 is taken back", -108, 0, 0, -1, 0, 0, false, false, -108, -40, 0, -40},
        {"the mouse is held at 90", 0, 0, 0, 0, 200, 1000, false, false, 90, 720, 0, 1000},
        {"and at -110", 0, 0, 0, 0, -300, -2000, false, false, -110, -880, 0, -2000},
        {"the mouse does nothing in a network game", 0, 0, 0, 2, 50, 100, true, false, 10, 0, 0, 80},
        {"nor in a demo", 0, 0, 0, 0, 50, 100, false, true, 0, 0, 0, 100},
        {"centre: one step of 8 this tic", 20, 160, 0, -8, 0, 0, false, false, 12, 96, 1, 0},
        {"centring from 7 stops at once", 7, 56, 1, 0, 0, 0, false, false, 0, 0, 0, 0},
        {"centring stops when the fine look is near", -20, -100, 1, 0, 0, 0, false, false, 0, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        net_game = c.net;
        demo_playback = c.demo;
        w.player->look = c.look;
        w.player->look_fine = c.look_fine;
        // Centring moves the coarse look by 8 and the fine one by 64 a tic: 20 and 160 become 12
        // and 96. Coming near enough on either scale sets both to 0, as in the last row, where the
        // coarse look is still at -20.
        w.player->centering = c.centering;
        // The step is a signed four bit number: -1 is stored as 15 and -8 as 8. The upper four
        // bits stay 0, so no flight command is given along with it.
        w.player->command.look_fly = static_cast<uint8_t>(c.step & 15);
        w.player->command.look_delta = c.look_delta;
        w.player->command.fine_look_delta = c.fine_look_delta;
        P_MovePlayerFromCommand(w.player);
        EXPECT_EQ(w.player->look, c.expected_look);
        EXPECT_EQ(w.player->look_fine, c.expected_fine);
        EXPECT_EQ(w.player->centering, c.expected_centering);
        EXPECT_EQ(w.player->command.fine_look_delta, c.expected_fine_delta);
    }
}

TEST(VelmoraPlayer, FlyStepsHalveEachTic)
{
    // A flight step is doubled into the fly height, that height is used as the upward momentum in
    // units, and then it is halved for the next tic. A step of 3 gives 6 units now and leaves 3.
    fixture::PlayerWorld w;
    w.player->powers[pw_flight] = 1000;
    // Flight sits in the upper four bits of the byte; the lower four, the look step, stay 0.
    w.player->command.look_fly = 3 << 4;
    P_MovePlayerFromCommand(w.player);
    EXPECT_TRUE(w.body->flags2 & MF2_FLYING);
    EXPECT_TRUE(w.body->flags & MF_NOGRAVITY);
    EXPECT_EQ(w.body->momentum_z, 6 * U);
    EXPECT_EQ(w.player->fly_height, 3);
    // Without a new command the height left over plays out: 3, then 3 / 2 = 1, then 0. The
    // momentum is set from it on each call, so it reaches 0 with no gravity or friction involved.
    w.player->command.look_fly = 0;
    const fixed_t rises[] = {3 * U, 1 * U, 0, 0};
    const int32_t heights[] = {1, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        P_MovePlayerFromCommand(w.player);
        EXPECT_EQ(w.body->momentum_z, rises[i]);
        EXPECT_EQ(w.player->fly_height, heights[i]);
    }
    // Down: -2 steps; halving goes toward zero.
    w.player->command.look_fly = static_cast<uint8_t>((-2 & 15) << 4);
    P_MovePlayerFromCommand(w.player);
    // -2 doubled is -4 units this tic, and half of it, -2, stays for the next.
    EXPECT_EQ(w.body->momentum_z, -4 * U);
    EXPECT_EQ(w.player->fly_height, -2);
    // -8 stops flying.
    w.player->command.look_fly = 8 << 4;
    P_MovePlayerFromCommand(w.player);
    EXPECT_FALSE(w.body->flags2 & MF2_FLYING);
    EXPECT_FALSE(w.body->flags & MF_NOGRAVITY);
}

TEST(VelmoraPlayer, FlyingUpWithoutFlightUsesTheWings)
{
    fixture::PlayerWorld w;
    // With no flight power running, the wings in the inventory are the only way into the air.
    P_AddArtifact(w.player, arti_fly, nullptr);
    // The down step comes first, while the wings are still there, to show that they are not spent
    // on it. The cast keeps the shifted value, 240, in the byte.
    w.player->command.look_fly = static_cast<uint8_t>((-1 & 15) << 4);
    P_MovePlayerFromCommand(w.player);
    EXPECT_EQ(w.player->powers[pw_flight], 0) << "down does not use them";
    w.player->command.look_fly = 1 << 4;
    P_MovePlayerFromCommand(w.player);
    // The full time, since the move alone does not count powers down; that happens in the think.
    EXPECT_EQ(w.player->powers[pw_flight], FLIGHTTICS);
    EXPECT_EQ(w.player->inventory_slots, 0);
    // The lift-off of 10, then halved.
    EXPECT_EQ(w.body->momentum_z, 10 * U);
    EXPECT_EQ(w.player->fly_height, 5);
}

TEST(VelmoraPlayer, FlightRunningOutInTheAirLevelsTheViewAndTheBodyFalls)
{
    struct Case
    {
        const char *what;
        fixed_t z;
        // The view is levelled only when flight ends above the floor, so the expected centring
        // follows from the row's z.
        int32_t centering;
    };
    const Case cases[] = {{"in the air", 50 * U, 1}, {"on the floor", 0, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        w.body->z = c.z;
        w.body->flags2 |= MF2_FLYING;
        w.body->flags |= MF_NOGRAVITY;
        // Two tics, so that the first think leaves 1 and must still fly, and the second reaches 0
        // and must clear both the flying and the no gravity flags.
        w.player->powers[pw_flight] = 2;
        P_PlayerThink(w.player);
        EXPECT_EQ(w.player->powers[pw_flight], 1);
        EXPECT_TRUE(w.body->flags2 & MF2_FLYING);
        P_PlayerThink(w.player);
        EXPECT_EQ(w.player->powers[pw_flight], 0);
        EXPECT_FALSE(w.body->flags2 & MF2_FLYING);
        EXPECT_FALSE(w.body->flags & MF_NOGRAVITY);
        EXPECT_EQ(w.player->centering, c.centering);
        // The think has only given gravity back; the body's own thinker applies it, and the first
        // pull on a body at rest is 2 units. On the floor there is nothing to fall.
        if (c.z > 0)
        {
            // Gravity takes it from the next move on.
            P_MobjThinker(&w.body->thinker);
            EXPECT_EQ(w.body->momentum_z, -2 * U);
        }
    }
}

// ----------------------------------------------------------------------
// The chicken
// ----------------------------------------------------------------------

TEST(VelmoraPlayer, TheChickenFidgetsEvery16TicsInTheDrawsOrder)
{
    // The count of draws is checked as well as the effects, because one draw more or less would
    // shift each later play random number.
    struct Case
    {
        const char *what;
        bool ramp;  // else every draw is 200
        fixed_t z, momentum_x, momentum_y;
        int32_t morph_tics;
        // A turn takes one draw to decide and two for its size. The hop draws only on the ground,
        // and a hop ends the fidget before the cluck's draw: 1 + 2 + 1 = 4. In the air the hop's
        // draw is skipped, so the fourth goes to the cluck. High draws fail all three decisions:
        // 3.
        int32_t draws;
        // Unsigned, so a turn to the right of 0 wraps around to just below a full turn.
        uint32_t turn;
        bool hops, clucks;
    };
    // The ramp table gives 1, 2, 3, 4: below 160 it turns by (2 - 3) steps,
    // 4 is below 32 (a hop) and below 48 (a cluck).
    const Case cases[] = {
        {"still on the ground: turns and hops", true, 0, 0, 0, 32, 4, 0u - 0x80000u, true, false},
        {"still in the air: turns and clucks, never hops", true, 20 * U, 0, 0, 32, 4, 0u - 0x80000u, false, true},
        {"moving: no turn, hops", true, 0, U, 0, 32, 1, 0, true, false},
        {"momenta that cancel count as still", true, 0, U, -U, 32, 4, 0u - 0x80000u, true, false},
        {"high draws do nothing", false, 0, 0, 0, 32, 3, 0, false, false},
        {"between the 16th tics nothing is drawn", true, 0, 0, 0, 33, 0, 0, false, false},
    };
    // The 16th tic is judged on the counter before it drops: 32 fidgets, while 33 draws nothing
    // although the think leaves it at 32.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w({fixture::Room{}}, 64 * U, 64 * U, MT_CHICKEN_PLAYER);
        // The table is swapped after the body's spawn, when the random indexes have already been
        // put back to 0, so the fidget gets its first entry.
        random_table = c.ramp ? fixture::RampRandomTable() : fixture::ConstantRandomTable(200);
        w.body->z = c.z;
        w.body->momentum_x = c.momentum_x;
        w.body->momentum_y = c.momentum_y;
        w.player->morph_tics = c.morph_tics;
        P_PlayerThink(w.player);
        EXPECT_EQ(play_random_index, c.draws);
        EXPECT_EQ(w.body->angle, c.turn);
        EXPECT_EQ(w.body->momentum_z, c.hops ? U : 0);
        EXPECT_EQ(w.body->state == &states[S_CHICKEN_PLAYER_PAIN1], c.hops);
        EXPECT_EQ(SoundsOf(w.calls, sfx_chicact, w.body), c.clucks ? 1 : 0);
        EXPECT_EQ(w.player->morph_tics, c.morph_tics - 1);
    }
}

TEST(VelmoraPlayer, TheBeakRecoilsAndComesBack)
{
    fixture::PlayerWorld w({fixture::Room{}}, 64 * U, 64 * U, MT_CHICKEN_PLAYER);
    // High enough that the chicken does not turn back during the three thinks.
    w.player->morph_tics = 33;
    w.player->peck = 6;
    P_PlayerThink(w.player);
    // The beak sits half a unit lower than the top position of 32 for each count of the peck, and
    // the peck then drops by 3: 6 gives 3 units, the 3 left gives 1.5.
    EXPECT_EQ(w.player->weapon_sprites[ps_weapon].y, 32 * U + 3 * U);
    EXPECT_EQ(w.player->peck, 3);
    P_PlayerThink(w.player);
    EXPECT_EQ(w.player->weapon_sprites[ps_weapon].y, 32 * U + 3 * U / 2);
    EXPECT_EQ(w.player->peck, 0);
    w.player->health = 0;
    // A value the recoil would not give. With the peck at 0 a living chicken's beak would be put
    // back to 32, so 100 shows that the step was skipped.
    w.player->weapon_sprites[ps_weapon].y = 100 * U;
    P_PlayerThink(w.player);
    EXPECT_EQ(w.player->weapon_sprites[ps_weapon].y, 100 * U) << "a dying chicken's beak stays";
}

TEST(VelmoraPlayer, TheMorphEndsWithThePlayerBack)
{
    // Each row ends a morph in one think and follows the weapon, flight and colour that must pass
    // from the chicken to the new body.
    struct Case
    {
        const char *what;
        int32_t slot;
        // The chicken's body remembers the player's weapon in scratch1. A remembered beak is no
        // weapon for a player, so the staff takes its place.
        int32_t held_weapon;
        uint32_t chicken_flags2;
        int32_t ready_weapon;
        // The colour comes from the player's slot, shifted into the translation bits: slot 2 gives
        // 2 << MF_TRANSSHIFT, and slot 0 leaves the bits empty.
        uint32_t translation;
    };
    const Case cases[] = {
        {"the hellstaff comes back", 0, wp_skullrod, 0, wp_skullrod, 0},
        {"the beak becomes the staff", 0, wp_beak, 0, wp_staff, 0},
        {"a flying chicken flies on", 0, wp_goldwand, MF2_FLYING, wp_goldwand, 0},
        {"the third player keeps its colour", 2, wp_goldwand, 0, wp_goldwand, 2u << MF_TRANSSHIFT},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w({fixture::Room{}, fixture::Room{}});
        Player *player = &players[c.slot];
        MapObject *chicken = w.body;
        // SpawnBody attaches the new body to w.player, so for another slot that pointer must be
        // switched before the call. For slot 0 the fixture's body is removed instead, since the
        // chicken takes the same place.
        if (c.slot != 0)
        {
            // Player 0 stays in the first room, out of the way.
            w.player = player;
            chicken = w.SpawnBody(192 * U, 64 * U, MT_CHICKEN_PLAYER);
        }
        else
        {
            players[0].object = nullptr;  // a body its player holds is never removed
            P_RemoveMobj(w.body);
            chicken = w.SpawnBody(64 * U, 64 * U, MT_CHICKEN_PLAYER);
        }
        chicken->angle = ANG90;
        chicken->scratch1 = c.held_weapon;
        chicken->flags2 |= c.chicken_flags2;
        player->ready_weapon = wp_beak;
        player->health = 20;
        // The think's own countdown takes this to 0, which is what ends the morph.
        player->morph_tics = 1;
        player->powers[pw_weaponlevel2] = 500;
        P_PlayerThink(player);

        MapObject *mo = player->object;
        ASSERT_NE(mo, chicken);
        EXPECT_EQ(mo->type, MT_PLAYER);
        // The chicken is only parked, not removed, so its position can still be compared with the
        // new body's. Parking also takes away its solidity, without which the player would not fit
        // in the same spot.
        EXPECT_EQ(chicken->state, &states[S_PARKED_OBJECT]);
        EXPECT_EQ(mo->x, chicken->x);
        EXPECT_EQ(mo->y, chicken->y);
        EXPECT_EQ(mo->z, chicken->z);
        EXPECT_EQ(mo->angle, ANG90);
        EXPECT_EQ(mo->player, player);
        // While this runs down the player cannot move by command.
        EXPECT_EQ(mo->reaction_time, 18);
        EXPECT_EQ(mo->flags & MF_TRANSLATION, c.translation);
        EXPECT_EQ((mo->flags2 & MF2_FLYING) != 0, c.chicken_flags2 != 0);
        EXPECT_EQ((mo->flags & MF_NOGRAVITY) != 0, c.chicken_flags2 != 0);
        EXPECT_EQ(player->morph_tics, 0);
        EXPECT_EQ(player->powers[pw_weaponlevel2], 0);
        // The chicken's 20 health is not carried over: the record and the body must both be set to
        // the full 100, as the two are kept separately.
        EXPECT_EQ(player->health, 100);
        EXPECT_EQ(mo->health, 100);
        EXPECT_EQ(player->ready_weapon, c.ready_weapon);
        EXPECT_EQ(player->pending_weapon, wp_nochange);
        // Brought up from the bottom: the raise state's action lifts it 6
        // units, and the overlays' step of the same think enters the raise
        // state again, 6 more.
        EXPECT_EQ(player->weapon_sprites[ps_weapon].y, (128 - 12) * U);
        // Row 0 of the weapon table, the plain weapons, because the raised weapon level was taken
        // away with the morph.
        EXPECT_EQ(player->weapon_sprites[ps_weapon].state, &states[weapon_info[0][c.ready_weapon].raise_state]);
        // The fog 20 units ahead along the angle (north) and 32 units up.
        const std::vector<MapObject *> fogs = ObjectsOfType(MT_TELEPORT_FOG);
        ASSERT_EQ(fogs.size(), 1u);
        EXPECT_EQ(fogs[0]->x, chicken->x + 20 * FineCosine[2048]);
        EXPECT_EQ(fogs[0]->y, chicken->y + 20 * FineSine[2048]);
        EXPECT_EQ(fogs[0]->z, chicken->z + 32 * U);
        EXPECT_EQ(SoundsOf(w.calls, sfx_telept, fogs[0]), 1);
    }
}

TEST(VelmoraPlayer, WithoutRoomTheChickenStaysAnother70Tics)
{
    // 40 units high: room for a chicken of 24, not for a player of 56.
    fixture::PlayerWorld w({fixture::Room{0, 40}}, 64 * U, 64 * U, MT_CHICKEN_PLAYER);
    MapObject *chicken = w.body;
    chicken->angle = ANG180;
    // The remembered weapon must survive the failed attempt, or the later, successful one could
    // not give it back.
    chicken->scratch1 = wp_crossbow;
    chicken->flags |= MF_SHADOW;
    chicken->flags2 |= MF2_FEETCLIPPED;
    // Taken after the two flags were added, so the comparison below covers the shadow and the
    // clipped feet as well as the type's own flags.
    const uint32_t flags = chicken->flags;
    const uint32_t flags2 = chicken->flags2;
    w.player->health = 30;
    w.player->morph_tics = 1;
    const MobjState *weapon_state = w.player->weapon_sprites[ps_weapon].state;
    P_PlayerThink(w.player);

    MapObject *mo = w.player->object;
    // The failed try does not keep the old chicken. It is parked first to make room for the
    // player's body, so a new chicken has to be spawned in its place with angle, health, weapon
    // and flags copied over.
    ASSERT_NE(mo, chicken);
    EXPECT_EQ(mo->type, MT_CHICKEN_PLAYER);
    EXPECT_EQ(chicken->state, &states[S_PARKED_OBJECT]);
    EXPECT_EQ(w.player->morph_tics, MORPH_RETRY_TICS);
    EXPECT_EQ(mo->angle, ANG180);
    EXPECT_EQ(mo->health, 30);
    EXPECT_EQ(mo->scratch1, wp_crossbow);
    EXPECT_EQ(mo->player, w.player);
    EXPECT_EQ(mo->flags, flags);
    EXPECT_EQ(mo->flags2, flags2);
    EXPECT_TRUE(ObjectsOfType(MT_PLAYER).empty()) << "the tried player body is gone";
    EXPECT_TRUE(ObjectsOfType(MT_TELEPORT_FOG).empty());
    // The weapon sprite is not raised again, since the player never came back.
    EXPECT_EQ(w.player->weapon_sprites[ps_weapon].state, weapon_state);
    // 70 tics on it tries again.
    for (int i = 0; i < MORPH_RETRY_TICS; ++i)
        P_PlayerThink(w.player);
    // The last of these thinks takes the counter to 0 and tries again. The ceiling is still too
    // low, so there is another new chicken and the full wait starts over.
    EXPECT_EQ(w.player->object->type, MT_CHICKEN_PLAYER);
    EXPECT_NE(w.player->object, mo);
    EXPECT_EQ(w.player->morph_tics, MORPH_RETRY_TICS);
}

// ----------------------------------------------------------------------
// Powers and the fixed colour map
// ----------------------------------------------------------------------

TEST(VelmoraPlayer, PowersCountDownAndEnd)
{
    {
        // Four counters of different length run side by side. The shadow flag must stay while
        // invisibility is at 1 and go on the tic it reaches 0, and the bonus count, already at 0
        // after the first think, must not go below it.
        fixture::PlayerWorld w;
        w.player->powers[pw_invulnerability] = 5;
        w.player->powers[pw_infrared] = 3;
        w.player->powers[pw_invisibility] = 2;
        w.body->flags |= MF_SHADOW;
        w.player->damage_count = 2;
        w.player->bonus_count = 1;
        P_PlayerThink(w.player);
        EXPECT_EQ(w.player->powers[pw_invulnerability], 4);
        EXPECT_EQ(w.player->powers[pw_infrared], 2);
        EXPECT_EQ(w.player->powers[pw_invisibility], 1);
        EXPECT_TRUE(w.body->flags & MF_SHADOW);
        EXPECT_EQ(w.player->damage_count, 1);
        EXPECT_EQ(w.player->bonus_count, 0);
        P_PlayerThink(w.player);
        EXPECT_EQ(w.player->powers[pw_invisibility], 0);
        EXPECT_FALSE(w.body->flags & MF_SHADOW);
        EXPECT_EQ(w.player->damage_count, 0);
        EXPECT_EQ(w.player->bonus_count, 0);
    }

    // Each row ends the raised weapon level in one think, with the given weapon in hand and its
    // sprite in the given state.
    struct Case
    {
        const char *what;
        int32_t weapon;
        int32_t sprite_state;
        int32_t pending, ammo, refire;
        // Whether the think itself moves the sprite, to the phoenix rod's ready state; otherwise
        // it must still be in the state the row started with.
        bool sprite_set;
    };
    // The staff and the gauntlets are made pending although they are in hand, which brings them up
    // again in their plain form. A rod in neither its ready nor its raise state is put to rest at
    // the cost of one round, 10 to 9, with refire cleared; the other two rod rows pay nothing.
    const Case cases[] = {
        {"the staff is raised again plain", wp_staff, S_POWERED_STAFF_READY1, wp_staff, 10, 3, false},
        {"so are the gauntlets", wp_gauntlets, S_POWERED_GAUNTLETS_READY1, wp_gauntlets, 10, 3, false},
        {"the wand changes at its next state", wp_goldwand, S_PHOENIX_ROD_READY, wp_nochange, 10, 3, false},
        {"the rod's flame stops", wp_phoenixrod, 482, wp_nochange, 9, 0, true},
        {"the rod at rest stays", wp_phoenixrod, S_PHOENIX_ROD_READY, wp_nochange, 10, 3, false},
        {"the rod coming up stays", wp_phoenixrod, S_PHOENIX_ROD_RAISE, wp_nochange, 10, 3, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        w.player->ready_weapon = c.weapon;
        w.player->weapon_sprites[ps_weapon].state = &states[c.sprite_state];
        // The rod's ammunition is set for each weapon, so a round taken from the wrong one would
        // show.
        w.player->ammo[am_phoenixrod] = 10;
        w.player->refire = 3;
        // The last tic of the power: this think counts it to 0 and handles its end.
        w.player->powers[pw_weaponlevel2] = 1;
        P_PlayerThink(w.player);
        EXPECT_EQ(w.player->powers[pw_weaponlevel2], 0);
        EXPECT_EQ(w.player->pending_weapon, c.pending);
        EXPECT_EQ(w.player->ammo[am_phoenixrod], c.ammo);
        EXPECT_EQ(w.player->refire, c.refire);
        EXPECT_EQ(w.player->weapon_sprites[ps_weapon].state,
                  &states[c.sprite_set ? S_PHOENIX_ROD_READY : c.sprite_state]);
    }
}

TEST(VelmoraPlayer, FixedColormapOfTheRingAndTheTorch)
{
    // The map before the think is part of each row, so that a map that was set can be told from
    // one that was merely left alone.
    struct Case
    {
        const char *what;
        int32_t invulnerability, torch, colormap_before;
        int32_t colormap;
    };
    // The counters drop by one before the colour map is chosen.
    const Case cases[] = {
        {"the ring", 201, 0, 0, INVERSECOLORMAP},
        {"the ring above 128", 130, 0, 0, INVERSECOLORMAP},
        {"the ring's last 128 blink off", 129, 0, INVERSECOLORMAP, 0},
        {"and on", 121, 0, 0, INVERSECOLORMAP},
        {"the ring over the torch", 129, 500, 3, 0},
        {"the torch's last 128 blink on", 0, 129, 0, 1},
        {"and off", 0, 121, 1, 0},
        {"above 128 the first flicker tic only aims", 0, 137, 3, 3},
        {"the torch ending", 0, 1, 1, 0},
        {"no power", 0, 0, 5, 0},
    };
    // At 128 and below the map follows bit 8 of the counter, in opposite ways for the two powers.
    // 129 drops to 128, where the bit is clear: the ring is off, the torch on. 121 drops to 120,
    // where it is set: the ring is on, the torch off. A running ring decides alone, so its blink
    // to 0 hides a torch with 500 tics left.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        w.player->powers[pw_invulnerability] = c.invulnerability;
        w.player->powers[pw_infrared] = c.torch;
        w.player->fixed_colormap = c.colormap_before;
        P_PlayerThink(w.player);
        EXPECT_EQ(w.player->fixed_colormap, c.colormap);
    }
}

TEST(VelmoraPlayer, TheTorchFlickersFromTheSoundIndex)
{
    // One think is run for each listed map, and the whole sequence is compared, so a flicker that
    // starts a tic early or late fails.
    struct Case
    {
        const char *what;
        int32_t start;
        std::vector<int32_t> colormaps;
        int32_t draws;
    };
    // The ramp table's sound draws are 1, 2, 3: targets 2, 3, 4.
    const Case cases[] = {
        {"up from dark", 0, {0, 1, 2, 2, 2, 3, 3, 3}, 3},
        {"down from bright", 5, {5, 4, 3, 2, 2, 2, 3, 3}, 2},
    };
    // From 0 the first tic only aims at 2; two steps give 1 and 2; one tic finds the target
    // reached and drops it; the next aims at 3 while still showing 2. From 5 the way to 2 takes
    // three steps, so the eight tics have room for two draws, not three.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        random_table = fixture::RampRandomTable();
        w.player->powers[pw_infrared] = 1000;
        w.player->fixed_colormap = c.start;
        std::vector<int32_t> seen;
        for (size_t i = 0; i < c.colormaps.size(); ++i)
        {
            P_PlayerThink(w.player);
            seen.push_back(w.player->fixed_colormap);
        }
        EXPECT_EQ(seen, c.colormaps);
        EXPECT_EQ(sound_random_index, c.draws);
        // The flicker must leave the play index alone: it runs for the console player only, and
        // would otherwise make play depend on whose screen it is.
        EXPECT_EQ(play_random_index, 0);
    }

    // Only the console player's flickers, and only while bit 16 of the
    // level time is clear.
    for (int which = 0; which < 2; ++which)
    {
        // The first round makes another player the console's, the second sets the bit in the level
        // time; each alone must stop the flicker.
        fixture::PlayerWorld w;
        if (which == 0)
            console_player = 1;
        else
            level_time = 16;
        w.player->powers[pw_infrared] = 1000;
        w.player->fixed_colormap = 4;
        P_PlayerThink(w.player);
        // Two thinks are needed, since the first tic of a flicker only aims and would leave the
        // map at 4 anyway.
        P_PlayerThink(w.player);
        EXPECT_EQ(w.player->fixed_colormap, 4);
        EXPECT_EQ(sound_random_index, 0);
    }
}

// ----------------------------------------------------------------------
// The dead player
// ----------------------------------------------------------------------

TEST(VelmoraPlayer, TheDeadViewSinksAndLevels)
{
    // The height sinks by 1 and the look moves by 6 towards 0 in a tic, and neither overshoots:
    // 6.5 stops at 6, and a look of 6 or -5 ends at 0.
    struct Case
    {
        const char *what;
        fixed_t view_height;
        int32_t look;
        fixed_t expected_height;
        int32_t expected_look;
    };
    const Case cases[] = {
        {"a unit a tic", VIEWHEIGHT, 20, 40 * U, 14},
        {"down to 6 units", 6 * U + U / 2, -20, 6 * U, -14},
        {"stays at 6", 6 * U, 6, 6 * U, 0},
        {"lifted to 6", 5 * U, -5, 6 * U, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        w.player->state = PST_DEAD;
        w.player->view_height = c.view_height;
        // A squat recovery left over from life has to be cleared, or it would work against the
        // sinking view.
        w.player->view_height_delta = U;
        w.player->look = c.look;
        // The overlays step once: a state of 5 tics has 4 left.
        w.player->weapon_sprites[ps_weapon].state = &states[S_PHOENIX_ROD_READY];
        w.player->weapon_sprites[ps_weapon].tics = 5;
        P_PlayerThink(w.player);
        EXPECT_EQ(w.player->view_height, c.expected_height);
        EXPECT_EQ(w.player->view_height_delta, 0);
        EXPECT_EQ(w.player->look, c.expected_look);
        EXPECT_EQ(w.player->view_z, c.expected_height);
        EXPECT_EQ(w.player->weapon_sprites[ps_weapon].tics, 4);
    }
}

TEST(VelmoraPlayer, TheBloodySkullLooksUp)
{
    // The head looks up by an eighth of what is left to 60, at most 6: from 0 it is 60 / 8 = 7,
    // cut to 6; from 50 it is 1; from 55 the division gives 0, and the look rises by 1 on odd
    // level times only, which still brings it to 60.
    struct Case
    {
        const char *what;
        fixed_t z;
        int32_t look, time;
        int32_t expected;
    };
    const Case cases[] = {
        {"at most 6 a tic", 0, 0, 0, 6},
        {"an eighth of what is left", 0, 50, 0, 51},
        {"a step of 0 rises on odd tics", 0, 55, 1, 56},
        {"and not on even ones", 0, 55, 2, 55},
        {"up to 60", 0, 60, 1, 60},
        {"not in the air", 10 * U, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w({fixture::Room{}}, 64 * U, 64 * U, MT_BLOODY_SKULL);
        level_time = c.time;
        w.body->z = c.z;
        w.player->state = PST_DEAD;
        w.player->look = c.look;
        // Unlike a whole dead body's view, which sinks a unit a tic, this one must be at 6 after a
        // single think.
        w.player->view_height = 30 * U;
        P_PlayerThink(w.player);
        EXPECT_EQ(w.player->view_height, 6 * U);
        EXPECT_EQ(w.player->look, c.expected);
    }
}

TEST(VelmoraPlayer, TheDeadPlayerTurnsToTheAttacker)
{
    // The angle and the damage count are checked together: the count fades from 10 to 9 only on
    // tics when the view is not turning, so the red stays while the player is still looking for
    // the attacker.
    struct Case
    {
        const char *what;
        uint32_t angle;
        bool own_body, no_attacker;
        uint32_t expected_angle;
        int32_t damage_count;
    };
    // The attacker stands due east: the angle to it is 0.
    const Case cases[] = {
        {"facing it", 0, false, false, 0, 9},
        {"within 5 degrees it snaps", 0x02000000, false, false, 0, 9},
        {"left of it: turns right", 0x10000000, false, false, 0x10000000 - 0x38E38E3u, 10},
        {"right of it: turns left", 0xF0000000u, false, false, 0xF0000000u + 0x38E38E3u, 10},
        {"its own body", 0x10000000, true, false, 0x10000000, 9},
        {"no attacker", 0x10000000, false, true, 0x10000000, 9},
    };
    // 0x38E38E3 is 5 degrees, the step of one tic. 0x02000000 is about 2.8 degrees and is closed
    // at once; 0x10000000 is 22.5 degrees and needs several tics. The turn takes the shorter way,
    // so from 0xF0000000 the angle grows towards the wrap at 0.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w({fixture::Room{}, fixture::Room{}});
        // Spawned directly and not through SpawnBody, which would make this the player's own body.
        MapObject *attacker = P_SpawnMobj(192 * U, 64 * U, ONFLOORZ, MT_PLAYER, false);
        ASSERT_EQ(R_AngleBetweenPoints(w.body->x, w.body->y, attacker->x, attacker->y), 0u);
        w.player->attacker = c.no_attacker ? nullptr : c.own_body ? w.body : attacker;
        w.player->state = PST_DEAD;
        w.player->damage_count = 10;
        w.body->angle = c.angle;
        P_PlayerThink(w.player);
        EXPECT_EQ(w.body->angle, c.expected_angle);
        EXPECT_EQ(w.player->damage_count, c.damage_count);
    }
}

TEST(VelmoraPlayer, UseWhenDeadRespawnsOrLoads)
{
    // Each row picks the setting for use when dead, the save and the kind of game, and expects
    // either a respawn or a load. A respawn also clears the save name, the inventory cursor and
    // the torch flicker.
    struct Case
    {
        const char *what;
        int32_t action;
        const char *save;
        bool demo, net, other_console;
        int32_t state, game_action;
        const char *save_after;
        int32_t palette_resets;
        bool skipping = false;  // a playback skipped ahead to its next level
    };
    const Case cases[] = {
        {"respawn forgets the save", 0, "slot1", false, false, false, PST_REBORN, 0, "", 1},
        {"load the last save", 1, "slot1", false, false, false, PST_DEAD, GA_LOADGAME, "slot1", 0},
        {"no save to load: respawn", 1, "", false, false, false, PST_REBORN, 0, "", 1},
        {"nothing", 2, "slot1", false, false, false, PST_DEAD, 0, "slot1", 0},
        {"a demo always respawns", 2, "slot1", true, false, false, PST_REBORN, 0, "", 1},
        {"so does a network game", 1, "slot1", false, true, false, PST_REBORN, 0, "", 1},
        {"another player's respawn leaves the palette", 0, "", false, false, true, PST_REBORN, 0, "", 0},
        {"a demo skipped ahead leaves the palette alone", 0, "", true, false, false, PST_REBORN, 0, "", 1, true},
    };
    // The player guard does not hold the shown palette, so the test keeps these two itself and
    // puts them back after the last row.
    const int32_t saved_alpha = CurrentPaneAlpha;
    SDL_Texture *const saved_pane = CurrentColorPane;
    // A load needs action 1, a save name and a game played alone; without any one of these the
    // action 1 rows respawn. A load leaves the player dead, since the loaded game replaces the
    // record.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        system_variables.gp_death_use_action = c.action;
        strcpy(last_save_name, c.save);
        demo_recording = c.demo;
        net_game = c.net;
        if (c.other_console)
            console_player = 1;
        // Values other than 0, so that the respawn's reset can be seen, and so can its absence
        // when the respawning player is not the console's.
        inventory_cursor = 3;
        inventory_bar_pos = 2;
        torch_flicker_target = 5;
        torch_flicker_step = 1;
        // Palette 4 on show, as the flash applied it.
        flash_palette = 4;
        CurrentPaneAlpha = 4 * 255 / 9;
        demo_skip_request = c.skipping;
        w.player->state = PST_DEAD;
        // A think without the button first, since being dead must not respawn the player by
        // itself.
        P_PlayerThink(w.player);
        EXPECT_EQ(w.player->state, PST_DEAD) << "use not pressed";
        w.player->command.buttons = BT_USE;
        P_PlayerThink(w.player);
        EXPECT_EQ(w.player->state, c.state);
        EXPECT_EQ(game_action, c.game_action);
        EXPECT_STREQ(last_save_name, c.save_after);
        // In the skipping row the inventory and the torch are still reset and only the shown
        // palette stays, which is why the flag is tested separately below.
        const bool reset = c.palette_resets == 1;
        EXPECT_EQ(CurrentPaneAlpha, reset && !c.skipping ? 0 : 4 * 255 / 9) << "the shown palette";
        // The flash's own last choice stays, so that the flash of the same
        // tic does not take the dead player's damage for a change.
        EXPECT_EQ(flash_palette, 4);
        // This request lies outside the guard's care, so it is cleared here before the next row.
        demo_skip_request = 0;
        EXPECT_EQ(inventory_cursor, reset ? 0 : 3);
        EXPECT_EQ(inventory_bar_pos, reset ? 0 : 2);
        EXPECT_EQ(torch_flicker_target, reset ? 0 : 5);
        EXPECT_EQ(w.body->scratch2, c.state == PST_REBORN ? 666 : 0);
    }
    CurrentPaneAlpha = saved_alpha;
    CurrentColorPane = saved_pane;
}

// ----------------------------------------------------------------------
// The rest of the think
// ----------------------------------------------------------------------

TEST(VelmoraPlayer, TheThinkStoresThePreviousViewAndTheListener)
{
    // The previous values are taken at the start of the think and the listener's at its end. The
    // view z tells them apart: the 50 set here is stored as the previous one, while the listener
    // gets the newly worked out VIEWHEIGHT.
    fixture::PlayerWorld w;
    w.body->x = 70 * U;
    w.body->angle = ANG45;
    w.body->interp_state = 0;
    w.player->view_z = 50 * U;
    w.player->look = 10;
    w.player->look_fine = 80;
    local_view_angle = {0, 0x1234, 0};
    P_PlayerThink(w.player);
    EXPECT_EQ(w.body->interp_state, 1);
    EXPECT_EQ(w.body->old_x, 70 * U);
    EXPECT_EQ(w.body->old_y, 64 * U);
    EXPECT_EQ(w.body->old_z, 0);
    EXPECT_EQ(w.body->old_angle, ANG45);
    EXPECT_EQ(w.player->view_z_prev, 50 * U);
    EXPECT_EQ(w.player->look_prev, 10);
    EXPECT_EQ(w.player->look_fine_prev, 80);
    EXPECT_EQ(local_view_angle.old_angle, 0x1234u);
    EXPECT_EQ(spectator_listener.x, 70 * U);
    EXPECT_EQ(spectator_listener.y, 64 * U);
    EXPECT_EQ(spectator_listener.z, VIEWHEIGHT);
    EXPECT_EQ(spectator_listener.angle, ANG45);

    // The body is moved another 10 units, so a listener that still followed it would be at 80.
    spectator_mode = 1;
    w.body->x = 80 * U;
    P_PlayerThink(w.player);
    EXPECT_EQ(spectator_listener.x, 70 * U) << "the free camera keeps the listener";
}

TEST(VelmoraPlayer, NoClipCheatAndTheLunge)
{
    fixture::PlayerWorld w;
    // The flag is worked out from the cheat on each think, so switching the cheat off is enough to
    // make the body clip again.
    w.player->cheats = CF_NOCLIP;
    P_PlayerThink(w.player);
    EXPECT_TRUE(w.body->flags & MF_NOCLIP);
    w.player->cheats = 0;
    P_PlayerThink(w.player);
    EXPECT_FALSE(w.body->flags & MF_NOCLIP);

    // The gauntlets' lunge: a forward move of 100 whatever was asked.
    w.body->flags |= MF_JUSTATTACKED;
    // Both are replaced by the lunge: the angle is still 0 after the think, so the turn asked for
    // here was dropped along with the side move.
    w.player->command.side_move = 20;
    w.player->command.angle_turn = 0x100;
    P_PlayerThink(w.player);
    EXPECT_FALSE(w.body->flags & MF_JUSTATTACKED);
    EXPECT_EQ(w.player->command.forward_move, 100);
    EXPECT_EQ(w.body->angle, 0u);
    EXPECT_EQ(w.body->momentum_x, FixedMul(100 * 2048, FineCosine[0]));
}

TEST(VelmoraPlayer, NoMoveWhileTheReactionTimeRuns)
{
    fixture::PlayerWorld still;
    // Two tics, so that one is left after the think: the move of 50 must be ignored while the
    // counter is still running.
    still.body->reaction_time = 2;
    still.player->command.forward_move = 50;
    P_PlayerThink(still.player);
    EXPECT_EQ(still.body->reaction_time, 1);
    EXPECT_EQ(still.body->momentum_x, 0);
}

TEST(VelmoraPlayer, TheSectorUnderThePlayer)
{
    // The plain floor is the control: the same think at the same level time must deal no damage
    // there.
    for (int16_t special : {0, 5})
    {
        SCOPED_TRACE(special);
        // Lava (special 5) burns on level times that are multiples of 16.
        fixture::PlayerWorld w({fixture::Room{0, 128, "FLOOR1", special}});
        level_time = 0;
        P_PlayerThink(w.player);
        EXPECT_EQ(w.calls.damage.size(), special != 0 ? 1u : 0u);
    }
}

TEST(VelmoraPlayer, WeaponChange)
{
    // The fixture gives each player the staff and the wand; the rows decide on the other two
    // weapons.
    struct Case
    {
        const char *what;
        int32_t ready, asked;
        bool gauntlets_owned, skullrod_owned;
        int32_t pending;
    };
    const Case cases[] = {
        {"an owned weapon", wp_goldwand, wp_skullrod, false, true, wp_skullrod},
        {"a weapon not owned", wp_goldwand, wp_skullrod, false, false, wp_nochange},
        {"the weapon in hand", wp_goldwand, wp_goldwand, false, false, wp_nochange},
        {"the staff", wp_goldwand, wp_staff, false, false, wp_staff},
        {"the staff's key gives the gauntlets", wp_goldwand, wp_staff, true, false, wp_gauntlets},
        {"and with them in hand the staff", wp_gauntlets, wp_staff, true, false, wp_staff},
    };
    // The staff and the gauntlets share one key. It asks for the staff, and owned gauntlets are
    // chosen instead unless they are already in hand. Asking for the weapon in hand or one not
    // owned leaves nothing pending.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        w.player->ready_weapon = c.ready;
        w.player->weapon_owned[wp_gauntlets] = c.gauntlets_owned;
        w.player->weapon_owned[wp_skullrod] = c.skullrod_owned;
        // The weapon number travels in the same byte as the buttons, shifted above them, and
        // counts only with the change bit set.
        w.player->command.buttons = static_cast<uint8_t>(BT_CHANGE | (c.asked << BT_WEAPONSHIFT));
        P_PlayerThink(w.player);
        EXPECT_EQ(w.player->pending_weapon, c.pending);
    }
}

TEST(VelmoraPlayer, UseOncePerPress)
{
    // East along the first room; the line to the second room is 64 units
    // on: a door, which a second use turns back while it opens.
    fixture::PlayerWorld w({fixture::Room{}, fixture::Room{}}, 100 * U);
    lines[0].special = 1;
    // Reads the sector again on each call, because the door's mover does not exist before the
    // first use.
    const auto door = [] { return static_cast<const DoorMover *>(sectors[1].special_data); };
    w.player->command.buttons = BT_USE;
    P_PlayerThink(w.player);
    ASSERT_NE(door(), nullptr);
    EXPECT_EQ(door()->direction, 1);
    // This remembers that the button is down. While it is set a held button does nothing, or the
    // door would turn back on the next tic; only a think without the button clears it.
    EXPECT_EQ(w.player->use_down, 1);
    P_PlayerThink(w.player);
    EXPECT_EQ(door()->direction, 1) << "held";
    w.player->command.buttons = 0;
    P_PlayerThink(w.player);
    EXPECT_EQ(w.player->use_down, 0);
    w.player->command.buttons = BT_USE;
    P_PlayerThink(w.player);
    EXPECT_EQ(door()->direction, -1);

    // A special event carries no buttons.
    w.player->command.buttons = 0;
    P_PlayerThink(w.player);
    w.player->command.buttons = BT_SPECIAL | BT_USE;
    P_PlayerThink(w.player);
    // The special bit gives the byte another meaning, so the whole byte is cleared before the use
    // bit can be read, and the door keeps its way.
    EXPECT_EQ(w.player->command.buttons, 0);
    EXPECT_EQ(w.player->use_down, 0);
    EXPECT_EQ(door()->direction, -1);
}

TEST(VelmoraPlayer, ARecordWithoutABodyThinksNothing)
{
    // The guard alone clears the records, so the player has no body and no level is loaded. The
    // think must return before it touches the powers, and the counter stays at 5.
    fixture::PlayerGuard records;
    players[0].command.forward_move = 50;
    players[0].powers[pw_invulnerability] = 5;
    P_PlayerThink(&players[0]);
    EXPECT_EQ(players[0].powers[pw_invulnerability], 5);
}

TEST(VelmoraPlayer, TheArtifactByte)
{
    fixture::PlayerWorld w;
    P_AddArtifact(w.player, arti_torch, nullptr);
    P_AddArtifact(w.player, arti_fly, nullptr);
    // Not an artifact's number but a request to move the cursor on: from the torch at 0 to the
    // wings at 1, which also become the ready artifact.
    w.player->command.artifact = 255;
    P_PlayerThink(w.player);
    EXPECT_EQ(inventory_cursor, 1);
    EXPECT_EQ(w.player->ready_artifact, arti_fly);
    // A number names the artifact itself, so the torch is used although the wings are the ready
    // one.
    w.player->command.artifact = arti_torch;
    P_PlayerThink(w.player);
    // Used this tic, then counted down once.
    EXPECT_EQ(w.player->powers[pw_infrared], INFRATICS - 1);
    EXPECT_EQ(w.player->inventory_slots, 1);
}

}  // namespace
