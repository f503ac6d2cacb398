#include <gtest/gtest.h>

#include "karn/flow/game_identity.h"
#include "karn/play/mover_fixture.h"
#include "karn/play/plane_movement.h"

using movers::U;

// Without things in the way: the steps, the exact landing on the
// destination, and the directions and planes that move nothing.
TEST(PlaneMovement, StepsAndLandsExactlyOnTheDestination)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 128}}));
        Sector *s = &sectors[1];
        struct Case
        {
            const char *what;
            int32_t which, direction;
            fixed_t speed, destination;
            std::vector<fixed_t> heights;  // the plane after each call
            std::vector<int32_t> results;
        };
        const Case cases[] = {
            {"floor up 1 toward 2.5", PLANE_FLOOR, 1, U, 5 * U / 2, {U, 2 * U, 5 * U / 2}, {0, 0, 2}},
            {"floor down 1 toward -2.5", PLANE_FLOOR, -1, U, -5 * U / 2, {-U, -2 * U, -5 * U / 2}, {0, 0, 2}},
            {"floor up, destination below", PLANE_FLOOR, 1, U, -8 * U, {-8 * U}, {2}},
            {"floor up, exactly one step", PLANE_FLOOR, 1, U, U, {U, U}, {0, 2}},
            {"ceiling down 4 toward 120", PLANE_CEILING, -1, 4 * U, 120 * U, {124 * U, 120 * U, 120 * U}, {0, 0, 2}},
            {"ceiling up 3 toward 133", PLANE_CEILING, 1, 3 * U, 133 * U, {131 * U, 133 * U}, {0, 2}},
            {"direction 0", PLANE_FLOOR, 0, U, 64 * U, {0, 0}, {0, 0}},
            {"direction 2", PLANE_CEILING, 2, U, 0, {128 * U}, {0}},
            {"plane 2", 2, 1, U, 64 * U, {0}, {0}},
        };
        for (const Case &c : cases)
        {
            s->floor_height = 0;
            s->ceiling_height = 128 * U;
            fixed_t *plane = c.which == PLANE_CEILING ? &s->ceiling_height : &s->floor_height;
            for (size_t i = 0; i < c.results.size(); ++i)
            {
                EXPECT_EQ(P_MovePlane(s, c.speed, c.destination, 0, c.which, c.direction), c.results[i])
                    << c.what << " call " << i + 1;
                EXPECT_EQ(*plane, c.heights[i]) << c.what << " call " << i + 1;
            }
        }
    });
}

// The old heights are taken once per game tic, before anything moves, also
// by a call that moves nothing.
TEST(PlaneMovement, OldHeightsAreTakenOncePerGameTic)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 128}}));
        Sector *s = &sectors[1];
        game_tic = 40;
        P_MovePlane(s, U, 64 * U, 0, PLANE_FLOOR, 1);
        P_MovePlane(s, U, 64 * U, 0, PLANE_FLOOR, 1);
        EXPECT_EQ(s->old_floor_height, 0);
        EXPECT_EQ(s->old_tic, 40);
        EXPECT_EQ(s->floor_height, 2 * U);
        game_tic = 41;
        P_MovePlane(s, U, 64 * U, 0, PLANE_FLOOR, 0);
        EXPECT_EQ(s->old_floor_height, 2 * U);
        EXPECT_EQ(s->old_ceiling_height, 128 * U);
        EXPECT_EQ(s->old_tic, 41);
    });
}

// A 56-unit monster under a 64-unit ceiling, every plane and crush value:
// only crush 1 keeps a closing plane where it squeezed; any non-zero crush
// damages (10 on a level tic that is a multiple of 4); a falling floor and a
// rising ceiling never report a blocked plane.
TEST(PlaneMovement, CrushRules)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 64}}));
        Sector *s = &sectors[1];
        struct Case
        {
            const char *what;
            int32_t which, direction, crush;
            fixed_t speed;
            int32_t result;
            fixed_t plane;  // afterwards
            int32_t health;
        };
        const Case cases[] = {
            {"ceiling down, crush 0", PLANE_CEILING, -1, 0, 16 * U, 1, 64 * U, 20},
            {"ceiling down, crush 1", PLANE_CEILING, -1, 1, 16 * U, 1, 48 * U, 10},
            {"ceiling down, crush 10", PLANE_CEILING, -1, 10, 16 * U, 1, 64 * U, 10},
            {"ceiling down, fits", PLANE_CEILING, -1, 1, 8 * U, 0, 56 * U, 20},
            {"floor up, crush 0", PLANE_FLOOR, 1, 0, 16 * U, 1, 0, 20},
            {"floor up, crush 1", PLANE_FLOOR, 1, 1, 16 * U, 1, 16 * U, 10},
            {"floor up, crush 10", PLANE_FLOOR, 1, 10, 16 * U, 1, 0, 10},
            {"floor down, crush 1", PLANE_FLOOR, -1, 1, 16 * U, 0, -16 * U, 20},
            {"ceiling up, crush 1", PLANE_CEILING, 1, 1, 16 * U, 0, 80 * U, 20},
        };
        for (const Case &c : cases)
        {
            s->floor_height = 0;
            s->ceiling_height = 64 * U;
            P_SectorHeightChanged(s, false);
            MapObject *mo = movers::Spawn(MT_ZOMBIE, 192, 64);
            mo->flags &= ~MF_COUNTKILL;
            level_time = 8;
            const fixed_t destination = c.direction == 1 ? 200 * U : -200 * U;
            EXPECT_EQ(P_MovePlane(s, c.speed, destination, c.crush, c.which, c.direction), c.result) << c.what;
            EXPECT_EQ(c.which == PLANE_CEILING ? s->ceiling_height : s->floor_height, c.plane) << c.what;
            EXPECT_EQ(mo->health, c.health) << c.what;
            P_RemoveMobj(mo);
        }
    });
}

// The crush damage falls on level tics that are multiples of 4 only.
TEST(PlaneMovement, CrushDamageEveryFourthLevelTic)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 64}}));
        Sector *s = &sectors[1];
        MapObject *mo = movers::Spawn(MT_ZOMBIE, 192, 64);
        mo->health = 1000;
        const int32_t expected[] = {990, 990, 990, 990, 980, 980, 980, 980, 970};
        for (int t = 0; t < 9; ++t)
        {
            level_time = 4 + t;
            EXPECT_EQ(P_MovePlane(s, 16 * U, 0, 10, PLANE_CEILING, -1), 1) << "level tic " << level_time;
            EXPECT_EQ(mo->health, expected[t]) << "level tic " << level_time;
        }
    });
}
