// The second game's things in its 3D view: pictures of every sprite kind
// (eight rotations, mirrored rotations, ghosts, translucent and additive
// things, feet sunk in a liquid floor, player colours, shadows, mirrored
// corpses, full-bright frames, a translucent masked grate) compared with the
// reference pictures in tests/velmora/render/reference/, and the projection
// and drawing cases one by one.
//
// A missing reference picture is written by the test (which then says so):
// delete its PNG, run
//   build/merid_velmora_tests --gtest_filter='VelmoraSpritePictures.*'
// look at it, and commit it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/play/play_maths.h"
#include "engine/render/sprites.h"
#include "engine/render/view_frame.h"
#include "support/fresh_process.h"
#include "velmora/play/info.h"
#include "velmora/play/map_object.h"
#include "velmora/render/view_fixture.h"

using namespace velmora_view;

namespace {

// Death tests run their statement in a fresh child of the test binary.
struct FreshDeathTests
{
    FreshDeathTests() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

constexpr int kSpriteWidth = 12;
constexpr int kSpriteHeight = 24;

// A 12 x 24 figure in one hue: a bright band down its left side (so a
// mirrored picture shows), a darker body, its top-right corner cut away and
// a gap between its legs (transparent), so the posts of a column start at
// different rows and a shadow shows between the legs.
fixture::Bytes Figure(int hue)
{
    std::vector<std::vector<int>> columns(kSpriteWidth, std::vector<int>(kSpriteHeight));
    for (int c = 0; c < kSpriteWidth; ++c)
        for (int r = 0; r < kSpriteHeight; ++r)
        {
            const bool cut = c >= 8 && r < 6;
            const bool hole = c >= 4 && c < 8 && r >= 16;
            columns[size_t(c)][size_t(r)] = cut || hole ? -1 : c < 3 ? Colour(hue, 31) : Colour(hue, 20 - r / 4);
        }
    return fixture::Picture(columns, kSpriteWidth / 2, kSpriteHeight);
}

// IMPX: eight rotations, hue = rotation (8 grey). ACLO: five pictures, the
// rotations 2 .. 4 drawn mirrored as 8 .. 6. PTN1: one picture for every
// angle.
void SceneSprites(fixture::WadBuilder &b)
{
    for (int r = 1; r <= 8; ++r)
        b.Add("IMPXA" + std::to_string(r), Figure(r % 8));
    b.Add("ACLOA1", Figure(kRed))
        .Add("ACLOA2A8", Figure(kGreen))
        .Add("ACLOA3A7", Figure(kBlue))
        .Add("ACLOA4A6", Figure(kYellow))
        .Add("ACLOA5", Figure(kCyan));
    b.Add("PTN1A0", Figure(kGreen));
}

// The two rooms, the joining line showing a translucent grate (special 260).
fixture::LevelData GrateRooms()
{
    fixture::LevelData l = TwoRoomsWithSky();
    l.sides[2].mid = "GRATE";
    l.lines[2].special = 260;
    return l;
}

// Things of a scene, linked into their sectors' lists by the test.
struct ThingSpec
{
    int x, y, z;
    uint32_t angle;
    int32_t sprite;
    int32_t frame;
    uint32_t flags, flags2;
    int32_t health;
};

std::vector<MapObject> things;

void PlaceThings(const std::vector<ThingSpec> &specs)
{
    things.assign(specs.size(), MapObject{});
    for (int32_t s = 0; s < numsectors; ++s)
        sectors[s].thing_list = nullptr;
    for (size_t i = 0; i < specs.size(); ++i)
    {
        const ThingSpec &t = specs[i];
        MapObject &m = things[i];
        m.x = t.x << 16;
        m.y = t.y << 16;
        m.z = t.z << 16;
        m.angle = t.angle;
        m.sprite = t.sprite;
        m.frame = t.frame;
        m.flags = t.flags;
        m.flags2 = t.flags2;
        m.health = t.health;
        m.radius = 16 << 16;
        m.height = 24 << 16;
        m.type = MT_CRYSTAL_VIAL;
        m.subsector = R_SubsectorAtPoint(m.x, m.y);
        Sector *sector = m.subsector->sector;
        m.sector_next = sector->thing_list;
        sector->thing_list = &m;
    }
}

// The eye of the scenes.
constexpr int kEyeX = 40, kEyeY = 64;

// The angle a thing at (x, y) faces for the eye to see rotation r (1 the
// front, 2 .. 8 its views turning counter-clockwise round it) of it.
uint32_t Facing(int rotation, int x, int y)
{
    const double toward = std::atan2(double(y - kEyeY), double(x - kEyeX));
    const uint32_t a = uint32_t(int64_t(std::llround(toward / (2 * M_PI) * 4294967296.0)));
    return a + 0x80000000u - uint32_t(rotation - 1) * 0x20000000u;
}

// Row 1 of the scene, left to right on the screen (the view looks east, so
// north is left): rotations 1 and 3; the mirrored pair 2 and 8; a ghost; a
// translucent thing; a translucent full-bright one; a thing behind the
// grate in the far room.
std::vector<ThingSpec> KindsScene()
{
    return {
        {110, 120, 0, Facing(1, 110, 120), SPR_IMPX, 0, 0, 0, 0},
        {110, 104, 0, Facing(3, 110, 104), SPR_IMPX, 0, 0, 0, 0},
        {110, 88, 0, Facing(2, 110, 88), SPR_ACLO, 0, 0, 0, 0},
        {110, 72, 0, Facing(8, 110, 72), SPR_ACLO, 0, 0, 0, 0},
        {110, 56, 0, 0, SPR_PTN1, 0, MF_SHADOW, 0, 0},
        {110, 40, 0, 0, SPR_PTN1, 0, MF_TRANSLUCENT, 0, 0},
        {110, 24, 0, 0, SPR_PTN1, 0x8000, MF_TRANSLUCENT, 0, 0},
        {180, 64, 16, Facing(1, 180, 64), SPR_IMPX, 0, 0, 0, 0},
    };
}

// Row 2: a thing on the floor and the same thing with its feet sunk in a
// liquid; a thing in a player's colours and a ghost in them; a shootable
// thing and a corpse with their shadows; a mirrorable corpse of odd health;
// a full-bright frame.
std::vector<ThingSpec> FeaturesScene()
{
    return {
        {110, 120, 0, 0, SPR_PTN1, 0, 0, 0, 0},
        {110, 104, 0, 0, SPR_PTN1, 0, 0, MF2_FEETCLIPPED, 0},
        {110, 88, 0, 0, SPR_PTN1, 0, 1u << MF_TRANSSHIFT, 0, 0},
        {110, 72, 0, 0, SPR_PTN1, 0, (2u << MF_TRANSSHIFT) | MF_SHADOW, 0, 0},
        {110, 56, 0, 0, SPR_PTN1, 0, MF_SHOOTABLE, 0, 0},
        {110, 40, 0, Facing(2, 110, 40), SPR_ACLO, 0, MF_CORPSE, 0, 0},
        {110, 24, 0, Facing(2, 110, 24), SPR_ACLO, 0, MF_MIRRORABLE, 0, 3},
        {110, 8, 0, 0, SPR_PTN1, 0x8000, 0, 0, 0},
    };
}

// Player colour table t maps every hue to the next one (t + 1 steps).
std::vector<uint8_t> translations(768);

void StartScene()
{
    StartLevel(GrateRooms(), SceneSprites);
    testing::internal::CaptureStderr();
    R_InitSprites();
    testing::internal::GetCapturedStderr();
    for (int t = 0; t < 3; ++t)
        for (int p = 0; p < 256; ++p)
            translations[size_t(t * 256 + p)] = Colour((p / 32 + t + 1) % 8, p % 32);
    player_translations = translations.data();
    system_variables.vis_translucency = 1;
    system_variables.vis_brightmaps = 0;
    system_variables.vis_sprite_light = 0;
    system_variables.vis_sprite_shadows = 0;
    system_variables.vis_flip_corpses = 0;
    system_variables.vid_uncapped_fps = 0;
    system_variables.gp_flip_levels = 0;
}

ViewInput EastView(int32_t pitch = 0)
{
    ViewInput v = NearRoomView(pitch);
    v.angle = 0;
    return v;
}

struct PictureCase
{
    const char *name;
    ViewMode mode;
    bool features;  // the second scene, with shadows and mirrored corpses on
};

const PictureCase kPictures[] = {
    {"sprites_kinds_res1_high", {1, 0, 11}, false},
    {"sprites_features_res1_high", {1, 0, 11}, true},
    {"sprites_kinds_res2_low", {2, 1, 11}, false},
};

std::string ReferencePath(const char *name)
{
    return std::string(MERID_SOURCE_DIR) + "/tests/velmora/render/reference/" + name + ".png";
}

bool FileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Rows of view column x whose pixel differs between two frames.
std::vector<int> ChangedRows(const fixture::Image &a, const fixture::Image &b, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < a.height; ++y)
        if (a.At(x, y) != b.At(x, y))
            rows.push_back(y);
    return rows;
}

fixture::Image Draw(const std::vector<ThingSpec> &specs, int32_t pitch = 0)
{
    PlaceThings(specs);
    R_RenderPlayerView(EastView(pitch));
    return FrameImage();
}

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

}  // namespace

TEST(VelmoraSpritePictures, MatchTheReferencePictures)
{
    fixture::InFreshProcess([] {
        StartScene();
        for (const PictureCase &c : kPictures)
        {
            SCOPED_TRACE(c.name);
            StartMode(c.mode);
            system_variables.vis_sprite_shadows = c.features;
            system_variables.vis_flip_corpses = c.features;
            PlaceThings(c.features ? FeaturesScene() : KindsScene());
            R_RenderPlayerView(EastView());
            const fixture::Image first = FrameImage();
            EXPECT_EQ(vis_sprite_count, c.features ? 8 : 8);
            R_RenderPlayerView(EastView());
            const fixture::ImageDifference redraw = fixture::CompareImages(FrameImage(), first);
            EXPECT_EQ(redraw.count, 0) << redraw.first;

            const std::string path = ReferencePath(c.name);
            if (!FileExists(path))
            {
                ASSERT_TRUE(WritePng(first, path)) << path;
                printf("wrote the reference picture %s\n", path.c_str());
                continue;
            }
            const fixture::Image want = fixture::ReadPng(path);
            ASSERT_EQ(want.width, ScreenWidth) << path;
            ASSERT_EQ(want.height, ScreenHeight) << path;
            const fixture::ImageDifference d = fixture::CompareImages(first, want);
            EXPECT_EQ(d.count, 0) << path << "\n" << d.first;
        }
    });
}

// Exactly 4 units in front of the eye a thing is projected; 3.9 units is
// too near.
TEST(VelmoraSprites, NearestDepthIsFourUnits)
{
    fixture::InFreshProcess([] {
        StartScene();
        StartMode({1, 0, 11});
        // Depth is measured along the view direction, whose cosine is a
        // little short of one: the map distances that give 4 units of depth
        // and one step less.
        const int32_t eye_x = EastView().x;
        R_SetupFrame(EastView());
        int32_t four = 4 << 16;
        while (FixedMul(four, view_cos) < (4 << 16))
            ++four;
        ASSERT_EQ(FixedMul(four, view_cos), 4 << 16);
        for (const auto &[distance, count] : {std::pair{four, 1}, std::pair{four - 1, 0}, std::pair{int32_t(3.9 * 65536), 0}})
        {
            PlaceThings({{0, 64, 30, 0, SPR_PTN1, 0, 0, 0, 0}});
            things[0].x = eye_x + distance;
            things[0].subsector = R_SubsectorAtPoint(things[0].x, things[0].y);
            R_RenderPlayerView(EastView());
            EXPECT_EQ(vis_sprite_count, count) << distance;
        }
    });
}

// Sunk in a liquid floor, a thing is drawn 10 units lower with its bottom
// 10 units hidden: its bottom row stays where the floor meets it.
TEST(VelmoraSprites, FeetInLiquidLoseTheirBottomTenUnits)
{
    fixture::InFreshProcess([] {
        StartScene();
        StartMode({1, 0, 11});
        const fixture::Image empty = Draw({});
        const fixture::Image standing = Draw({{110, 64, 0, 0, SPR_PTN1, 0, 0, 0, 0}});
        const fixture::Image sunk = Draw({{110, 64, 0, 0, SPR_PTN1, 0, 0, MF2_FEETCLIPPED, 0}});
        // The figure's left band (no transparent rows) is at the centre
        // column minus a few; scale: 160 / 70 pixels a unit.
        const int x = 160 - 10;
        const std::vector<int> a = ChangedRows(empty, standing, x);
        const std::vector<int> b = ChangedRows(empty, sunk, x);
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        const double scale = 160.0 / 70.0;
        EXPECT_NEAR(b.front() - a.front(), 10 * scale, 1.0);
        EXPECT_NEAR(b.back(), a.back(), 1.0);
        EXPECT_NEAR(double(b.size()), (kSpriteHeight - 10) * scale, 1.5);
        // Things in liquids without the flag, or above the floor, keep their
        // feet.
        const fixture::Image floating = Draw({{110, 64, 1, 0, SPR_PTN1, 0, 0, MF2_FEETCLIPPED, 0}});
        EXPECT_NEAR(double(ChangedRows(empty, floating, x).size()), double(a.size()), 1.0);
    });
}

// A full-bright frame of a translucent thing is added to the picture with
// vis_translucency 1 and blended (9/16 of it) with 2; in true colour, where
// the channels are kept exactly.
TEST(VelmoraSprites, TranslucentFullBrightFramesAreAddedOrBlended)
{
    fixture::InFreshProcess([] {
        StartScene();
        system_variables.vid_truecolor = 2;
        R_InitColormaps();
        R_InitLightTables();
        StartMode({1, 0, 11});
        const fixture::Image empty = Draw({});
        const fixture::Image solid = Draw({{110, 64, 0, 0, SPR_PTN1, 0x8000, 0, 0, 0}});
        const int x = 160 - 10;
        const std::vector<int> rows = ChangedRows(empty, solid, x);
        ASSERT_FALSE(rows.empty());
        const int y = rows[rows.size() / 2];
        const uint32_t back = empty.At(x, y), front = solid.At(x, y);
        for (int setting : {1, 2})
        {
            SCOPED_TRACE(setting);
            system_variables.vis_translucency = setting;
            const uint32_t got = Draw({{110, 64, 0, 0, SPR_PTN1, 0x8000, MF_TRANSLUCENT, 0, 0}}).At(x, y);
            for (int shift : {0, 8, 16})
            {
                const uint32_t b = Channel(back, shift), f = Channel(front, shift), g = Channel(got, shift);
                EXPECT_EQ(g, setting == 1 ? std::min(255u, b + f) : (9 * f + 7 * b) >> 4) << shift;
            }
        }
        // A translucent frame that is not full bright is blended with 1 too.
        system_variables.vis_translucency = 1;
        const fixture::Image lit = Draw({{110, 64, 0, 0, SPR_PTN1, 0, 0, 0, 0}});
        const uint32_t got = Draw({{110, 64, 0, 0, SPR_PTN1, 0, MF_TRANSLUCENT, 0, 0}}).At(x, y);
        for (int shift : {0, 8, 16})
            EXPECT_EQ(Channel(got, shift), (9 * Channel(lit.At(x, y), shift) + 7 * Channel(back, shift)) >> 4);
        // With translucency off the thing is drawn solid.
        system_variables.vis_translucency = 0;
        EXPECT_EQ(Draw({{110, 64, 0, 0, SPR_PTN1, 0x8000, MF_TRANSLUCENT, 0, 0}}).At(x, y), front);
    });
}

// A shadow is drawn under a shootable thing only while the floor below it
// is within 8 units of its bottom.
TEST(VelmoraSprites, ShadowsOnlyOnFloorsWithinEightUnits)
{
    fixture::InFreshProcess([] {
        StartScene();
        StartMode({1, 0, 11});
        system_variables.vis_sprite_shadows = 1;
        for (const auto &[z, shadow] : {std::pair{0, true}, std::pair{8, true}, std::pair{9, false}})
        {
            SCOPED_TRACE(z);
            const std::vector<ThingSpec> thing = {{110, 64, z, 0, SPR_PTN1, 0, MF_SHOOTABLE, 0, 0}};
            system_variables.vis_sprite_shadows = 0;
            const fixture::Image without = Draw(thing);
            system_variables.vis_sprite_shadows = 1;
            const fixture::Image with = Draw(thing);
            int changed = 0;
            for (int x = 0; x < 320; ++x)
                changed += int(ChangedRows(without, with, x).size());
            EXPECT_EQ(changed > 0, shadow) << changed;
        }
        // Ghosts cast none.
        const std::vector<ThingSpec> ghost = {{110, 64, 0, 0, SPR_PTN1, 0, MF_SHOOTABLE | MF_SHADOW, 0, 0}};
        system_variables.vis_sprite_shadows = 0;
        const fixture::Image without = Draw(ghost);
        system_variables.vis_sprite_shadows = 1;
        EXPECT_EQ(fixture::CompareImages(Draw(ghost), without).count, 0);
    });
}

// Things with the HIDDEN flag are not projected.
TEST(VelmoraSprites, HiddenThingsAreNotDrawn)
{
    fixture::InFreshProcess([] {
        StartScene();
        StartMode({1, 0, 11});
        Draw({{110, 64, 0, 0, SPR_PTN1, 0, 0, MF2_HIDDEN, 0}});
        EXPECT_EQ(vis_sprite_count, 0);
        Draw({{110, 64, 0, 0, SPR_PTN1, 0, 0, 0, 0}});
        EXPECT_EQ(vis_sprite_count, 1);
    });
}

// A weapon sprite stays where it is on the screen when the view looks up
// or down, though the horizon moves.
TEST(VelmoraSprites, WeaponSpritesStayInPlaceWithTheLook)
{
    fixture::InFreshProcess([] {
        StartScene();
        StartMode({1, 0, 11});
        std::vector<std::vector<int>> rows_by_pitch;
        std::vector<uint32_t> colours;
        for (int32_t pitch : {0, 60, -80})
        {
            SCOPED_TRACE(pitch);
            Draw({}, pitch);
            const fixture::Image background = FrameImage();
            // At the scale of the virtual screen, its top at the level
            // view's middle row.
            VisSprite weapon = {};
            weapon.patch = W_GetNumForName("PTN1A0") - first_sprite_lump;
            weapon.scale = weapon_scale;
            weapon.x_step = weapon_inverse_scale;
            weapon.x1 = 150;
            weapon.x2 = 150 + kSpriteWidth - 1;
            weapon.texture_mid = 0;
            weapon.colormap0 = weapon.colormap1 = light_table;
            weapon.weapon = 1;
            masked_floor_clip = full_height_clip.data();
            masked_ceiling_clip = negative_one_array;
            R_DrawSpriteRange(&weapon);
            const fixture::Image drawn = FrameImage();
            const std::vector<int> rows = ChangedRows(background, drawn, 151);
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows.front(), 100);
            EXPECT_EQ(rows.back(), 100 + kSpriteHeight - 1);
            for (int y = 100; y < 100 + kSpriteHeight; ++y)
                colours.push_back(drawn.At(151, y));
            rows_by_pitch.push_back(rows);
        }
        EXPECT_EQ(rows_by_pitch[1], rows_by_pitch[0]);
        EXPECT_EQ(rows_by_pitch[2], rows_by_pitch[0]);
        // The same texels at every pitch.
        for (int y = 0; y < kSpriteHeight; ++y)
        {
            EXPECT_EQ(colours[size_t(kSpriteHeight + y)], colours[size_t(y)]) << y;
            EXPECT_EQ(colours[size_t(2 * kSpriteHeight + y)], colours[size_t(y)]) << y;
        }
    });
}

// Sprite lump names are checked: a frame past 'Z' or a rotation past '8'
// stops the start-up with the lump's number; a frame with some but not all
// rotations, or two lumps for one rotation, stops it too. A frame without
// any lump only warns.
TEST(VelmoraSpritesDeathTest, BadSpriteLumpNamesStopTheStartUp)
{
    FreshDeathTests fresh;
    struct Case
    {
        const char *lump;
        const char *message;
    };
    const Case cases[] = {
        {"PTN1[0", "R_InstallSpriteLump: Bad frame characters in lump [0-9]+"},
        {"PTN1A9", "R_InstallSpriteLump: Bad frame characters in lump [0-9]+"},
        {"IMPXA1", "R_InitSprites: Sprite IMPX frame A is missing rotations"},
        {"PTN1A1", "R_InitSprites: Sprite PTN1 frame A has rotations and a rot=0 lump"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.lump);
        EXPECT_EXIT(
            {
                static const char *extra;
                extra = c.lump;
                StartLevel(GrateRooms(), [](fixture::WadBuilder &b) {
                    b.Add("PTN1A0", Figure(kGreen));
                    b.Add(extra, Figure(kRed));
                });
                R_InitSprites();
            },
            testing::ExitedWithCode(255), c.message);
    }
}

TEST(VelmoraSprites, AFrameWithoutPatchesOnlyWarns)
{
    fixture::InFreshProcess([] {
        StartLevel(GrateRooms(), [](fixture::WadBuilder &b) {
            b.Add("PTN1A0", Figure(kGreen)).Add("PTN1C0", Figure(kRed));
        });
        testing::internal::CaptureStderr();
        R_InitSprites();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("R_InitSprites: No patches found for PTN1 frame B\n"), std::string::npos) << err;
        EXPECT_EQ(sprite_defs[SPR_PTN1].frame_count, 3);
        // A thing showing the missing frame is not drawn; the others are.
        StartMode({1, 0, 11});
        Draw({{110, 64, 0, 0, SPR_PTN1, 1, 0, 0, 0}, {110, 40, 0, 0, SPR_PTN1, 2, 0, 0, 0}});
        EXPECT_EQ(vis_sprite_count, 1);
    });
}

// The joining line's grate drawn plain, then with special 260: blended, 3/8
// of the grate over 5/8 of what is behind it (true colour, where channels
// are exact); where the grate is see-through nothing changes.
TEST(VelmoraSprites, SpecialLineShowsItsMiddleTextureTranslucent)
{
    fixture::InFreshProcess([] {
        StartScene();
        system_variables.vid_truecolor = 2;
        R_InitColormaps();
        R_InitLightTables();
        StartMode({1, 0, 11});
        Line *joining = nullptr;
        for (int32_t i = 0; i < numlines; ++i)
            if (lines[i].special == 260)
                joining = &lines[i];
        ASSERT_NE(joining, nullptr);
        Side *front = &sides[joining->side_num[0]];
        const int16_t grate = front->mid_texture;
        ASSERT_GT(grate, 0);
        auto view = [&](int16_t mid, int16_t special) {
            front->mid_texture = mid;
            joining->special = special;
            return Draw({});
        };
        const fixture::Image behind = view(0, 0);
        const fixture::Image plain = view(grate, 0);
        const fixture::Image translucent = view(grate, 260);
        int bars = 0;
        for (int x = 0; x < 320; ++x)
            for (int y = 0; y < 200; ++y)
            {
                const uint32_t b = behind.At(x, y), g = plain.At(x, y), t = translucent.At(x, y);
                if (g == b)
                {
                    EXPECT_EQ(t, b) << x << ", " << y;
                    continue;
                }
                ++bars;
                for (int shift : {0, 8, 16})
                    ASSERT_EQ(Channel(t, shift), (3 * Channel(g, shift) + 5 * Channel(b, shift)) >> 3)
                        << x << ", " << y << " channel " << shift;
            }
        EXPECT_GT(bars, 1000);
    });
}
