#include "karn/render/view_fixture.h"
#include "karn/render/automap.h"
#include "net/tic_loop.h"

namespace {

struct ClassCase
{
    const char *what;
    int two_sided;
    int front_floor, front_ceiling, back_floor, back_ceiling;
    int front_sky, back_sky;
    int upper, lower, middle;
    int back_light, back_color;
    int32_t want;
};

}  // namespace

TEST(BspWalk, LineClasses)
{
    const int sky = 7;
    sky_flat = sky;
    const ClassCase cases[] = {
        {"one-sided flag", 0, 0, 128, 0, 128, 0, 0, 0, 0, 0, 160, 0, kLineSolid},
        {"back ceiling at front floor", 1, 0, 128, -64, 0, 0, 0, 1, 1, 0, 160, 0, kLineSolid},
        {"back floor at front ceiling", 1, 0, 128, 128, 192, 0, 0, 1, 1, 0, 160, 0, kLineSolid},
        {"closed door", 1, 0, 128, 0, 0, 0, 0, 1, 0, 0, 160, 0, kLineSolid},
        {"closed door, front sky only", 1, 0, 128, 8, 8, 1, 0, 1, 1, 0, 160, 0, kLineSolid},
        {"closed door under two skies", 1, 0, 128, 8, 8, 1, 1, 1, 1, 0, 160, 0, 0},
        {"closed door without upper", 1, 0, 128, 8, 8, 0, 0, 0, 1, 0, 160, 0, 0},
        {"raised closed door without lower", 1, 0, 128, 8, 8, 0, 0, 1, 0, 0, 160, 0, 0},
        {"equal sectors", 1, 0, 128, 0, 128, 0, 0, 1, 1, 0, 160, 0, kLineInvisible},
        {"equal sectors, middle texture", 1, 0, 128, 0, 128, 0, 0, 0, 0, 1, 160, 0, 0},
        {"other light", 1, 0, 128, 0, 128, 0, 0, 0, 0, 0, 144, 0, 0},
        {"other colour", 1, 0, 128, 0, 128, 0, 0, 0, 0, 0, 160, 2, 0},
        {"step", 1, 0, 128, 16, 128, 0, 0, 0, 1, 0, 160, 0, 0},
    };
    for (const ClassCase &c : cases)
    {
        Sector front{}, back{};
        front.interp_floor_height = c.front_floor * FRACUNIT;
        front.interp_ceiling_height = c.front_ceiling * FRACUNIT;
        back.interp_floor_height = c.back_floor * FRACUNIT;
        back.interp_ceiling_height = c.back_ceiling * FRACUNIT;
        front.ceiling_pic = int16_t(c.front_sky ? sky : 1);
        back.ceiling_pic = int16_t(c.back_sky ? sky : 1);
        front.floor_pic = back.floor_pic = 1;
        front.light_level = 160;
        back.light_level = int16_t(c.back_light);
        back.color_index = int16_t(c.back_color);
        Line line{};
        line.flags = c.two_sided ? ML_TWOSIDED : 0;
        Side side{};
        side.top_texture = int16_t(c.upper);
        side.bottom_texture = int16_t(c.lower);
        side.mid_texture = int16_t(c.middle);
        EXPECT_EQ(R_ClassifyLine(&line, &front, &back, &side), c.want) << c.what;
    }
}

// With the automap over the whole screen the walk marks what it sees and
// stores and draws nothing.
TEST(BspWalk, FullScreenAutomapOnlyMarksLines)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom()));
        StartMode({1, 0});
        SetView(32, 64, 41, 0);
        for (int i = 0; i < numlines; ++i)
            lines[i].flags &= uint16_t(~kLineSeen);
        automap_active = 1;
        system_variables.automap_overlay = 0;
        R_DrawView();
        automap_active = 0;
        EXPECT_EQ(draw_seg_count, 0);
        EXPECT_EQ(lines[0].flags & kLineSeen, 0);
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(lines[i].flags & kLineSeen, kLineSeen) << i;
        for (uint32_t p : screen->pixels)
            ASSERT_EQ(p, 0xFF000001u);
    });
}

// A two-room level with a step and a lowered ceiling: the same frame with
// one part and with four, and again the next frame.
TEST(BspWalk, PartsDrawTheSameFrame)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = fixture::TwoRooms();
        level.sectors[1].floor = 24;
        level.sectors[1].ceiling = 96;
        level.sectors[1].light = 200;
        level.sides[2].top = level.sides[2].bottom = "WALL";
        fixture::LoadLevel(Archive(level));
        for (const Mode &mode : kModes)
        {
            StartMode(mode);
            SetView(40, 30, 41, 0x0C000000u);
            I_LimitFrameParts(1);
            R_DrawView();
            const std::vector<uint32_t> one = screen->pixels;
            EXPECT_GT(draw_seg_count, 3);
            for (uint32_t &p : screen->pixels)
                p = 0xFF000001u;
            I_LimitFrameParts(4);
            R_DrawView();
            EXPECT_TRUE(screen->pixels == one) << "m " << mode.m;
            int background = 0;
            for (int x = 0; x < view_width; ++x)
                for (int y = 0; y < view_height; ++y)
                    background += ViewPixel(x, y) == 0xFF000001u && y != center_y;
            EXPECT_EQ(background, 0) << "every pixel but the horizon row is drawn";
            I_LimitFrameParts(0);
        }
    });
}

// Broken levels: a seg of stored length 0 with the eye on its line draws
// without dividing by zero; a node that leads back to itself stops the walk.
TEST(BspWalk, BrokenLevels)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::TwoRooms()));
        StartMode({1, 0});
        for (int i = 0; i < numsegs; ++i)
            segs[i].length = 0;
        SetView(128, 64, 41, 0);
        R_DrawView();
        SetView(64, 64, 41, ANG90);
        R_DrawView();
        EXPECT_GT(draw_seg_count, 0);
    });
}

TEST(BspWalkDeathTest, NodeCycleNamesTheMap)
{
    fixture::FreshDeathTests fresh;
    EXPECT_EXIT(
        {
            fixture::LoadLevel(Archive(fixture::TwoRooms()), mode_registered, 1, 1, {"p", "-nogui"});
            StartMode({1, 0});
            nodes[0].children[1] = 0;
            SetView(64, 64, 41, 0);
            R_DrawView();
            exit(0);
        },
        testing::ExitedWithCode(255), "R_WalkBspNode: broken node tree in E1M1");
}

// The eye on the line between the rooms sees that line edge-on: its segs
// store nothing, while the walls around are drawn.
TEST(BspWalk, EdgeOnSegDrawsNothing)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::TwoRooms()));
        StartMode({1, 0});
        SetView(128, 64, 41, ANG90);
        R_DrawView();
        EXPECT_GT(draw_seg_count, 0);
        for (int i = 0; i < draw_seg_count; ++i)
            EXPECT_NE(draw_segs[i].seg->line, &lines[2]) << "segment " << i;
    });
}

// Sector heights follow the frame's fraction only while a mover works on
// the sector, it saved them in the previous tic, and frames are uncapped.
TEST(BspWalk, SectorHeightInterpolation)
{
    const struct
    {
        int uncapped, saved_last_tic, moving;
        fixed_t want_floor;
    } cases[] = {
        {1, 1, 1, 16 * FRACUNIT}, {0, 1, 1, 64 * FRACUNIT}, {1, 0, 1, 64 * FRACUNIT}, {1, 1, 0, 64 * FRACUNIT},
    };
    const int32_t saved_tic = gametic;
    gametic = 100;
    frame_fraction = 0x4000;
    int mover = 0;
    for (const auto &c : cases)
    {
        system_variables.vid_uncapped_fps = c.uncapped;
        Sector s{};
        s.floor_height = 64 * FRACUNIT;
        s.old_floor_height = 0;
        s.ceiling_height = s.old_ceiling_height = 128 * FRACUNIT;
        s.old_tic = c.saved_last_tic ? 99 : 98;
        s.special_data = c.moving ? &mover : nullptr;
        R_InterpolateSectorHeights(&s);
        EXPECT_EQ(s.interp_floor_height, c.want_floor);
        EXPECT_EQ(s.interp_ceiling_height, 128 * FRACUNIT) << "unchanged heights are the current ones";
    }
    system_variables.vid_uncapped_fps = 0;
    gametic = saved_tic;
    frame_fraction = 0;
}

namespace {

struct BoxCase
{
    const char *what;
    double top, bottom, left, right;  // map units, before the 32-unit margin
    int close_first, close_end;       // columns closed before the test
    int open_column;                  // then reopened, -1 none
    bool visible;
};

}  // namespace

// Bounding boxes seen from (0, 0) looking east.
TEST(BspWalk, BoundingBoxTest)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom()));
        StartMode({1, 0});
        SetView(0, 0, 41, 0);
        const BoxCase cases[] = {
            {"around the eye", 10, -10, -10, 10, 0, 320, -1, true},
            {"ahead", 100, -100, 500, 600, 0, 0, -1, true},
            {"ahead, all columns closed", 100, -100, 500, 600, 0, 320, -1, false},
            {"ahead, middle columns closed", 1, -1, 500, 600, 100, 220, -1, false},
            {"ahead, one column left open", 100, -100, 500, 600, 0, 320, 160, true},
            {"behind", 100, -100, -600, -500, 0, 0, -1, false},
            {"outside the field of view", 5000, 4000, 100, 200, 0, 0, -1, false},
            // 64 units square with the margin, 30,000 units away, in the
            // middle of column 151: both corners give the same column.
            {"one column wide", 1781.25, 1781.25, 30000, 30000, 0, 0, -1, false},
            {"two columns wide", 1781.25 + 190, 1781.25, 30000, 30000, 0, 0, -1, true},
        };
        for (const BoxCase &c : cases)
        {
            memset(solid_columns, 0, sizeof(solid_columns));
            for (int x = c.close_first; x < c.close_end; ++x)
                solid_columns[x] = 1;
            if (c.open_column >= 0)
                solid_columns[c.open_column] = 0;
            const fixed_t box[4] = {fixed_t(c.top * 65536), fixed_t(c.bottom * 65536), fixed_t(c.left * 65536),
                                    fixed_t(c.right * 65536)};
            EXPECT_EQ(R_CheckBoundingBox(box), c.visible) << c.what;
        }
    });
}

// A thing of an unvisited room standing within 32 units of the line to a
// visited room is projected once after the walk, lit by its own room; in a
// visited room it is projected once with its own sector's things.
TEST(BspWalk, OverhangingThings)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = fixture::TwoRooms();
        fixture::LoadLevel(Archive(level, {}, {}, {{"TROOA0", fixture::SolidPicture(8, 16, 7, 4, 16)}}));
        R_InitSprites();
        sectors[0].light_level = 96;
        sectors[1].light_level = 160;
        // The level set-up spawns no things yet: one is linked by hand.
        static MapObject thing{};
        thing.x = 110 * FRACUNIT;
        thing.y = 64 * FRACUNIT;
        thing.radius = 16 * FRACUNIT;
        thing.subsector = &subsectors[0];
        thing.sector_next = nullptr;
        thing.sprite = 0;
        sectors[0].thing_list = &thing;
        StartMode({1, 0});
        const struct
        {
            const char *what;
            double x;
            uint32_t angle;
            int drawn;
        } cases[] = {{"from the other room, facing away", 250, 0, 0},
                     {"from its own room", 40, 0, 1},
                     {"from the other room, facing it", 250, ANG180, 1}};
        for (const auto &c : cases)
        {
            SetView(c.x, 64, 41, c.angle);
            sprite_lights = nullptr;
            R_DrawView();
            EXPECT_EQ(vis_sprite_count, c.drawn) << c.what;
            if (c.drawn == 0)
            {
                EXPECT_EQ(sprite_lights, light_by_scale[size_t(Level(96))].data())
                    << "projected after the walk with its own room's light";
            }
            EXPECT_EQ(overhang_count, 0) << "the list is emptied after the frame";
        }
    });
}

// Line classes are worked out in the first frame of a game tic and kept
// for the rest of it.
TEST(BspWalk, LineClassesAreKeptForTheTic)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::TwoRooms()));
        StartMode({1, 0});
        SetView(40, 64, 41, 0);
        gametic = 10;
        R_DrawView();
        EXPECT_EQ(lines[2].class_tic, 10);
        EXPECT_EQ(lines[2].class_bits, kLineInvisible) << "equal rooms, no middle texture";
        sectors[1].ceiling_height = 0;  // the far room closes like a door
        R_DrawView();
        EXPECT_EQ(lines[2].class_bits, kLineInvisible) << "same tic";
        gametic = 11;
        R_DrawView();
        EXPECT_EQ(lines[2].class_tic, 11);
        EXPECT_EQ(lines[2].class_bits, kLineSolid);
        gametic = 0;
    });
}
