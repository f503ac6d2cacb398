/*
 * Exercises the light thinkers and the tagged light actions on a strip of rooms, where a room
 * borders the next. Two tests reset the play index, call a creation function on sector 0 and pick
 * up the new thinker from the tail of the ring, to read its start values or to step it by hand.
 * Another lets map specials create strobes and runs whole level tics, and the last compares sector
 * lights after line actions. Neighbour levels must be set before a creation, which derives its
 * limits from them.
 */
#include <gtest/gtest.h>

#include "engine/play/lights.h"
#include "karn/play/specials_fixture.h"

namespace {

// Takes the entry before the ring's head, the tail, where a thinker just created is expected. Call
// it right after the creation, before another thinker joins.
Thinker *LastThinker()
{
    return thinker_ring.previous;
}

}  // namespace

// Each creation with the play index at 0: the first draw reads table entry
// 1, which is 8.
TEST(Lights, StartValuesWithThePlayIndexAtZero)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = specials::Strip(2);
        // Sector 0's own 200 is the maximum and its neighbour's 120 the minimum; the fire flicker
        // raises that by 16 to 136.
        level.sectors[0].light = 200;
        level.sectors[1].light = 120;
        specials::Load(level);
        struct Case
        {
            const char *what;
            void (*create)(Sector *);
            int32_t count, min_light, max_light, draws;
        };
        const Case cases[] = {
            {"strobe, not in sync: (8 AND 7) + 1", [](Sector *s) { P_SpawnStrobeFlash(s, 35, 0); }, 1, 120, 200, 1},
            {"strobe, in sync", [](Sector *s) { P_SpawnStrobeFlash(s, 15, 1); }, 1, 120, 200, 0},
            {"light flash: (8 AND 64) + 1", P_SpawnLightFlash, 1, 120, 200, 1},
            {"fire flicker: neighbour + 16", P_SpawnFireFlicker, 4, 136, 200, 0},
            {"glow", P_SpawnGlowingLight, 0, 120, 200, 0},
        };
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.what);
            sectors[0].special = 3;
            play_random_index = 0;
            c.create(&sectors[0]);
            EXPECT_EQ(play_random_index, c.draws);
            EXPECT_EQ(sectors[0].special, 0);
            Thinker *th = LastThinker();
            // The function pointer tells which record this is, so it is tested before each cast.
            // The casts need the Thinker to sit at the start of the record.
            if (th->function == P_StrobeFlashThinker)
            {
                const StrobeFlash *f = reinterpret_cast<StrobeFlash *>(th);
                EXPECT_EQ(f->count, c.count);
                EXPECT_EQ(f->min_light, c.min_light);
                EXPECT_EQ(f->max_light, c.max_light);
                EXPECT_EQ(f->bright_time, 5);
            }
            else if (th->function == P_LightFlashThinker)
            {
                const LightFlash *f = reinterpret_cast<LightFlash *>(th);
                EXPECT_EQ(f->count, c.count);
                EXPECT_EQ(f->min_light, c.min_light);
                EXPECT_EQ(f->max_light, c.max_light);
                // These serve as bit masks for draws, not as plain limits: a draw of 109 gives
                // (109 AND 7) + 1 = 6 dark tics.
                EXPECT_EQ(f->max_time, 64);
                EXPECT_EQ(f->min_time, 7);
            }
            else if (th->function == P_FireFlickerThinker)
            {
                const FireFlicker *f = reinterpret_cast<FireFlicker *>(th);
                EXPECT_EQ(f->count, c.count);
                EXPECT_EQ(f->min_light, c.min_light);
                EXPECT_EQ(f->max_light, c.max_light);
            }
            else if (th->function == P_GlowThinker)
            {
                const Glow *g = reinterpret_cast<Glow *>(th);
                EXPECT_EQ(g->min_light, c.min_light);
                EXPECT_EQ(g->max_light, c.max_light);
                EXPECT_EQ(g->direction, -1);
            }
            else
            {
                ADD_FAILURE() << "no light thinker was added";
            }
        }
    });
}

// Light levels tic by tic, worked from the table: 0, 8, 109, 220, 222, 241,
// 149, ...
TEST(Lights, ThinkersStepByTheirRules)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = specials::Strip(2);
        level.sectors[1].light = 100;
        specials::Load(level);
        struct Case
        {
            const char *what;
            void (*create)(Sector *);
            int32_t light;  // the sector's light at creation
            std::vector<int32_t> lights;  // after each tic
        };
        const Case cases[] = {
            // Neighbours as bright as the sector: it alternates with 0.
            {"in-sync fast strobe, neighbour as bright",
             [](Sector *s) {
                 // With no darker neighbour the minimum becomes 0. A start count of 1 makes the
                 // first call go dark, which lasts 15 calls; 5 bright ones follow before call 21
                 // turns dark again.
                 sectors[1].light_level = 160;
                 P_SpawnStrobeFlash(s, 15, 1);
             },
             160,
             {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 160, 160, 160, 160, 160, 0}},
            // Draws 8, 109, 220, 222, 241: amounts 0, 16, 0, 32, 16; the last
            // falls below min 116 and goes straight to it.
            {"fire flicker",
             [](Sector *s) {
                 // The minimum is 100 + 16 = 116. The count of 4 puts a draw on every fourth call.
                 // An amount comes off the maximum, so 16 gives 144 and 0 returns to 160, but the
                 // bound is tested from the current light: on call 20, 128 - 16 = 112 is below
                 // 116.
                 sectors[1].light_level = 100;
                 P_SpawnFireFlicker(s);
             },
             160,
             {160, 160, 160, 160, 160, 160, 160, 144, 144, 144, 144, 160, 160, 160, 160, 128, 128, 128, 128, 116}},
            // Max only 8 above min: every step meets a bound and is undone.
            {"glow 8 above its minimum",
             [](Sector *s) {
                 // The first step down, 168 - 8 = 160, reaches the minimum, so it is taken back
                 // and the direction turns; the step up to 176 passes the maximum and is taken
                 // back too.
                 sectors[1].light_level = 160;
                 s->light_level = 168;
                 P_SpawnGlowingLight(s);
             },
             168,
             {168, 168, 168, 168, 168, 168}},
            {"glow",
             [](Sector *s) {
                 // The range is 136 to 160 in steps of 8. Call 3 would reach 136, so the light
                 // stays at 144 and turns; call 5 would reach 160 and stays at 152. Merely
                 // touching a bound undoes the step.
                 sectors[1].light_level = 136;
                 P_SpawnGlowingLight(s);
             },
             160,
             {152, 144, 144, 152, 152, 144}},
            // Count (8 AND 64) + 1 = 1: dark at once for (109 AND 7) + 1 = 6
            // tics, then bright for (220 AND 64) + 1 = 65.
            {"light flash",
             [](Sector *s) {
                 sectors[1].light_level = 100;
                 P_SpawnLightFlash(s);
             },
             160,
             {100, 100, 100, 100, 100, 100, 160, 160}},
        };
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.what);
            sectors[0].light_level = int16_t(c.light);
            play_random_index = 0;
            c.create(&sectors[0]);
            Thinker *th = LastThinker();
            std::vector<int32_t> seen;
            for (size_t t = 0; t < c.lights.size(); ++t)
            {
                // Called directly instead of through a level tic, since thinkers of earlier cases
                // act on the same sector and would change its light as well.
                th->function(th);
                seen.push_back(sectors[0].light_level);
            }
            EXPECT_EQ(seen, c.lights);
        }
    });
}

TEST(Lights, SynchronisedStrobesChangeTogether)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = specials::Strip(4);
        // Two in-sync slow strobes of different brightness, with a dark
        // neighbour each; an unsynchronised one beside them.
        level.sectors[0].special = 12;
        level.sectors[0].light = 200;
        level.sectors[1].light = 80;
        level.sectors[2].special = 12;
        level.sectors[2].light = 176;
        level.sectors[3].special = 3;
        level.sectors[3].light = 255;
        // Loading turns the specials into thinkers and fixes each minimum from the neighbours'
        // light at that moment: 80 for both slow strobes, as sector 3 with 255 is brighter.
        specials::Load(level);
        int32_t changes = 0;
        int16_t last0 = sectors[0].light_level, last2 = sectors[2].light_level;
        for (int t = 0; t < 200; ++t)
        {
            P_RunTic();
            // Changes are compared, not levels, because the two strobes switch between different
            // values, 200 and 80 against 176 and 80.
            const bool changed0 = sectors[0].light_level != last0;
            const bool changed2 = sectors[2].light_level != last2;
            EXPECT_EQ(changed0, changed2) << "tic " << t;
            changes += changed0;
            last0 = sectors[0].light_level;
            last2 = sectors[2].light_level;
        }
        // Dark at tic 1, then bright for 5 tics after every 35 dark ones:
        // changes at tics 1, 36, 41, 76, 81, 116, 121, 156, 161 and 196.
        EXPECT_EQ(changes, 10);
    });
}

TEST(Lights, LineActionsOnTaggedSectors)
{
    fixture::InFreshLevelProcess([&] {
        // Rooms 1, 3 and 4 are tagged; room 0 (200) is room 1's brighter
        // neighbour, room 2 (40) the darker one.
        fixture::LevelData level = specials::Strip(6);
        const int16_t lights[6] = {200, 160, 40, 150, 170, 90};
        for (int i = 0; i < 6; ++i)
            level.sectors[i].light = lights[i];
        for (int i : {1, 3, 4})
            level.sectors[i].tag = 7;
        struct Case
        {
            const char *what;
            void (*act)(const Line *);
            std::vector<int16_t> after;
        };
        // Room 4's neighbours start at 150 and 90, so a darkest result of 40 instead of 90 shows
        // that earlier writes are seen within the same action.
        const Case cases[] = {
            {"to 255", [](const Line *l) { EV_SetTagLight(l, 255); }, {200, 255, 40, 255, 255, 90}},
            // The first tagged sector's brightest neighbour serves all.
            {"brightest neighbour", EV_LightToBrightestNeighbour, {200, 200, 40, 200, 200, 90}},
            // In sector order: room 4 already sees room 3 at 40.
            {"darkest neighbour", EV_LightToDarkestNeighbour, {200, 40, 40, 40, 40, 90}},
        };
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.what);
            // The actions overwrite sector lights, so the level is loaded again for each case.
            specials::Load(level);
            Line line = {};
            line.tag = 7;
            c.act(&line);
            std::vector<int16_t> after;
            for (int i = 0; i < 6; ++i)
                after.push_back(sectors[i].light_level);
            EXPECT_EQ(after, c.after);
        }
    });
}
