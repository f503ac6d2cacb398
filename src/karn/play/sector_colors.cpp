// The sector-colour registry and the COLLIGHT reader. Nothing in a definition
// lump is an error: what does not fit the forms is ignored.
#include "karn/play/sector_colors.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "game_data/game_data_search.h"
#include "karn/play/color_filter_games.h"
#include "karn/play/level_data.h"
#include "core/system.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

// Colours sectors of the level from text lumps. P_LoadSectorColors goes through the lumps in
// directory order, ApplyLump turns one into lines and blocks, and the line readers write an index
// into each named sector's color_index. That index points into sector_colors, where entry 0 is
// white and R_SectorColorIndex adds a colour the first time it is asked for. Later text overrides
// earlier text, and a matching block first puts all sectors back to white. The level's sectors
// must be in place before reading starts, since sector numbers are checked against numsectors.
SectorColor *sector_colors = nullptr;
int32_t sector_color_count = 0;
int32_t sector_color_capacity = 0;

constexpr int32_t WHITE = 0xFFFFFF;
// Colours come from any add-on, and each costs a set of light tables
// (256 KiB in true colour): a level gets this many besides white, and a
// further new colour stays untinted.
constexpr int32_t MAX_COLOR_INDEX = 1024;

// The lump being read, named by the one warning a level gets when its
// colours run out; -1 outside the reader.
static int32_t reading_lump = -1;
// Set by the first warning in R_SectorColorIndex and cleared at the start of each
// P_LoadSectorColors.
static bool colours_full_warned = false;

// ----------------------------------------------------------------------
// Registry
// ----------------------------------------------------------------------

static void AppendColor(int32_t color)
{
    // Room doubles when used up: 0 becomes 8, and the single entry left by R_ClearSectorColors
    // grows to 2, then 4. The array may move, so a pointer to an entry must not be held across an
    // append; indexes stay good.
    if (sector_color_count == sector_color_capacity)
    {
        const int32_t grown = sector_color_capacity == 0 ? 8 : sector_color_capacity * 2;
        sector_colors = static_cast<SectorColor *>(I_Realloc(sector_colors, size_t(grown) * sizeof(SectorColor)));
        memset(sector_colors + sector_color_capacity, 0, size_t(grown - sector_color_capacity) * sizeof(SectorColor));
        sector_color_capacity = grown;
    }
    sector_colors[sector_color_count++] = {color, nullptr, nullptr, 0};
}

// Frees what each entry owns before the array itself, then starts again with white alone. The
// sectors' indexes are not touched here, so those set earlier refer to entries that are gone until
// R_ResetSectorColors or a new level replaces them.
void R_ClearSectorColors()
{
    for (int32_t i = 0; i < sector_color_count; ++i)
    {
        free(sector_colors[i].tables);
        free(sector_colors[i].rows);
    }
    free(sector_colors);
    sector_colors = static_cast<SectorColor *>(I_Realloc(nullptr, sizeof(SectorColor)));
    sector_colors[0] = {WHITE, nullptr, nullptr, 0};
    sector_color_capacity = 1;
    sector_color_count = 1;
}

void R_EnsureWhiteSectorColor()
{
    if (sector_color_count == 0)
        AppendColor(WHITE);
}

// Turns all sectors white but keeps the registered colours and their tables, so a colour named
// again gets its old index.
void R_ResetSectorColors()
{
    R_EnsureWhiteSectorColor();
    for (int32_t i = 0; i < numsectors; ++i)
        sectors[i].color_index = 0;
}

int32_t R_SectorColorIndex(int32_t color)
{
    color &= 0xFFFFFF;
    // White is answered before the registry is looked at, so it is not stored a second time under
    // a higher index.
    if (color == WHITE)
        return 0;
    R_EnsureWhiteSectorColor();
    // Searching before the limit test lets a colour already registered be found even when the
    // registry is full.
    for (int32_t i = 1; i < sector_color_count; ++i)
        if (sector_colors[i].color == color)
            return i;
    // The count includes white, so the registry is full at 1025 entries and the highest index is
    // 1024, which fits the int16_t that the callers cast to.
    if (sector_color_count > MAX_COLOR_INDEX)
    {
        if (!colours_full_warned && reading_lump >= 0)
        {
            colours_full_warned = true;
            fprintf(stderr, "P_LoadSectorColors: %.8s in %s names more than %d colours; the rest stay untinted\n",
                    lumpinfo[reading_lump]->name, lumpinfo[reading_lump]->wad_file->path, MAX_COLOR_INDEX);
        }
        return 0;
    }
    AppendColor(color);
    return sector_color_count - 1;
}

// ----------------------------------------------------------------------
// Text helpers
// ----------------------------------------------------------------------

static bool IsSpace(char c)
{
    // The terminator is not a space, so loops that skip spaces stop at the end of the text.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Shortens the text in place by writing terminators. A std::string passed through data() keeps its
// old size, which is why callers resize it to strlen afterwards.
void R_TrimTrailingSpace(char *text)
{
    size_t n = strlen(text);
    while (n > 0 && IsSpace(text[n - 1]))
        text[--n] = '\0';
}

// A keyword's position here is also its position in keyword_missions, so the two tables must keep
// the same order and length.
static const char *const game_keywords[] = {"*",    "KARN2", "KARN",    "QRN",  "CALVORIA", "CALV",
                                            "VELMORA", "VLMR", "SARVO", "QVN"};
// The mission each keyword stands for in this program.
static const int32_t *const keyword_missions = kColorKeywordMissions;

static int KeywordIndex(const char *word)
{
    if (word == nullptr)
        return -1;
    for (size_t i = 0; i < sizeof(game_keywords) / sizeof(game_keywords[0]); ++i)
        if (strcasecmp(word, game_keywords[i]) == 0)
            return int(i);
    return -1;
}

bool R_IsColorGameKeyword(const char *word)
{
    return KeywordIndex(word) >= 0;
}

// A table entry of -1 fits any game. Otherwise missions 4 and 5 count as 0 and 1 before the
// comparison, so a keyword for mission 0 also matches while mission 4 is running.
bool R_ColorFilterMatchesGame(const char *word)
{
    const int k = KeywordIndex(word);
    if (k < 0)
        return false;
    if (keyword_missions[k] == -1)
        return true;
    int32_t mission = game_mission;
    if (mission == 4)
        mission = 0;
    else if (mission == 5)
        mission = 1;
    return keyword_missions[k] == mission;
}

static bool IsHexDigit(char c)
{
    // The cast matters: a negative char handed to isxdigit is undefined behaviour.
    return isxdigit(static_cast<unsigned char>(c)) != 0;
}

// "#" followed by exactly six hex digits and then the end, space or comma.
static bool HashStartsColor(const char *p)
{
    // Stops at the first character that is not a hex digit, the terminator included, so a short
    // text is not read past its end.
    for (int i = 1; i <= 6; ++i)
        if (!IsHexDigit(p[i]))
            return false;
    return p[7] == '\0' || IsSpace(p[7]) || p[7] == ',';
}

// Cuts the line in place and returns a pointer into it, so the result lives as long as the
// caller's buffer. In "3 #FF0000 # red" the first "#" starts a colour and stays, while the second
// ends the line.
char *R_StripColorComment(char *line)
{
    for (char *p = line; *p != '\0'; ++p)
    {
        if (*p == ';' || (p[0] == '/' && p[1] == '/') || (*p == '#' && !HashStartsColor(p)))
        {
            *p = '\0';
            break;
        }
    }
    char *start = line;
    while (IsSpace(*start))
        ++start;
    // A UTF-8 byte order mark would otherwise stick to the first word and spoil its comparison.
    // Spaces are skipped on both sides of it.
    if (strncmp(start, "\xEF\xBB\xBF", 3) == 0)
        start += 3;
    while (IsSpace(*start))
        ++start;
    R_TrimTrailingSpace(start);
    return start;
}

// Six hex digits, bare or after "#", "0x" or "0X", and nothing else.
static bool ParseColor(const char *text, int32_t *color)
{
    if (text[0] == '#')
        text += 1;
    else if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    for (int i = 0; i < 6; ++i)
        if (!IsHexDigit(text[i]))
            return false;
    if (text[6] != '\0')
        return false;
    *color = int32_t(strtol(text, nullptr, 16));
    // Holds for any six hex digits; the length test above is what bounds the value.
    return *color <= 0xFFFFFF;
}

// A whole field of decimal digits naming a sector of the level.
static bool ParseSector(const char *text, int32_t *sector)
{
    if (*text == '\0')
        return false;
    for (const char *p = text; *p != '\0'; ++p)
        if (!isdigit(static_cast<unsigned char>(*p)))
            return false;
    const long value = strtol(text, nullptr, 10);
    // Nine digits at most keep the value within int32_t. A sign has already been refused by the
    // digit test, so the value cannot be negative.
    if (value >= numsectors || strlen(text) > 9)
        return false;
    *sector = int32_t(value);
    return true;
}

static bool MapMatches(const char *word, const char *map_name)
{
    return strcmp(word, "*") == 0 || (strlen(word) == strlen(map_name) && strcasecmp(word, map_name) == 0);
}

// Runs of separators count as one, so with commas on, "3,,FF0000" gives two fields. Text beyond
// the given number of fields is dropped.
static std::vector<std::string> SplitFields(const char *line, bool commas, size_t most)
{
    std::vector<std::string> fields;
    const char *p = line;
    while (*p != '\0' && fields.size() < most)
    {
        while (IsSpace(*p) || (commas && *p == ','))
            ++p;
        if (*p == '\0')
            break;
        const char *start = p;
        while (*p != '\0' && !IsSpace(*p) && !(commas && *p == ','))
            ++p;
        fields.emplace_back(start, p);
    }
    return fields;
}

// Reads "sector colour", "map sector colour" or "game map sector colour", with commas or spaces
// between. The two-field form names no map and so applies to whichever level is loading.
void R_ParseColorLine(const char *line, const char *map_name)
{
    std::string copy(line);
    const char *text = R_StripColorComment(copy.data());
    const std::vector<std::string> f = SplitFields(text, true, 5);
    if (f.size() < 2)
        return;

    size_t sector_field;
    if (f.size() == 2)
    {
        sector_field = 0;
    }
    else if (f.size() >= 4 && R_IsColorGameKeyword(f[0].c_str()))
    {
        if (!R_ColorFilterMatchesGame(f[0].c_str()) || !MapMatches(f[1].c_str(), map_name))
            return;
        sector_field = 2;
    }
    else
    {
        if (!MapMatches(f[0].c_str(), map_name))
            return;
        sector_field = 1;
    }
    int32_t sector, color;
    // Both fields must parse before the colour is looked up, so a bad line adds nothing to the
    // registry.
    if (!ParseSector(f[sector_field].c_str(), &sector) || !ParseColor(f[sector_field + 1].c_str(), &color))
        return;
    sectors[sector].color_index = int16_t(R_SectorColorIndex(color));
}

// ----------------------------------------------------------------------
// Block headers and block lines
// ----------------------------------------------------------------------

struct Header
{
    // The other two fields count only when this is true; opens_block can be set on a line that
    // proves to be no header.
    bool is_header;
    bool opens_block;  // ended in "{"
    bool matches;
};

static bool IsWadWord(const std::string &w)
{
    return strcasecmp(w.c_str(), "IWAD") == 0 || strcasecmp(w.c_str(), "PWAD") == 0;
}

static bool ArchiveMatches(const std::string &kind, const char *wad_name, const char *map_name)
{
    // What counts is the archive that supplies the map, not the one holding the definition lump.
    // The archive of lump 0 is taken as the main one.
    const int32_t lump = W_CheckNumForName(map_name);
    if (lump < 0 || numlumps == 0)
        return false;
    const bool from_main = lumpinfo[lump]->wad_file == lumpinfo[0]->wad_file;
    if (strcasecmp(kind.c_str(), "IWAD") == 0)
        return from_main;
    if (from_main)
        return false;
    if (wad_name == nullptr)
        return true;
    const char *name = W_WadNameOfLump(lump);
    return name != nullptr && strcasecmp(name, wad_name) == 0;
}

// Accepts a map name preceded by an optional game keyword and an optional IWAD or PWAD; after PWAD
// an archive name may follow, as in "KARN PWAD name MAP01 {". The brace may touch the last word.
static Header ReadHeader(const char *line, const char *map_name)
{
    Header h = {false, false, false};
    std::string text(line);
    R_TrimTrailingSpace(text.data());
    text.resize(strlen(text.c_str()));
    if (!text.empty() && text.back() == '{')
    {
        h.opens_block = true;
        text.pop_back();
        R_TrimTrailingSpace(text.data());
        text.resize(strlen(text.c_str()));
    }
    const std::vector<std::string> w = SplitFields(text.c_str(), false, 4);
    // The last word must be the map, so a line ending in IWAD or PWAD is no header.
    if (w.empty() || IsWadWord(w.back()))
        return h;

    const std::string *game = nullptr, *kind = nullptr, *wad = nullptr;
    const std::string &map = w.back();
    const bool first_is_game = R_IsColorGameKeyword(w[0].c_str());
    switch (w.size())
    {
    case 1:
        if (first_is_game)
            return h;
        break;
    case 2:
        if (first_is_game)
            game = &w[0];
        else if (IsWadWord(w[0]))
            kind = &w[0];
        else
            return h;
        break;
    case 3:
        if (first_is_game && IsWadWord(w[1]))
        {
            game = &w[0];
            kind = &w[1];
        }
        else if (strcasecmp(w[0].c_str(), "PWAD") == 0)
        {
            kind = &w[0];
            wad = &w[1];
        }
        else
        {
            return h;
        }
        break;
    default:
        if (first_is_game && strcasecmp(w[1].c_str(), "PWAD") == 0)
        {
            game = &w[0];
            kind = &w[1];
            wad = &w[2];
        }
        else
        {
            return h;
        }
        break;
    }
    // Set even when the filters fail, so that ApplyLump can recognise the block and skip its
    // lines.
    h.is_header = true;
    h.matches = (game == nullptr || R_ColorFilterMatchesGame(game->c_str())) && MapMatches(map.c_str(), map_name) &&
                (kind == nullptr || ArchiveMatches(*kind, wad != nullptr ? wad->c_str() : nullptr, map_name));
    return h;
}

// Takes the ends in either order and clips them to the level: with 11 sectors, 12 to 10 becomes 10
// to 12 and then colours sector 10 alone.
static void ColorRange(long lo, long hi, int16_t index)
{
    if (lo > hi)
        std::swap(lo, hi);
    if (hi < 0 || lo >= numsectors)
        return;
    if (lo < 0)
        lo = 0;
    if (hi > numsectors - 1)
        hi = numsectors - 1;
    for (long s = lo; s <= hi; ++s)
        sectors[s].color_index = index;
}

static void ApplyBlockLine(const char *line)
{
    std::string text(line);
    R_TrimTrailingSpace(text.data());
    text.resize(strlen(text.c_str()));
    // The colour is whatever follows the last space, which leaves the list before it free to
    // contain spaces, as in "1, 3 - 5 FF0000".
    const size_t space = text.find_last_of(" \t\r\v\f");
    if (space == std::string::npos)
        return;
    int32_t color;
    if (!ParseColor(text.c_str() + space + 1, &color))
        return;
    text.resize(space);
    std::string list_copy(text);
    char *list = R_StripColorComment(list_copy.data());
    if (*list == '\0')
        return;
    const int16_t index = int16_t(R_SectorColorIndex(color));

    const char *p = list;
    while (*p != '\0')
    {
        const char *end = strchr(p, ',');
        std::string item(p, end != nullptr ? end : p + strlen(p));
        p = end != nullptr ? end + 1 : p + strlen(p);
        char *it = item.data();
        while (IsSpace(*it))
            ++it;
        R_TrimTrailingSpace(it);
        if (*it == '\0')
            continue;
        // ALL ends the line; items after it are not read.
        if (strcasecmp(it, "ALL") == 0)
        {
            for (int32_t s = 0; s < numsectors; ++s)
                sectors[s].color_index = index;
            return;
        }
        char *after;
        const long lo = strtol(it, &after, 10);
        if (after == it)
            continue;
        long hi = lo;
        char *q = after;
        while (IsSpace(*q))
            ++q;
        // The second strtol moves the end pointer past the upper number, so the check below
        // refuses trailing text for single numbers and ranges alike: "3-5" passes, "3-5x" is
        // skipped.
        if (*q == '-')
        {
            ++q;
            hi = strtol(q, &after, 10);
            if (after == q)
                continue;
        }
        if (*after != '\0')
            continue;
        ColorRange(lo, hi, index);
    }
}

// ----------------------------------------------------------------------
// Lumps
// ----------------------------------------------------------------------

static void ApplyLump(const char *text, const char *map_name)
{
    // A header without a brace waits here until the next line that is not empty shows whether it
    // opens a block.
    std::string pending;
    bool have_pending = false, pending_matches = false;
    bool in_block = false, block_matches = false;

    const char *p = text;
    while (*p != '\0')
    {
        const char *end = strchr(p, '\n');
        std::string raw(p, end != nullptr ? end : p + strlen(p));
        p = end != nullptr ? end + 1 : p + strlen(p);
        char *line = R_StripColorComment(raw.data());
        if (*line == '\0')
            continue;

        // With no "{" after it, the held line is read as a colour line before the current one,
        // which keeps the text's order. "3,FF0000" takes this path: ReadHeader does not split at
        // commas and sees one word, a possible map name.
        if (have_pending)
        {
            have_pending = false;
            if (strcmp(line, "{") == 0)
            {
                in_block = true;
                block_matches = pending_matches;
                if (block_matches)
                    R_ResetSectorColors();
                continue;
            }
            R_ParseColorLine(pending.c_str(), map_name);
        }
        // Lines of a block that does not match are swallowed here, so they are not mistaken for
        // lines outside a block.
        if (in_block)
        {
            if (strcmp(line, "}") == 0)
                in_block = block_matches = false;
            else if (block_matches)
                ApplyBlockLine(line);
            continue;
        }
        const Header h = ReadHeader(line, map_name);
        if (!h.is_header)
        {
            R_ParseColorLine(line, map_name);
            continue;
        }
        if (h.opens_block)
        {
            in_block = true;
            block_matches = h.matches;
            if (block_matches)
                R_ResetSectorColors();
        }
        else
        {
            pending = line;
            have_pending = true;
            pending_matches = h.matches;
        }
    }
    // A held line at the end of the lump has no successor to settle it, so it is tried as a colour
    // line.
    if (have_pending)
        R_ParseColorLine(pending.c_str(), map_name);
}

// Does not reset the sectors itself: one that no line names keeps the index it had.
void P_LoadSectorColors(const char *map_name)
{
    if (map_name[0] == '\0')
        return;
    colours_full_warned = false;
    for (int32_t lump = 0; lump < numlumps; ++lump)
    {
        // Eight characters are compared because a lump name of full length need not end in a
        // terminator.
        if (strncasecmp(lumpinfo[lump]->name, "COLLIGHT", 8) != 0)
            continue;
        const int32_t size = W_LumpLength(lump);
        if (size <= 0)
            continue;
        // One byte more than the lump for the terminator; a zero byte inside
        // the text ends it there.
        std::vector<char> buffer(size_t(size) + 1, '\0');
        W_ReadLump(lump, buffer.data());
        reading_lump = lump;
        ApplyLump(buffer.data(), map_name);
        // Back to -1, so that a lookup from elsewhere does not blame this lump for a full
        // registry.
        reading_lump = -1;
    }
}
