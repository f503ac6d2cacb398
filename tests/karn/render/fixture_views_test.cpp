// The 3D view of a row of rooms with steps, lowered ceilings, sky, lights
// and a masked middle texture, seen from several places in every mode: each
// frame's digest was recorded from the renderer before its walk and drawing
// were reworked for speed, so any pixel that changes shows here.
#include "karn/render/view_fixture.h"
#include "support/room_row.h"

namespace {

// FNV-1a over the frame's pixels.
uint64_t FrameDigest(const std::vector<uint32_t> &pixels)
{
    uint64_t h = 14695981039346656037ull;
    for (uint32_t p : pixels)
        for (int k = 0; k < 4; ++k)
        {
            h ^= (p >> (8 * k)) & 0xFF;
            h *= 1099511628211ull;
        }
    return h;
}

fixture::LevelData Rooms()
{
    std::vector<fixture::Room> rooms;
    for (int i = 0; i < 12; ++i)
    {
        fixture::Room r;
        r.floor = int16_t((i % 4) * 12 - (i % 3) * 8);
        r.ceiling = int16_t(128 - (i % 5) * 14 + (i % 2) * 30);
        rooms.push_back(r);
    }
    fixture::LevelData level = fixture::RowOfRooms(rooms, {}, 64);
    for (size_t i = 0; i < level.sectors.size(); ++i)
    {
        level.sectors[i].light = int16_t(96 + (i * 37) % 160);
        if (i % 4 == 2)
            level.sectors[i].ceiling_flat = "F_SKY1";
    }
    // The joints' sides (two per joint, first in the list) show their upper
    // and lower parts; the fifth joint also has a masked middle texture.
    for (size_t j = 0; j + 1 < 12; ++j)
        for (size_t k = 0; k < 2; ++k)
        {
            fixture::LevelSide &side = level.sides[2 * j + k];
            side.top = side.bottom = "WALL";
            side.x_offset = int16_t(j * 7);
            if (j == 4)
                side.mid = "WALL";
        }
    return level;
}

struct View
{
    double x, y, z;
    uint32_t angle;
};

TEST(FixtureViews, EveryFrameKeepsItsPixels)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(Rooms()));
        const View views[] = {{20, 64, 41, 0x00000000u},  {20, 20, 41, 0x0A000000u}, {300, 100, 60, 0xB0000000u},
                              {700, 64, 30, 0x80000000u}, {400, 64, 41, 0x40000000u}, {130, 110, 25, 0xF4000000u}};
        const Mode modes[] = {{1, 0}, {2, 0}, {2, 53}, {3, 0}};
        // Per mode, per view.
        const uint64_t want[4][6] = {
            {0x66a0c18feaba59d5ull, 0xf86167434c8de071ull, 0x6cb087688e1fd611ull, 0x93f84a4652d6a135ull,
             0xb70a953c171b6235ull, 0x31594495e332375dull},
            {0x05707c8f448e165dull, 0x3a8cb9583196ce81ull, 0x7a345ec667312295ull, 0x2446c873f5848391ull,
             0x4492bcb651f09ea1ull, 0x43b0d9b577cc6d31ull},
            {0xa3aa047547c3edf9ull, 0x542587b3de97e08dull, 0xb4c7a201a757bf0dull, 0x4430c7d1c1fca7e9ull,
             0x441ec5a186681c51ull, 0xf04024b2badc3795ull},
            {0xc50de74ce0ff4315ull, 0x8e0141840c6b02d9ull, 0x1c5b71bdddd5f829ull, 0x79cb4032d2a9427cull,
             0xbb5025eeab8ae81dull, 0x3afd3b2fe97b8899ull}};
        for (size_t m = 0; m < 4; ++m)
        {
            StartMode(modes[m]);
            for (size_t v = 0; v < 6; ++v)
                for (int parts : {1, 0})
                {
                    SetView(views[v].x, views[v].y, views[v].z, views[v].angle);
                    I_LimitFrameParts(parts);
                    for (uint32_t &p : screen->pixels)
                        p = 0xFF000001u;
                    R_DrawView();
                    EXPECT_EQ(FrameDigest(screen->pixels), want[m][v])
                        << "mode " << modes[m].m << "/" << modes[m].wide << ", view " << v << ", parts " << parts;
                }
            I_LimitFrameParts(0);
        }
    });
}

}  // namespace
