// The automap's test fixture: a small level built straight into the level
// arrays, a frame buffer for a resolution, a palette whose every index has its
// own colour, and the automap, key and player settings at their defaults;
// everything is put back when the fixture ends.
#pragma once
#include "karn/flow/tic_command_builder.h"
#include "config/controls.h"
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "display/video_options.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "karn/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/play/player.h"
#include "karn/render/automap.h"
#include "karn/render/light_tables.h"
#include "karn/render/view_setup.h"
#include "net/tic_loop.h"
#include "karn/flow/game_responder.h"
#include "karn/flow/messages.h"
#include "karn/flow/new_game.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"

namespace automap_fixture {

// Holds or lets go the run key (the first speed key, given one if the
// controls have none), as the tic-command builder reads it.
inline void SetSpeedKeyHeld(int held)
{
    // The number is an index into game_keys, so one outside 0 .. 255 is replaced before the write.
    // The replacement stays in controls until the fixture's destructor puts the saved copy back.
    if (controls.key_speed < 0 || controls.key_speed >= 256)
        controls.key_speed = 0xb6;
    game_keys[controls.key_speed] = held;
}


// Palette index i is drawn as this colour: every index differs.
inline uint32_t IndexColour(int i)
{
    // Red is the index itself and green its complement, so a pixel can be read back to its index.
    // Index 176 gives red 176, green 79 and blue (1232 + 1) & 255 = 209.
    return 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t((i * 7 + 1) & 255);
}

// No palette index gives this colour: red 16 would need green 239, and here green is 32. That is
// what lets Drawn() tell map pixels from untouched ones.
constexpr uint32_t kBackground = 0xFF102030u;

struct SectorSpec
{
    // Heights are whole map units; the constructor shifts them to 16.16 fixed point.
    int floor, ceiling;
    int special = 0, prior = 0, tag = 0;
};

struct LineSpec
{
    int x1, y1, x2, y2;  // map units
    int front, back;      // sector numbers, back -1 for one-sided
    int special = 0;
    // The two-sided flag need not be given here, as the constructor adds it whenever back names a
    // sector.
    int flags = 0x100;    // seen on the map
    int tag = 0;
};

// Owns the level that the global arrays point at, so the level can be used only while this object
// lives. It saves and replaces globals, so two of them alive at once must end in reverse order.
class AutomapWorld
{
  public:
    AutomapWorld(int resolution, const std::vector<SectorSpec> &sector_specs, const std::vector<LineSpec> &line_specs,
                 int widescreen = 0)
        : saved_controls(controls), saved_variables(system_variables)
    {
        // The controls and system variables were copied in the initialiser list, before anything
        // here overwrites them. The palette pointer must likewise be kept before it is aimed at
        // this object's own palette.
        saved_palette = palette_colors;
        for (int i = 0; i < 256; ++i)
            palette[size_t(i)] = IndexColour(i);
        palette_colors = palette.data();
        // With an identity table a map colour number is also the palette index drawn, so a test
        // can expect IndexColour(176) where the map uses colour 176.
        for (int i = 0; i < 256; ++i)
            automap_colors[i] = i;
        automap_highlight_color = 252;
        controls = Controls{};
        SystemVariables &v = system_variables;
        v.vid_resolution = resolution;
        v.vid_truecolor = 1;
        v.vid_uncapped_fps = 0;
        v.vid_showfps = 0;
        v.msg_local_time = 0;
        v.msg_show = 1;
        v.demo_timer = 0;
        v.gp_flip_levels = 0;
        v.dp_screen_size = 10;
        v.automap_scheme = 0, v.automap_smooth = 0, v.automap_thick = 0, v.automap_square = 0;
        v.automap_secrets = 0, v.automap_blink = 0, v.automap_rotate = 0, v.automap_overlay = 0;
        v.automap_shading = 0, v.automap_mouse_pan = 0, v.automap_mini = 0, v.automap_mini_size = 4;
        v.automap_mini_thick = 0, v.automap_mini_shading = 7, v.automap_mini_zoom = 0;
        // This setting is a separate global, not a field of system_variables, so it needs a saved
        // copy of its own.
        saved_aspect = vid_aspect_ratio_correct;
        vid_aspect_ratio_correct = 1;
        screen = std::make_unique<fixture::Screen>(resolution, widescreen, kBackground);
        flip_column.resize(size_t(ScreenWidth));
        for (int x = 0; x < ScreenWidth; ++x)
            flip_column[size_t(x)] = x;

        // The list fills SavedLevel by position, so its order must match the order of the struct's
        // fields.
        saved_level = {numvertexes, vertexes, numlines, lines, numsectors, sectors, numsubsectors, subsectors,
                       numnodes};
        // Sized once, before the lines take addresses of its elements; growing it later would
        // leave those pointers dangling.
        sector_store.resize(sector_specs.size());
        for (size_t i = 0; i < sector_specs.size(); ++i)
        {
            Sector &s = sector_store[i];
            s = Sector{};
            s.floor_height = sector_specs[i].floor << 16;
            s.ceiling_height = sector_specs[i].ceiling << 16;
            s.special = int16_t(sector_specs[i].special);
            s.prior_special = int16_t(sector_specs[i].prior);
            s.tag = int16_t(sector_specs[i].tag);
        }
        // Every line gets two vertices of its own, so corners are repeated and the square room has
        // 8. Both stores get their full size first, because lines point at vertices and
        // sector_lines points at lines.
        vertex_store.resize(line_specs.size() * 2);
        line_store.resize(line_specs.size());
        sector_lines.resize(sector_specs.size());
        for (size_t i = 0; i < line_specs.size(); ++i)
        {
            const LineSpec &ls = line_specs[i];
            Vertex &a = vertex_store[2 * i], &b = vertex_store[2 * i + 1];
            a = Vertex{}, b = Vertex{};
            a.x = ls.x1 << 16, a.y = ls.y1 << 16, b.x = ls.x2 << 16, b.y = ls.y2 << 16;
            Line &l = line_store[i];
            l = Line{};
            l.start_vertex = &a, l.end_vertex = &b;
            l.flags = uint16_t(ls.flags | (ls.back >= 0 ? ML_TWOSIDED : 0));
            l.special = int16_t(ls.special);
            l.tag = int16_t(ls.tag);
            l.front_sector = ls.front >= 0 ? &sector_store[size_t(ls.front)] : nullptr;
            l.back_sector = ls.back >= 0 ? &sector_store[size_t(ls.back)] : nullptr;
            if (ls.front >= 0)
                sector_lines[size_t(ls.front)].push_back(&l);
            // A line with the same sector on both sides is listed once in that sector, not twice.
            if (ls.back >= 0 && ls.back != ls.front)
                sector_lines[size_t(ls.back)].push_back(&l);
        }
        // This needs its own pass: push_back may move a sector's list, so data() holds good only
        // after the last line has been added.
        for (size_t i = 0; i < sector_store.size(); ++i)
        {
            sector_store[i].line_count = int32_t(sector_lines[i].size());
            sector_store[i].lines = sector_lines[i].data();
        }
        // One subsector and no nodes: there is no tree to walk, and a point lookup has only sector
        // 0 to give, however many sectors the test lists.
        subsector_store.resize(1);
        subsector_store[0] = Subsector{};
        subsector_store[0].sector = sector_store.empty() ? nullptr : &sector_store[0];
        numvertexes = int32_t(vertex_store.size()), vertexes = vertex_store.data();
        numlines = int32_t(line_store.size()), lines = line_store.data();
        numsectors = int32_t(sector_store.size()), sectors = sector_store.data();
        numsubsectors = 1, subsectors = subsector_store.data();
        numnodes = 0;

        saved_body = players[0].mo;
        saved_player = players[0];
        players[0].mo = &body;
        players[0].message = nullptr;
        for (int &p : players[0].powers)
            p = 0;
        body = MapObject{};
        // Old and current position are equal, so interpolating between tics cannot move the
        // player. The angle below is a quarter of the 2^32 circle, 90 degrees.
        body.x = body.old_x = 64 << 16;
        body.y = body.old_y = 32 << 16;
        body.angle = body.old_angle = 0x40000000u;
        body.radius = 16 << 16;
        body.player = &players[0];
        view_x = body.x, view_y = body.y, view_angle = body.angle;
        display_player = 0;
        console_player = 0;
        NetGameFlags = {};
        net_game = 0;
        deathmatch_mode = 0;
        message_lock = 0;
        // Must come after controls is reset above, since the reset may change which key is the run
        // key.
        SetSpeedKeyHeld(0);
        spectating = 0;
        deathmatch_mode = 0;
        game_episode = 1, game_map = 1;
        gametic = 0;

        // Stopping comes first, so that whatever it changes is overwritten by the values set below
        // and each test starts from the same state.
        AM_Stop();
        automap_follow = 1;
        automap_grid = 0;
        automap_cheat_level = 0;
        automap.mark_count = 0;
        automap.link_count = 0;
        automap.cursor_known = 0;
        automap.highlight_sector = nullptr, automap.highlight_line = nullptr;
        // -1 cannot match the episode 1 set above, so the level counts as not yet set up, and a
        // test that merely opens the map still gets scales made for its own level.
        automap.setup_episode = automap.mini_episode = -1;
        automap.last_f_h = 0;
        automap_line_count = 0;
        automap.cycle_a = 176, automap.cycle_a_step = 1;
        automap.cycle_c = 80, automap.cycle_c_step = 1;
        automap.blink = 0;
        automap.pan_x = automap.pan_y = 0;
    }

    ~AutomapWorld()
    {
        AM_Stop();
        // These point into sector_store and line_store, which are freed once this body has run, so
        // they must not outlive the fixture.
        automap.highlight_sector = nullptr, automap.highlight_line = nullptr;
        automap.setup_episode = automap.mini_episode = -1;
        automap.player = nullptr;
        automap.mark_count = automap.link_count = 0;
        players[0] = saved_player;
        players[0].mo = saved_body;
        numvertexes = saved_level.numvertexes, vertexes = saved_level.vertexes;
        numlines = saved_level.numlines, lines = saved_level.lines;
        numsectors = saved_level.numsectors, sectors = saved_level.sectors;
        numsubsectors = saved_level.numsubsectors, subsectors = saved_level.subsectors;
        numnodes = saved_level.numnodes;
        NetGameFlags = {};
        net_game = 0;
        deathmatch_mode = 0;
        // The palette vector is destroyed after this body, so the global pointer has to leave it
        // here.
        palette_colors = saved_palette;
        controls = saved_controls;
        system_variables = saved_variables;
        vid_aspect_ratio_correct = saved_aspect;
        screen.reset();
        flip_column.clear();
    }

    // Frame, window and scale set so that map unit (x, y) is pixel
    // (x, f_h - y): scale 2^20, window from (0, 0).
    void OneUnitOnePixel()
    {
        AutomapState &a = automap;
        a.f_x = a.f_y = 0;
        a.f_w = ScreenWidth;
        // At resolution 1 this is 200 - 32 = 168 rows, at resolution 2 it is 400 - 64 = 336.
        a.f_h = ScreenHeight - 32 * system_variables.vid_resolution;
        a.mini = 0;
        // Map coordinates are in 1/4096 units and a pixel is their product with the scale, shifted
        // right by 32. One unit is 2^12 x 2^20 = 2^32, exactly one pixel; the inverse says that a
        // pixel is 4096 of those parts.
        a.scale_mtof = 1 << 20;
        a.scale_ftom = 1 << 12;
        a.m_x = a.m_y = 0;
        a.m_w = int64_t(a.f_w) << 12;
        a.m_h = int64_t(a.f_h) << 12;
        a.m_x2 = a.m_w, a.m_y2 = a.m_h;
        a.rotation_cx = a.rotation_cy = 0;
        a.rotation_angle = 0;
        a.player = &players[0];
        // Chosen here so that a test can call the drawing functions without opening the map first.
        automap_line_drawer = AM_DrawLinePlain;
    }

    uint32_t At(int x, int y) { return screen->At(x, y); }

    // Every pixel that is not the background.
    std::vector<std::pair<int, int>> Drawn()
    {
        // Filled column by column, so the list is sorted by x and then by y; an expected list must
        // use the same order to compare equal.
        std::vector<std::pair<int, int>> out;
        for (int x = 0; x < ScreenWidth; ++x)
            for (int y = 0; y < ScreenHeight; ++y)
                if (screen->At(x, y) != kBackground)
                    out.push_back({x, y});
        return out;
    }

    // Public so that a test can put in a screen of another resolution.
    std::unique_ptr<fixture::Screen> screen;
    MapObject body{};
    std::vector<uint32_t> palette = std::vector<uint32_t>(256);

  private:
    struct SavedLevel
    {
        int32_t numvertexes;
        Vertex *vertexes;
        int32_t numlines;
        Line *lines;
        int32_t numsectors;
        Sector *sectors;
        int32_t numsubsectors;
        Subsector *subsectors;
        int32_t numnodes;
    } saved_level{};
    std::vector<Vertex> vertex_store;
    std::vector<Line> line_store;
    std::vector<Sector> sector_store;
    std::vector<std::vector<Line *>> sector_lines;
    std::vector<Subsector> subsector_store;
    Controls saved_controls;
    SystemVariables saved_variables;
    int32_t saved_aspect = 0;
    uint32_t *saved_palette = nullptr;
    MapObject *saved_body = nullptr;
    Player saved_player{};
};

// One square room 256 units wide, lines bottom, right, top, left.
inline std::vector<LineSpec> SquareRoom(int size = 256)
{
    // The walls run anticlockwise, each starting where the last one ended. Tests rely on the
    // numbering: 0 is the bottom, 1 the right, 2 the top and 3 the left wall.
    return {{0, 0, size, 0, 0, -1}, {size, 0, size, size, 0, -1}, {size, size, 0, size, 0, -1},
            {0, size, 0, 0, 0, -1}};
}

}  // namespace automap_fixture
