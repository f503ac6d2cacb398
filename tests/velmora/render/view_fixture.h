// The second game's 3D view in the test process: a two-room level whose
// joining line shows upper and lower textures, a sky over the far room and a
// scrolling glowing floor there, in a palette of hues and brightness levels;
// the renderer data built from it; views of it drawn into a frame buffer of
// a chosen resolution and detail.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "karn/play/level_data.h"
#include "karn/play/play_services.h"
#include "karn/render/light_tables.h"
#include "karn/render/planes.h"
#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "platform/png_writer.h"
#include "support/png_image.h"
#include "support/wad_builder.h"
#include "velmora/play/level_loader.h"
#include "velmora/render/renderer_data.h"
#include "velmora/render/view_frame.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace velmora_view {

// A palette of eight hues in 32 brightness levels each: index h x 32 + l is
// hue h at (l + 1) / 32 of its full colour, so the pictures read as a scene.
enum Hue { kGrey, kRed, kGreen, kBlue, kYellow, kCyan, kMagenta, kOrange };
inline uint8_t Colour(int hue, int level) { return uint8_t(hue * 32 + level); }

inline fixture::Bytes ScenePalette()
{
    static const int full[8][3] = {{255, 255, 255}, {255, 40, 40}, {40, 255, 40}, {60, 90, 255},
                                   {255, 230, 60}, {40, 240, 240}, {240, 60, 240}, {255, 140, 30}};
    fixture::Bytes b;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            b.push_back(uint8_t(full[i / 32][c] * (i % 32 + 1) / 32));
    return b;
}

// Light row r darkens every index by r levels of its hue; row 32 (the
// invulnerability row) is the grey of the same level.
inline fixture::Bytes SceneColormap()
{
    fixture::Bytes b;
    for (int r = 0; r < 34; ++r)
        for (int p = 0; p < 256; ++p)
            b.push_back(r < 32 ? Colour(p / 32, p % 32 - r < 0 ? 0 : p % 32 - r) : r == 32 ? Colour(kGrey, p % 32) : uint8_t(p));
    return b;
}

// Yellow bricks 16 wide and 32 high with grey joints.
inline int WallTexel(int c, int r)
{
    const bool joint = r % 32 == 0 || (c + (r / 32 % 2) * 8) % 16 == 0;
    return joint ? Colour(kGrey, 12) : Colour(kYellow, 31 - (r % 32) / 8);
}

// A blue sky, lighter towards the top of its 128 rows, a white mark every
// 32 columns.
inline int SkyTexel(int c, int r)
{
    return c % 32 == 0 && r % 16 < 8 ? Colour(kGrey, 31) : Colour(kBlue, 31 - r / 6);
}

inline fixture::Bytes Checker(int size, uint8_t a, uint8_t b)
{
    fixture::Bytes f(4096);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            f[size_t(y * 64 + x)] = (x / size + y / size) % 2 ? a : b;
    return f;
}

inline fixture::Bytes PatternPicture(int width, int height, int (*texel)(int, int))
{
    std::vector<std::vector<int>> columns(static_cast<size_t>(width), std::vector<int>(static_cast<size_t>(height)));
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < height; ++r)
            columns[size_t(c)][size_t(r)] = texel(c, r);
    return fixture::Picture(columns);
}

// Two rooms joined at x = 128: the near room (sector 0) 0 .. 128 high under
// an orange ceiling; the far room (sector 1) raised to 16 with a sky
// ceiling at 96, its floor the glowing FLOOR21 scrolling east (special 20),
// brighter.
inline fixture::LevelData TwoRoomsWithSky()
{
    fixture::LevelData l = fixture::TwoRooms();
    l.sides[2] = {0, 0, "WALL", "WALL", "-", 0};
    l.sectors[0] = {0, 128, "FLOOR1", "CEIL1", 144, 0, 0};
    l.sectors[1] = {16, 96, "FLOOR21", "F_SKY1", 224, 20, 0};
    return l;
}

// A grate of bars 8 columns apart, 4 wide, over a see-through background,
// 128 rows high (a masked middle texture).
inline int GrateTexel(int c, int r)
{
    return c % 8 < 4 || r % 32 < 4 ? Colour(kMagenta, 28 - (r % 32) / 4) : -1;
}

// Lumps a test adds to the archive (between S_START and S_END: sprites,
// and the border pieces and COLLIGHT lumps, which are found by name).
using ExtraLumps = void (*)(fixture::WadBuilder &);

inline fixture::WadBuilder Archive(const fixture::LevelData &level, ExtraLumps extra = nullptr)
{
    fixture::WadBuilder b(true);
    b.Add("PLAYPAL", ScenePalette()).Add("COLORMAP", SceneColormap());
    b.Add("F_START")
        .Add("FLOOR1", Checker(8, Colour(kOrange, 31), Colour(kOrange, 22)))
        .Add("CEIL1", Checker(16, Colour(kCyan, 20), Colour(kCyan, 14)))
        .Add("FLOOR21", Checker(16, Colour(kGreen, 31), Colour(kGreen, 18)))
        .Add("F_SKY1", fixture::Flat(2));
    b.Add("F_END").Add("S_START");
    if (extra != nullptr)
        extra(b);
    b.Add("S_END");
    b.Add("PNAMES", fixture::PatchNames({"WALLPAT", "SKYPAT", "GRATEPAT"}))
        .Add("WALLPAT", PatternPicture(64, 128, WallTexel))
        .Add("SKYPAT", PatternPicture(256, 128, SkyTexel))
        .Add("GRATEPAT", PatternPicture(64, 128, GrateTexel));
    b.Add("TEXTURE1", fixture::TextureLump({{"AADUMMY", 64, 128, {{0, 0, 0}}},
                                            {"WALL", 64, 128, {{0, 0, 0}}},
                                            {"SKY1", 256, 128, {{0, 0, 1}}},
                                            {"GRATE", 64, 128, {{0, 0, 2}}}}));
    fixture::AddLevel(b, "E1M1", level);
    return b;
}

// Adds the archive, builds the renderer data, the light-level tables and the
// sky, and loads E1M1 with SKY1 as its sky.
inline void StartLevel(const fixture::LevelData &level = TwoRoomsWithSky(), ExtraLumps extra = nullptr)
{
    fixture::SetArgs({"merid-velmora", "-nogui"});
    fixture::EnsureZone();
    static fixture::TempDir *dir = new fixture::TempDir();
    const std::string path = Archive(level, extra).WriteTo(dir->File("view.wad"));
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
    W_BuildHashTable();
    testing::internal::CaptureStdout();
    R_Init();
    R_InitLightTables();
    R_InitSkyMap();
    Z_FreeTags(PU_LEVEL, PU_LEVSPEC);
    P_LoadLevelMap(1, 1, false);
    testing::internal::GetCapturedStdout();
    sky_texture = R_TextureNumForNameOrMissing("SKY1");
}

struct ViewMode
{
    int m;       // vid_resolution
    int detail;  // 0 high, 1 low
    int size;    // screen size
};

inline std::unique_ptr<fixture::Screen> screen;

inline void StartMode(const ViewMode &mode)
{
    system_variables.vid_resolution = mode.m;
    system_variables.dp_screen_size = mode.size;
    screen.reset();
    screen = std::make_unique<fixture::Screen>(mode.m, 0, 0xFF000001u);
    R_SetViewSize(mode.size, mode.detail);
    R_ApplyViewSize();
}

// The eye 41 units above the near room's floor at (40, 64), turned a little
// to the left of east.
inline ViewInput NearRoomView(int32_t pitch)
{
    ViewInput v = {};
    v.x = 40 << 16;
    v.y = 64 << 16;
    v.z = 41 << 16;
    v.angle = 0x08000000u;
    v.pitch = pitch;
    v.level_time = 10;
    return v;
}

inline uint32_t ViewPixel(int x, int y) { return screen->At(view_window_x + x, view_window_y + y); }

// The frame buffer as a picture, rows top to bottom.
inline fixture::Image FrameImage()
{
    fixture::Image image = fixture::BlankImage(ScreenWidth, ScreenHeight);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            image.Set(x, y, screen->At(x, y) & 0xFFFFFFu);
    return image;
}

inline bool WritePng(const fixture::Image &image, const std::string &path)
{
    size_t length = 0;
    void *png = PNG_WriteImageToMemory(image.rgb.data(), image.width, image.height, 3, 9, &length);
    if (png == nullptr)
        return false;
    bool ok = false;
    if (FILE *f = fopen(path.c_str(), "wb"))
    {
        ok = fwrite(png, 1, length, f) == length;
        ok = fclose(f) == 0 && ok;
    }
    free(png);
    return ok;
}

}  // namespace velmora_view
