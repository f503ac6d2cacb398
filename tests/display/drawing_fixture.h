// A frame buffer without a window: screen geometry for a resolution, a pixel
// buffer the drawers write into, and game data holding the fixture PLAYPAL,
// from which the true-colour palette and the palette-look tables are built.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "display/neighbour_services.h"
#include "display/png_lumps.h"
#include "display/window.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "config/system_variables.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

namespace fixture {

// Adds an archive of the lumps given (PLAYPAL first, from Palette(), and a
// COLORMAP) and builds the colour tables from it; picture readers get PNG
// lumps as pictures, as in the programs.
inline void AddGameData(const std::vector<Lump> &lumps = {}, const Bytes &playpal = PlayPal(1))
{
    EnsureZone();
    V_InitPictureLumps();
    // Never destroyed: a forked death-test child that exits would otherwise
    // remove the folder under the parent's feet.
    static TempDir *dir = new TempDir();
    static int serial = 0;
    WadBuilder wad(false);
    wad.Add("PLAYPAL", playpal);
    wad.Add("COLORMAP", Colormap());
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
        // The first of the screens alive keeps the frame's size as it was.
        if (Alive()++ == 0)
            Kept() = {NonWideWidth, ScreenWidth, ScreenHeight, ScreenArea, ScaleDX, ScaleDY, ScaleDXI, ScaleDYI};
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
        // The last one puts the frame's size back: a later test's view and
        // border depend on it.
        if (--Alive() == 0)
        {
            const std::array<int32_t, 8> &k = Kept();
            NonWideWidth = k[0], ScreenWidth = k[1], ScreenHeight = k[2], ScreenArea = k[3];
            ScaleDX = k[4], ScaleDY = k[5], ScaleDXI = k[6], ScaleDYI = k[7];
        }
    }
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;
    uint32_t &At(int x, int y) { return pixels[size_t(x) * size_t(ScreenHeight) + size_t(y)]; }

    std::vector<uint32_t> pixels;

  private:
    static int &Alive()
    {
        static int alive = 0;
        return alive;
    }
    static std::array<int32_t, 8> &Kept()
    {
        static std::array<int32_t, 8> kept{};
        return kept;
    }
};

}  // namespace fixture
