/*
 * Runs single tics of the play loop by hand and checks which parts of the world move while a menu,
 * a pause or freeze mode holds it. Each test loads its rooms inside a fresh level process, sets
 * the globals that govern a tic, and reads counters and things afterwards. The last test drives a
 * busy level through a fixed script twice and folds its map objects into one hash.
 */
#include <gtest/gtest.h>

#include "karn/menus/menu_engine.h"
#include "karn/play/motion_fixture.h"
#include "karn/flow/game_responder.h"

TEST(PlayTic, MenusPauseSinglePlayerExceptTheFirstTic)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        menu_open = 1;
        ASSERT_EQ(players[0].view_z, 1);
        P_RunTic();
        EXPECT_EQ(level_time, 1) << "the loader's marker lets the first tic run";
        // Any height but 1 takes the marker away, so from here the open menu holds the level clock
        // at 1.
        players[0].view_z = 41 * FRACUNIT;
        P_RunTic();
        EXPECT_EQ(level_time, 1);
        net_game = 1;
        P_RunTic();
        EXPECT_EQ(level_time, 2) << "network games never wait for menus";
        net_game = 0;
        menu_open = 0;
        NetGameFlags.paused = 1;
        players[0].input_hold = 3;
        P_RunTic();
        EXPECT_EQ(level_time, 2);
        EXPECT_EQ(players[0].input_hold, 2) << "counts down even while paused";
        NetGameFlags.paused = 0;
    });
}

TEST(PlayTic, FreezeModeStopsAllButThePlayers)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *zombie = motion::Spawn(MT_ZOMBIE, 100, 64);
        zombie->momentum_x = 4 * FRACUNIT;
        MapObject *gone = motion::Spawn(MT_ZOMBIE, 200, 64);
        // Removal only marks the zombie. It was spawned last and stays the ring's tail until a
        // thinker walk unlinks it, which the checks on thinker_ring.previous watch.
        P_RemoveMobj(gone);
        MapObject *body = players[0].mo;
        body->momentum_y = -2 * FRACUNIT;
        freeze_mode = 1;
        const int32_t interp = play_tic_count;
        // No real eye height, so finding the earlier view_z here afterwards proves that the
        // player's think ran.
        players[0].old_view_z = 12345;
        const fixed_t view = players[0].view_z;
        P_RunTic();
        EXPECT_EQ(zombie->x, 100 * FRACUNIT);
        EXPECT_EQ(body->y, 110 * FRACUNIT);
        EXPECT_EQ(level_time, 0);
        EXPECT_EQ(play_tic_count, interp + 1);
        EXPECT_EQ(players[0].old_view_z, view) << "the player still thinks";
        EXPECT_EQ(thinker_ring.previous, &gone->thinker) << "not freed while frozen";
        freeze_mode = 0;
        P_RunTic();
        EXPECT_EQ(zombie->x, 104 * FRACUNIT);
        EXPECT_EQ(level_time, 1);
        EXPECT_EQ(thinker_ring.previous, &zombie->thinker) << "freed when the walk reached it";
    });
}

TEST(PlayTic, FlickerIsZeroWithoutBrightmaps)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        system_variables.vis_brightmaps = 0;
        MapObject *candle = motion::Spawn(MT_ZOMBIE, 100, 64);
        candle->flicker_level = 7;
        candle->flicker_phase = 3;
        P_RunTic();
        EXPECT_EQ(candle->flicker_level, 0);
        EXPECT_EQ(candle->flicker_phase, 0);
    });
}

// A scripted level: a ledge and a low gap in the right room under a
// crushing ceiling worked by the script, things sent at walls, over the
// ledge, into each other and off into the air.
static uint64_t RunScript(int tics)
{
    fixture::LevelData level = motion::Rooms();
    level.sectors[1].floor = 16;
    level.things = {{16, 112, 0, 1, 7}, {40, 40, 0, 3004, 7}, {90, 90, 45, 9, 7}, {200, 40, 90, 3001, 7},
                    {230, 100, 180, 2035, 7}, {60, 20, 0, 2011, 7}, {100, 30, 270, 3004, 7}};
    motion::LoadRooms(level);
    M_ClearRandom();
    const fixed_t pushes[][3] = {{6, 3, 0}, {-20, 2, 5}, {16, -1, 0}, {-31, 8, 9}, {2, 22, 0}, {-3, -17, 12}};
    int n = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        if (mo->player != nullptr)
            continue;
        mo->momentum_x = pushes[n % 6][0] * FRACUNIT;
        mo->momentum_y = pushes[n % 6][1] * FRACUNIT;
        mo->momentum_z = pushes[n % 6][2] * FRACUNIT;
        ++n;
    }
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](int64_t v) {
        // Xor before the multiply makes the result depend on the order of the values too.
        hash ^= static_cast<uint64_t>(v);
        hash *= 1099511628211ull;
    };
    for (int t = 0; t < tics; ++t)
    {
        // The crusher: down to a 40-unit gap and up again over 64 tics.
        const int phase = t % 64;
        // Phase 0 gives 112, phase 31 gives 50, phase 32 the smallest gap of 48, and phase 63
        // gives 110 before the cycle starts over.
        const int32_t gap = phase < 32 ? 112 - phase * 2 : 48 + (phase - 32) * 2;
        sectors[1].ceiling_height = sectors[1].floor_height + gap * FRACUNIT;
        P_SectorHeightChanged(&sectors[1], phase < 32);
        if (t % 100 == 50)
            for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
            {
                MapObject *mo = reinterpret_cast<MapObject *>(th);
                // The function is tested first because the cast holds only for map objects. At tic
                // 150 a thing moving at 4 units leaves at -4 + 150 % 7 = -1.
                if (th->function == P_MobjThinker && mo->player == nullptr && !(mo->flags & MF_MISSILE))
                    mo->momentum_x = -mo->momentum_x + (t % 7) * FRACUNIT;
            }
        P_RunTic();
    }
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_MobjThinker)
            continue;
        const MapObject *mo = reinterpret_cast<MapObject *>(th);
        // The state goes in as its table index, since an address could differ between builds and
        // break the pinned number.
        for (int64_t v : {int64_t(mo->type), int64_t(mo->x), int64_t(mo->y), int64_t(mo->z), int64_t(mo->momentum_x),
                          int64_t(mo->momentum_y), int64_t(mo->momentum_z), int64_t(mo->state - states),
                          int64_t(mo->tics), int64_t(mo->flags)})
            mix(v);
    }
    mix(play_random_index);
    return hash;
}

TEST(PlayTic, ScriptedLevelReplaysExactly)
{
    fixture::InFreshLevelProcess([&] {
        // A thousand tics hold 15 full crusher cycles and 40 tics of the next. The second run
        // starts from what the first left behind, so it also catches state that loading does not
        // reset.
        const uint64_t first = RunScript(1000);
        const uint64_t second = RunScript(1000);
        EXPECT_EQ(first, second);
        // Pinned: any change of positions, momenta, states or draws changes it.
        EXPECT_EQ(first, 4376098728075164056ull);
    });
}
