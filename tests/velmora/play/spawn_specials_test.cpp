// The second game's sector and line specials at level start: the light
// thinkers with their first values and random draws, the timed doors, the
// secret total, the scrolling-line list, the sky transfers and the emptied
// tables of active movers and buttons.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/play/active_plats.h"
#include "engine/play/lights.h"
#include "engine/play/switch_list.h"
#include "velmora/play/doors.h"
#include "velmora/play/mover_fixture.h"
#include "velmora/play/specials.h"
#include "velmora/play/switches.h"

namespace {

using namespace vmovers;

// Rooms of lights 96, 200 and 150 and ceilings 128, 112 and 120: the middle
// room's darkest neighbour is 96 and its lowest neighbour ceiling 120.
void Lights(fixture::LevelData &level)
{
    level.sectors[0].light = 96;
    level.sectors[1].light = 200;
    level.sectors[2].light = 150;
}

// The thinkers with the function, in ring order.
std::vector<Thinker *> ThinkersOf(ThinkerFunction function)
{
    std::vector<Thinker *> found;
    // The ring's head is not itself a thinker, so the walk starts after it and stops on coming
    // back to it; an empty ring gives an empty list.
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        if (t->function == function)
            found.push_back(t);
    return found;
}

// Counts thinkers whatever their function, so a test can tell that a special made its own thinker
// and nothing beside it.
size_t ThinkerCount()
{
    size_t n = 0;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        ++n;
    return n;
}

class VelmoraSpawnSpecials : public MoverTest
{
};

// Loads the rooms with the middle one's special, spawns the specials and
// gives the play random number drawn (-1 when none was).
int32_t SpawnWithSpecial(int16_t special)
{
    // A room gives its floor, ceiling, floor flat, special and tag. The callers that loop expect
    // exactly one thinker per case, so they count on each load starting with an empty ring.
    Load({{0, 128}, {0, 112, "FLOOR1", special, 0}, {0, 120}}, {}, Lights);
    total_secrets = 0;
    const int32_t index = play_random_index;
    P_SpawnSpecials();
    // An unchanged index is taken to mean that nothing was drawn, which lets the callers check the
    // count of draws as well as the value.
    if (play_random_index == index)
        return -1;
    // The index wraps from 255 to 0, hence the mask.
    EXPECT_EQ(play_random_index, (index + 1) & 255) << "one draw at most";
    // The generator steps its index first and then reads, so the value drawn is the one at the new
    // index.
    return random_table[play_random_index];
}

TEST_F(VelmoraSpawnSpecials, StrobesDrawOnlyOutOfSync)
{
    struct Case
    {
        int16_t special;
        int32_t dark_time;
        bool in_sync;
        int16_t special_after;
    };
    // Special 4 is the odd one out: it strobes like special 2 but leaves its number on the sector,
    // while the other four clear it.
    const Case cases[] = {
        {2, 15, false, 0}, {3, 35, false, 0}, {4, 15, false, 4}, {12, 35, true, 0}, {13, 15, true, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.special);
        const int32_t drawn = SpawnWithSpecial(c.special);
        const std::vector<Thinker *> found = ThinkersOf(P_StrobeFlashThinker);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(ThinkerCount(), 1u);
        // The cast relies on the thinker being the first member of the light's struct; the same
        // holds for the flash, glow and door casts below.
        const StrobeFlash *s = reinterpret_cast<const StrobeFlash *>(found[0]);
        EXPECT_EQ(s->sector, &sectors[1]);
        EXPECT_EQ(s->max_light, 200);
        EXPECT_EQ(s->min_light, 96);
        EXPECT_EQ(s->dark_time, c.dark_time);
        EXPECT_EQ(s->bright_time, 5);
        if (c.in_sync)
        {
            EXPECT_EQ(drawn, -1);
            // Strobes in sync share one fixed first count, so that those of equal timing stay in
            // step.
            EXPECT_EQ(s->count, 1);
        }
        else
        {
            ASSERT_NE(drawn, -1);
            // The low three bits give a first count of 1 to 8: a draw of 13 gives 5 + 1 = 6.
            EXPECT_EQ(s->count, (drawn & 7) + 1);
        }
        EXPECT_EQ(sectors[1].special, c.special_after);
    }
}

TEST_F(VelmoraSpawnSpecials, FlashAndGlow)
{
    const int32_t drawn = SpawnWithSpecial(1);
    ASSERT_NE(drawn, -1);
    std::vector<Thinker *> found = ThinkersOf(P_LightFlashThinker);
    ASSERT_EQ(found.size(), 1u);
    const LightFlash *f = reinterpret_cast<const LightFlash *>(found[0]);
    EXPECT_EQ(f->sector, &sectors[1]);
    // The mask keeps a single bit and not a range, so the count is either 1 or 65: a draw of 200
    // has the bit set and gives 65.
    EXPECT_EQ(f->count, (drawn & 64) + 1);
    EXPECT_EQ(f->max_light, 200);
    EXPECT_EQ(f->min_light, 96);
    EXPECT_EQ(f->max_time, 64);
    EXPECT_EQ(f->min_time, 7);
    EXPECT_EQ(sectors[1].special, 0);

    EXPECT_EQ(SpawnWithSpecial(8), -1);
    found = ThinkersOf(P_GlowThinker);
    ASSERT_EQ(found.size(), 1u);
    const Glow *g = reinterpret_cast<const Glow *>(found[0]);
    EXPECT_EQ(g->sector, &sectors[1]);
    EXPECT_EQ(g->min_light, 96);
    EXPECT_EQ(g->max_light, 200);
    // The sector starts at its brightest, 200, so the glow's first move is downward to 96.
    EXPECT_EQ(g->direction, -1);
    EXPECT_EQ(sectors[1].special, 0);
}

TEST_F(VelmoraSpawnSpecials, TimedDoors)
{
    struct Case
    {
        int16_t special;
        int32_t kind, direction;
        fixed_t top;
        int32_t wait, countdown;
    };
    // Countdowns are in tics, 35 to the second: 30 x 35 = 1050 for special 10, and 5 x 60 x 35 =
    // 10500 for special 14. The first door needs no top height or wait at this point, and both are
    // expected as 0.
    const Case cases[] = {
        {10, DOOR_NORMAL, 0, 0, 0, 1050},
        {14, DOOR_RAISE_IN_5_MINS, 2, 116 * U, 150, 10500},  // lowest neighbour ceiling 120, less 4
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.special);
        EXPECT_EQ(SpawnWithSpecial(c.special), -1);
        const std::vector<Thinker *> found = ThinkersOf(P_DoorThinker);
        ASSERT_EQ(found.size(), 1u);
        const DoorMover *d = reinterpret_cast<const DoorMover *>(found[0]);
        EXPECT_EQ(sectors[1].special_data, d);
        EXPECT_EQ(sectors[1].special, 0);
        EXPECT_EQ(d->sector, &sectors[1]);
        EXPECT_EQ(d->type, c.kind);
        // Two units a tic in 16.16 fixed point.
        EXPECT_EQ(d->speed, 0x20000);
        EXPECT_EQ(d->direction, c.direction);
        EXPECT_EQ(d->top_height, c.top);
        EXPECT_EQ(d->top_wait, c.wait);
        EXPECT_EQ(d->top_countdown, c.countdown);
    }
}

TEST_F(VelmoraSpawnSpecials, SecretsCountAndKeepTheirNumber)
{
    Load({{0, 128, "FLOOR1", 9, 0}, {0, 112, "FLOOR1", 9, 0}, {0, 120, "FLOOR1", 5, 0}}, {}, Lights);
    total_secrets = 0;
    P_SpawnSpecials();
    EXPECT_EQ(total_secrets, 2);
    EXPECT_EQ(sectors[0].special, 9);
    EXPECT_EQ(sectors[1].special, 9);
    EXPECT_EQ(sectors[2].special, 5);
    // Neither the secrets nor the damaging floor 5 need a thinker.
    EXPECT_EQ(ThinkerCount(), 0u);
}

// Lines: the two joints (0, 1), then each room's bottom and top walls (2 to
// 7), then the outer walls.
void LineSpecials(fixture::LevelData &level)
{
    level.lines[0].special = 48;
    level.lines[1].special = 85;  // scrolls in the first game only
    level.lines[2].special = 99;
    level.lines[3].special = 271;
    level.lines[3].tag = 7;
    level.lines[6].special = 272;
    level.lines[6].tag = 8;
    level.lines[7].special = 48;
}

TEST_F(VelmoraSpawnSpecials, ScrollingLinesSkyTransfersAndEmptiedTables)
{
    Load({{0, 128, "FLOOR1", 0, 8}, {0, 112, "FLOOR1", 0, 3}, {0, 120, "FLOOR1", 0, 7}}, {}, LineSpecials);
    // A count left by an earlier level: the spawn must begin again from zero, or the list below
    // would hold more than its three lines.
    scrolling_line_count = 5;
    static PlatMover stale_plat;
    // High slots are used so that a clear which stopped early would be noticed.
    active_plats[7679] = &stale_plat;
    // Only whether the slot is null matters, so a plat's address does for a ceiling.
    active_ceilings[29] = reinterpret_cast<CeilingMover *>(&stale_plat);
    // This must come before the button writes below, which need at least one record to exist.
    P_InitSwitchList();  // the button records of the level's switches
    ASSERT_GT(button_count, 0);
    // The first and the last record are marked, in different fields, to show that the whole table
    // is emptied.
    buttons[0].timer = 20;
    buttons[button_count - 1].line = &lines[0];

    P_SpawnSpecials();

    ASSERT_EQ(scrolling_line_count, 3);
    EXPECT_EQ(scrolling_lines[0], &lines[0]);
    EXPECT_EQ(scrolling_lines[1], &lines[2]);
    EXPECT_EQ(scrolling_lines[2], &lines[7]);
    EXPECT_EQ(sectors[2].sky_line, 3u | 0x80000000u);
    EXPECT_EQ(sectors[0].sky_line, 6u | 0x80000000u);
    EXPECT_EQ(sectors[1].sky_line, 0u);
    EXPECT_EQ(active_plats[7679], nullptr);
    EXPECT_EQ(active_ceilings[29], nullptr);
    EXPECT_EQ(buttons[0].timer, 0);
    EXPECT_EQ(buttons[button_count - 1].line, nullptr);
}

}  // namespace
