// A frame buffer without a window: screen geometry for a resolution, a pixel
// buffer the drawers write into, and game data holding the fixture PLAYPAL,
// from which the true-colour palette and the palette-look tables are built.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/neighbour_services.h"
#include "display/window.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "config/system_variables.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

namespace fixture {

// Adds an archive of the lumps given (PLAYPAL first, from Palette()) and
// builds the colour tables from it.
inline void AddGameData(const std::vector<Lump> &lumps = {}, const Bytes &playpal = PlayPal(1))
{
    EnsureZone();
    // Never destroyed: a death test's forked child that ends through exit()
    // would otherwise remove the folder this process still writes into.
    static TempDir *dir = new TempDir();
    static int serial = 0;
    WadBuilder wad(false);
    wad.Add("PLAYPAL", playpal);
    for (const Lump &l : lumps)
        wad.Add(l.name, l.data);
    const std::string path = wad.WriteTo(dir->File("data" + std::to_string(serial++) + ".wad"));
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
    W_BuildHashTable();
    R_InitColormaps();
    I_InitColorTables();
}

// Screen geometry of resolution n with a widescreen delta, a frame buffer of
// one background colour, and the default drawing state.
class Screen
{
  public:
    explicit Screen(int n, int widescreen_delta = 0, uint32_t background = 0xFF102030u)
    {
        NonWideWidth = 320 * n;
        ScreenWidth = NonWideWidth + 2 * widescreen_delta * n;
        ScreenHeight = 200 * n;
        ScreenArea = ScreenWidth * ScreenHeight;
        WidescreenDelta = widescreen_delta;
        pixels.assign(size_t(ScreenArea), background);
        FrameBuffer = DrawTarget = CopySource = pixels.data();
        DrawTranslation = nullptr;
        DrawTranslucent = 0;
        V_UpdateScaleFactors();
    }
    ~Screen()
    {
        FrameBuffer = DrawTarget = CopySource = nullptr;
        WidescreenDelta = 0;
    }
    uint32_t &At(int x, int y) { return pixels[size_t(x) * size_t(ScreenHeight) + size_t(y)]; }

    std::vector<uint32_t> pixels;
};

}  // namespace fixture
