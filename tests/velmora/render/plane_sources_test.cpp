// The scrolling of the second game's floors by sector special, and the
// frame term that carries it between tics; the swirling liquid floors.
#include <gtest/gtest.h>

#include "velmora/render/plane_sources.h"

#include <vector>

#include "engine/play/animations.h"
#include "engine/render/planes.h"
#include "engine/render/textures.h"
#include "velmora/render/view_fixture.h"
#include "velmora/render/view_frame.h"

// l = 63 - ((t >> 1) & 63); the flows as the specials give them, with the
// frame term f subtracted or added by the speed's shift.
TEST(VelmoraPlaneSources, ScrollOffsetsBySpecial)
{
    struct Case { int32_t special, t; fixed_t f; fixed_t x, y; };
    const Case cases[] = {
        // t = 10: l = 58; (t >> 1) & 7 = 5, (5 x 8 + 7) xor 63 = 16.
        {4, 10, 0, 16 << 16, 0},
        {4, 10, 0x8000, (16 << 16) - 8 * 0x8000, 0},
        {20, 10, 0, 58 << 16, 0},
        {21, 10, 0x8000, ((116 & 63) << 16) - 0x10000, 0},
        {24, 10, 0x4000, (((58 << 4) & 63) << 16) - (0x4000 << 4), 0},
        {25, 10, 0x8000, 0, 0x8000 - (58 << 16)},
        {27, 10, 0x100, 0, (0x100 << 2) - (((58 << 2) & 63) << 16)},
        {30, 10, 0x8000, 0, (58 << 16) - 0x8000},
        {34, 10, 0, 0, ((58 << 4) & 63) << 16},
        {35, 10, 0x8000, 0x8000 - (58 << 16), 0},
        {39, 10, 0x10, (0x10 << 4) - (((58 << 4) & 63) << 16), 0},
        // t = 130: (130 >> 1) & 63 = 1, l = 62.
        {20, 130, 0, 62 << 16, 0},
        {0, 10, 0x8000, 0, 0},
        {19, 10, 0x8000, 0, 0},
        {40, 10, 0x8000, 0, 0},
    };
    for (const Case &c : cases)
    {
        fixed_t x = 1, y = 1;
        R_PlaneScrollOffsets(c.special, c.t, c.f, &x, &y);
        EXPECT_EQ(x, c.x) << "special " << c.special << " t " << c.t;
        EXPECT_EQ(y, c.y) << "special " << c.special << " t " << c.t;
    }
}

// A swirling floor (flat translation -1 .. -4) draws its own flat's texels
// through the distortion table of the level time, with the swirl flow (a
// quarter of it past kind 1) added to the floor's scroll.
TEST(VelmoraPlaneSources, SwirlingFlatsThroughTheirTable)
{
    velmora_view::StartLevel();
    const int32_t floor1 = R_FlatNumForName("FLOOR1");
    std::vector<int32_t> tables(size_t(256) * 4096);
    for (int t = 0; t < 256; ++t)
        for (int i = 0; i < 4096; ++i)
            tables[size_t(t) * 4096 + size_t(i)] = (i * 7 + t * 64) & 4095;
    const uint8_t *flat = R_FlatData(floor1);
    struct Case
    {
        int kind, time, special;
        fixed_t flow_x, flow_y;
    } cases[] = {{1, 3, 0, 0, 0}, {1, 260, 0, 5 * FRACUNIT, 9 * FRACUNIT}, {3, 7, 20, 8 * FRACUNIT, 12 * FRACUNIT}};
    Visplane plane{};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.kind);
        flat_translation[size_t(floor1)] = -c.kind;
        int32_t *const built = flat_distortion[c.kind - 1];
        flat_distortion[c.kind - 1] = tables.data();
        swirl_sine_offset = c.flow_x;
        swirl_cosine_offset = c.flow_y;
        view_level_time = c.time;
        plane.picture = floor1;
        plane.special = c.special;
        PreparedPlane pp{};
        pp.plane = &plane;
        R_PrepareFlatPlane(pp);
        const int32_t *offsets = tables.data() + size_t(c.time & 255) * 4096;
        int wrong = 0;
        for (int i = 0; i < 4096; ++i)
            wrong += pp.flat[i] != flat[offsets[i]];
        EXPECT_EQ(wrong, 0);
        fixed_t scroll_x, scroll_y;
        R_PlaneScrollOffsets(c.special, c.time, plane_scroll_fraction, &scroll_x, &scroll_y);
        const fixed_t fx = c.kind == 1 ? c.flow_x : c.flow_x >> 2, fy = c.kind == 1 ? c.flow_y : c.flow_y >> 2;
        EXPECT_EQ(pp.x_flow, scroll_x + fx);
        EXPECT_EQ(pp.y_flow, scroll_y + fy);
        flat_distortion[c.kind - 1] = built;
    }
    // Without the tables the flat is drawn plain.
    flat_translation[size_t(floor1)] = -2;
    int32_t *const built = flat_distortion[1];
    flat_distortion[1] = nullptr;
    PreparedPlane pp{};
    pp.plane = &plane;
    R_PrepareFlatPlane(pp);
    EXPECT_EQ(pp.flat, flat);
    flat_distortion[1] = built;
    flat_translation[size_t(floor1)] = floor1;
    swirl_sine_offset = swirl_cosine_offset = 0;
    view_level_time = 0;
}
