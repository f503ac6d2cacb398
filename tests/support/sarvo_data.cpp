// Fixtures of the third game: its level format, the script assembler and its
// main data.
#include "support/sarvo_data.h"

#include <cctype>
#include <map>
#include <sstream>
#include <stdexcept>
#include <strings.h>

#include "support/music_builder.h"
#include "support/room_row.h"
#include "support/run_program.h"

namespace fixture {

/* ---------------------------------------------------------------------------
 * Levels
 * ------------------------------------------------------------------------- */

Bytes SarvoThingRecords(const std::vector<SarvoThing> &things)
{
    Bytes b;
    for (const SarvoThing &t : things)
    {
        PutLE16(b, uint16_t(t.tid));
        PutLE16(b, uint16_t(t.x));
        PutLE16(b, uint16_t(t.y));
        PutLE16(b, uint16_t(t.height));
        PutLE16(b, uint16_t(t.angle));
        PutLE16(b, uint16_t(t.type));
        PutLE16(b, t.options);
        PutU8(b, t.special);
        b.insert(b.end(), t.args.begin(), t.args.end());
    }
    return b;
}

Bytes SarvoLineRecords(const std::vector<SarvoLine> &lines)
{
    Bytes b;
    for (const SarvoLine &l : lines)
    {
        PutLE16(b, l.v1);
        PutLE16(b, l.v2);
        PutLE16(b, l.flags);
        PutU8(b, l.special);
        b.insert(b.end(), l.args.begin(), l.args.end());
        PutLE16(b, l.front);
        PutLE16(b, l.back);
    }
    return b;
}

void AddSarvoLevel(WadBuilder &wad, const std::string &marker, const SarvoLevel &level, NodeForm form)
{
    const LevelData &g = level.geometry;
    wad.Add(marker)
        .Add("THINGS", SarvoThingRecords(level.things))
        .Add("LINEDEFS", SarvoLineRecords(level.lines))
        .Add("SIDEDEFS", SidesLump(g))
        .Add("VERTEXES", VertexesLump(g))
        .Add("SEGS", SegsLump(g, form))
        .Add("SSECTORS", SubsectorsLump(g, form))
        .Add("NODES", NodesLump(g, form))
        .Add("SECTORS", SectorsLump(g))
        .Add("REJECT", RejectLump(g))
        .Add("BLOCKMAP", g.blockmap)
        .Add("BEHAVIOR", level.behavior.empty() ? EmptyBehavior() : level.behavior);
}

SarvoLevel SarvoTwoRooms()
{
    SarvoLevel level;
    level.geometry = TwoRooms();
    for (const LevelLine &l : level.geometry.lines)
        level.lines.push_back({l.v1, l.v2, l.flags, 0, {0, 0, 0, 0, 0}, l.front, l.back});
    level.things.push_back({0, 64, 64, 0, 90, 1, 0x7E7, 0, {0, 0, 0, 0, 0}});
    level.behavior = EmptyBehavior();
    return level;
}

SarvoLevel SarvoLevelOf(const LevelData &geometry)
{
    SarvoLevel level;
    level.geometry = geometry;
    for (const LevelLine &l : level.geometry.lines)
        level.lines.push_back({l.v1, l.v2, l.flags, 0, {0, 0, 0, 0, 0}, l.front, l.back});
    level.behavior = EmptyBehavior();
    return level;
}

void AddSarvoPoly(SarvoLevel &level, int16_t cx, int16_t cy, int16_t sx, int16_t sy, uint8_t number, uint8_t mirror)
{
    auto &g = level.geometry;
    const auto first_vertex = uint16_t(g.vertices.size());
    const auto first_line = uint16_t(level.lines.size());
    const int16_t corners[4][2] = {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
    for (const auto &c : corners)
        g.vertices.push_back({int16_t(cx + c[0]), int16_t(cy + c[1])});
    const auto first_seg = uint32_t(g.segs.size());
    for (uint16_t i = 0; i < 4; ++i)
    {
        const auto v1 = uint16_t(first_vertex + i);
        const auto v2 = uint16_t(first_vertex + (i + 1) % 4);
        const auto side = uint16_t(g.sides.size());
        g.sides.push_back({0, 0, "-", "-", "WALL", 0});
        g.lines.push_back({v1, v2, 1, 0, 0, side, 0xFFFF});
        level.lines.push_back({v1, v2, 1, 0, {0, 0, 0, 0, 0}, side, 0xFFFF});
        g.segs.push_back({v1, v2, uint16_t(first_line + i), 0});
    }
    g.subsectors.push_back({4, first_seg});
    level.lines[first_line + 2].special = 1;
    level.lines[first_line + 2].args = {number, mirror, 0, 0, 0};
    level.things.push_back({0, sx, sy, 0, number, 3001, 0, 0, {0, 0, 0, 0, 0}});
    level.things.push_back({0, cx, cy, 0, number, 3000, 0, 0, {0, 0, 0, 0, 0}});
}

SarvoLevel SarvoSpecialHall()
{
    std::vector<Room> rooms(3);
    rooms[0].flat = "FLOWA";
    rooms[1].special = 1;
    LevelData g = RowOfRooms(rooms);
    g.sectors[2].ceiling_flat = "F_SKY";
    SarvoLevel level = SarvoLevelOf(g);
    level.lines[2].special = 100;
    level.lines[2].args = {64, 0, 0, 0, 0};
    level.lines[3].special = 121;
    level.lines[3].args = {7, 0, 0, 0, 0};
    level.things = {
        {0, 64, 64, 0, 90, 1, 0x7E7, 0, {0, 0, 0, 0, 0}},
        {0, 32, 32, 0, 0, 2, 0x7E7, 0, {0, 0, 0, 0, 0}},
        {0, 96, 96, 0, 0, 11, 0x7E7, 0, {0, 0, 0, 0, 0}},
        {5, 192, 64, 0, 100, 10030, 0x7E7, 0, {0, 0, 0, 0, 0}},
        {0, 320, 64, 0, 0, 1403, 0x7E7, 0, {0, 0, 0, 0, 0}},
    };
    return level;
}

/* ---------------------------------------------------------------------------
 * The script assembler
 * ------------------------------------------------------------------------- */

static const char *const opcode_names[] = {
    "Nop", "Terminate", "Suspend", "PushNumber", "LineSpecial1", "LineSpecial2", "LineSpecial3",
    "LineSpecial4", "LineSpecial5", "LineSpecial1Direct", "LineSpecial2Direct", "LineSpecial3Direct",
    "LineSpecial4Direct", "LineSpecial5Direct", "Add", "Subtract", "Multiply", "Divide", "Modulus", "Equal",
    "NotEqual", "Less", "Greater", "LessOrEqual", "GreaterOrEqual", "AssignScriptVar", "AssignMapVar",
    "AssignWorldVar", "PushScriptVar", "PushMapVar", "PushWorldVar", "AddScriptVar", "AddMapVar",
    "AddWorldVar", "SubScriptVar", "SubMapVar", "SubWorldVar", "MulScriptVar", "MulMapVar", "MulWorldVar",
    "DivScriptVar", "DivMapVar", "DivWorldVar", "ModScriptVar", "ModMapVar", "ModWorldVar", "IncScriptVar",
    "IncMapVar", "IncWorldVar", "DecScriptVar", "DecMapVar", "DecWorldVar", "Goto", "IfGoto", "Drop",
    "Delay", "DelayDirect", "Random", "RandomDirect", "ThingCount", "ThingCountDirect", "TagWait",
    "TagWaitDirect", "PolyWait", "PolyWaitDirect", "ChangeFloor", "ChangeFloorDirect", "ChangeCeiling",
    "ChangeCeilingDirect", "Restart", "AndLogical", "OrLogical", "AndBitwise", "OrBitwise", "EorBitwise",
    "NegateLogical", "ShiftLeft", "ShiftRight", "UnaryMinus", "IfNotGoto", "LineSide", "ScriptWait",
    "ScriptWaitDirect", "ClearLineSpecial", "CaseGoto", "BeginPrint", "EndPrint", "PrintString",
    "PrintNumber", "PrintCharacter", "PlayerCount", "GameType", "GameSkill", "Timer", "SectorSound",
    "AmbientSound", "SoundSequence", "SetLineTexture", "SetLineBlocking", "SetLineSpecial", "ThingSound",
    "EndPrintBold",
};
static_assert(sizeof(opcode_names) / sizeof(opcode_names[0]) == 102);

int ScriptOpcode(const std::string &name)
{
    for (int i = 0; i < 102; ++i)
    {
        if (strcasecmp(opcode_names[i], name.c_str()) == 0)
            return i;
    }
    return -1;
}

namespace {

struct ScriptEntry
{
    int32_t number;
    uint32_t code_offset;
    int32_t args;
};

// Splits a statement into words; a double-quoted word keeps its spaces and
// keeps its quotes so that it reads as a string operand.
std::vector<std::string> Words(const std::string &line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size())
    {
        if (isspace((unsigned char)line[i]))
        {
            ++i;
            continue;
        }
        if (line[i] == ';')
            break;
        size_t start = i;
        if (line[i] == '"')
        {
            i = line.find('"', i + 1);
            if (i == std::string::npos)
                throw std::invalid_argument("unclosed string: " + line);
            ++i;
        }
        else
        {
            while (i < line.size() && !isspace((unsigned char)line[i]) && line[i] != ';')
                ++i;
        }
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

int64_t Number(const std::string &word)
{
    size_t used = 0;
    const long long value = std::stoll(word, &used, 0);
    if (used != word.size())
        throw std::invalid_argument("not a number: " + word);
    return value;
}

}  // namespace

Bytes AssembleScripts(const std::string &text)
{
    Bytes code;
    std::vector<ScriptEntry> scripts;
    std::vector<std::string> strings;
    std::map<std::string, uint32_t> labels;
    std::vector<std::pair<size_t, std::string>> label_uses;

    auto put_word = [&](uint32_t v) { PutLE32(code, v); };
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        std::vector<std::string> w = Words(line);
        if (w.empty())
            continue;
        if (w.size() == 1 && w[0].back() == ':')
        {
            labels[w[0].substr(0, w[0].size() - 1)] = uint32_t(8 + code.size());
            continue;
        }
        if (strcasecmp(w[0].c_str(), "script") == 0)
        {
            if (w.size() < 2)
                throw std::invalid_argument("script without a number: " + line);
            ScriptEntry entry{int32_t(Number(w[1])), uint32_t(8 + code.size()), 0};
            for (size_t i = 2; i < w.size(); ++i)
            {
                if (strcasecmp(w[i].c_str(), "open") == 0)
                    entry.number += 1000;
                else if (strcasecmp(w[i].c_str(), "args") == 0 && i + 1 < w.size())
                    entry.args = int32_t(Number(w[++i]));
                else
                    throw std::invalid_argument("bad script statement: " + line);
            }
            scripts.push_back(entry);
            continue;
        }
        size_t first_operand = 1;
        if (strcasecmp(w[0].c_str(), "word") != 0)
        {
            const int op = ScriptOpcode(w[0]);
            if (op < 0)
                throw std::invalid_argument("unknown command: " + w[0]);
            put_word(uint32_t(op));
        }
        for (size_t i = first_operand; i < w.size(); ++i)
        {
            const std::string &operand = w[i];
            if (operand[0] == '@')
            {
                label_uses.push_back({code.size(), operand.substr(1)});
                put_word(0);
            }
            else if (operand[0] == '"')
            {
                const std::string s = operand.substr(1, operand.size() - 2);
                size_t index = 0;
                while (index < strings.size() && strings[index] != s)
                    ++index;
                if (index == strings.size())
                    strings.push_back(s);
                put_word(uint32_t(index));
            }
            else
            {
                put_word(uint32_t(Number(operand)));
            }
        }
    }
    for (const auto &[at, name] : label_uses)
    {
        auto found = labels.find(name);
        if (found == labels.end())
            throw std::invalid_argument("unknown label: " + name);
        SetLE32(code, at, found->second);
    }

    Bytes lump;
    lump.reserve(8 + code.size());
    for (uint8_t c : {'A', 'C', 'S', '\0'})
        PutU8(lump, c);
    PutLE32(lump, 0);  // the directory's offset, set below
    for (uint8_t c : code)
        PutU8(lump, c);
    std::vector<uint32_t> string_offsets;
    for (const std::string &s : strings)
    {
        string_offsets.push_back(uint32_t(lump.size()));
        lump.insert(lump.end(), s.begin(), s.end());
        lump.push_back(0);
    }
    while (lump.size() % 4 != 0)
        lump.push_back(0);
    SetLE32(lump, 4, uint32_t(lump.size()));
    PutLE32(lump, uint32_t(scripts.size()));
    for (const ScriptEntry &s : scripts)
    {
        PutLE32(lump, uint32_t(s.number));
        PutLE32(lump, s.code_offset);
        PutLE32(lump, uint32_t(s.args));
    }
    PutLE32(lump, uint32_t(strings.size()));
    for (uint32_t offset : string_offsets)
        PutLE32(lump, offset);
    return lump;
}

Bytes EmptyBehavior()
{
    return AssembleScripts("");
}

/* ---------------------------------------------------------------------------
 * Main data
 * ------------------------------------------------------------------------- */

std::string SarvoMapInfoText()
{
    return "; the fixture's two maps\n"
           "map 1 \"FIRST HALL\"\n"
           "warptrans 1\n"
           "next 5\n"
           "cluster 1\n"
           "sky1 SKY2 1\n"
           "\n"
           "MAP 5 \"FAR GALLERY\"\n"
           "WARPTRANS 3\n"
           "NEXT 1\n"
           "CLUSTER 2\n"
           "LIGHTNING\n"
           "SKY2 SKY2 0\n"
           "DOUBLESKY\n";
}

void AddSarvoPlayerTranslations(WadBuilder &b)
{
    static const char kDigits[] = "0123456789ABCDEFGHIJK";
    for (int k = 0; k < kSarvoPlayerTranslations; ++k)
    {
        Bytes table(256);
        for (int i = 0; i < 256; ++i)
            table[size_t(i)] = uint8_t(SarvoPlayerTranslation(k, i));
        b.Add(std::string("TRANTBL") + kDigits[k], table);
    }
}

const std::vector<SarvoBarPicture> &SarvoBarPictures()
{
    static const std::vector<SarvoBarPicture> pictures = {
        {"H2BAR", 320, 39, 101, -27}, {"H2TOP", 4, 4, 102, -27},      {"INVBAR", 244, 38, 103},   {"LFEDGE", 28, 7, 104},
        {"RTEDGE", 43, 7, 105},     {"STATBAR", 244, 38, 106}, {"KEYBAR", 244, 38, 107},   {"SELECTBOX", 31, 2, 108},
        {"ARTICLS", 28, 28, 109},   {"ARMCLS", 24, 8, 110},    {"MANACLS", 16, 8, 111},    {"MANAVL1", 6, 23, 112},
        {"MANAVL2", 6, 23, 113},    {"MANAVL1D", 6, 23, 114},  {"MANAVL2D", 6, 23, 115},   {"MANADIM1", 13, 13, 116},
        {"MANADIM2", 13, 13, 117},  {"MANABRT1", 13, 13, 118}, {"MANABRT2", 13, 13, 119},  {"invgeml1", 6, 6, 150},
        {"invgeml2", 6, 6, 151},    {"invgemr1", 6, 6, 152},   {"invgemr2", 6, 6, 153},    {"NEGNUM", 8, 10, 154},
        {"KILLS", 30, 10, 155},
    };
    return pictures;
}

void AddSarvoStatusBarPictures(WadBuilder &b)
{
    // The bar's back and top pieces lie in the bar's own rows (from 161),
    // as the real pictures' upper rows are mostly see-through.
    for (const SarvoBarPicture &p : SarvoBarPictures())
        b.Add(p.name, SolidPicture(p.width, p.height, p.colour, 0, p.y_offset));
    for (int d = 0; d <= 9; ++d)
        b.Add("IN" + std::to_string(d), SolidPicture(8, 10, uint8_t(kSarvoBarDigitColour + d)));
    for (int d = 0; d <= 9; ++d)
        b.Add("inred" + std::to_string(d), SolidPicture(8, 10, uint8_t(kSarvoRedDigitColour + d)));
    for (const char *power : {"SPFLY", "SPMINO", "SPBOOT", "SPSHLD"})
        for (int f = 0; f < 16; ++f)
            b.Add(power + std::to_string(f), SolidPicture(16, 16, 156));
    static const char kLetters[3] = {'f', 'c', 'm'};
    for (int c = 0; c < 3; ++c)
        b.Add("wpslot" + std::to_string(c), SolidPicture(60, 30, uint8_t(kSarvoClassColour + c)));
    for (int c = 0; c < 3; ++c)
        b.Add("wpfull" + std::to_string(c), SolidPicture(60, 30, uint8_t(kSarvoClassColour + 4 + c)));
    for (int c = 0; c < 3; ++c)
    {
        for (int piece = 1; piece <= 3; ++piece)
            b.Add(std::string("wpiece") + kLetters[c] + std::to_string(piece),
                  SolidPicture(8, 8, uint8_t(kSarvoClassColour + 8 + c)));
        // A gem for each player's colour (the network game shows the console
        // player's); the first player's Fighter gem is "lifegem".
        for (int player = c == 0 ? 2 : 1; player <= 8; ++player)
            b.Add(std::string("lifegm") + kLetters[c] + std::to_string(player),
                  SolidPicture(8, 6, uint8_t(kSarvoClassColour + c)));
        b.Add("chain" + std::to_string(c), SolidPicture(256, 7, uint8_t(kSarvoClassColour + 12 + c)));
    }
    b.Add("lifegem", SolidPicture(8, 6, kSarvoClassColour));
    for (const char *icon :
         {"ARTIBOX", "ARTIINVU", "ARTIPTN2", "ARTISPHL", "ARTIHRAD", "ARTISUMN", "ARTITRCH", "ARTIPORK", "ARTISOAR",
          "ARTIBLST", "ARTIPSBG", "ARTITELO", "ARTISPED", "ARTIBMAN", "ARTIBRAC", "ARTIATLP", "ARTISKLL", "ARTIBGEM",
          "ARTIGEMR", "ARTIGEMG", "ARTIGMG2", "ARTIGEMB", "ARTIGMB2", "ARTIBOK1", "ARTIBOK2", "ARTISKL2", "ARTIFWEP",
          "ARTICWEP", "ARTIMWEP", "ARTIGEAR", "ARTIGER2", "ARTIGER3", "ARTIGER4"})
        b.Add(icon, SolidPicture(24, 24, 157));
    for (int k = 1; k <= 11; ++k)
        b.Add("keyslot" + std::to_string(k), SolidPicture(16, 16, 158));
    for (int k = 1; k <= 4; ++k)
        b.Add("armslot" + std::to_string(k), SolidPicture(24, 24, 159));
    for (char f = 'A'; f <= 'E'; ++f)
        b.Add(std::string("USEARTI") + f, SolidPicture(16, 16, 160));
}

// A sprite frame's picture: the full-screen layouts draw the flask's and
// the class armours' first frames, which get colours of their own; every
// other frame is one solid square.
static Bytes SarvoSpritePicture(const std::string &lump)
{
    if (lump == "PTN1A0")
        return SolidPicture(12, 12, 161, 20, 20);
    for (int c = 0; c < 3; ++c)
        if (lump == std::string("ARM") + "124"[c] + "A0")
            return SolidPicture(14, 14, uint8_t(kSarvoClassColour + 16 + c), 20, 20);
    return SolidPicture(16, 16, 50);
}

WadBuilder SarvoMainData()
{
    return SarvoMainDataWith(SarvoSpecialHall());
}

WadBuilder SarvoMainDataWith(const SarvoLevel &map01, const std::vector<Lump> &flats, const std::vector<Lump> &sprites)
{
    WadBuilder b(true);
    b.Add("PLAYPAL", PlayPal(1)).Add("COLORMAP", Colormap()).Add("FOGMAP", Colormap());
    b.Add("CLUS1MSG", std::string("The first cluster lies behind you.\n"));
    AddVelmoraMenuFonts(b);
    b.Add("FONTAY_S").Add("FONTAY01", SolidPicture(5, 7, kVelmoraSmallFontColour)).Add("FONTAY_E");
    b.Add("FBULA0", SolidPicture(8, 8, 40));
    b.Add("PAUSED", SolidPicture(40, 10, 162, 20, 0));
    AddVelmoraAutomapPictures(b);
    AddSarvoStatusBarPictures(b);
    Bytes curve;
    for (int i = 0; i < 1200; ++i)
        curve.push_back(uint8_t(VelmoraSoundCurveByte(i)));
    b.Add("SNDCURVE", curve);
    b.Add("MAPINFO", SarvoMapInfoText());
    b.Add("SNDINFO", std::string("; sound names to lumps\n$MAP 1 DEFSONG\n"));
    b.Add("SNDSEQ", std::string("; no sequences\n"));
    b.Add("ANIMDEFS", std::string(kSarvoAnimDefs));
    b.Add("F_START").Add("FLOOR1", Flat(1)).Add("F_SKY", Flat(2)).Add("X_005", Flat(3));
    b.Add("FLOWA", Flat(4)).Add("FLOWB", Flat(5));
    for (const Lump &flat : flats)
        b.Add(flat.name, flat.data);
    // The settings pages' backdrop, last so that the numbers of the flats
    // before it stay as they were.
    b.Add("F_032", Bytes(64 * 64, kSarvoSettingsFlatColour));
    b.Add("F_END");
    // Frames A to Z for every name of the game's sprite list (a sprite
    // without one stops the start-up, and a drawn state whose frame the
    // sprite lacks stops the program), so any state sequence can be drawn.
    b.Add("S_START");
    for (const char *name : kSarvoSpriteNames)
        for (char frame = 'A'; frame <= 'Z'; ++frame)
        {
            const std::string lump = std::string(name) + frame + "0";
            Bytes picture = SarvoSpritePicture(lump);
            for (const Lump &s : sprites)
                if (s.name == lump)
                    picture = s.data;
            b.Add(lump, picture);
        }
    // Sprite lumps a test names that the section lacks join it.
    for (const Lump &s : sprites)
    {
        bool listed = false;
        for (const char *name : kSarvoSpriteNames)
            listed |= s.name.size() == 6 && s.name.compare(0, 4, name) == 0 && s.name[4] >= 'A' &&
                      s.name[4] <= 'Z' && s.name[5] == '0';
        if (!listed)
            b.Add(s.name, s.data);
    }
    b.Add("S_END");
    AddSarvoPlayerTranslations(b);
    b.Add("PNAMES", PatchNamesLump()).Add("TEXTURE1", NamedWallTextures({"AADUMMY", "WALL", "SKY1", "SKY2"}));
    b.Add("WALLPAT", SolidPicture(64, 128, 5));
    AddSarvoLevel(b, "MAP01", map01);
    AddSarvoLevel(b, "MAP05", SarvoSpecialHall());
    b.Add("SARVO", ShortMidiSong());  // the title song
    b.Add("HUB", ShortMidiSong());    // the intermission's song
    b.Add("HALL", ShortMidiSong()).Add("ORB", ShortMidiSong()).Add("CHESS", ShortMidiSong());  // the finale's
    b.Add("INTERPIC", SolidPicture(320, 200, 60));
    // The title pages and the finale's pictures and texts.
    b.Add("TITLE", SolidPicture(320, 200, 61)).Add("CREDIT", SolidPicture(320, 200, 62));
    b.Add("ADVISOR", SolidPicture(32, 32, 63));
    b.Add("FINALE1", SolidPicture(320, 200, 64)).Add("FINALE2", SolidPicture(320, 200, 65));
    b.Add("FINALE3", SolidPicture(320, 200, 66));
    b.Add("chessall", SolidPicture(280, 200, 67)).Add("chessc", SolidPicture(200, 200, 68));
    b.Add("chessm", SolidPicture(200, 200, 69));
    b.Add("WIN1MSG", std::string("The first of the ends.\n"));
    b.Add("WIN2MSG", std::string("The second.\n"));
    b.Add("WIN3MSG", std::string("And the last.\n"));
    b.Add(kQuitDemoLump, Bytes{0x80});
    AddSarvoMenuPictures(b);
    return b;
}

void AddSarvoMenuPictures(WadBuilder &b)
{
    b.Add("M_VLMR", SolidPicture(kSarvoMenuTitleWidth, kSarvoMenuTitleHeight, kSarvoMenuTitleColour));
    b.Add("M_SLCTR1", SolidPicture(kSarvoCursorSize, kSarvoCursorSize, kSarvoCursorColour1));
    b.Add("M_SLCTR2", SolidPicture(kSarvoCursorSize, kSarvoCursorSize, kSarvoCursorColour2));
    b.Add("M_FSLOT", SolidPicture(kSarvoSlotFrameWidth, kSarvoSlotFrameHeight, kSarvoSlotFrameColour));
    // The sliders of the volume and settings pages.
    b.Add("M_SLDLT", SolidPicture(32, 13, kVelmoraSliderColour)).Add("M_SLDMD1", SolidPicture(8, 13, kVelmoraSliderColour));
    b.Add("M_SLDMD2", SolidPicture(8, 13, kVelmoraSliderColour)).Add("M_SLDRT", SolidPicture(8, 13, kVelmoraSliderColour));
    b.Add("M_SLDKB", SolidPicture(8, 6, kVelmoraSliderKnobColour));
    static const char *const kBoxes[3] = {"M_FBOX", "M_CBOX", "M_MBOX"};
    static const char *const kWalks[3] = {"M_FWALK", "M_CWALK", "M_MWALK"};
    for (int c = 0; c < 3; ++c)
    {
        b.Add(kBoxes[c], SolidPicture(kSarvoClassBoxWidth, kSarvoClassBoxHeight, uint8_t(kSarvoClassBoxColour + c)));
        for (int frame = 1; frame <= 4; ++frame)
            b.Add(kWalks[c] + std::to_string(frame), SolidPicture(16, 16, kSarvoClassWalkColour));
    }
}

static TempDir &SarvoDataDir()
{
    static TempDir *dir = new TempDir();
    return *dir;
}

WadBuilder RealSizeSarvoData()
{
    LevelData geometry = RealSizeLevel(81);
    // Its skies are the first game's sky flat; this game's has its own name.
    for (LevelSector &sector : geometry.sectors)
        for (std::string *flat : {&sector.floor_flat, &sector.ceiling_flat})
            if (*flat == "F_SKY1")
                *flat = "F_SKY";
    SarvoLevel level = SarvoLevelOf(geometry);
    for (const LevelThing &t : geometry.things)
        level.things.push_back({0, t.x, t.y, 0, t.angle, t.type, 0x7E7, 0, {0, 0, 0, 0, 0}});
    return SarvoMainDataWith(level);
}

Bytes RealSizeSarvoDemo(int tics)
{
    Bytes demo = {2, 1, 1, 1, 0};
    demo.resize(19, 0);
    for (int t = 0; t < tics; ++t)
        demo.insert(demo.end(), {12, 0, RealSizeTurn(t), 0, 0, 0});
    demo.push_back(0x80);
    return demo;
}

const std::string &SarvoTestIwadPath()
{
    static const std::string path = SarvoMainData().WriteTo(SarvoDataDir().File("sarvo.wad"));
    return path;
}

std::vector<std::string> WithSarvoGameData(std::vector<std::string> args)
{
    args = WithQuitDemo(args);
    args.insert(args.end(), {"-iwad", SarvoTestIwadPath(), "-noautoload", "-savedir",
                             SarvoDataDir().File("sarvo-saves"), "-shotdir", SarvoDataDir().File("sarvo-shots")});
    return args;
}

}  // namespace fixture
