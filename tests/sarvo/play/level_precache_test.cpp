// The level start's precache in the third game: the level's flats, the
// textures of its sides and of both its skies are in memory before the
// first frame, and nothing is loaded ahead while a demo plays. The skies
// are the map's own whichever way the level starts.
#include <gtest/gtest.h>

#include "engine/render/textures.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/render_services.h"
#include "sarvo/play/sky_state.h"
#include "w_wad/lump_directory.h"
#include "world_fixture.h"

namespace {

// The two rooms with a second sky named by the map information.
fixture::WadBuilder Archive()
{
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, "MAP01", fixture::SarvoTwoRooms());
    return b;
}

void LoadQuietly(const fixture::WadBuilder &wad)
{
    testing::internal::CaptureStdout();
    fixture::LoadSarvoLevel(wad);
    testing::internal::GetCapturedStdout();
}

bool Composed(const char *texture)
{
    return tex_composite[size_t(R_TextureNumForName(texture))] != nullptr;
}

}  // namespace

TEST(SarvoLevelPrecache, TheLevelsPicturesAreLoadedBeforeItsFirstFrame)
{
    struct Case
    {
        const char *what;
        int32_t precache, demo;
        bool loaded;
    };
    const Case cases[] = {
        {"a game", 1, 0, true},
        {"a demo's playback", 1, 1, false},
        {"precache off", 0, 0, false},
    };
    for (const Case &c : cases)
    {
        precache = c.precache;
        demoplayback = c.demo;
        LoadQuietly(Archive());
        precache = 1;
        demoplayback = 0;
        EXPECT_EQ(lumpinfo[W_GetNumForName("FLOOR1")]->cache != nullptr, c.loaded) << c.what;
        // WALL on the rooms' sides; SKY2 the map's first sky.
        EXPECT_EQ(Composed("WALL"), c.loaded) << c.what;
        EXPECT_EQ(Composed("SKY2"), c.loaded) << c.what;
        EXPECT_EQ(sky_state.texture[0], R_TextureNumForName("SKY2")) << c.what;
        // The second sky, which map 1 takes from the information's default.
        EXPECT_EQ(sky_state.texture[1], R_TextureNumForName("SKY1")) << c.what;
        EXPECT_EQ(Composed("SKY1"), c.loaded) << c.what;
        // The floors' flat only: the sky flat is not a floor or ceiling here.
        EXPECT_EQ(lumpinfo[W_GetNumForName("F_SKY")]->cache, nullptr) << c.what;
    }
}

// The level start sets the map's skies, scrolled from the start, also when
// the game flow does not (a map come back to in a hub).
TEST(SarvoLevelPrecache, TheLevelStartSetsTheMapsSkies)
{
    LoadQuietly(Archive());
    sky_state.texture[0] = sky_state.texture[1] = 0;
    sky_state.column_offset[0] = 12345;
    sky_state.speed[0] = 99;
    testing::internal::CaptureStdout();
    P_SetupLevel();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sky_state.texture[0], P_GetMapSky1Texture(1));
    EXPECT_EQ(sky_state.texture[1], P_GetMapSky2Texture(1));
    EXPECT_EQ(sky_state.column_offset[0], 0u);
    EXPECT_EQ(sky_state.speed[0], P_GetMapSky1ScrollDelta(1));
}
