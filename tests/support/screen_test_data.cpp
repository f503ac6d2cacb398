// The screenshot tests' game data, configuration and program runs.
#include "support/screen_test_data.h"

#include <cstdio>
#include <set>

namespace fixture {

Bytes LumpData(const WadBuilder &wad, const std::string &name)
{
    Bytes found;
    // The loop runs on after a match, so a later lump of the same name replaces an earlier one.
    for (const Lump &l : wad.lumps())
        if (l.name == name)
            found = l.data;
    return found;
}

// Reads a signed 16-bit little-endian value, so picture offsets can be negative: bytes F8 FF give
// -8. A read that would pass the end of the lump gives 0.
static int ReadLE16(const Bytes &b, size_t at)
{
    return at + 1 < b.size() ? int16_t(uint16_t(b[at] | b[at + 1] << 8)) : 0;
}

DecodedPicture DecodePicture(const Bytes &lump)
{
    DecodedPicture out;
    const int width = ReadLE16(lump, 0), height = ReadLE16(lump, 2);
    out.left_offset = ReadLE16(lump, 4);
    out.top_offset = ReadLE16(lump, 6);
    // The header takes 8 bytes and the column table 4 more for each column. A lump too short for
    // both, or with no width or height, comes back with its offsets but no columns.
    if (width < 1 || height < 1 || lump.size() < 8 + 4 * size_t(width))
        return out;
    // Every pixel starts transparent; only the rows that a post covers are overwritten below.
    out.columns.assign(size_t(width), std::vector<int>(size_t(height), -1));
    for (int x = 0; x < width; ++x)
    {
        // Column offsets count from the start of the lump. One that points past the end leaves its
        // column transparent.
        size_t at = GetLE32(lump, 8 + 4 * size_t(x));
        // Each post: top row, length, a pad byte, the pixels, a pad byte.
        while (at < lump.size() && lump[at] != 0xFF)
        {
            const int top = lump[at];
            const int length = at + 1 < lump.size() ? lump[at + 1] : 0;
            // Pixels start 3 bytes into the post. The loop stops where the lump ends, and rows
            // below the picture's height are dropped.
            for (int i = 0; i < length && at + 3 + size_t(i) < lump.size(); ++i)
                if (top + i < height)
                    out.columns[size_t(x)][size_t(top + i)] = lump[at + 3 + size_t(i)];
            // The 4 covers the top row, the length and the two pad bytes, so a post of 5 pixels
            // moves on by 9. The step is never zero, which brings even a damaged column to an end.
            at += 4 + size_t(length);
        }
    }
    return out;
}

Bytes TransparentPicture(int width, int height)
{
    return Picture(std::vector<std::vector<int>>(size_t(width), std::vector<int>(size_t(height), -1)));
}

static LevelSide Side(const std::string &top, const std::string &bottom, const std::string &mid, uint16_t sector)
{
    return {0, 0, top, bottom, mid, sector};
}

LevelData ScreenTestLevel()
{
    LevelData l = TwoRooms();
    // Line 2 at x = 128 joins the rooms: its front (left room) side shows
    // the step up and the lower ceiling.
    l.sides[2] = Side("WALL", "WALL", "-", 0);
    // The back side needs no textures: seen from the right room, the left one has the lower floor
    // and the higher ceiling, so no step faces this way.
    l.sides[3] = Side("-", "-", "-", 1);
    for (LevelSector &s : l.sectors)
        s.ceiling_flat = "CEIL1";
    l.sectors[1].floor = 16;
    // 24 below the left room's ceiling of 128, which leaves an opening 88 units high above the
    // raised floor.
    l.sectors[1].ceiling = 104;
    l.sectors[1].light = 200;
    l.things = {{40, 64, 0, 1, 7}, {192, 72, 0, 30, 7}};
    return l;
}

// The column: 16 x 48, standing on its bottom row, with a window of
// transparent pixels through which the wall behind shows.
static Bytes ColumnPicture()
{
    std::vector<std::vector<int>> columns(16, std::vector<int>(48));
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 48; ++r)
            columns[size_t(c)][size_t(r)] = c >= 5 && c < 11 && r >= 10 && r < 20 ? -1 : (7 * c + 3 * r + 40) & 255;
    return Picture(columns, 8, 48);
}

WadBuilder ScreenTestMainData(bool top_border, bool visible_font)
{
    WadBuilder b(true);
    b.Add("PLAYPAL", PlayPal(14)).Add("COLORMAP", Colormap());
    // "brdr_b" is left out here because a solid one is added with the border pieces below.
    for (const StatusBarLump &l : StatusBarLumps())
        if (l.name != "brdr_b")
            b.Add(l.name, TransparentPicture(l.width, l.height));
    for (int c = 33; c <= 95; ++c)
    {
        // Room for the eight characters of a name such as "STCFN033" and the terminating zero.
        char name[9];
        snprintf(name, sizeof(name), "STCFN%03d", c);
        // Both kinds of glyph have the same size, so text takes up the same space whether it shows
        // or not. The visible colours run from 133 to 195 and fit a byte.
        if (visible_font)
            b.Add(name, SolidPicture(SmallFontGlyphWidth(c), 7, uint8_t(ScreenTestGlyphColour(c))));
        else
            b.Add(name, TransparentPicture(SmallFontGlyphWidth(c), 7));
    }
    std::vector<std::vector<int>> top(8, std::vector<int>(8)), left(8, std::vector<int>(8));
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
        {
            top[size_t(c)][size_t(r)] = ScreenTestTopBorderPixel(c, r);
            left[size_t(c)][size_t(r)] = ScreenTestLeftBorderPixel(c, r);
        }
    if (top_border)
        b.Add("brdr_t", Picture(top));
    b.Add("brdr_l", Picture(left));
    const char *const solid[6] = {"brdr_b", "brdr_r", "brdr_tl", "brdr_tr", "brdr_bl", "brdr_br"};
    for (int i = 0; i < 6; ++i)
        b.Add(solid[i], SolidPicture(8, 8, uint8_t(kScreenTestBorderColours[i])));
    // Pictures are built column by column, so x is the outer index here and in the wall below.
    std::vector<std::vector<int>> title(320, std::vector<int>(200));
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < 200; ++y)
            title[size_t(x)][size_t(y)] = ScreenTestTitlePixel(x, y);
    b.Add("TITLEPIC", Picture(title));
    AddLevelMusicLumps(b);
    // Too short to play: the title loop passes them, and shows the title
    // page again.
    for (const char *demo : {"DEMO1", "DEMO2", "DEMO3"})
        b.Add(demo, Bytes());
    // ScreenTestDataWith finds the ends of these sections by the names "F_END" and "S_END", so
    // both markers have to stay.
    b.Add("F_START")
        .Add("FLOOR1", Flat(1))
        .Add("CEIL1", Flat(90))
        .Add("F_SKY1", Flat(2))
        .Add("FLOOR7_2", Flat(4))
        .Add("F_END");
    b.Add("S_START").Add("COL1A0", ColumnPicture()).Add("PISGA0", TransparentPicture(16, 16)).Add("S_END");
    std::vector<std::vector<int>> wall(64, std::vector<int>(128));
    for (int c = 0; c < 64; ++c)
        for (int r = 0; r < 128; ++r)
            wall[size_t(c)][size_t(r)] = ScreenTestWallTexel(c, r);
    b.Add("PNAMES", PatchNamesLump()).Add("WALLPAT", Picture(wall));
    // Texture number 0 means "no texture" to the engine, so a dummy takes the first place and
    // keeps WALL from being that number.
    b.Add("TEXTURE1", NamedWallTextures({"AADUMMY", "WALL", "SKY1"}));
    AddLevel(b, "E1M1", ScreenTestLevel());
    return b;
}

WadBuilder ScreenTestDataWith(const WadBuilder &base, const LevelData &level, const std::vector<Lump> &flats,
                              const std::vector<Lump> &sprites)
{
    const std::set<std::string> map_lumps = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                             "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};
    WadBuilder out(true);
    bool in_level = false;
    for (const Lump &l : base.lumps())
    {
        if (l.name == "E1M1")
        {
            in_level = true;
            continue;
        }
        // Drops the old level's lumps only while they directly follow its marker. The first lump
        // of another name ends the run, so map lumps of a later level are kept.
        if (in_level && map_lumps.count(l.name) != 0)
            continue;
        in_level = false;
        // The additions go in just before the end marker is copied, which puts them inside the
        // section. For other lumps the list is empty.
        for (const Lump &added : l.name == "F_END" ? flats : l.name == "S_END" ? sprites : std::vector<Lump>())
            out.Add(added.name, added.data);
        out.Add(l.name, l.data);
    }
    // The new level goes to the end of the data, not to the old one's place.
    AddLevel(out, "E1M1", level);
    return out;
}

std::string ScreenTestConfig(int resolution, int screen_size)
{
    return "vid_aspect_ratio_correct 0\nvid_widescreen 0\nvid_diskicon 0\nvid_fullscreen 0\n"
           "vid_window_width 640\nvid_window_height 400\nscreenshots_format \"png\"\nvid_screenwipe 0\n"
           "widget_enable 0\nxhair_draw 0\nvid_resolution " +
           std::to_string(resolution) + "\ndp_screen_size " + std::to_string(screen_size) + "\n";
}

WindowRun RunScreenTest(const WadBuilder &data, const std::string &config, const std::vector<std::string> &options,
                        const std::vector<WindowStep> &steps)
{
    // This folder lasts only for the call; use RunScreenTestIn to look at files the run leaves
    // behind.
    TempDir cwd;
    return RunScreenTestIn(cwd.path(), data, config, options, steps);
}

WindowRun RunScreenTestIn(const std::string &folder, const WadBuilder &data, const std::string &config,
                          const std::vector<std::string> &options, const std::vector<WindowStep> &steps,
                          const std::string &iwad_name, const std::map<std::string, std::string> &env)
{
    TempDir home, empty, shots;
    const std::string ini = folder + "/k.ini";
    data.WriteTo(folder + "/" + iwad_name);
    WriteTextFile(ini, config);
    std::vector<std::string> args = {"-nogui", "-iwad", iwad_name, "-config", ini, "-nosound",
                                     "-noautoload", "-savedir", folder + "/saves", "-shotdir", shots.path()};
    args.insert(args.end(), options.begin(), options.end());
    std::map<std::string, std::string> vars = env;
    // Set after `env` is copied, so a caller cannot override these three. They point at fresh
    // folders, which keeps the tester's own game data and settings out of the run.
    vars["KARNWADDIR"] = empty.path();
    vars["KARNWADPATH"] = empty.path();
    vars["HOME"] = home.path();
    // The data file is passed by its bare name, so the program has to run in `folder` to find it.
    WindowRun run = RunInWindow("merid-karn", args, steps, shots.path(), vars, folder);
    // The screenshot folder goes when this returns: the pictures are kept
    // in a folder that lasts as long as the test process.
    static TempDir *kept = new TempDir();
    // Counts on across calls, so pictures from several runs in one process never overwrite each
    // other.
    static int serial = 0;
    for (std::string &shot : run.shots)
    {
        const size_t dot = shot.rfind('.');
        const std::string copy =
            kept->File("shot" + std::to_string(serial++) + (dot != std::string::npos ? shot.substr(dot) : ".png"));
        WriteTextFile(copy, ReadTextFile(shot));
        // The caller gets the path of the copy, as the original is about to be deleted.
        shot = copy;
    }
    return run;
}

}  // namespace fixture
