// Sprite definitions from lump names, projection into screen ranges and
// slots, the sort, the drawing of sprites between walls and masked
// textures, the post column drawer's repeat cache and per-column light.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "karn/render/view_fixture.h"

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "karn/flow/game_ticker.h"
#include "karn/play/info.h"
#include "karn/play/play_tic.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "core/fixed_math.h"
#include "karn/flow/game_responder.h"
#include "support/args.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace {

// Sprite texel (c, r): every place differs from its neighbours; never 0.
int SpriteTexel(int c, int r) { return 1 + ((7 * c + 3 * r) % 250); }

fixture::Bytes TexelPicture(int width, int height, int16_t left, int16_t top)
{
    std::vector<std::vector<int>> columns(static_cast<size_t>(width), std::vector<int>(static_cast<size_t>(height)));
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < height; ++r)
            columns[size_t(c)][size_t(r)] = SpriteTexel(c, r);
    return fixture::Picture(columns, left, top);
}

std::vector<fixture::Lump> Solid(const std::vector<std::string> &names)
{
    std::vector<fixture::Lump> out;
    int colour = 10;
    for (const std::string &n : names)
        out.push_back({n, fixture::SolidPicture(4, 4, uint8_t(colour++), 2, 4)});
    return out;
}

// Adds only the sprite section and builds the definitions.
void BuildSprites(const std::vector<fixture::Lump> &lumps)
{
    fixture::SetArgs({"prog", "-nogui"});
    fixture::EnsureZone();
    static fixture::TempDir *dir = new fixture::TempDir();
    static int serial = 0;
    fixture::WadBuilder wad(true);
    wad.Add("S_START");
    for (const fixture::Lump &l : lumps)
        wad.Add(l.name, l.data);
    wad.Add("S_END");
    W_AddArchive(wad.WriteTo(dir->File("s" + std::to_string(serial++) + ".wad")).c_str());
    W_BuildHashTable();
    R_InitSpriteLumps();
    R_InitSprites();
}

std::string LumpName(int relative)
{
    if (relative < 0)
        return "-";
    return std::string(lumpinfo[first_sprite_lump + relative]->name, strnlen(lumpinfo[first_sprite_lump + relative]->name, 8));
}

MapObject *Thing(double x, double y, double z, int32_t sprite, int32_t frame = 0, uint32_t angle = 0)
{
    static std::vector<MapObject *> things;
    MapObject *t = new MapObject{};
    things.push_back(t);
    t->x = fixed_t(x * 65536);
    t->y = fixed_t(y * 65536);
    t->z = fixed_t(z * 65536);
    t->sprite = sprite;
    t->frame = frame;
    t->angle = angle;
    t->health = 100;
    t->subsector = R_SubsectorAtPoint(t->x, t->y);
    return t;
}

// One room, sprite 0 a 4 x 4 picture, the eye at (16, 64) looking east.
void LoadRoomWithSmallSprite()
{
    fixture::LoadLevel(Archive(fixture::OneRoom(), {}, {}, {{"TROOA0", fixture::SolidPicture(4, 4, 3, 2, 4)}}));
    R_InitSprites();
    StartMode({1, 0});
    SetView(16, 64, 41, 0);
}

void ProjectAlone(MapObject *t)
{
    R_ClearSprites();
    sprite_lights = light_by_scale[size_t(Level(160))].data();
    sprite_color = 0;
    R_ProjectSprite(t);
}

}  // namespace

// ----------------------------------------------------------------------
// Definitions
// ----------------------------------------------------------------------

// Frame A of sprite 0 as the install rules build it from the lump names.
TEST(SpriteDefinitions, FramesAndRotations)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> lumps;
        int rotate;
        std::vector<std::string> slots;  // 16 names, "-" empty
        std::string flipped;             // 16 of '0'/'1'
    };
    const std::vector<std::string> eight = {"TROOA1", "TROOA2", "TROOA3", "TROOA4",
                                            "TROOA5", "TROOA6", "TROOA7", "TROOA8"};
    std::vector<std::string> sixteen = eight;
    for (const char *n : {"TROOA9", "TROOAA", "TROOAB", "TROOAC", "TROOAD", "TROOAE", "TROOAF", "TROOAG"})
        sixteen.push_back(n);
    const std::vector<Case> cases = {
        {"one picture for every angle", {"TROOA0"}, 0,
         {"TROOA0", "TROOA0", "TROOA0", "TROOA0", "TROOA0", "TROOA0", "TROOA0", "TROOA0",
          "-", "-", "-", "-", "-", "-", "-", "-"},
         "0000000000000000"},
        {"eight rotations", eight, 1,
         {"TROOA1", "TROOA2", "TROOA3", "TROOA4", "TROOA5", "TROOA6", "TROOA7", "TROOA8",
          "-", "-", "-", "-", "-", "-", "-", "-"},
         "0000000000000000"},
        {"sixteen rotations", sixteen, 2, sixteen, "0000000000000000"},
        {"mirrored halves", {"TROOA1", "TROOA2A8", "TROOA3A7", "TROOA4A6", "TROOA5"}, 1,
         {"TROOA1", "TROOA2A8", "TROOA3A7", "TROOA4A6", "TROOA5", "TROOA4A6", "TROOA3A7", "TROOA2A8",
          "-", "-", "-", "-", "-", "-", "-", "-"},
         "0000011100000000"},
        {"a picture for every angle after three rotations fills the rest",
         {"TROOA1", "TROOA2", "TROOA3", "TROOA0"}, 0,
         {"TROOA1", "TROOA2", "TROOA3", "TROOA0", "TROOA0", "TROOA0", "TROOA0", "TROOA0",
          "-", "-", "-", "-", "-", "-", "-", "-"},
         "0000000000000000"},
    };
    for (const Case &c : cases)
    {
        fixture::InFreshProcess([&] {
            BuildSprites(Solid(c.lumps));
            ASSERT_EQ(sprite_defs[0].frame_count, 1) << c.what;
            const SpriteFrame &f = sprite_defs[0].frames[0];
            EXPECT_EQ(f.rotate, c.rotate) << c.what;
            for (int s = 0; s < 16; ++s)
            {
                EXPECT_EQ(LumpName(f.lump[s]), c.slots[size_t(s)]) << c.what << " slot " << s;
                if (f.lump[s] >= 0)
                {
                    EXPECT_EQ(f.flip[s], c.flipped[size_t(s)] - '0') << c.what << " slot " << s;
                }
            }
            EXPECT_EQ(sprite_defs[1].frame_count, 0) << "no lumps of the second name";
        });
    }
}

// Rotation 0 of a frame, as the cast call asks for it: the lump and its
// mirror flag, or -1 where the definitions have no picture.
TEST(SpriteDefinitions, RotationZeroOfAFrame)
{
    fixture::InFreshProcess([] {
        testing::internal::CaptureStderr();  // frame E has no pictures
        BuildSprites(Solid({"TROOA0", "TROOB1", "TROOB2", "TROOB3", "TROOB4", "TROOB5", "TROOB6", "TROOB7",
                            "TROOB8", "TROOD0C0", "TROOF0"}));
        testing::internal::GetCapturedStderr();
        struct Case
        {
            int32_t sprite, frame;
            const char *lump;  // "-" none
            int32_t flipped;
        } cases[] = {
            {0, 0, "TROOA0", 0},  {0, 1, "TROOB1", 0}, {0, 2, "TROOD0C0", 1}, {0, 3, "TROOD0C0", 0},
            {0, 4, "-", 0},       {0, 5, "TROOF0", 0}, {0, 6, "-", 0},        {0, -1, "-", 0},
            {1, 0, "-", 0},       {-1, 0, "-", 0},     {NUMSPRITES, 0, "-", 0},
        };
        for (const Case &c : cases)
        {
            int32_t flipped = 7;
            const int32_t lump = R_SpriteFrameLump(c.sprite, c.frame, &flipped);
            EXPECT_EQ(lump < 0 ? std::string("-") : LumpName(lump - first_sprite_lump), c.lump)
                << c.sprite << " " << c.frame;
            EXPECT_EQ(flipped, c.flipped) << c.sprite << " " << c.frame;
        }
    });
}

// Precaching a sprite loads the eight rotations of each of its frames (not
// the second eight of a sixteen-rotation frame) and nothing of other sprites.
TEST(SpriteDefinitions, PrecacheLoadsEightRotationsOfEveryFrame)
{
    fixture::InFreshProcess([] {
        std::vector<std::string> names = {"TROOA0", "SHTGA0"};
        for (const char *r : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F", "G"})
            names.push_back(std::string("TROOB") + r);
        BuildSprites(Solid(names));
        // Everything cached by the set-up goes, as when the zone needs room.
        Z_FreeTags(PU_CACHE, PU_CACHE);
        R_PrecacheSprite(0);
        R_PrecacheSprite(-1);
        R_PrecacheSprite(NUMSPRITES);
        for (int32_t l = first_sprite_lump; l <= last_sprite_lump; ++l)
        {
            const std::string name = LumpName(l - first_sprite_lump);
            const bool wanted = name == "TROOA0" || (name.compare(0, 5, "TROOB") == 0 && name[5] >= '1' && name[5] <= '8');
            EXPECT_EQ(lumpinfo[l]->cache != nullptr, wanted) << name;
        }
    });
}

TEST(SpriteDefinitions, FatalErrorsAndWarnings)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> lumps;
        int exit_code;
        const char *message;
    };
    const Case cases[] = {
        {"rotations after a picture for every angle", {"TROOA0", "TROOA1"}, 255,
         "R_InitSprites: Sprite TROO frame A has rotations and a rot=0 lump"},
        {"a picture for every angle after rotations", {"TROOA1", "TROOA0"}, 0,
         "R_InitSprites: Sprite TROO frame A has rotations and a rot=0 lump\n"},
        {"two pictures for every angle", {"TROOA0", "TROOA0"}, 0,
         "R_InitSprites: Sprite TROO frame A has multip rot=0 lump\n"},
        {"missing rotations", {"TROOA1", "TROOA2", "TROOA3"}, 255,
         "R_InitSprites: Sprite TROO frame A is missing rotations"},
        {"frame character beyond the last frame", {"TROO^0"}, 255,
         "R_InstallSpriteLump: Bad frame characters in lump [0-9]+"},
        {"rotation character below the digits", {"TROOA!"}, 255,
         "R_InstallSpriteLump: Bad frame characters in lump [0-9]+"},
        {"rotation beyond sixteen", {"TROOAH"}, 255, "R_InstallSpriteLump: Bad frame characters in lump [0-9]+"},
        {"two lumps on one rotation", {"TROOA1", "TROOB1A1"}, 255,
         "R_InitSprites: Sprite TROO : A : 1 has two lumps mapped to it"},
        {"a frame without pictures", {"TROOA0", "TROOC0"}, 0, "R_InitSprites: No patches found for TROO frame B\n"},
    };
    for (const Case &c : cases)
    {
        fixture::UseFreshProcesses();
        EXPECT_EXIT(
            {
                BuildSprites(Solid(c.lumps));
                fflush(stdout);
                _exit(0);
            },
            testing::ExitedWithCode(c.exit_code), c.message)
            << c.what;
    }
}

// ----------------------------------------------------------------------
// Projection
// ----------------------------------------------------------------------

// A sprite 64 units ahead and 8 to the left of the eye: its columns, scale
// and every pixel it covers, in each mode.
TEST(SpriteProjection, ColumnsScaleAndPixels)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom(), {}, {}, {{"TROOA0", TexelPicture(8, 16, 4, 16)}}));
        R_InitSprites();
        MapObject *t = Thing(16 + 64, 64 + 8, 0, 0);
        t->sector_next = sectors[0].thing_list;
        sectors[0].thing_list = t;
        for (const Mode &mode : kModes)
        {
            StartMode(mode);
            SetView(16, 64, 41, 0);
            R_DrawView();
            ASSERT_EQ(vis_sprite_count, 1) << "the player's body has no pictures";
            const VisSprite &v = vis_sprites[0];
            // The test's own projection.
            const fixed_t tz = FixedMul(64 * FRACUNIT, view_cos) + FixedMul(8 * FRACUNIT, view_sin);
            const fixed_t tx = FixedMul(64 * FRACUNIT, view_sin) - FixedMul(8 * FRACUNIT, view_cos);
            const fixed_t xscale = FixedDiv(projection_scale, tz);
            const int x1 = (center_x_frac + FixedMul(tx - 4 * FRACUNIT, xscale)) >> 16;
            const int x2 = ((center_x_frac + FixedMul(tx + 4 * FRACUNIT, xscale)) >> 16) - 1;
            EXPECT_EQ(v.x1, x1) << "m " << mode.m;
            EXPECT_EQ(v.x2, x2) << "m " << mode.m;
            EXPECT_EQ(v.scale, xscale) << "m " << mode.m;
            EXPECT_EQ(v.gzt, 16 * FRACUNIT);
            EXPECT_EQ(v.texture_mid, (16 - 41) * FRACUNIT);
            EXPECT_NEAR(x2 - x1 + 1, 8.0 * projection_scale / 65536 / 64, 1.0) << "eight columns magnified by the depth";
            const fixed_t step = FixedDiv(FRACUNIT, xscale);
            const int index = std::min((xscale / mode.m) >> light_scale_shift, light_scale_steps - 1);
            const uint32_t *row = light_by_scale[size_t(Level(160))][size_t(index)];
            const int64_t top = center_y_frac - FixedMul(v.texture_mid, xscale);
            const int first = int((top + 0xFFFF) >> 16);
            const int last = std::min(int((int64_t(xscale) * 16 + top - 1) >> 16), view_height - 1);
            int wrong = 0, checked = 0;
            for (int x = x1; x <= x2; ++x)
            {
                const int c = (step * (x - x1)) >> 16;
                for (int y = first; y <= last; ++y, ++checked)
                {
                    const int r = (v.texture_mid + (y - center_y) * step) >> 16;
                    if (ViewPixel(x, y) != row[SpriteTexel(c, r)] && ++wrong < 4)
                        ADD_FAILURE() << "m " << mode.m << " column " << x << " row " << y;
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(checked, 100);
            EXPECT_EQ(render_counters.sprites, 1);
        }
    });
}

// The slot that the angle between the thing's facing and the line of sight
// picks, for eight and sixteen rotations, with mirrored halves and with
// mirrored levels.
TEST(SpriteProjection, RotationSlots)
{
    std::vector<fixture::Lump> lumps;
    for (const char *n : {"TROOA1", "TROOA2A8", "TROOA3A7", "TROOA4A6", "TROOA5"})
        lumps.push_back({n, fixture::SolidPicture(4, 4, 3, 2, 4)});
    for (const char *n : {"SHTGA1", "SHTGA2", "SHTGA3", "SHTGA4", "SHTGA5", "SHTGA6", "SHTGA7", "SHTGA8",
                          "SHTGA9", "SHTGAA", "SHTGAB", "SHTGAC", "SHTGAD", "SHTGAE", "SHTGAF", "SHTGAG"})
        lumps.push_back({n, fixture::SolidPicture(4, 4, 3, 2, 4)});
    struct Case
    {
        int sprite;
        uint32_t thing_angle;
        int flip_levels;
        const char *lump;
        bool mirrored;
    };
    // The thing stands due east of the eye, so the line of sight has angle 0.
    const Case cases[] = {
        {0, 0x80000000u, 0, "TROOA1", false},  // faces the eye
        {0, 0x00000000u, 0, "TROOA5", false},  // its back
        {0, 0x40000000u, 0, "TROOA3A7", false},
        {0, 0xC0000000u, 0, "TROOA3A7", true},
        {0, 0x70000000u, 0, "TROOA2A8", false},  // 22.5 degrees: the next slot
        {0, 0x70000001u, 0, "TROOA1", false},
        {0, 0xA0000000u, 0, "TROOA2A8", true},
        {0, 0xA0000000u, 1, "TROOA2A8", true},  // mirrored level: slot 1, mirrored
        {0, 0x60000000u, 1, "TROOA2A8", false},  // mirrored level: slot 7 is mirrored twice
        {1, 0x80000000u, 0, "SHTGA1", false},
        {1, 0x70000000u, 0, "SHTGA9", false},
        {1, 0x68000000u, 0, "SHTGA2", false},
        {1, 0x00000000u, 0, "SHTGA5", false},
        {1, 0xF0000000u, 0, "SHTGAD", false},
        {1, 0xF8000000u, 0, "SHTGAD", false},
        {1, 0xF8000001u, 0, "SHTGA5", false},
        {1, 0xF7FFFFFFu, 0, "SHTGAD", false},
    };
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom(), {}, {}, lumps));
        R_InitSprites();
        ASSERT_EQ(sprite_defs[1].frames[0].rotate, 2);
        StartMode({1, 0});
        SetView(16, 64, 41, 0);
        for (const Case &c : cases)
        {
            system_variables.gp_flip_levels = c.flip_levels;
            ProjectAlone(Thing(80, 64, 0, c.sprite, 0, c.thing_angle));
            ASSERT_EQ(vis_sprite_count, 1);
            EXPECT_EQ(LumpName(vis_sprites[0].patch), c.lump) << std::hex << c.thing_angle;
            EXPECT_EQ(vis_sprites[0].x_step < 0, c.mirrored) << std::hex << c.thing_angle;
        }
        system_variables.gp_flip_levels = 0;
    });
}

// Depth limits, the cull ratio beside the view, the frameless sprites and
// mirrored corpses.
TEST(SpriteProjection, WhatIsNotDrawn)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom(), {}, {},
                                   {{"TROOA0", fixture::SolidPicture(4, 4, 3, 2, 4)},
                                    {"SHTGA0", fixture::SolidPicture(600, 1, 3, 300, 1)}}));
        R_InitSprites();
        StartMode({1, 0});
        SetView(0, 0, 41, 0);
        const struct
        {
            const char *what;
            double ahead, side, z;
            int sprite;
            int drawn;
        } cases[] = {
            {"3.9 units ahead", 3.9, 0, 40, 0, 0},
            // The cosine of angle 0 is 65535/65536: the depth is a little
            // short of the distance.
            {"4 units deep", 4.0001, 0, 40, 0, 1},
            {"a little less than 4 units deep", 4, 0, 40, 0, 0},
            {"8192 units ahead", 8192, 0, 40, 0, 1},
            {"beyond 8192 units", 8192.2, 0, 40, 0, 0},
            {"behind the eye", -20, 0, 40, 0, 0},
            // The cull ratio is 3 at 90 degrees: at depth 10 a side offset
            // of 29.9 is kept, 30.1 is not, though the wide picture would
            // reach into the view.
            {"side offset within the ratio", 10, -29.9, 40.5, 1, 1},
            {"side offset beyond the ratio", 10, -30.1, 40.5, 1, 0},
            {"foot above the top of the view", 10, 0, 41 + 11, 0, 0},
            {"top below the bottom of the view", 10, 0, 41 - 11 - 4.5, 0, 0},
            {"a thing without pictures", 10, 0, 40, 2, 0},
            {"the invisible sprite", 10, 0, 40, kSpriteTnt1, 0},
        };
        ASSERT_EQ(sprite_cull_ratio, 3);
        for (const auto &c : cases)
        {
            ProjectAlone(Thing(c.ahead, -c.side, c.z, c.sprite));
            EXPECT_EQ(vis_sprite_count, c.drawn) << c.what;
        }
    });
}

TEST(SpriteProjection, FlippedCorpses)
{
    fixture::InFreshLevelProcess([&] {
        LoadRoomWithSmallSprite();
        const struct
        {
            const char *what;
            int option;
            uint32_t flags;
            int health;
            bool mirrored;
        } cases[] = {
            {"flippable corpse, odd health", 1, MF_UNUSED4 | MF_CORPSE, -7, true},
            {"flippable corpse, even health", 1, MF_UNUSED4 | MF_CORPSE, -8, false},
            {"shootable", 1, MF_UNUSED4 | MF_SHOOTABLE, 7, false},
            {"not flippable", 1, MF_CORPSE, 7, false},
            {"option off", 0, MF_UNUSED4 | MF_CORPSE, 7, false},
        };
        for (const auto &c : cases)
        {
            system_variables.vis_flip_corpses = c.option;
            MapObject *t = Thing(80, 64, 0, 0);
            t->flags = c.flags;
            t->health = c.health;
            ProjectAlone(t);
            ASSERT_EQ(vis_sprite_count, 1) << c.what;
            EXPECT_EQ(vis_sprites[0].x_step < 0, c.mirrored) << c.what;
            EXPECT_EQ(vis_sprites[0].start_frac, c.mirrored ? 4 * FRACUNIT - 1 : 0) << c.what;
        }
        system_variables.vis_flip_corpses = 0;
    });
}

TEST(SpriteProjection, BadSpriteAndFrameNumbersAreFatal)
{
    const struct
    {
        int sprite, frame;
        const char *message;
    } cases[] = {
        {NUMSPRITES, 0, "R_ProjectSprite: invalid sprite number 245"},
        {-1, 0, "R_ProjectSprite: invalid sprite number -1"},
        {0, 1, "R_ProjectSprite: invalid sprite frame 0 : 1"},
        {0, 0x8003, "R_ProjectSprite: invalid sprite frame 0 : 32771"},
    };
    for (const auto &c : cases)
    {
        fixture::UseFreshProcesses();
        EXPECT_EXIT(
            {
                fixture::LoadLevel(
                    Archive(fixture::OneRoom(), {}, {}, {{"TROOA0", fixture::SolidPicture(4, 4, 3, 2, 4)}}),
                    mode_registered, 1, 1, {"merid-karn", "-nogui"});
                R_InitSprites();
                StartMode({1, 0});
                SetView(16, 64, 41, 0);
                ProjectAlone(Thing(80, 64, 0, c.sprite, c.frame));
                fflush(stdout);
                _exit(0);
            },
            testing::ExitedWithCode(255), c.message)
            << c.sprite << " " << c.frame;
    }
}

// ----------------------------------------------------------------------
// Sorting and drawing order
// ----------------------------------------------------------------------

TEST(SpriteSort, LargestScaleFirstAndStable)
{
    for (int n : {1, 2, 7, 15, 16, 40, 131})
    {
        std::vector<VisSprite> sprites(static_cast<size_t>(n));
        std::vector<VisSprite *> refs(static_cast<size_t>(n)), scratch(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
        {
            sprites[size_t(i)].scale = (i * 37) % 5;  // many equal scales
            sprites[size_t(i)].x1 = i;                // the original place
            refs[size_t(i)] = &sprites[size_t(i)];
        }
        R_MergeSortSprites(refs.data(), scratch.data(), n);
        for (int i = 1; i < n; ++i)
        {
            const VisSprite *a = refs[size_t(i - 1)], *b = refs[size_t(i)];
            ASSERT_GE(a->scale, b->scale) << n;
            if (a->scale == b->scale)
            {
                ASSERT_LT(a->x1, b->x1) << "equal scales keep their order, n " << n;
            }
        }
    }
}

// Two sprites at the same place: the one projected later is drawn later,
// over the first.
TEST(SpriteDrawing, EqualScalesDrawInProjectionOrder)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom(), {}, {},
                                   {{"TROOA0", fixture::SolidPicture(4, 4, 30, 2, 4)},
                                    {"SHTGA0", fixture::SolidPicture(4, 4, 60, 2, 4)}}));
        R_InitSprites();
        StartMode({1, 0});
        for (int order = 0; order < 2; ++order)
        {
            MapObject *a = Thing(80, 64, 39, 0);
            MapObject *b = Thing(80, 64, 39, 1);
            a->sector_next = b;
            b->sector_next = nullptr;
            if (order == 1)
            {
                b->sector_next = a;
                a->sector_next = nullptr;
            }
            sectors[0].thing_list = order == 0 ? a : b;
            SetView(16, 64, 41, 0);
            R_DrawView();
            ASSERT_EQ(vis_sprite_count, 2);
            const VisSprite &v = vis_sprites[0];
            const uint32_t *row = v.colormap0;
            const uint32_t want = row[order == 0 ? 60 : 30];
            EXPECT_EQ(ViewPixel((v.x1 + v.x2) / 2, center_y + 1), want) << "order " << order;
        }
    });
}

// With shadows on, a shootable thing on its floor casts a flattened shadow;
// standing 10 units above the floor it casts none, 8 units above it does.
TEST(SpriteDrawing, DropShadowsOnlyNearTheFloor)
{
    fixture::InFreshLevelProcess([&] {
        // The shadow lies in the rows of the thing's lowest tenth, which the
        // thing itself covers: its lowest four rows are left open.
        std::vector<std::vector<int>> columns(8, std::vector<int>(32, 30));
        for (std::vector<int> &column : columns)
            for (int r = 28; r < 32; ++r)
                column[size_t(r)] = -1;
        fixture::LoadLevel(Archive(fixture::OneRoom(), {}, {}, {{"TROOA0", fixture::Picture(columns, 4, 32)}}));
        R_InitSprites();
        StartMode({2, 0});
        const struct
        {
            double z;
            bool shadow;
        } cases[] = {{0, true}, {8, true}, {10, false}, {-10, false}};
        for (const auto &c : cases)
        {
            MapObject *t = Thing(80, 64, c.z, 0);
            t->flags = MF_SHOOTABLE | MF_SOLID;
            t->sector_next = nullptr;
            sectors[0].thing_list = t;
            std::vector<uint32_t> frames[2];
            for (int shadows = 0; shadows < 2; ++shadows)
            {
                system_variables.vis_sprite_shadows = shadows;
                SetView(16, 64, 41, 0);
                R_DrawView();
                for (int x = 0; x < view_width; ++x)
                    for (int y = 0; y < view_height; ++y)
                        frames[shadows].push_back(ViewPixel(x, y));
            }
            EXPECT_EQ(frames[0] != frames[1], c.shadow) << "z " << c.z;
        }
        system_variables.vis_sprite_shadows = 0;
    });
}

// A sprite in the far room behind a grate on the open line between the
// rooms shows only through the grate's transparent texels.
TEST(SpriteDrawing, SpriteBehindAMaskedWallShowsThroughItsHoles)
{
    fixture::InFreshLevelProcess([&] {
        std::vector<std::vector<int>> grate(64, std::vector<int>(128));
        for (int c = 0; c < 64; ++c)
            for (int r = 0; r < 128; ++r)
                grate[size_t(c)][size_t(r)] = ((c / 8 + r / 8) % 2 == 0) ? 200 : -1;
        std::vector<std::vector<int>> wall(64, std::vector<int>(128));
        for (int c = 0; c < 64; ++c)
            for (int r = 0; r < 128; ++r)
                wall[size_t(c)][size_t(r)] = Texel(c, r);
        fixture::LevelData level = fixture::TwoRooms();
        fixture::WadBuilder b(false);
        b.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", fixture::Colormap());
        b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY1", fixture::Flat(2)).Add("F_END");
        b.Add("S_START").Add("TROOA0", fixture::SolidPicture(16, 64, 30, 8, 64)).Add("S_END");
        b.Add("PNAMES", fixture::PatchNames({"WALLPAT", "GRATEPAT"}));
        b.Add("WALLPAT", fixture::Picture(wall)).Add("GRATEPAT", fixture::Picture(grate));
        b.Add("TEXTURE1", fixture::TextureLump({{"AADUMMY", 64, 128, {{0, 0, 0}}},
                                                {"WALL", 64, 128, {{0, 0, 0}}},
                                                {"SKY1", 64, 128, {{0, 0, 0}}},
                                                {"GRATE", 64, 128, {{0, 0, 1}}}}));
        fixture::AddLevel(b, "E1M1", level);
        fixture::LoadLevel(b);
        R_InitSprites();
        const int grate_texture = R_TextureNumForNameOrMissing("GRATE");
        ASSERT_GT(grate_texture, 0);
        MapObject *t = Thing(200, 64, 0, 0);
        t->sector_next = nullptr;
        for (const Mode &mode : kModes)
        {
            StartMode(mode);
            // Nothing, the grate alone, the sprite alone, both.
            std::vector<uint32_t> frames[4];
            for (int k = 0; k < 4; ++k)
            {
                sides[2].mid_texture = int16_t((k & 1) ? grate_texture : 0);
                sectors[1].thing_list = (k & 2) ? t : nullptr;
                sectors[0].thing_list = nullptr;
                lines[2].class_tic = -1;  // the line's class is kept for a tic
                SetView(32, 64, 41, 0);
                R_DrawView();
                for (int x = 0; x < view_width; ++x)
                    for (int y = 0; y < view_height; ++y)
                        frames[k].push_back(ViewPixel(x, y));
            }
            int through = 0, covered = 0, wrong = 0;
            for (size_t i = 0; i < frames[0].size(); ++i)
            {
                const bool grate_here = frames[1][i] != frames[0][i];
                const bool sprite_here = frames[2][i] != frames[0][i];
                if (sprite_here)
                    (grate_here ? covered : through) += 1;
                if (frames[3][i] != (grate_here ? frames[1][i] : frames[2][i]) && ++wrong < 4)
                    ADD_FAILURE() << "m " << mode.m << " pixel " << i;
            }
            EXPECT_EQ(wrong, 0) << "m " << mode.m;
            EXPECT_GT(through, 50) << "m " << mode.m;
            EXPECT_GT(covered, 50) << "m " << mode.m;
        }
    });
}

// Translucent, additive, ghost and fuzzy sprites over the room behind them,
// pixel by pixel from the blend rules, in both colour modes.
TEST(SpriteDrawing, BlendedSpritesInBothColourModes)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom(), {}, {}, {{"TROOA0", fixture::SolidPicture(16, 32, 90, 8, 32)}}));
        R_InitSprites();
        enum Kind
        {
            kTranslucent,
            kAdditive,
            kGhost,
            kFuzz,
            kSolid,
        };
        const struct
        {
            const char *what;
            uint32_t flags;
            int32_t frame;
            int translucency, fuzz;
            Kind kind;
        } cases[] = {
            {"translucent", MF_TRANSLUCENT, 0, 2, 0, kTranslucent},
            {"translucent full bright, additive off", MF_TRANSLUCENT, FRAME_FULL_BRIGHT, 2, 0, kTranslucent},
            {"additive", MF_TRANSLUCENT, FRAME_FULL_BRIGHT, 1, 0, kAdditive},
            {"translucency off", MF_TRANSLUCENT, 0, 0, 0, kSolid},
            {"ghost", MF_SHADOW, 0, 0, 2, kGhost},
            {"fuzz", MF_SHADOW, 0, 0, 0, kFuzz},
            {"improved fuzz", MF_SHADOW, 0, 0, 1, kFuzz},
            {"grey fuzz", MF_SHADOW, 0, 0, 3, kFuzz},
        };
        for (int truecolor = 0; truecolor < 2; ++truecolor)
        {
            system_variables.vid_truecolor = truecolor;
            R_InitColormaps();
            R_InitLightTables();
            StartMode({1, 0});
            auto ch = [](uint32_t c, int shift) { return int((c >> shift) & 255); };
            auto rgb = [&](int r, int g, int b) -> uint32_t {
                if (truecolor)
                    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
                return palette_colors[palette_tables.rgb555[(r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)]];
            };
            for (const auto &c : cases)
            {
                system_variables.vis_translucency = c.translucency;
                system_variables.vis_improved_fuzz = c.fuzz;
                MapObject *t = Thing(80, 64, 25, 0, c.frame);
                t->flags = c.flags;
                t->sector_next = nullptr;
                std::vector<uint32_t> frames[2];
                for (int k = 0; k < 2; ++k)
                {
                    sectors[0].thing_list = k ? t : nullptr;
                    SetView(16, 64, 41, 0);
                    R_DrawView();
                    for (int x = 0; x < view_width; ++x)
                        for (int y = 0; y < view_height; ++y)
                            frames[k].push_back(ViewPixel(x, y));
                }
                ASSERT_EQ(vis_sprite_count, 1);
                const VisSprite &v = vis_sprites[0];
                const uint32_t s =
                    (c.frame & FRAME_FULL_BRIGHT) ? light_table[90] : light_by_scale[size_t(Level(160))][size_t(std::min(
                                                                          (v.scale >> light_scale_shift),
                                                                          light_scale_steps - 1))][90];
                const int64_t top = center_y_frac - FixedMul(v.texture_mid, v.scale);
                const int first = int((top + 0xFFFF) >> 16), last = int((int64_t(v.scale) * 32 + top - 1) >> 16);
                int wrong = 0, changed = 0;
                for (int x = v.x1 + 1; x < v.x2; ++x)
                    for (int y = first + 1; y < last; ++y)
                    {
                        const size_t i = size_t(x) * size_t(view_height) + size_t(y);
                        const uint32_t d = frames[0][i], got = frames[1][i];
                        uint32_t want = 0;
                        switch (c.kind)
                        {
                        case kTranslucent:
                            want = rgb((3 * ch(s, 16) + ch(d, 16)) >> 2, (3 * ch(s, 8) + ch(d, 8)) >> 2,
                                       (3 * ch(s, 0) + ch(d, 0)) >> 2);
                            break;
                        case kAdditive:
                            want = truecolor ? rgb(std::min(ch(s, 16) + ch(d, 16), 255), std::min(ch(s, 8) + ch(d, 8), 255),
                                                   std::min(ch(s, 0) + ch(d, 0), 255))
                                             : palette_colors[palette_tables.rgb555[
                                                   (palette_tables.additive[ch(d, 16) << 8 | ch(s, 16)] >> 3) << 10 |
                                                   (palette_tables.additive[ch(d, 8) << 8 | ch(s, 8)] >> 3) << 5 |
                                                   (palette_tables.additive[ch(d, 0) << 8 | ch(s, 0)] >> 3)]];
                            break;
                        case kGhost:
                            want = rgb((ch(s, 16) + 3 * ch(d, 16)) >> 2, (ch(s, 8) + 3 * ch(d, 8)) >> 2,
                                       (ch(s, 0) + 3 * ch(d, 0)) >> 2);
                            break;
                        case kSolid: want = s; break;
                        case kFuzz: want = got; break;
                        }
                        changed += got != d;
                        if (c.kind == kFuzz && got == s && ++wrong < 4)
                            ADD_FAILURE() << c.what << " truecolor " << truecolor << " solid at " << x << ", " << y;
                        if (got != want && ++wrong < 4)
                            ADD_FAILURE() << c.what << " truecolor " << truecolor << " at " << x << ", " << y << std::hex
                                          << " got " << got << " want " << want;
                    }
                EXPECT_EQ(wrong, 0) << c.what << " truecolor " << truecolor;
                EXPECT_GT(changed, 100) << c.what << " truecolor " << truecolor;
            }
        }
        system_variables.vid_truecolor = 0;
        system_variables.vis_translucency = 0;
        system_variables.vis_improved_fuzz = 0;
    });
}

// The lit and bright rows of light-emitting decorations, with flicker level
// A = 5 and phase B = 3, and coloured blood by the bleeder's type.
TEST(SpriteProjection, DecorationLightAndColouredBlood)
{
    fixture::InFreshLevelProcess([&] {
        std::vector<fixture::Lump> lumps;
        for (const char *n : {"TROOA0", "BAR1A0", "FCANA0", "COLUA0", "CANDA0", "TBLUA0", "SMBTA0", "CEYEA0", "POL3A0"})
            lumps.push_back({n, fixture::SolidPicture(4, 4, 3, 2, 4)});
        fixture::LoadLevel(Archive(fixture::OneRoom(), {}, {}, lumps));
        R_InitSprites();
        StartMode({1, 0});
        SetView(16, 64, 41, 0);
        const LightRow *lights = light_by_scale[size_t(Level(160))].data();
        // 64 units deep: the usual index i.
        const fixed_t xscale = FixedDiv(projection_scale, FixedMul(64 * FRACUNIT, view_cos));
        const int i = std::min(xscale >> light_scale_shift, light_scale_steps - 1);
        const int cap = sprite_light_cap;
        auto row = [](int n) { return light_table + size_t(n) * 256; };
        const struct
        {
            const char *what;
            int sprite;
            const uint32_t *lit, *bright;
        } cases[] = {
            {"an ordinary thing", 0, lights[i], light_table},
            {"BAR1", 57, lights[i], lights[cap]},
            {"FCAN", 59, lights[std::min(2 * i, cap)], row(3 << light_row_shift)},
            {"COLU", 94, lights[std::min(2 * i, cap)], light_table},
            {"CAND", 112, lights[std::min(2 * i, cap)], row(5 << light_row_shift)},
            {"TBLU", 121, lights[std::min(4 * i, cap)], row((5 << light_row_shift) / 3)},
            {"SMBT", 124, row((5 << light_row_shift) / 4), row((5 << light_row_shift) / 4)},
            {"CEYE", 118, row(3 << light_row_shift), row(3 << light_row_shift)},
            {"POL3", 100, row((5 << light_row_shift) / 3), row((5 << light_row_shift) / 3)},
        };
        ASSERT_GT(2 * i, 0);
        for (const auto &c : cases)
        {
            MapObject *t = Thing(80, 64, 0, c.sprite);
            t->flicker_level = 5;
            t->flicker_phase = 3;
            ProjectAlone(t);
            ASSERT_EQ(vis_sprite_count, 1) << c.what;
            EXPECT_EQ(vis_sprites[0].colormap0, c.lit) << c.what;
            EXPECT_EQ(vis_sprites[0].colormap1, c.bright) << c.what;
        }

        static MapObject bleeders[4];
        const struct
        {
            int option, mission, bleeder_type;
            const uint8_t *translation;
        } blood[] = {
            {1, mission_karn2, 15, text_translations[39]}, {1, mission_karn2, 17, text_translations[39]},
            {1, mission_karn2, 14, text_translations[38]}, {1, mission_karn2, 20, nullptr},
            {1, mission_zyber, 20, text_translations[39]}, {1, mission_zyber, 15, nullptr},
            {0, mission_karn2, 15, nullptr},
        };
        for (const auto &b : blood)
        {
            system_variables.vis_colored_blood = b.option;
            game_mission = b.mission;
            MapObject *t = Thing(80, 64, 0, 0);
            t->type = MT_BLOOD;
            bleeders[0].type = b.bleeder_type;
            t->target = &bleeders[0];
            ProjectAlone(t);
            ASSERT_EQ(vis_sprite_count, 1);
            EXPECT_EQ(vis_sprites[0].translation, b.translation) << b.mission << " " << b.bleeder_type;
        }
        system_variables.vis_colored_blood = 0;
    });
}

// A picture of 16384 columns ten units ahead reaches far beyond both edges
// of the view: it is clipped to the view before its columns are walked.
TEST(SpriteDrawing, WidestPictureIsClippedToTheView)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(
            Archive(fixture::OneRoom(), {}, {}, {{"TROOA0", fixture::SolidPicture(16384, 2, 77, 8192, 2)}}));
        R_InitSprites();
        for (const Mode &mode : kModes)
        {
            StartMode(mode);
            MapObject *t = Thing(26, 64, 40, 0);
            t->sector_next = nullptr;
            sectors[0].thing_list = t;
            SetView(16, 64, 41, 0);
            R_DrawView();
            ASSERT_EQ(vis_sprite_count, 1);
            const VisSprite &v = vis_sprites[0];
            EXPECT_EQ(v.x1, 0);
            EXPECT_EQ(v.x2, view_width - 1);
            int wrong = 0;
            for (int x = 0; x < view_width; ++x)
                if (ViewPixel(x, center_y + 1) != v.colormap0[77] && ++wrong < 4)
                    ADD_FAILURE() << "m " << mode.m << " column " << x;
            EXPECT_EQ(wrong, 0);
        }
    });
}

// ----------------------------------------------------------------------
// The post column drawer's repeat cache
// ----------------------------------------------------------------------

namespace {

// A patch column: posts {top delta, length} with every texel `texel`,
// ended by 255.
std::vector<uint8_t> PostColumn(const std::vector<std::pair<int, int>> &posts, uint8_t texel)
{
    std::vector<uint8_t> column;
    for (const auto &[top, length] : posts)
    {
        column.insert(column.end(), {uint8_t(top), uint8_t(length), 0});
        column.insert(column.end(), size_t(length), texel);
        column.push_back(0);
    }
    column.push_back(0xFF);
    return column;
}

uint32_t *ColumnPixel(int x, int y)
{
    return row_address[size_t(y)] + column_offset[size_t(flip_view_column[x])];
}

void FillColumn(int x, uint32_t value)
{
    for (int y = 0; y < view_height; ++y)
        *ColumnPixel(x, y) = value;
}

int32_t cache_floor_clip[kMaxViewColumns];
int32_t cache_ceiling_clip[kMaxViewColumns];

// Draws one column at scale 2 with texture row 0 at screen row 10: texture
// rows r cover screen rows 10 + 2r and 11 + 2r.
void DrawCacheColumn(const std::vector<uint8_t> &column, int x, const uint32_t *map)
{
    masked_floor_clip = cache_floor_clip;
    masked_ceiling_clip = cache_ceiling_clip;
    column_drawer = base_column_drawer;
    post_source = 7;
    post_scale = 2 * FRACUNIT;
    post_top = 10 * FRACUNIT;
    column_state.x = x;
    column_state.texture_mid = (center_y - 10) * (FRACUNIT / 2);
    column_state.step = FRACUNIT / 2;
    column_state.colormap0 = map;
    column_state.colormap1 = map;
    column_state.brightmap = brightmap_none;
    column_state.translation = nullptr;
    R_DrawPostColumn(column.data());
}

}  // namespace

// The third column with the same key beside the second copies the second's
// pixels, row range by merged row range between the clips; a change of
// colour map, of clips or a gap draws the recorded posts instead.
TEST(SpriteDrawing, RepeatCacheCopiesTheColumnBeside)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom()));
        StartMode({1, 0});
        constexpr uint32_t kBackground = 0xFF000001u, kMarker = 0xFF123456u;
        const uint32_t *lit = light_table + 3 * 256;
        const uint32_t *other = light_table + 5 * 256;
        ASSERT_NE(lit[90], other[90]);
        for (int x = 0; x < view_width; ++x)
        {
            cache_floor_clip[x] = 24;
            cache_ceiling_clip[x] = 11;
        }
        // Posts at texture rows 0-2, 3-4 and 6-7: screen rows 10-15, 16-19
        // and 22-25; the first two touch and merge. Between the clips: rows
        // 12-19 and 22-23.
        const std::vector<uint8_t> column = PostColumn({{0, 3}, {3, 2}, {6, 2}}, 90);
        const std::vector<uint8_t> another = PostColumn({{0, 1}}, 90);
        auto in_posts = [](int y, int floor_clip) { return (y >= 12 && y <= 19) || (y >= 22 && y < floor_clip); };
        for (int x = 20; x <= 27; ++x)
            FillColumn(x, kBackground);

        DrawCacheColumn(another, 20, lit);  // a new key
        DrawCacheColumn(column, 21, lit);   // seen once: drawn
        DrawCacheColumn(column, 22, lit);   // seen twice: drawn and recorded
        for (int x : {21, 22})
            for (int y = 0; y < view_height; ++y)
                ASSERT_EQ(*ColumnPixel(x, y), in_posts(y, 24) ? lit[90] : kBackground) << x << " row " << y;

        const struct
        {
            const char *what;
            int x;
            const uint32_t *map;
            int floor_clip;
            bool copied;
            const uint32_t *drawn;  // the map the recorded posts are drawn with
        } steps[] = {
            {"beside, same maps and clips: copied", 23, lit, 24, true, nullptr},
            {"beside, another colour map: drawn", 24, other, 24, false, other},
            {"beside, other clips: drawn to the new clips", 25, other, 26, false, other},
            {"a column left out: drawn", 27, other, 26, false, other},
        };
        for (const auto &s : steps)
        {
            // The column before holds markers: only a copy brings them over.
            FillColumn(s.x - 1, kMarker);
            cache_floor_clip[s.x] = s.floor_clip;
            DrawCacheColumn(column, s.x, s.map);
            int wrong = 0;
            for (int y = 0; y < view_height; ++y)
            {
                const uint32_t want = !in_posts(y, s.floor_clip) ? kBackground : s.copied ? kMarker : s.drawn[90];
                if (*ColumnPixel(s.x, y) != want && ++wrong < 4)
                    ADD_FAILURE() << s.what << ": row " << y;
            }
            EXPECT_EQ(wrong, 0) << s.what;
        }
    });
}

// A column of 256 posts is recorded and copied; one of 257 is drawn again
// at every column (the recording stops for that key).
TEST(SpriteDrawing, RepeatCacheRecordsAtMost256Posts)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom()));
        StartMode({1, 0});
        constexpr uint32_t kBackground = 0xFF000001u, kMarker = 0xFF123456u;
        const uint32_t *lit = light_table + 3 * 256;
        for (int x = 0; x < view_width; ++x)
        {
            cache_floor_clip[x] = view_height;
            cache_ceiling_clip[x] = -1;
        }
        for (int posts : {256, 257})
        {
            // Every post is texture row 0 (a delta of 0 after the first adds
            // to the last top): screen rows 10 and 11.
            const std::vector<uint8_t> column = PostColumn(std::vector<std::pair<int, int>>(size_t(posts), {0, 1}), 90);
            const std::vector<uint8_t> another = PostColumn({{0, 1}}, 90);
            for (int x = 30; x <= 34; ++x)
                FillColumn(x, kBackground);
            DrawCacheColumn(another, 30, lit);
            DrawCacheColumn(column, 31, lit);
            DrawCacheColumn(column, 32, lit);
            for (int x : {33, 34})
            {
                FillColumn(x - 1, kMarker);
                DrawCacheColumn(column, x, lit);
                const uint32_t want = posts == 256 ? kMarker : lit[90];
                for (int y = 0; y < view_height; ++y)
                    ASSERT_EQ(*ColumnPixel(x, y), (y == 10 || y == 11) ? want : kBackground)
                        << posts << " posts, column " << x << " row " << y;
            }
        }
    });
}

// ----------------------------------------------------------------------
// Per-column sprite light
// ----------------------------------------------------------------------

namespace {

// The light row of view column x for a sprite of the given scale, seen from
// the eye of the test looking north along the line x = 128 between the two
// rooms (room 0 west of it, room 1 east).
const uint32_t *ColumnLightRow(fixed_t scale, int x, const int32_t light[2])
{
    const fixed_t a = scale >> detail_shift;
    const fixed_t b = FixedDiv(FRACUNIT, a);
    const fixed_t depth = FixedMul(b, projection_scale);
    const fixed_t lateral = FixedMul(b, x * FRACUNIT - center_x_frac);
    const fixed_t px = view_x + FixedMul(view_cos, depth) + FixedMul(view_sin, lateral);
    const int room = px < 128 * FRACUNIT ? 0 : 1;
    int level = (light[room] >> light_seg_shift) + extra_light * light_bright;
    level = std::clamp(level, 0, light_levels - 1);
    const int m = system_variables.vid_resolution;
    const int index = std::min((a / m) >> (light_scale_shift - detail_shift), light_scale_steps - 1);
    return light_by_scale[size_t(level)][size_t(index)];
}

}  // namespace

// With sprite lighting each column takes the light of the sector its point
// on the sprite's plane lies in; a sprite without a thing, a fuzz sprite,
// a fixed colour map and a full-bright frame keep the map they have.
TEST(SpriteDrawing, PerColumnSpriteLight)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::TwoRooms(), {}, {}, {{"TROOA0", fixture::SolidPicture(16, 64, 90, 8, 64)}}));
        R_InitSprites();
        const int32_t light[2] = {160, 96};
        sectors[1].light_level = int16_t(light[1]);
        for (const Mode &mode : kModes)
        {
            StartMode(mode);
            SetView(120, 16, 41, ANG90);
            extra_light = 1;
            MapObject *t = Thing(127, 80, 0, 0);
            t->sector_next = nullptr;

            // Every column of a sprite 64 units ahead.
            VisSprite v{};
            v.thing = t;
            v.scale = fixed_t(uint32_t(FixedDiv(projection_scale, 64 * FRACUNIT)) << detail_shift);
            const uint32_t *given = light_table + 7 * 256;
            int west = 0, east = 0;
            for (int x = 0; x < view_width; ++x)
            {
                const uint32_t *want = ColumnLightRow(v.scale, x, light);
                ASSERT_EQ(R_SpriteColumnLight(&v, given, x), want) << "m " << mode.m << " column " << x;
                (want == ColumnLightRow(v.scale, 0, light) ? west : east) += 1;
            }
            EXPECT_GT(west, 0);
            EXPECT_GT(east, 0) << "the columns reach both rooms";

            VisSprite no_thing = v;
            no_thing.thing = nullptr;
            VisSprite bright = v;
            bright.full_bright = 1;
            VisSprite flat = v;
            flat.scale = 0;
            EXPECT_EQ(R_SpriteColumnLight(&no_thing, given, 0), given);
            EXPECT_EQ(R_SpriteColumnLight(&bright, given, 0), given);
            EXPECT_EQ(R_SpriteColumnLight(&flat, given, 0), given);
            EXPECT_EQ(R_SpriteColumnLight(&v, nullptr, 0), nullptr);
            fixed_colormap = light_table + 32 * 256;
            EXPECT_EQ(R_SpriteColumnLight(&v, given, 0), given);
            fixed_colormap = nullptr;

            // Drawn: a sprite standing on the line between the rooms, with
            // and without sprite lighting.
            sectors[0].thing_list = t;
            for (int on = 0; on < 2; ++on)
            {
                system_variables.vis_sprite_light = on;
                SetView(120, 16, 41, ANG90);
                R_DrawView();
                ASSERT_EQ(vis_sprite_count, 1);
                const VisSprite &drawn = vis_sprites[0];
                int wrong = 0, lit_east = 0;
                for (int x = drawn.x1; x <= drawn.x2; ++x)
                {
                    const uint32_t *row = on ? ColumnLightRow(drawn.scale, x, light) : drawn.colormap0;
                    lit_east += row != drawn.colormap0;
                    if (ViewPixel(x, center_y) != row[90] && ++wrong < 4)
                        ADD_FAILURE() << "m " << mode.m << " lighting " << on << " column " << x;
                }
                EXPECT_EQ(wrong, 0);
                if (on)
                {
                    EXPECT_GT(lit_east, 0) << "m " << mode.m << ": some columns take the east room's light";
                }
            }
            sectors[0].thing_list = nullptr;
            system_variables.vis_sprite_light = 0;
        }
    });
}

// ----------------------------------------------------------------------
// Floating power-ups
// ----------------------------------------------------------------------

// With floating power-ups on, the four floating types stand at their
// floating height, interpolated while frames are uncapped and the world
// moves, but not in the frozen world.
TEST(SpriteProjection, FloatingPowerupsStandAtTheirFloatingHeight)
{
    fixture::InFreshLevelProcess([&] {
        LoadRoomWithSmallSprite();
        const struct
        {
            const char *what;
            int32_t type;
            int option, uncapped, moving, frozen;
            double gz;
        } cases[] = {
            {"type 55, still world", 55, 1, 1, 0, 0, 6},
            {"type 56, moving: a quarter of the way", 56, 2, 1, 1, 0, 3},
            {"type 58, moving, frozen world", 58, 3, 1, 1, 1, 6},
            {"type 62, moving", 62, 1, 1, 1, 0, 3},
            {"type 62, capped frames", 62, 1, 0, 1, 0, 6},
            {"option off", 62, 0, 1, 1, 0, 1},
            {"another type", 57, 1, 1, 1, 0, 1},
        };
        frame_fraction = 0x4000;
        play_tic_count = 5;
        for (const auto &c : cases)
        {
            system_variables.phys_floating_powerups = c.option;
            system_variables.vid_uncapped_fps = c.uncapped;
            play_tic_seen = c.moving ? 4 : 5;
            freeze_mode = c.frozen;
            MapObject *t = Thing(80, 64, 1, 0);
            t->type = c.type;
            t->old_x = t->x;
            t->old_y = t->y;
            t->old_z = t->z;
            t->interp_state = 1;
            t->floating_z = 6 * FRACUNIT;
            t->old_floating_z = 2 * FRACUNIT;
            ProjectAlone(t);
            ASSERT_EQ(vis_sprite_count, 1) << c.what;
            EXPECT_EQ(vis_sprites[0].gz, fixed_t(c.gz * FRACUNIT)) << c.what;
            EXPECT_EQ(vis_sprites[0].gzt, fixed_t(c.gz * FRACUNIT) + 4 * FRACUNIT) << c.what;
        }
        system_variables.phys_floating_powerups = 0;
        system_variables.vid_uncapped_fps = 0;
        freeze_mode = 0;
    });
}
