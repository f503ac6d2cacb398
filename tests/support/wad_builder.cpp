// Writes small WAD archives and picture, flat and palette lumps for tests.
#include "support/wad_builder.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <zlib.h>

#include "support/music_builder.h"
#include "support/opl_music_fixture.h"
#include "support/run_program.h"
#include "support/sound_effects.h"

namespace fixture {

// Appends at the end of the buffer, as the Put helpers below do, so the order of the calls in a
// lump writer is the byte layout of its format. Swapping two calls moves fields without any error
// here.
void PutU8(Bytes &b, uint8_t v)
{
    b.push_back(v);
}

// Low byte first. Callers cast signed fields to uint16_t, which keeps the two's complement
// pattern: a floor of -8 becomes 0xFFF8 and is stored as F8 FF.
void PutLE16(Bytes &b, uint16_t v)
{
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t(v >> 8));
}

void PutLE32(Bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t((v >> (8 * i)) & 0xFF));
}

// Writes exactly eight bytes: short names are padded with zeros, longer ones are cut, and a name
// of eight letters has no terminator. "CHAINBACK" therefore ends up in the archive as "CHAINBAC".
// Letter case is kept.
void PutName8(Bytes &b, const std::string &name)
{
    for (size_t i = 0; i < 8; ++i)
        b.push_back(i < name.size() ? uint8_t(name[i]) : 0);
}

// Overwrites four bytes that must already exist; it does not grow the buffer. PictureFromPosts
// uses it to fill in offsets that are unknown when their table is written. at() throws
// std::out_of_range past the end.
void SetLE32(Bytes &b, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(offset + i) = uint8_t((v >> (8 * i)) & 0xFF);
}

// Reads back what PutLE32 and SetLE32 store, throwing if fewer than four bytes remain at the
// offset.
uint32_t GetLE32(const Bytes &b, size_t offset)
{
    uint32_t v = 0;
    // The cast comes before the shift because a byte would otherwise promote to int, and one of
    // 0x80 or more shifted by 24 would not fit in it.
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(b.at(offset + i)) << (8 * i);
    return v;
}

// Creates or truncates the file and hands the path back, so a caller can write and use the file in
// one expression. The binary mode keeps 0x0A bytes from being translated on systems that have a
// text mode.
std::string WriteBytes(const std::string &path, const Bytes &data)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        throw std::runtime_error("cannot write " + path);
    // An empty file: no bytes, and no null buffer handed to fwrite.
    if (!data.empty())
        fwrite(data.data(), 1, data.size(), f);
    fclose(f);
    return path;
}

// Lumps keep the order of the calls, and a repeated name adds another lump instead of replacing
// the first. Levels depend on both, since their lumps share names such as THINGS and belong to the
// marker before them.
WadBuilder &WadBuilder::Add(const std::string &name, Bytes data)
{
    lumps_.push_back({name, std::move(data)});
    return *this;
}

// Stores the characters alone, with no terminating zero, so the lump size equals the text length.
WadBuilder &WadBuilder::Add(const std::string &name, const std::string &text)
{
    return Add(name, Bytes(text.begin(), text.end()));
}

// Lays out a 12-byte header, the lump data back to back, then a directory of 16 bytes per lump.
// One lump of 5 bytes starts at 12, puts the directory at 17 and gives a file of 33 bytes. An
// empty lump still gets an entry, with size 0 and the offset at which the next data begins.
Bytes WadBuilder::Build() const
{
    const char *magic = iwad_ ? "IWAD" : "PWAD";
    Bytes out(magic, magic + 4);
    PutLE32(out, uint32_t(lumps_.size()));
    PutLE32(out, 0);  // directory offset, patched below

    std::vector<uint32_t> offsets;
    for (const Lump &l : lumps_)
    {
        // Must be taken before the insert, while the end of the buffer is still the start of this
        // lump.
        offsets.push_back(uint32_t(out.size()));
        out.insert(out.end(), l.data.begin(), l.data.end());
    }
    uint32_t dir = uint32_t(out.size());
    for (size_t i = 0; i < lumps_.size(); ++i)
    {
        PutLE32(out, offsets[i]);
        PutLE32(out, uint32_t(lumps_[i].data.size()));
        PutName8(out, lumps_[i].name);
    }
    // The directory offset sits at bytes 8 to 11, after the 4-byte magic and the 4-byte count. It
    // can be filled in now because the position was saved in dir before the entries were appended.
    for (int i = 0; i < 4; ++i)
        out[8 + i] = uint8_t((dir >> (8 * i)) & 0xFF);
    return out;
}

std::string WadBuilder::WriteTo(const std::string &path) const
{
    return WriteBytes(path, Build());
}

// Makes 256 RGB triples, 768 bytes. Red equals the index, so no two entries are alike and a test
// can tell from a colour which index was drawn: entry 10 is 10, 245, 70.
Bytes Palette()
{
    Bytes p;
    for (int i = 0; i < 256; ++i)
    {
        p.push_back(uint8_t(i));
        p.push_back(uint8_t(255 - i));
        p.push_back(uint8_t((i * 7) & 255));
    }
    return p;
}

// Puts count palettes one after the other. Palette 0 is the plain one; in the later ones red moves
// towards 255 by n / (count + 1) of the remaining distance. With count 3, a red of 100 in palette
// 1 becomes 100 + 155 / 4 = 138. The divisor keeps the last palette short of full red.
Bytes PlayPal(int count)
{
    Bytes all;
    Bytes base = Palette();
    for (int n = 0; n < count; ++n)
    {
        for (size_t i = 0; i < base.size(); ++i)
        {
            int v = base[i];
            // Byte positions divisible by 3 are the red components; green and blue stay as they
            // are.
            if (n > 0 && i % 3 == 0)
                v = v + (255 - v) * n / (count + 1);
            all.push_back(uint8_t(v));
        }
    }
    return all;
}

// Raw 64 by 64 pixels, row by row, 4096 bytes without a header. The value rises by 1 across and by
// 3 down, so a flat drawn with its axes swapped looks different, and the seed shifts the whole
// pattern to tell flats apart.
Bytes Flat(uint8_t seed)
{
    Bytes f;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            f.push_back(uint8_t((x + y * 3 + seed) & 255));
    return f;
}

// Each row maps 256 colour indices. Row 0 leaves them unchanged, the rows to 31 scale them down to
// 0, row 32 inverts them and later rows are unchanged again. In row 16 index 100 becomes 100 * 15
// / 31 = 48. The scaling is on the index, not on the palette's brightness.
Bytes Colormap(int rows)
{
    Bytes c;
    for (int r = 0; r < rows; ++r)
        for (int p = 0; p < 256; ++p)
            c.push_back(uint8_t(r < 32 ? p * (31 - r) / 31 : r == 32 ? 255 - p : p));
    return c;
}

// A count followed by 8-byte names. The position in the list is the patch number that texture
// records refer to, so reordering the names changes what the textures show.
Bytes PatchNames(const std::vector<std::string> &names)
{
    Bytes b;
    PutLE32(b, uint32_t(names.size()));
    for (const std::string &n : names)
        PutName8(b, n);
    return b;
}

// Writes a count, a table of offsets and then the records, with offsets measured from the start of
// the lump. Two textures of one patch each get the offsets 12 and 44.
Bytes TextureLump(const std::vector<TextureDef> &textures)
{
    Bytes b;
    PutLE32(b, uint32_t(textures.size()));
    size_t offset = 4 + 4 * textures.size();
    for (const TextureDef &t : textures)
    {
        PutLE32(b, uint32_t(offset));
        // A record has a fixed head of 22 bytes (8 + 4 + 2 + 2 + 4 + 2) and five 16-bit fields per
        // patch. This sum must match the writes in the second loop, or the later offsets point
        // into the wrong record.
        offset += 22 + 10 * t.patches.size();
    }
    for (const TextureDef &t : textures)
    {
        PutName8(b, t.name);
        PutLE32(b, 0);
        PutLE16(b, uint16_t(t.width));
        PutLE16(b, uint16_t(t.height));
        PutLE32(b, 0);
        PutLE16(b, uint16_t(t.patches.size()));
        for (const TexturePatchDef &p : t.patches)
        {
            PutLE16(b, uint16_t(p.x));
            PutLE16(b, uint16_t(p.y));
            PutLE16(b, uint16_t(p.patch));
            PutLE16(b, 1);
            PutLE16(b, 0);
        }
    }
    return b;
}

// A small set for renderer tests: one 8 by 8 texture made of a single patch. WALL1 names both the
// texture and the picture lump, and patch number 0 in the texture is the first entry of PNAMES. No
// palette is added here.
void AddRendererLumps(WadBuilder &b)
{
    b.Add("COLORMAP", Colormap())
        .Add("PNAMES", PatchNames({"WALL1"}))
        .Add("TEXTURE1", TextureLump({{"WALL1", 8, 8, {{0, 0, 0}}}}))
        .Add("WALL1", SolidPicture(8, 8, 5));
}

// Takes pixels column by column, with a negative entry for a transparent row. Columns may differ
// in length, and the longest sets the height. The column 5, 5, -1, 7 becomes a post at row 0 with
// two pixels and one at row 3 with one. A column without pixels gets no post.
Bytes Picture(const std::vector<std::vector<int>> &columns, int16_t left_offset, int16_t top_offset)
{
    int height = 0;
    for (const auto &c : columns)
        height = std::max(height, int(c.size()));

    // Runs of pixels become posts of at most 254 rows; negative entries are
    // the gaps between them.
    std::vector<std::vector<Post>> posts(columns.size());
    for (size_t x = 0; x < columns.size(); ++x)
    {
        const auto &col = columns[x];
        int y = 0;
        while (y < int(col.size()))
        {
            if (col[y] < 0)
            {
                ++y;
                continue;
            }
            // The start row is stored in one byte and has to stay below 255, because 0xFF in that
            // place ends a column. A solid column of 300 rows is split into a post at 0 with 254
            // pixels and one at 254 with 46.
            Post post = {uint8_t(y), {}};
            const int start = y;
            while (y < int(col.size()) && col[y] >= 0 && y - start < 254)
                post.pixels.push_back(uint8_t(col[y++]));
            posts[x].push_back(std::move(post));
        }
    }
    return PictureFromPosts(int16_t(columns.size()), int16_t(height), posts, left_offset, top_offset);
}

// Repeats one column of equal pixels. Up to 254 rows this gives one post per column, so an 8 by 8
// picture takes 8 header bytes, 32 bytes of column offsets and 8 columns of 13 bytes, 144 in
// total.
Bytes SolidPicture(int width, int height, uint8_t colour, int16_t left_offset, int16_t top_offset)
{
    std::vector<std::vector<int>> cols(width, std::vector<int>(height, colour));
    return Picture(cols, left_offset, top_offset);
}

// The table is built on the first call and then shared by reference, so the lumps in the archive
// and the colours a test expects come from the same source. No two entries share a colour, which
// lets a test recognise a picture by a single pixel.
const std::vector<StatusBarLump> &StatusBarLumps()
{
    static const std::vector<StatusBarLump> lumps = [] {
        std::vector<StatusBarLump> l = {{"STBAR", 320, 32, 10}, {"STARMS", 40, 32, 11}, {"STTPRCNT", 14, 16, 12},
                                        {"STTMINUS", 14, 16, 13}, {"brdr_b", 8, 8, 14}};
        // Colours are handed out in the order of the pushes, so an entry added in the middle
        // shifts those after it. The series runs from 20 to 101 and stays clear of the fixed 10 to
        // 14 above.
        int colour = 20;
        for (int i = 0; i < 4; ++i)
            l.push_back({"STFB" + std::to_string(i), 32, 31, colour++});
        // Each of the five rounds adds eight faces, three straight, two turned and three special.
        // STFST21 thus gets 24 + 2 * 8 + 1 = 41.
        for (int k = 0; k < 5; ++k)
        {
            for (int j = 0; j < 3; ++j)
                l.push_back({"STFST" + std::to_string(k) + std::to_string(j), 24, 29, colour++});
            for (const char *kind : {"STFTR", "STFTL"})
                l.push_back({kind + std::to_string(k) + "0", 24, 29, colour++});
            for (const char *kind : {"STFOUCH", "STFEVL", "STFKILL"})
                l.push_back({kind + std::to_string(k), 24, 29, colour++});
        }
        l.push_back({"STFGOD0", 24, 29, colour++});
        l.push_back({"STFDEAD0", 24, 29, colour++});
        for (int i = 0; i < 6; ++i)
            l.push_back({"STKEYS" + std::to_string(i), 7, 5, colour++});
        for (int i = 0; i < 10; ++i)
        {
            l.push_back({"STTNUM" + std::to_string(i), 14, 16, colour++});
            l.push_back({"STYSNUM" + std::to_string(i), 4, 6, colour++});
            l.push_back({"STGNUM" + std::to_string(i), 4, 6, colour++});
        }
        return l;
    }();
    return lumps;
}

// Passing false for with_minus leaves out STTMINUS alone, giving a test the same data without that
// picture.
void AddStatusBarLumps(WadBuilder &b, bool with_minus)
{
    for (const StatusBarLump &l : StatusBarLumps())
        if (with_minus || l.name != "STTMINUS")
            b.Add(l.name, SolidPicture(l.width, l.height, uint8_t(l.colour)));
}

// Builds a whole main archive in memory. The names have to agree across the pieces: TwoRooms uses
// the flat FLOOR1 and the texture WALL, the three textures use patch 0, and PatchNamesLump names
// that patch WALLPAT. Flats must stay between F_START and F_END, sprites between S_START and
// S_END, because the markers delimit those sections.
WadBuilder MinimalMainData()
{
    WadBuilder b(true);
    b.Add("PLAYPAL", PlayPal(1)).Add("COLORMAP", Colormap());
    AddStatusBarLumps(b);
    AddLevelMusicLumps(b);
    b.Add("F_START")
        .Add("FLOOR1", Flat(1))
        .Add("F_SKY1", Flat(2))
        .Add("GRNROCK", Flat(3))
        .Add("FLOOR7_2", Flat(4))
        .Add("F_END")
        .Add("S_START")
        .Add("TROOA0", SolidPicture(4, 4, 7))
        .Add("S_END")
        .Add("PNAMES", PatchNamesLump())
        .Add("TEXTURE1", NamedWallTextures({"AADUMMY", "WALL", "SKY1"}))
        .Add("WALLPAT", SolidPicture(64, 128, 5));
    AddLevel(b, "MAP01", TwoRooms());
    AddSmallFont(b);
    // The second game's program runs on this data too (the programs' own
    // start-up tests), and its automap and menu start-up need their pictures.
    AddVelmoraAutomapPictures(b);
    AddVelmoraMenuFonts(b);
    // Too short for a demo header: playing it quits at the first tic.
    b.Add(kQuitDemoLump, Bytes());
    return b;
}

// Covers the characters '!' (33) to '_' (95), named by their decimal code: 'A' is STCFN065. The
// code is the glyph's colour as well, so a drawn letter can be identified from its pixels. The
// names fill eight characters, hence the buffer of nine.
void AddSmallFont(WadBuilder &b)
{
    for (int c = 33; c <= 95; ++c)
    {
        char name[9];
        snprintf(name, sizeof(name), "STCFN%03d", c);
        b.Add(name, SolidPicture(SmallFontGlyphWidth(c), 7, uint8_t(c)));
    }
}

// The folder lives as long as the test process.
static TempDir &TestDataDir()
{
    // The object is never deleted, so no destructor of it runs at exit while other static data may
    // still hold a path into it. Both games' test files go into this one folder.
    static TempDir *dir = new TempDir();
    return *dir;
}

// The archive is built and written on the first call; later calls return the same path. Tests in
// one process share the file, so none of them may change it.
const std::string &TestIwadPath()
{
    static const std::string path =
        MinimalMainData().WriteTo(TestDataDir().File("karn2.wad"));
    return path;
}

// Makes a program end by itself by having it play a demo that is too short. Arguments that already
// name a demo come back unchanged, so a test's own demo wins. {"-turbo"} becomes {"-playdemo",
// kQuitDemoLump, "-turbo"}.
std::vector<std::string> WithQuitDemo(std::vector<std::string> args)
{
    for (const std::string &arg : args)
    {
        if (arg == "-playdemo" || arg == "-timedemo")
            return args;
    }
    // In front, so that an option whose number is optional (-turbo) at the
    // end keeps seeing nothing after it.
    args.insert(args.begin(), {"-playdemo", kQuitDemoLump});
    return args;
}

// Puts the demo options in front and the data options behind the test's own arguments. Saves and
// screenshots go to the test folder instead of the user's. The first call also writes the archive,
// through TestIwadPath.
std::vector<std::string> WithTestGameData(std::vector<std::string> args)
{
    args = WithQuitDemo(args);
    args.insert(args.end(), {"-iwad", TestIwadPath(), "-noautoload", "-savedir", TestDataDir().File("saves"),
                             "-shotdir", TestDataDir().File("shots")});
    return args;
}

// Adds the mark digits, whose colour is the base plus the digit, and the map background. AUTOPAGE
// is raw: 158 rows of 320 pixels, 50560 bytes, without the column format that SolidPicture
// produces.
void AddVelmoraAutomapPictures(WadBuilder &b)
{
    for (int digit = 0; digit <= 9; ++digit)
        b.Add("SMALLIN" + std::to_string(digit), SolidPicture(4, 6, uint8_t(kVelmoraMarkDigitColour + digit)));
    Bytes page;
    for (int v = 0; v < 158; ++v)
        for (int u = 0; u < 320; ++u)
            page.push_back(uint8_t(VelmoraAutomapPageIndex(u, v)));
    b.Add("AUTOPAGE", page);
}

// Fills 80 by 25 text cells with pairs of character and attribute, 4000 bytes. The seed shifts
// both, so two screens can be told apart: with seed 3, cell 1 holds 'E' with attribute 6. The mask
// keeps the top attribute bit, which can mean blinking in text mode, clear.
Bytes VelmoraTextScreen(int seed)
{
    Bytes screen;
    for (int i = 0; i < 2000; ++i)
    {
        PutU8(screen, uint8_t('A' + (i + seed) % 26));
        PutU8(screen, uint8_t((i * 3 + seed) & 0x7F));
    }
    return screen;
}

// Too short for a demo header: playing it ends the demo at once, and after
// the single demo of "-playdemo" the program quits.
static void AddVelmoraDemoLumps(WadBuilder &b)
{
    b.Add(kQuitDemoLump, Bytes());
}

// Adds the menu's pictures in flat colours. The skull frames M_SKL00 to M_SKL17 get consecutive
// colours, so a test can see which frame is drawn. HELP1 and HELP2 are raw pages of 320 by 200
// bytes and not column pictures.
void AddVelmoraMenuPictures(WadBuilder &b)
{
    b.Add("M_VLMR", SolidPicture(kVelmoraMenuTitleWidth, kVelmoraMenuTitleHeight, kVelmoraMenuTitleColour));
    for (int frame = 0; frame < 18; ++frame)
    {
        char name[9];
        snprintf(name, sizeof(name), "M_SKL%02d", frame);
        b.Add(name, SolidPicture(16, 16, uint8_t(kVelmoraSkullColour + frame)));
    }
    b.Add("M_SLCTR1", SolidPicture(kVelmoraCursorSize, kVelmoraCursorSize, kVelmoraCursorColour1))
        .Add("M_SLCTR2", SolidPicture(kVelmoraCursorSize, kVelmoraCursorSize, kVelmoraCursorColour2))
        .Add("M_SLDLT", SolidPicture(32, 13, kVelmoraSliderColour))
        .Add("M_SLDMD1", SolidPicture(8, 13, kVelmoraSliderColour))
        .Add("M_SLDMD2", SolidPicture(8, 13, kVelmoraSliderColour))
        .Add("M_SLDRT", SolidPicture(8, 13, kVelmoraSliderColour))
        .Add("M_SLDKB", SolidPicture(8, 6, kVelmoraSliderKnobColour))
        .Add("M_FSLOT", SolidPicture(kVelmoraSlotFrameWidth, kVelmoraSlotFrameHeight, kVelmoraSlotFrameColour));
    for (const char *name : {"bordt", "bordb", "bordl", "bordr", "bordtl", "bordtr", "bordbl", "bordbr"})
        b.Add(name, SolidPicture(4, 4, kVelmoraSlotFrameColour));
    // CREDIT and the backdrop FLOOR16 are the screens' (AddVelmoraScreenPictures).
    b.Add("HELP1", Bytes(320 * 200, kVelmoraHelpColour)).Add("HELP2", Bytes(320 * 200, uint8_t(kVelmoraHelpColour + 1)));
}

// Glyphs are numbered by character code minus 32, so '!' is 01 and 'A' is 33 in both fonts. The
// small font runs to 59 and the big one to 58. The _S and _E lumps enclose each font, and the
// glyphs must stay between them in this order.
void AddVelmoraMenuFonts(WadBuilder &b)
{
    char name[9];
    b.Add("FONTA_S");
    for (int c = 33; c <= 91; ++c)
    {
        snprintf(name, sizeof(name), "FONTA%02d", c - 32);
        b.Add(name, SolidPicture(VelmoraFontGlyphWidth(c), 7, kVelmoraSmallFontColour));
    }
    b.Add("FONTA_E").Add("FONTB_S");
    for (int c = 33; c <= 90; ++c)
    {
        snprintf(name, sizeof(name), "FONTB%02d", c - 32);
        b.Add(name, SolidPicture(VelmoraFontGlyphWidth(c), 12, kVelmoraBigFontColour));
    }
    b.Add("FONTB_E");
}

// Serves both the archive and VelmoraStatusBarColour, so pictures and expected colours cannot
// drift apart. The table is built once, and its colours are distinct. Names of nine letters are
// kept whole here and cut only when PutName8 writes the directory.
const std::vector<StatusBarLump> &VelmoraStatusBarLumps()
{
    static const std::vector<StatusBarLump> lumps = [] {
        std::vector<StatusBarLump> l = {
            {"BARBACK", 320, 42, 100},  {"LTFACE", 34, 10, 101},   {"RTFACE", 44, 10, 102},
            {"CHAINBACK", 320, 10, 103}, {"CHAIN", 240, 3, 104},   {"LIFEGEM0", 8, 6, 105},
            {"LIFEGEM1", 8, 6, 106},    {"LIFEGEM2", 8, 6, 107},   {"LIFEGEM3", 8, 6, 108},
            {"LTFCTOP", 34, 10, 109},   {"RTFCTOP", 30, 10, 110},  {"INVBAR", 256, 30, 111},
            {"LIFEBAR", 256, 30, 112},  {"STATBAR", 256, 30, 113}, {"SELECTBOX", 29, 2, 114},
            {"INVGEML1", 5, 8, 115},    {"INVGEML2", 5, 8, 116},   {"INVGEMR1", 5, 8, 117},
            {"INVGEMR2", 5, 8, 118},    {"BLACKSQ", 20, 20, 119},  {"ARMCLEAR", 30, 12, 120},
            {"NEGNUM", 8, 10, 131},     {"LAME", 20, 8, 132},      {"GOD1", 10, 10, 133},
            {"GOD2", 10, 10, 134},      {"YKEYICON", 10, 6, 135},  {"GKEYICON", 10, 6, 136},
            {"BKEYICON", 10, 6, 137},   {"PTN1A0", 12, 14, 138},   {"SHLDA0", 16, 14, 139},
            {"SHD2A0", 16, 14, 140},    {"ARTIBOX", 28, 28, 141}};
        // The digits take the colours 121 to 130, the range that the table above leaves free
        // between ARMCLEAR and NEGNUM.
        for (int d = 0; d < 10; ++d)
            l.push_back({"IN" + std::to_string(d), 8, 10, 121 + d});
        // This series covers 40 to 92. The fixed colours start at 100, so no more than seven
        // further entries fit before two pictures would share a colour.
        int colour = 40;
        for (const char *icon : {"ARTIINVU", "ARTIINVS", "ARTIPTN2", "ARTISPHL", "ARTIPWBK", "ARTITRCH", "ARTIFBMB",
                                 "ARTIEGGC", "ARTISOAR", "ARTIATLP"})
            l.push_back({icon, 24, 24, colour++});
        for (const char *icon : {"INAMGLD", "INAMBOW", "INAMBST", "INAMRAM", "INAMPNX", "INAMLOB"})
            l.push_back({icon, 12, 8, colour++});
        for (const char *frame : {"USEARTIA", "USEARTIB", "USEARTIC", "USEARTID", "USEARTIE"})
            l.push_back({frame, 20, 20, colour++});
        for (int f = 0; f < 16; ++f)
            l.push_back({"SPFLY" + std::to_string(f), 16, 16, colour++});
        for (int f = 0; f < 16; ++f)
            l.push_back({"SPINBK" + std::to_string(f), 16, 16, colour++});
        return l;
    }();
    return lumps;
}

void AddVelmoraStatusBarPictures(WadBuilder &b)
{
    for (const StatusBarLump &l : VelmoraStatusBarLumps())
        b.Add(l.name, SolidPicture(l.width, l.height, uint8_t(l.colour)));
}

// Compares the full name from the table, so "CHAINBACK" is found but the stored form "CHAINBAC" is
// not. An unknown name throws, which makes a misspelt test fail instead of comparing against a
// made-up colour.
int VelmoraStatusBarColour(const std::string &name)
{
    for (const StatusBarLump &l : VelmoraStatusBarLumps())
        if (l.name == name)
            return l.colour;
    throw std::runtime_error("no status-bar picture " + name);
}

// The statistics flat and the finale flats: flats, so the main data keeps
// them between its flat markers, where the game's data has them.
static void AddVelmoraScreenFlats(WadBuilder &b)
{
    b.Add("FLOOR16", Bytes(64 * 64, kVelmoraStatsFlatColour));
    const char *const finale_flats[5] = {"FLOOR25", "FLATHUH1", "FLTWAWA2", "FLOOR28", "FLOOR08"};
    // The episode number is added to the base colour and picks the flat at e - 1, so episode 3
    // shows FLTWAWA2 in base + 3.
    for (int e = 1; e <= 5; ++e)
        b.Add(finale_flats[e - 1], Bytes(64 * 64, uint8_t(kVelmoraFinaleFlatColour + e)));
}

// Holds the pages and pictures that need no markers, which is why they are separate from the
// flats. The full-screen pages are raw, 64000 bytes of one colour each, while the small marks and
// faces are column pictures.
static void AddVelmoraScreenPages(WadBuilder &b)
{
    for (int e = 1; e <= 3; ++e)
        b.Add("MAPE" + std::to_string(e), Bytes(320 * 200, uint8_t(kVelmoraEpisodeMapColour + e)));
    b.Add("IN_X", SolidPicture(8, 8, kVelmoraBeenThereColour));
    b.Add("IN_YAH", SolidPicture(10, 10, kVelmoraYouAreHereColour));
    for (int i = 0; i < 4; ++i)
    {
        b.Add("FACEA" + std::to_string(i), SolidPicture(16, 16, uint8_t(kVelmoraAliveFaceColour + i)));
        b.Add("FACEB" + std::to_string(i), SolidPicture(16, 16, uint8_t(kVelmoraDeadFaceColour + i)));
    }
    b.Add("ORDER", Bytes(320 * 200, kVelmoraOrderColour));
    b.Add("CREDIT", Bytes(320 * 200, kVelmoraCreditColour));
    b.Add("E2END", Bytes(320 * 200, kVelmoraUnderwaterColour));
    b.Add("FINAL1", Bytes(320 * 200, kVelmoraFinal1Colour));
    b.Add("FINAL2", Bytes(320 * 200, kVelmoraFinal2Colour));
    // The same RGB triple 256 times, 768 bytes. While this palette is active any index shows that
    // one colour, so a test can detect the palette change whatever is on the screen.
    Bytes underwater;
    for (int i = 0; i < 256; ++i)
        underwater.insert(underwater.end(), kVelmoraUnderwaterRgb, kVelmoraUnderwaterRgb + 3);
    b.Add("E2PAL", underwater);
}

// Adds flats and pages in one go and writes no flat markers. VelmoraMainData calls the two halves
// separately instead, because it has to place the flats between its own markers.
void AddVelmoraScreenPictures(WadBuilder &b)
{
    AddVelmoraScreenFlats(b);
    AddVelmoraScreenPages(b);
}

// Assembles the second game's archive from the same kinds of pieces as MinimalMainData. The order
// matters around the markers: AddVelmoraScreenFlats has to run between F_START and F_END. WALLPAT
// must be present because the three textures draw it through PNAMES.
WadBuilder VelmoraMainData()
{
    WadBuilder b(true);
    b.Add("PLAYPAL", PlayPal(1)).Add("COLORMAP", Colormap());
    b.Add("LOADING", VelmoraTextScreen(kVelmoraLoadingSeed));
    b.Add("ENDTEXT", VelmoraTextScreen(kVelmoraEndTextSeed));
    AddVelmoraAutomapPictures(b);
    AddVelmoraMenuFonts(b);
    AddVelmoraStatusBarPictures(b);
    AddVelmoraScreenPages(b);
    b.Add("F_START")
        .Add("FLOOR1", Flat(1))
        .Add("F_SKY1", Flat(2));
    AddVelmoraScreenFlats(b);
    b.Add("F_END")
        .Add("S_START");
    // A frame with every rotation, as the renderer's start-up requires.
    for (int rotation = 1; rotation <= 8; ++rotation)
        b.Add("IMPXA" + std::to_string(rotation), SolidPicture(4, 4, 7));
    b.Add("S_END")
        .Add("PNAMES", PatchNamesLump())
        .Add("TEXTURE1", NamedWallTextures({"AADUMMY", "WALL", "SKY1"}))
        .Add("WALLPAT", SolidPicture(64, 128, 5));
    // The title page, raw, every row the same ramp of colours; the pause
    // text's picture.
    Bytes title;
    // 320 by 200 bytes, row by row. The colour depends on the column alone, one step per four
    // pixels from 16 to 95: column 100 gives 16 + 25 = 41.
    for (int i = 0; i < 320 * 200; ++i)
        title.push_back(uint8_t(16 + (i % 320) / 4));
    // The title loop's second page lays the advisory picture over the title.
    b.Add("TITLE", title).Add("PAUSED", SolidPicture(40, 10, kVelmoraPausedColour, 20, 0));
    b.Add("ADVISOR", SolidPicture(8, 8, 1));
    AddVelmoraMenuPictures(b);
    AddLevel(b, "E1M1", TwoRooms());
    AddVelmoraDemoLumps(b);
    AddVelmoraSoundLumps(b);
    return b;
}

// The bytes are MUS events on channel 0: two controller changes, for instrument and volume, a
// note, its release and the end of the score. The top bit in 0x90 says that a delay follows the
// event, here 70, and the one added to the 60 says that a volume byte follows the note.
Bytes VelmoraFixtureSong()
{
    // Instrument 0 at full channel volume, middle C at velocity 127 held for
    // 0.5 s (70 MUS ticks), then released.
    return MusSong({0x40, 0, 0, 0x40, 3, 127, 0x90, 0x80 | 60, 127, 70, 0x00, 60, 0x60});
}

// Gives the songs the same content, so a test sees that a song is present and plays but cannot
// tell two of them apart. The loops add 17 lumps, as episode 2 has none for map 5, and the list
// below adds five more.
void AddVelmoraSongs(WadBuilder &wad)
{
    for (int episode = 1; episode <= 2; ++episode)
        for (int map = 1; map <= 9; ++map)
            if (episode != 2 || map != 5)
                wad.Add("MUS_E" + std::to_string(episode) + "M" + std::to_string(map), VelmoraFixtureSong());
    for (const char *name : {"MUS_E3M2", "MUS_E3M3", "MUS_TITL", "MUS_INTR", "MUS_CPTD"})
        wad.Add(name, VelmoraFixtureSong());
}

// Adds the volume curve, the instrument bank, the songs and the effects. An effect is built from
// its position in kVelmoraFixtureEffects, so reordering that list changes the index a name is
// built with.
void AddVelmoraSoundLumps(WadBuilder &wad)
{
    Bytes curve;
    for (int i = 0; i < 1600; ++i)
        curve.push_back(uint8_t(VelmoraSoundCurveByte(i)));
    wad.Add("SNDCURVE", curve);
    const SongBytes bank = GenmidiBank();
    wad.Add("GENMIDI", Bytes(bank.begin(), bank.end()));
    AddVelmoraSongs(wad);
    int index = 0;
    for (const char *name : kVelmoraFixtureEffects)
        wad.Add(name, EffectLump(index++));
}

// Written once per process, like TestIwadPath, and into the same folder under another file name.
const std::string &VelmoraTestIwadPath()
{
    static const std::string path = VelmoraMainData().WriteTo(TestDataDir().File("velmora.wad"));
    return path;
}

// Works as WithTestGameData does, but with its own save and screenshot folders, so that the two
// games do not find each other's files in the shared test folder.
std::vector<std::string> WithVelmoraGameData(std::vector<std::string> args)
{
    args = WithQuitDemo(args);
    args.insert(args.end(), {"-iwad", VelmoraTestIwadPath(), "-noautoload", "-savedir",
                             TestDataDir().File("velmora-saves"), "-shotdir", TestDataDir().File("velmora-shots")});
    return args;
}

// Writes the 8-byte header, a table with one offset per column and then the columns. The width
// field is taken from the argument while the table length comes from columns.size(); Picture
// passes equal values, and a direct caller has to do the same for a well-formed picture. With two
// columns the first starts at 8 + 2 * 4 = 16.
Bytes PictureFromPosts(int16_t width, int16_t height, const std::vector<std::vector<Post>> &columns,
                       int16_t left_offset, int16_t top_offset)
{
    Bytes out;
    PutLE16(out, uint16_t(width));
    PutLE16(out, uint16_t(height));
    PutLE16(out, uint16_t(left_offset));
    PutLE16(out, uint16_t(top_offset));
    size_t table = out.size();
    for (size_t x = 0; x < columns.size(); ++x)
        PutLE32(out, 0);
    for (size_t x = 0; x < columns.size(); ++x)
    {
        // The column begins at the current end of the buffer, so its offset is patched in before
        // its first post is appended.
        SetLE32(out, table + 4 * x, uint32_t(out.size()));
        for (const Post &p : columns[x])
        {
            PutU8(out, p.top_delta);
            // The length is a single byte, so a post may hold at most 255 pixels; Picture stops at
            // 254. One zero byte on each side of the pixels makes a post four bytes longer than
            // its pixel data.
            PutU8(out, uint8_t(p.pixels.size()));
            PutU8(out, 0);
            out.insert(out.end(), p.pixels.begin(), p.pixels.end());
            PutU8(out, 0);
        }
        // Stands where the next post's start row would be and ends the column. A column without
        // posts consists of this byte alone.
        PutU8(out, 0xFF);
    }
    return out;
}

// PNG stores its numbers with the high byte first, the reverse of the WAD helpers above.
static void PutBE32(Bytes &b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// The length counts the data alone, while the checksum covers type and data but not the length.
// That is why both are first joined in body. The type must have four characters.
static void PutChunk(Bytes &out, const std::string &type, const Bytes &data)
{
    PutBE32(out, uint32_t(data.size()));
    Bytes body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBE32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// Emits the chunks in the order IHDR, extra, PLTE, tRNS, IDAT, IEND. PNG requires a palette before
// the transparency and both before the image data. An empty palette or trns leaves its chunk out.
// The rows must already be packed for the given bit depth, as they are copied unchanged.
Bytes Png(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t colour_type, const Bytes &rows,
          const Bytes &palette, const std::vector<PngChunk> &extra, const Bytes &trns)
{
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    PutBE32(ihdr, width);
    PutBE32(ihdr, height);
    // The three zeros select the standard compression, the standard filter set and no interlacing.
    ihdr.insert(ihdr.end(), {bit_depth, colour_type, 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    for (const PngChunk &c : extra)
        PutChunk(out, c.type, c.data);
    if (!palette.empty())
        PutChunk(out, "PLTE", palette);
    if (!trns.empty())
        PutChunk(out, "tRNS", trns);

    // Scanlines of filter type 0; the row size follows from the rows given.
    Bytes raw;
    // 12 bytes in 3 rows give 4 bytes per row. Bytes left over by the division are dropped. The
    // check for zero height avoids dividing by zero, and without rows the image data is an empty
    // stream.
    const size_t row_bytes = height > 0 ? rows.size() / height : 0;
    for (uint32_t y = 0; y < height && row_bytes > 0; ++y)
    {
        raw.push_back(0);
        raw.insert(raw.end(), rows.begin() + long(y * row_bytes), rows.begin() + long((y + 1) * row_bytes));
    }
    // compressBound gives the largest possible result, so the buffer is big enough for any input.
    // compress then replaces packed_size with the real length, and the resize cuts off the unused
    // tail.
    uLongf packed_size = compressBound(uLong(raw.size()));
    Bytes packed(packed_size);
    compress(packed.data(), &packed_size, raw.data(), uLong(raw.size()));
    packed.resize(packed_size);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

// Gives the eight payload bytes only; type, length and checksum are added by PutChunk when the
// data is passed to Png as an extra chunk. Negative offsets keep their two's complement form: -5
// becomes FF FF FF FB.
Bytes GrabChunk(int32_t left, int32_t top)
{
    Bytes b;
    PutBE32(b, uint32_t(left));
    PutBE32(b, uint32_t(top));
    return b;
}

}  // namespace fixture

namespace fixture {

// ----------------------------------------------------------------------
// Levels of the first game
// ----------------------------------------------------------------------

Bytes ThingsLump(const LevelData &level)
{
    Bytes b;
    // Ten bytes per thing. SarvoThingsLump writes the same values into a wider record.
    for (const LevelThing &t : level.things)
    {
        PutLE16(b, uint16_t(t.x));
        PutLE16(b, uint16_t(t.y));
        PutLE16(b, uint16_t(t.angle));
        PutLE16(b, uint16_t(t.type));
        PutLE16(b, uint16_t(t.options));
    }
    return b;
}

// Fourteen bytes per line. The vertex and side numbers are indices into the other lists, and a
// back of 0xFFFF means that the line has one side. Its position in the list is the number that
// segs use.
Bytes LinesLump(const LevelData &level)
{
    Bytes b;
    for (const LevelLine &l : level.lines)
    {
        PutLE16(b, l.v1);
        PutLE16(b, l.v2);
        PutLE16(b, l.flags);
        PutLE16(b, uint16_t(l.special));
        PutLE16(b, uint16_t(l.tag));
        PutLE16(b, l.front);
        PutLE16(b, l.back);
    }
    return b;
}

// Thirty bytes per side. The textures are stored top, bottom, middle, so the middle one comes last
// although a one-sided wall uses just that one. The name "-" stands for no texture.
Bytes SidesLump(const LevelData &level)
{
    Bytes b;
    for (const LevelSide &s : level.sides)
    {
        PutLE16(b, uint16_t(s.x_offset));
        PutLE16(b, uint16_t(s.y_offset));
        PutName8(b, s.top);
        PutName8(b, s.bottom);
        PutName8(b, s.mid);
        PutLE16(b, s.sector);
    }
    return b;
}

// Four bytes per vertex, in whole map units as signed 16-bit values, so coordinates are limited to
// -32768 to 32767.
Bytes VertexesLump(const LevelData &level)
{
    Bytes b;
    for (const LevelVertex &v : level.vertices)
    {
        PutLE16(b, uint16_t(v.x));
        PutLE16(b, uint16_t(v.y));
    }
    return b;
}

// Twenty-six bytes per sector, floor before ceiling both for the heights and for the flats. Sides
// refer to a sector by its position here.
Bytes SectorsLump(const LevelData &level)
{
    Bytes b;
    for (const LevelSector &s : level.sectors)
    {
        PutLE16(b, uint16_t(s.floor));
        PutLE16(b, uint16_t(s.ceiling));
        PutName8(b, s.floor_flat);
        PutName8(b, s.ceiling_flat);
        PutLE16(b, uint16_t(s.light));
        PutLE16(b, uint16_t(s.special));
        PutLE16(b, uint16_t(s.tag));
    }
    return b;
}

// The seg's direction as the top 16 bits of an angle.
static uint16_t SegAngle(const LevelData &level, const LevelSeg &s)
{
    // Broken fixtures may name vertices that do not exist.
    if (s.v1 >= level.vertices.size() || s.v2 >= level.vertices.size())
        return 0;
    const LevelVertex &a = level.vertices[s.v1];
    const LevelVertex &b = level.vertices[s.v2];
    // atan2 gives -pi to pi, so the result is at most half a turn either way, and negative ones
    // are moved up by a full turn. East is 0, north 0.25 (0x4000) and south, from -0.25, becomes
    // 0.75 (0xC000).
    double turns = atan2(double(b.y - a.y), double(b.x - a.x)) / (2 * M_PI);
    if (turns < 0)
        turns += 1;
    // Rounding may reach 65536 for a direction just below east; the mask turns that full turn back
    // into 0.
    return uint16_t(int64_t(llround(turns * 65536)) & 0xFFFF);
}

// In the Xnod and Znod forms the segs travel inside the NODES lump, so this lump stays empty.
// Otherwise a seg takes 12 bytes, or 16 in the Deep form with its 32-bit vertex numbers. The None
// form uses the 12-byte layout as well.
Bytes SegsLump(const LevelData &level, NodeForm form)
{
    Bytes b;
    if (form == NodeForm::Xnod || form == NodeForm::Znod)
        return b;
    for (const LevelSeg &s : level.segs)
    {
        if (form == NodeForm::Deep)
        {
            PutLE32(b, s.v1);
            PutLE32(b, s.v2);
        }
        else
        {
            PutLE16(b, uint16_t(s.v1));
            PutLE16(b, uint16_t(s.v2));
        }
        PutLE16(b, SegAngle(level, s));
        PutLE16(b, s.line);
        PutLE16(b, uint16_t(s.side));
        PutLE16(b, 0);  // offset, recomputed by the loader
    }
    return b;
}

// A seg count and the index of the first seg: 4 bytes, or 6 in the Deep form where the index is 32
// bits wide. Like the segs, the subsectors move into NODES for the Xnod and Znod forms.
Bytes SubsectorsLump(const LevelData &level, NodeForm form)
{
    Bytes b;
    if (form == NodeForm::Xnod || form == NodeForm::Znod)
        return b;
    for (const LevelSubsector &s : level.subsectors)
    {
        PutLE16(b, uint16_t(s.count));
        if (form == NodeForm::Deep)
            PutLE32(b, s.first);
        else
            PutLE16(b, uint16_t(s.first));
    }
    return b;
}

// The part that the node forms share, 24 bytes: the partition line's start and direction, then the
// bounding boxes of child 0 and child 1. The callers append the children themselves, because their
// width depends on the form.
static void PutNodeHead(Bytes &b, const LevelNode &n)
{
    PutLE16(b, uint16_t(n.x));
    PutLE16(b, uint16_t(n.y));
    PutLE16(b, uint16_t(n.dx));
    PutLE16(b, uint16_t(n.dy));
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 4; ++k)
            PutLE16(b, uint16_t(n.box[j][k]));
}

// Packs vertices, subsectors, segs and nodes into one block, used plain by Xnod and compressed by
// Znod. For TwoRooms it is 8 + 12 + 92 + 36 = 148 bytes.
Bytes ExtendedNodeContent(const LevelData &level)
{
    Bytes b;
    PutLE32(b, uint32_t(level.vertices.size()));
    // The number of extra vertices made by a node builder. It is zero because the fixtures' segs
    // use the level's own vertices.
    PutLE32(b, 0);
    PutLE32(b, uint32_t(level.subsectors.size()));
    // Only the counts are stored, and a reader derives the first seg as a running total. The
    // subsectors must therefore list the segs in order and without gaps, or the result disagrees
    // with SubsectorsLump.
    for (const LevelSubsector &s : level.subsectors)
        PutLE32(b, s.count);
    PutLE32(b, uint32_t(level.segs.size()));
    for (const LevelSeg &s : level.segs)
    {
        PutLE32(b, s.v1);
        PutLE32(b, s.v2);
        PutLE16(b, s.line);
        PutU8(b, uint8_t(s.side));
    }
    PutLE32(b, uint32_t(level.nodes.size()));
    for (const LevelNode &n : level.nodes)
    {
        PutNodeHead(b, n);
        PutLE32(b, n.children[0]);
        PutLE32(b, n.children[1]);
    }
    return b;
}

// Each form starts differently: Plain has no signature, Deep has eight bytes and Xnod and Znod
// have four. None gives an empty lump. The form must be the one passed to SegsLump and
// SubsectorsLump, since a reader interprets the three lumps together.
Bytes NodesLump(const LevelData &level, NodeForm form)
{
    Bytes b;
    switch (form)
    {
    case NodeForm::None:
        return b;
    case NodeForm::Plain:
        for (const LevelNode &n : level.nodes)
        {
            PutNodeHead(b, n);
            // Narrows a child to 16 bits. The flag for a subsector moves from bit 31 to bit 15, so
            // 0x80000001 becomes 0x8001, a node number such as 5 stays 5, and all ones stays all
            // ones. Subsector numbers must fit in 15 bits.
            for (uint32_t c : n.children)
                PutLE16(b, c == 0xFFFFFFFFu ? 0xFFFF : (c & 0x80000000u) ? uint16_t(0x8000 | (c & 0x7FFF)) : uint16_t(c));
        }
        return b;
    case NodeForm::Deep:
        b = {'x', 'N', 'd', '4', 0, 0, 0, 0};
        for (const LevelNode &n : level.nodes)
        {
            PutNodeHead(b, n);
            PutLE32(b, n.children[0]);
            PutLE32(b, n.children[1]);
        }
        return b;
    case NodeForm::Xnod:
    {
        b = {'X', 'N', 'O', 'D'};
        const Bytes content = ExtendedNodeContent(level);
        b.insert(b.end(), content.begin(), content.end());
        return b;
    }
    case NodeForm::Znod:
    {
        // The signature stays uncompressed so that a reader can recognise the form; only the
        // content after it is a zlib stream.
        b = {'Z', 'N', 'O', 'D'};
        const Bytes content = ExtendedNodeContent(level);
        uLongf packed_size = compressBound(uLong(content.size()));
        Bytes packed(packed_size);
        compress(packed.data(), &packed_size, content.data(), uLong(content.size()));
        // Copies packed_size bytes, not the whole buffer, which was sized for the worst case.
        b.insert(b.end(), packed.begin(), packed.begin() + long(packed_size));
        return b;
    }
    }
    return b;
}

// A table given by the level is used as it is, whatever its size. Otherwise one zero bit per pair
// of sectors is made, rounded up to whole bytes: 3 sectors need 9 bits, so 2 bytes. Zero rules out
// no pair, so sight between sectors has to be worked out in full.
Bytes RejectLump(const LevelData &level)
{
    if (!level.reject.empty())
        return level.reject;
    const size_t n = level.sectors.size();
    return Bytes((n * n + 7) / 8, 0);
}

// Twenty bytes per thing, against ten in ThingsLump. The fields that LevelThing has no value for
// are written as zero.
Bytes SarvoThingsLump(const LevelData &level)
{
    Bytes b;
    for (const LevelThing &t : level.things)
    {
        PutLE16(b, 0);  // thing identifier
        PutLE16(b, uint16_t(t.x));
        PutLE16(b, uint16_t(t.y));
        PutLE16(b, 0);  // height
        PutLE16(b, uint16_t(t.angle));
        PutLE16(b, uint16_t(t.type));
        PutLE16(b, uint16_t(t.options));
        b.insert(b.end(), 6, 0);  // special and its five arguments
    }
    return b;
}

// Sixteen bytes per line. The special is stored in one byte, so a value above 255 would lose its
// upper part.
Bytes SarvoLinesLump(const LevelData &level)
{
    Bytes b;
    for (const LevelLine &l : level.lines)
    {
        PutLE16(b, l.v1);
        PutLE16(b, l.v2);
        PutLE16(b, l.flags);
        PutU8(b, uint8_t(l.special));
        b.insert(b.end(), 5, 0);  // arguments; the tag has no place
        PutLE16(b, l.front);
        PutLE16(b, l.back);
    }
    return b;
}

// Adds the marker and ten lumps in the order a loader expects, as they are found by their position
// after the marker. WithRealSizeLevel relies on the number ten when it skips a level.
void AddLevel(WadBuilder &wad, const std::string &marker, const LevelData &level, NodeForm form)
{
    wad.Add(marker)
        .Add("THINGS", ThingsLump(level))
        .Add("LINEDEFS", LinesLump(level))
        .Add("SIDEDEFS", SidesLump(level))
        .Add("VERTEXES", VertexesLump(level))
        .Add("SEGS", SegsLump(level, form))
        .Add("SSECTORS", SubsectorsLump(level, form))
        .Add("NODES", NodesLump(level, form))
        .Add("SECTORS", SectorsLump(level))
        .Add("REJECT", RejectLump(level))
        .Add("BLOCKMAP", level.blockmap);
}

// Same order as AddLevel, with the wider thing and line records. The BEHAVIOR lump after the ten
// others is what marks the format; it holds a signature, an offset of 8 and a zero count at that
// offset.
void AddSarvoFormatLevel(WadBuilder &wad, const std::string &marker, const LevelData &level, NodeForm form)
{
    wad.Add(marker)
        .Add("THINGS", SarvoThingsLump(level))
        .Add("LINEDEFS", SarvoLinesLump(level))
        .Add("SIDEDEFS", SidesLump(level))
        .Add("VERTEXES", VertexesLump(level))
        .Add("SEGS", SegsLump(level, form))
        .Add("SSECTORS", SubsectorsLump(level, form))
        .Add("NODES", NodesLump(level, form))
        .Add("SECTORS", SectorsLump(level))
        .Add("REJECT", RejectLump(level))
        .Add("BLOCKMAP", level.blockmap)
        .Add("BEHAVIOR", Bytes{'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0});
}

// A side for a one-sided line: just the middle texture, without offsets.
static LevelSide Wall(uint16_t sector)
{
    return {0, 0, "-", "-", "WALL", sector};
}

LevelData TwoRooms()
{
    LevelData l;
    l.vertices = {{0, 0}, {128, 0}, {256, 0}, {256, 128}, {128, 128}, {0, 128}};
    l.lines = {
        {0, 5, 1, 0, 0, 0, 0xFFFF}, {5, 4, 1, 0, 0, 1, 0xFFFF}, {4, 1, 4, 0, 0, 2, 3},
        {1, 0, 1, 0, 0, 4, 0xFFFF}, {4, 3, 1, 0, 0, 5, 0xFFFF}, {3, 2, 1, 0, 0, 6, 0xFFFF},
        {2, 1, 1, 0, 0, 7, 0xFFFF},
    };
    l.sides = {Wall(0), Wall(0), {0, 0, "-", "-", "-", 0}, {0, 0, "-", "-", "-", 1}, Wall(0), Wall(1), Wall(1), Wall(1)};
    l.sectors = {{0, 128, "FLOOR1", "FLOOR1", 160, 0, 0}, {0, 128, "FLOOR1", "FLOOR1", 160, 0, 0}};
    l.things = {{64, 64, 90, 1, 7}};
    l.segs = {{0, 5, 0, 0}, {5, 4, 1, 0}, {4, 1, 2, 0}, {1, 0, 3, 0},
              {1, 4, 2, 1}, {4, 3, 4, 0}, {3, 2, 5, 0}, {2, 1, 6, 0}};
    l.subsectors = {{4, 0}, {4, 4}};
    // The partition runs south along the shared line, so the west room lies on its right and is
    // child 0. The boxes list top, bottom, left, right, and the top bit in the children marks them
    // as subsectors 0 and 1.
    l.nodes = {{128, 128, 0, -128, {{128, 0, 0, 128}, {128, 0, 128, 256}}, {0x80000000u, 0x80000001u}}};
    return l;
}

// A single closed room. With one subsector there is nothing to divide, so the node list stays
// empty.
LevelData OneRoom()
{
    LevelData l;
    l.vertices = {{0, 0}, {128, 0}, {128, 128}, {0, 128}};
    l.lines = {{0, 3, 1, 0, 0, 0, 0xFFFF}, {3, 2, 1, 0, 0, 1, 0xFFFF}, {2, 1, 1, 0, 0, 2, 0xFFFF},
               {1, 0, 1, 0, 0, 3, 0xFFFF}};
    l.sides = {Wall(0), Wall(0), Wall(0), Wall(0)};
    l.sectors = {{0, 128, "FLOOR1", "FLOOR1", 160, 0, 0}};
    l.things = {{64, 64, 0, 1, 7}};
    l.segs = {{0, 3, 0, 0}, {3, 2, 1, 0}, {2, 1, 2, 0}, {1, 0, 3, 0}};
    l.subsectors = {{4, 0}};
    return l;
}

// Has the same layout as TextureLump, but gives each texture 64 by 128 pixels and the single patch
// 0. It needs a PNAMES lump whose first entry fits that size, as PatchNamesLump provides. Three
// names get the offsets 16, 48 and 80.
Bytes NamedWallTextures(const std::vector<std::string> &names)
{
    Bytes b;
    PutLE32(b, uint32_t(names.size()));
    const size_t record = 22 + 10;
    for (size_t i = 0; i < names.size(); ++i)
        PutLE32(b, uint32_t(4 + 4 * names.size() + i * record));
    for (const std::string &name : names)
    {
        PutName8(b, name);
        PutLE32(b, 0);
        PutLE16(b, 64);
        PutLE16(b, 128);
        PutLE32(b, 0);
        PutLE16(b, 1);
        PutLE16(b, 0);  // patch x
        PutLE16(b, 0);  // patch y
        PutLE16(b, 0);  // patch index
        PutLE16(b, 1);
        PutLE16(b, 0);
    }
    return b;
}

// Adds names for both level numbering schemes, by episode and map and by song title, so levels
// such as E1M1 and MAP01 both find their music. The lumps share the same 16 bytes.
void AddLevelMusicLumps(WadBuilder &b)
{
    // A MUS header with no events: enough for the level start to find and
    // cache a song; no module plays it in the tests.
    const Bytes song = {'M', 'U', 'S', 0x1a, 0, 0, 16, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    for (int e = 1; e <= 3; ++e)
        for (int m = 1; m <= 9; ++m)
            b.Add("D_E" + std::to_string(e) + "M" + std::to_string(m), song);
    for (const char *name : {"RUNNIN", "STALKS", "COUNTD", "BETWEE", "THE_DA", "DDTBLU", "IN_CIT", "DEAD", "STLKS2",
                             "THEDA2", "DDTBL2", "RUNNI2", "DEAD2", "STLKS3", "MESSAG", "COUNT2", "DDTBL3",
                             "AMPIE", "THEDA3", "MESSG2", "TENSE", "OPENIN", "EVIL", "ULTIMA"})
        b.Add(std::string("D_") + name, song);
}

// The lumps a level needs around it, without the level itself: the caller adds that with AddLevel.
// FLOOR1 and WALL are the names the level fixtures use. The sprite section is present but empty.
void AddLevelRendererLumps(WadBuilder &b)
{
    b.Add("PLAYPAL", PlayPal(1)).Add("COLORMAP", Colormap());
    AddLevelMusicLumps(b);
    b.Add("F_START").Add("FLOOR1", Flat(1)).Add("F_SKY1", Flat(2)).Add("F_END");
    b.Add("S_START").Add("S_END");
    b.Add("PNAMES", PatchNamesLump()).Add("WALLPAT", SolidPicture(64, 128, 5));
    b.Add("TEXTURE1", NamedWallTextures({"AADUMMY", "WALL", "SKY1"}));
}

// Separate rooms of 128 units on a grid of 160, so 32 units of void lie between neighbours and no
// line is shared. Room count scales the lists evenly: four vertices, lines, sides and segs per
// room. Coordinates are 16-bit, which limits either direction to 204 rooms.
LevelData GridOfRooms(int columns, int rows)
{
    LevelData l;
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            const uint16_t sector = uint16_t(l.sectors.size());
            const int16_t x = int16_t(c * 160), y = int16_t(r * 160);
            const uint32_t v = uint32_t(l.vertices.size());
            // South-west, north-west, north-east, south-east: clockwise, so that the lines built
            // from them have the room on their right.
            l.vertices.push_back({x, y});
            l.vertices.push_back({x, int16_t(y + 128)});
            l.vertices.push_back({int16_t(x + 128), int16_t(y + 128)});
            l.vertices.push_back({int16_t(x + 128), y});
            l.sectors.push_back({0, 128, "FLOOR1", "FLOOR1", 160, 0, 0});
            for (uint32_t k = 0; k < 4; ++k)
            {
                // Also serves as the number of the front side below, which holds because a line
                // and a side are added together each time.
                const uint16_t line = uint16_t(l.lines.size());
                l.lines.push_back({uint16_t(v + k), uint16_t(v + (k + 1) % 4), 1, 0, 0, line, 0xFFFF});
                l.sides.push_back({0, 0, "-", "-", "WALL", sector});
                l.segs.push_back({v + k, v + (k + 1) % 4, line, 0});
            }
        }
    }
    // One subsector takes in the segs of the whole grid and no nodes are made, so nothing here is
    // sorted by position.
    l.subsectors = {{uint32_t(l.segs.size()), 0}};
    l.things = {{64, 64, 0, 1, 7}};
    return l;
}

// Halves the range of rooms until one is left and returns a child reference: a node index, or the
// room number with the top bit set. Children are stored before their parent, so the root comes
// last, where a loader starts. For three rooms, node 0 divides rooms 1 and 2, and node 1, the
// root, divides room 0 from node 0. The range must not be empty.
static uint32_t CorridorNodes(LevelData &l, int first, int end)
{
    constexpr int kWidth = 32, kHeight = 256;
    if (end - first == 1)
        return 0x80000000u | uint32_t(first);
    const int mid = (first + end) / 2;
    const uint32_t west = CorridorNodes(l, first, mid), east = CorridorNodes(l, mid, end);
    LevelNode n{};
    // The partition lies on the boundary between two rooms and points south, which puts the
    // western half on its right and so makes it child 0.
    n.x = int16_t(mid * kWidth);
    n.y = kHeight;
    n.dx = 0;
    n.dy = -kHeight;
    // Boxes: front (west) then back (east); top, bottom, left, right.
    n.box[0][0] = kHeight, n.box[0][1] = 0, n.box[0][2] = int16_t(first * kWidth);
    n.box[0][3] = int16_t(mid * kWidth);
    n.box[1][0] = kHeight, n.box[1][1] = 0, n.box[1][2] = int16_t(mid * kWidth);
    n.box[1][3] = int16_t(end * kWidth);
    n.children[0] = west;
    n.children[1] = east;
    l.nodes.push_back(n);
    return uint32_t(l.nodes.size() - 1);
}

// Builds rooms of 32 by 256 in a row, joined by two-sided lines, with a complete node tree.
// Vertices 2k and 2k + 1 are the lower and upper end of boundary k, which the index arithmetic
// below relies on. At least one room is needed, and 16-bit coordinates allow at most 1023.
LevelData CorridorOfRooms(int rooms)
{
    constexpr int kWidth = 32, kHeight = 256;
    LevelData l;
    for (int k = 0; k <= rooms; ++k)
    {
        l.vertices.push_back({int16_t(k * kWidth), 0});
        l.vertices.push_back({int16_t(k * kWidth), kHeight});
    }
    // Floor, ceiling, light and sky repeat with different periods, so neighbours differ and the
    // lines between them have steps to draw. Room 7 has floor 16, ceiling 176, a sky and light
    // 224.
    for (int i = 0; i < rooms; ++i)
        l.sectors.push_back({int16_t((i % 5) * 8), int16_t(200 - (i % 3) * 24), "FLOOR1", i % 7 == 0 ? "F_SKY1" : "FLOOR1",
                             int16_t(128 + (i % 4) * 32), 0, 0});
    // A two-sided line shows texture above and below its opening and nothing in the middle; a
    // one-sided wall is the reverse. Returns the new side's index for use in line.
    auto side = [&](uint16_t sector, bool two_sided) {
        l.sides.push_back({0, 0, two_sided ? "WALL" : "-", two_sided ? "WALL" : "-", two_sided ? "-" : "WALL", sector});
        return uint16_t(l.sides.size() - 1);
    };
    // The flags follow from the back side: 1 for a line without one, 4 for a line with both.
    auto line = [&](uint32_t v1, uint32_t v2, uint16_t front, uint16_t back) {
        l.lines.push_back({uint16_t(v1), uint16_t(v2), uint16_t(back == 0xFFFF ? 1 : 4), 0, 0, front, back});
        return uint16_t(l.lines.size() - 1);
    };
    // Lines: the west end, then per room its north and south walls and the
    // line on its east side (to the next room, or the east end).
    const uint16_t west_end = line(0, 1, side(0, false), 0xFFFF);
    const size_t count = static_cast<size_t>(rooms);
    std::vector<uint16_t> north(count), south(count), east(count);
    for (int i = 0; i < rooms; ++i)
    {
        const uint32_t sw = uint32_t(2 * i), nw = sw + 1, se = sw + 2, ne = sw + 3;
        north[size_t(i)] = line(nw, ne, side(uint16_t(i), false), 0xFFFF);
        south[size_t(i)] = line(se, sw, side(uint16_t(i), false), 0xFFFF);
        if (i + 1 < rooms)
        {
            // The front side is made in a statement of its own because the order in which call
            // arguments are evaluated is not fixed. With both calls inside line(), the side
            // numbers could differ between builds.
            const uint16_t f = side(uint16_t(i), true);
            east[size_t(i)] = line(ne, se, f, side(uint16_t(i + 1), true));
        }
        else
            east[size_t(i)] = line(ne, se, side(uint16_t(i), false), 0xFFFF);
    }
    // A second pass, as a room's west seg needs the line made by the room before it. The segs go
    // clockwise from the west, four per room, to match the subsector's count.
    for (int i = 0; i < rooms; ++i)
    {
        const uint32_t sw = uint32_t(2 * i), nw = sw + 1, se = sw + 2, ne = sw + 3;
        const uint32_t first = uint32_t(l.segs.size());
        if (i == 0)
            l.segs.push_back({sw, nw, west_end, 0});
        else
            l.segs.push_back({sw, nw, east[size_t(i - 1)], 1});
        l.segs.push_back({nw, ne, north[size_t(i)], 0});
        l.segs.push_back({ne, se, east[size_t(i)], 0});
        l.segs.push_back({se, sw, south[size_t(i)], 0});
        l.subsectors.push_back({4, first});
    }
    // The returned root index is not needed, because the root is the last node in the list.
    CorridorNodes(l, 0, rooms);
    l.things = {{16, kHeight / 2, 0, 1, 7}};
    return l;
}

// 1000 rooms reach x = 32000, close to the 16-bit limit. Starting with room 6, every twelfth room
// gets a decoration, 83 in total, alternately 40 units from the north and from the south wall.
// That leaves the middle, where the player starts, free.
LevelData RealSizeLevel(int16_t decoration)
{
    LevelData l = CorridorOfRooms(1000);
    for (int room = 6, k = 0; room < 1000; room += 12, ++k)
        l.things.push_back({int16_t(room * 32 + 16), int16_t(k % 2 == 0 ? 216 : 40), 0, decoration, 7});
    return l;
}

// `data` with the level under `marker` replaced and the sprite lump added to
// its sprite section.
static WadBuilder WithRealSizeLevel(const WadBuilder &data, const std::string &marker, int16_t decoration,
                                    const std::string &sprite)
{
    WadBuilder b(true);
    const std::vector<Lump> &lumps = data.lumps();
    for (size_t i = 0; i < lumps.size(); ++i)
    {
        // Together with the loop's own increment this passes over the marker and its ten lumps. It
        // holds for levels from AddLevel, but not for those from AddSarvoFormatLevel, which have
        // an eleventh.
        if (lumps[i].name == marker)
        {
            i += 10;  // the marker's ten lumps
            continue;
        }
        // Inserted just before the end marker, so the new sprite falls inside the section. Copying
        // lump by lump keeps the order of the others.
        if (lumps[i].name == "S_END")
            b.Add(sprite, SolidPicture(16, 48, 100, 8, 44));
        b.Add(lumps[i].name, lumps[i].data);
    }
    AddLevel(b, marker, RealSizeLevel(decoration));
    return b;
}

// The marker must be the one MinimalMainData uses, or the small level would stay in the data
// beside the large one. The thing type and the sprite name belong together: the one is placed in
// the rooms, the other is its picture.
WadBuilder RealSizeKarnData()
{
    return WithRealSizeLevel(MinimalMainData(), "MAP01", 30, "COL1A0");
}

// The same for the second game, with that game's marker, decoration type and sprite.
WadBuilder RealSizeVelmoraData()
{
    return WithRealSizeLevel(VelmoraMainData(), "E1M1", 44, "BARLA0");
}

// One turn step per tic in a cycle of 80: 20 one way, 40 back, 20 the first way again, where 0xFF
// is -1 as a signed byte. The steps add up to zero, so the view swings to both sides and the walk
// keeps its general direction.
uint8_t RealSizeTurn(int t)
{
    const int phase = t % 80;
    return phase < 20 || phase >= 60 ? 1 : 0xFF;
}

// A 13-byte header, four bytes per tic with the turn as the third, and the closing 0x80. 35 tics
// give 13 + 140 + 1 = 154 bytes. With no tics the end mark follows the header directly.
Bytes RealSizeKarnDemo(int tics)
{
    Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int t = 0; t < tics; ++t)
        demo.insert(demo.end(), {12, 0, RealSizeTurn(t), 0});
    demo.push_back(0x80);
    return demo;
}

// The same walk in the second game's layout, with a 7-byte header and six bytes per tic: 35 tics
// give 218 bytes.
Bytes RealSizeVelmoraDemo(int tics)
{
    Bytes demo = {2, 1, 1, 1, 0, 0, 0};
    for (int t = 0; t < tics; ++t)
        demo.insert(demo.end(), {12, 0, RealSizeTurn(t), 0, 0, 0});
    demo.push_back(0x80);
    return demo;
}

// Makes loose lines that may cross and enclose no rooms, plus two lines far out that stretch the
// level's extent to about far in each direction. The value must leave room for the additions
// below, so far + 10 has to fit in 16 bits.
LevelData ScatteredLines(int16_t far)
{
    LevelData l;
    l.sectors = {{0, 128, "FLOOR1", "FLOOR1", 160, 0, 0},
                 {24, 96, "FLOOR1", "FLOOR1", 160, 0, 0},
                 {-8, 64, "FLOOR1", "FLOOR1", 160, 0, 0}};
    // The ends: a fixed walk of a small linear congruential sequence, so
    // the level is the same on every run.
    uint32_t state = 12345;
    const auto next = [&state](uint32_t range) {
        state = state * 1103515245u + 12345u;
        // Uses the upper half of the state, as the low bits of such a sequence repeat after a
        // short period.
        return int32_t((state >> 16) % range);
    };
    const int16_t offsets[][2] = {{40, 0}, {0, 40}, {37, 37}, {-29, 31}, {90, 7}, {5, -77}, {1, 63}, {64, 1}};
    const auto add_line = [&l](int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool two_sided, int16_t special,
                               uint16_t front_sector, uint16_t back_sector) {
        // Each line gets two vertices of its own, even where ends coincide, so the vertex numbers
        // follow directly from the line number.
        const uint32_t v = uint32_t(l.vertices.size());
        l.vertices.push_back({x1, y1});
        l.vertices.push_back({x2, y2});
        const uint16_t line = uint16_t(l.lines.size());
        const uint16_t front = uint16_t(l.sides.size());
        l.sides.push_back({0, 0, "-", "-", two_sided ? "-" : "WALL", front_sector});
        uint16_t back = 0xFFFF;
        if (two_sided)
        {
            back = uint16_t(l.sides.size());
            l.sides.push_back({0, 0, "-", "-", "-", back_sector});
        }
        const uint16_t flags = two_sided ? 4 : 1;  // two-sided, else blocking
        l.lines.push_back({uint16_t(v), uint16_t(v + 1), flags, special, 0, front, back});
        // One seg per side: a two-sided line adds a second with its ends swapped, which keeps the
        // side's own space on the seg's right.
        l.segs.push_back({v, v + 1, line, 0});
        if (two_sided)
            l.segs.push_back({v + 1, v, line, 1});
    };
    for (int k = 0; k < 90; ++k)
    {
        const int16_t x = int16_t(next(1200) + 20), y = int16_t(next(1200) + 20);
        const int16_t *d = offsets[next(8)];
        // Zero is one of three results, so about two thirds of the lines come out two-sided.
        const bool two_sided = next(3) != 0;
        add_line(x, y, int16_t(x + d[0]), int16_t(y + d[1]), two_sided, int16_t(next(4) == 0 ? 1 : 0),
                 uint16_t(next(3)), uint16_t(next(3)));
        // A line adds one or two segs, so the loop stops at 150 or 151 at the latest, and the two
        // far lines bring the total to 154 at most.
        if (l.segs.size() >= 150)
            break;
    }
    // One one-sided line near the south-west corner and one two-sided line near the north-east.
    // They come last, so the numbers of the scattered lines do not depend on them.
    add_line(int16_t(-far), int16_t(-far), int16_t(-far + 10), int16_t(-far + 25), false, 0, 0, 0);
    add_line(far, int16_t(far - 1000), int16_t(far + 10), int16_t(far - 950), true, 0, 0, 1);
    l.subsectors = {{uint32_t(l.segs.size()), 0}};
    l.things = {{620, 620, 0, 1, 7}};
    return l;
}

// Lists the single patch WALLPAT, number 0, which the records of NamedWallTextures refer to. Data
// that uses this lump has to contain a picture named WALLPAT too.
Bytes PatchNamesLump()
{
    Bytes b;
    PutLE32(b, 1);
    PutName8(b, "WALLPAT");
    return b;
}

}  // namespace fixture
