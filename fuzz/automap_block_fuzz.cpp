// Fuzzes the automap block of a saved game: any bytes must load into a window,
// scale and marks that the full map and the mini-map then draw without
// reading or writing outside the frame.
#include <cstdint>
#include <cstring>
#include <vector>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/window.h"
#include "engine/play/level_data.h"
#include "karn/play/player.h"
#include "karn/render/automap.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_setup.h"
#include "karn/flow/game_main.h"

namespace {

std::vector<uint32_t> frame;
uint32_t colours[256];
Vertex level_vertices[4];
Line level_lines[4];
Sector level_sector;
Line *sector_lines[4];
Subsector level_subsector;

// One square room 256 units wide, every line on the map.
void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    system_variables.vid_resolution = 2;
    ScreenWidth = NonWideWidth = 640;
    ScreenHeight = 400;
    ScreenArea = ScreenWidth * ScreenHeight;
    frame.assign(size_t(ScreenArea), 0xFF000000u);
    FrameBuffer = DrawTarget = frame.data();
    V_UpdateScaleFactors();
    flip_column.resize(size_t(ScreenWidth));
    for (int x = 0; x < ScreenWidth; ++x)
        flip_column[size_t(x)] = x;
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | uint32_t(i) * 0x010101u;
    palette_colors = colours;
    const int corners[4][2] = {{0, 0}, {256, 0}, {256, 256}, {0, 256}};
    for (int i = 0; i < 4; ++i)
    {
        level_vertices[i].x = corners[i][0] << 16;
        level_vertices[i].y = corners[i][1] << 16;
    }
    level_sector.ceiling_height = 128 << 16;
    for (int i = 0; i < 4; ++i)
    {
        Line &l = level_lines[i];
        l.start_vertex = &level_vertices[i];
        l.end_vertex = &level_vertices[(i + 1) % 4];
        l.flags = 0x100;
        l.front_sector = &level_sector;
        sector_lines[i] = &l;
    }
    level_sector.line_count = 4;
    level_sector.lines = sector_lines;
    level_subsector.sector = &level_sector;
    numvertexes = 4, vertexes = level_vertices;
    numlines = 4, lines = level_lines;
    numsectors = 1, sectors = &level_sector;
    numsubsectors = 1, subsectors = &level_subsector;
    numnodes = 0;
    display_player = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Setup();
    AM_Stop();
    if (AM_ReadSavedBlock(data, size) == 0)
        return 0;
    AM_Draw();
    AM_DrawMinimap();
    AM_Stop();
    return 0;
}
