// The third game's line classes for the BSP walk: a line between two equal
// sectors without a middle texture draws nothing, a closed door without a
// top texture is a window, a closed back sector is solid unless both
// ceilings are sky, and any difference in flat, light, colour or special
// keeps a line drawn; the segs of a subsector's polyobject are clipped
// first, in its order.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/play/level_data.h"
#include "engine/render/bsp.h"
#include "karn/play/play_services.h"
#include "sarvo/play/world.h"

namespace {

Sector Room(int floor, int ceiling)
{
    Sector s = {};
    s.interp_floor_height = floor << 16;
    s.interp_ceiling_height = ceiling << 16;
    s.floor_pic = 3;
    s.ceiling_pic = 4;
    s.light_level = 160;
    return s;
}

struct LineCase
{
    const char *name;
    std::function<void(Line &, Sector &, Sector &, Side &)> change;
    int32_t want;
};

}  // namespace

TEST(SarvoWalk, LineClasses)
{
    const int32_t kSky = 9;
    const LineCase cases[] = {
        {"equal sectors, no middle texture", [](Line &, Sector &, Sector &, Side &) {}, kLineInvisible},
        {"a middle texture", [](Line &, Sector &, Sector &, Side &s) { s.mid_texture = 2; }, 0},
        {"another light", [](Line &, Sector &, Sector &b, Side &) { b.light_level = 150; }, 0},
        {"another floor flat", [](Line &, Sector &, Sector &b, Side &) { b.floor_pic = 5; }, 0},
        {"another colour", [](Line &, Sector &, Sector &b, Side &) { b.color_index = 1; }, 0},
        {"another special", [](Line &, Sector &, Sector &b, Side &) { b.special = 1; }, 0},
        {"one-sided", [](Line &l, Sector &, Sector &, Side &) { l.flags = 0; }, kLineSolid},
        {"back ceiling at the front floor",
         [](Line &, Sector &, Sector &b, Side &) { b.interp_ceiling_height = 0; }, kLineSolid},
        // A door closed on its floor, a step above the room in front.
        {"closed door without a top texture",
         [](Line &, Sector &f, Sector &b, Side &s) {
             f.interp_floor_height = -8 << 16;
             b.interp_ceiling_height = b.interp_floor_height = 0;
             s.bottom_texture = 1;
         },
         0},
        {"closed door with its top texture",
         [](Line &, Sector &f, Sector &b, Side &s) {
             f.interp_floor_height = -8 << 16;
             b.interp_ceiling_height = b.interp_floor_height = 0;
             s.top_texture = s.bottom_texture = 1;
         },
         kLineSolid},
        {"raised closed floor without a bottom texture",
         [](Line &, Sector &, Sector &b, Side &s) {
             b.interp_ceiling_height = b.interp_floor_height = 16 << 16;
             s.top_texture = 1;
         },
         0},
        {"closed under two skies",
         [kSky](Line &, Sector &f, Sector &b, Side &s) {
             b.interp_ceiling_height = b.interp_floor_height = 16 << 16;
             s.top_texture = s.bottom_texture = 1;
             f.ceiling_pic = b.ceiling_pic = int16_t(kSky);
         },
         0},
    };
    const int32_t kept_sky = sky_flat;
    sky_flat = kSky;
    for (const LineCase &c : cases)
    {
        Line line = {};
        line.flags = ML_TWOSIDED;
        Sector front = Room(0, 128), back = Room(0, 128);
        Side side = {};
        c.change(line, front, back, side);
        EXPECT_EQ(R_ClassifyLine(&line, &front, &back, &side), c.want) << c.name;
    }
    sky_flat = kept_sky;
}

// The walk clips the segs of the polyobject standing in a subsector, in the
// polyobject's order; a subsector without one, or out of range, none.
TEST(SarvoWalk, PolyobjectSegsInTheirOrder)
{
    static std::vector<Seg *> clipped;
    Seg level_segs[3] = {};
    Seg *order[3] = {&level_segs[2], nullptr, &level_segs[0]};
    Polyobject po = {};
    po.num_segs = 3;
    po.segs = order;
    Polyobject *beside[2] = {nullptr, &po};
    Polyobject **const kept = subsector_polyobjs;
    const int32_t kept_count = numsubsectors;
    subsector_polyobjs = beside;
    numsubsectors = 2;
    auto clip = [](Seg *seg) { clipped.push_back(seg); };
    R_ClipPolyobjectSegs(0, clip);
    EXPECT_TRUE(clipped.empty());
    R_ClipPolyobjectSegs(1, clip);
    EXPECT_EQ(clipped, (std::vector<Seg *>{&level_segs[2], &level_segs[0]}));
    clipped.clear();
    R_ClipPolyobjectSegs(2, clip);
    EXPECT_TRUE(clipped.empty());
    subsector_polyobjs = kept;
    numsubsectors = kept_count;
}
