// Brightmaps: the built-in maps and assignments, the BRGHTMPS reader and the
// definition lists it fills. A definition lump may come from any add-on, so
// the reader never reads past the lump's end and bounds every word and number.
#include "karn/render/brightmaps.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <strings.h>
#include <vector>

#include "config/system_variables.h"
#include "game_data/game_data_search.h"
#include "karn/play/info.h"
#include "karn/render/textures.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// ----------------------------------------------------------------------
// Built-in maps and assignments
// ----------------------------------------------------------------------

constexpr int32_t kBuiltinMaps = 19;
// Each map holds one flag per index 0 to 255, set to 1 by MarkIndexList. Lookups hand out pointers
// into this array, so its storage has to stay fixed.
static uint8_t builtin_maps[kBuiltinMaps][256];
static bool builtin_ready = false;

// One row of a built-in texture table. Rows are tried in order and the first whose name and filter
// both match wins, so a more specific row must stand before a general one.
struct BuiltinTexture
{
    const char *name;
    int32_t filter;  // 0 any mission, 1 mission 0 only, 2 any other mission
    int32_t map;
};

static const BuiltinTexture builtin_textures[] = {
#define BRIGHTMAP_TEXTURE(name, filter, map) {name, filter, map},
#include "karn/render/brightmap_textures.inc"
#undef BRIGHTMAP_TEXTURE
};
// Pins the row count, so adding or removing a row in the included list fails to compile until this
// number is changed with it.
static_assert(sizeof(builtin_textures) / sizeof(builtin_textures[0]) == 73);

static const BuiltinTexture qrn_textures[] = {
#define BRIGHTMAP_TEXTURE(name, filter, map) {name, filter, map},
#include "karn/render/brightmap_qrn_textures.inc"
#undef BRIGHTMAP_TEXTURE
};
static_assert(sizeof(qrn_textures) / sizeof(qrn_textures[0]) == 20);

// Ties a sprite number to two built-in maps, so the choice between them follows vis_brightmaps at
// each lookup and needs no rebuild when the setting changes.
struct BuiltinSprite
{
    int32_t sprite;
    int32_t on;   // map while vis_brightmaps is on
    int32_t off;  // map while it is off
};

static const BuiltinSprite builtin_sprites[] = {
#define BRIGHTMAP_SPRITE(sprite, on, off) {SPR_##sprite, on, off},
#include "karn/render/brightmap_sprites.inc"
#undef BRIGHTMAP_SPRITE
};

// The firing frames of the largest weapon, and the flats lit from inside.
constexpr int32_t kFiringStateFirst = 84;
constexpr int32_t kFiringStateLast = 87;
// This and kLitFlatMap index builtin_maps directly, without a range check, so both must stay below
// kBuiltinMaps.
constexpr int32_t kFiringMap = 10;
constexpr int32_t kLitFlatMap = 11;
static const char *const lit_flat_names[] = {"CONS1_1", "CONS1_5", "CONS1_7"};
// Flat numbers counted from first_flat, in the order of lit_flat_names. A flat the loaded data
// lacks stays at -1.
static int32_t lit_flats[3] = {-1, -1, -1};

// Marks "a, b-c, ..." in a table; the built-in lists are well formed.
static void MarkIndexList(uint8_t *table, const char *list)
{
    const char *p = list;
    while (*p != '\0')
    {
        while (*p == ' ' || *p == ',')
            ++p;
        if (!isdigit(uint8_t(*p)))
            break;
        // A lone number is a range of one. "5, 8-10" marks 5, 8, 9 and 10; a descending range such
        // as "10-8" marks nothing, because the ends are not swapped here.
        int32_t first = 0;
        while (isdigit(uint8_t(*p)))
            first = first * 10 + (*p++ - '0');
        int32_t last = first;
        if (*p == '-')
        {
            ++p;
            last = 0;
            while (isdigit(uint8_t(*p)))
                last = last * 10 + (*p++ - '0');
        }
        for (int32_t i = first; i <= last && i < 256; ++i)
            table[i] = 1;
    }
}

// Fills the tables once. Every public lookup calls this first, so lookups work even before
// R_InitBrightmaps has run.
static void BuildBuiltinMaps()
{
    if (builtin_ready)
        return;
    memset(builtin_maps, 0, sizeof(builtin_maps));
#define BRIGHTMAP_MAP(number, list) MarkIndexList(builtin_maps[number], list);
#include "karn/render/brightmap_maps.inc"
#undef BRIGHTMAP_MAP
    builtin_ready = true;
}

// An out-of-range number yields map 0, the same map the other lookups fall back to, so the result
// is never null.
const uint8_t *R_BuiltinBrightmap(int32_t number)
{
    BuildBuiltinMaps();
    if (number < 0 || number >= kBuiltinMaps)
        number = 0;
    return builtin_maps[number];
}

// ----------------------------------------------------------------------
// Definition lists
// ----------------------------------------------------------------------

// Brightmaps by definition order. A deque keeps every table at one address
// while the list grows, so the tables handed out stay valid until the lists
// are freed (a redefinition rewrites the table in place).
static std::deque<Brightmap> brightmaps;

// Refers to its brightmap by position in the deque, so a later redefinition of that brightmap
// reaches this texture without touching the entry.
struct TextureEntry
{
    char name[9];  // first 8 characters, upper case
    int32_t brightmap;
};

struct NumberEntry
{
    int32_t number;
    int32_t brightmap;
};

static std::vector<TextureEntry> texture_entries;
static std::vector<NumberEntry> sprite_entries;
static std::vector<NumberEntry> flat_entries;
static std::vector<NumberEntry> state_entries;

// Exclusive upper bound for state numbers taken from a lump: 3999 is stored, 4000 is dropped.
constexpr int32_t kMaxStates = 4000;

// The entries hold positions in brightmaps, so all the lists must be cleared together. Entries
// left behind would point at whatever is defined next under the same position.
void R_FreeBrightmaps()
{
    brightmaps.clear();
    texture_entries.clear();
    sprite_entries.clear();
    flat_entries.clear();
    state_entries.clear();
}

static int32_t FindBrightmap(const char *name)
{
    for (int32_t i = int32_t(brightmaps.size()) - 1; i >= 0; --i)
        if (strcasecmp(brightmaps[size_t(i)].name, name) == 0)
            return i;
    return -1;
}

// Keeps at most one entry per number, so the last assignment read wins.
static void StoreNumber(std::vector<NumberEntry> &list, int32_t number, int32_t brightmap)
{
    for (NumberEntry &e : list)
        if (e.number == number)
        {
            e.brightmap = brightmap;
            return;
        }
    list.push_back({number, brightmap});
}

// Returns null when the number has no entry, which tells the caller to go on to the built-in
// assignments. An assigned but empty table is not null and still overrides them.
static const uint8_t *FindNumber(const std::vector<NumberEntry> &list, int32_t number)
{
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].number == number && list[i].brightmap >= 0 &&
            size_t(list[i].brightmap) < brightmaps.size())
            return brightmaps[size_t(list[i].brightmap)].table;
    return nullptr;
}

// ----------------------------------------------------------------------
// Lexer
// ----------------------------------------------------------------------

enum TokenKind
{
    // Must stay the zero value: NextToken returns a zero-filled Token when the text has run out.
    TOKEN_END,
    TOKEN_WORD,
    TOKEN_NUMBER,
    TOKEN_COMMA,
    TOKEN_MINUS,
    TOKEN_BAR,
    TOKEN_OTHER,
};

struct Token
{
    TokenKind kind;
    char text[64];  // 63 characters kept; the rest of a long word is skipped
    int32_t number;  // saturates at the largest int32
};

// The lexer state is shared by all the Parse functions, so only one text can be read at a time.
// R_ParseBrightmapText sets it up and clears it.
static const char *lex_position;
static const char *lex_end;
static Token pushed_token;
static bool has_pushed_token;

static bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Needs two bytes before the end, so a slash that is the last byte of the text is not a comment
// and becomes a word.
static bool StartsComment(const char *p)
{
    return p + 1 < lex_end && p[0] == '/' && (p[1] == '/' || p[1] == '*');
}

static void SkipSpaceAndComments()
{
    while (lex_position < lex_end)
    {
        const char c = *lex_position;
        if (IsSpace(c))
            ++lex_position;
        else if (c == ';' || (StartsComment(lex_position) && lex_position[1] == '/'))
        {
            while (lex_position < lex_end && *lex_position != '\n')
                ++lex_position;
        }
        else if (StartsComment(lex_position))
        {
            lex_position += 2;
            while (lex_position < lex_end &&
                   !(lex_position + 1 < lex_end && lex_position[0] == '*' && lex_position[1] == '/'))
                ++lex_position;
            // The loop stops either on a complete closing pair, which lies wholly inside the text,
            // or at the end when the comment is never closed. Stepping over two bytes is right
            // only in the first case.
            lex_position = lex_position < lex_end ? lex_position + 2 : lex_end;
        }
        else
            break;
    }
}

// A minus ends a word so that ranges split without spaces; a name containing a minus or another
// separator has to be quoted.
static bool EndsWord(const char *p)
{
    const char c = *p;
    return IsSpace(c) || c == ';' || c == ',' || c == '-' || c == '"' || c == '|' || StartsComment(p);
}

// Once the buffer is full the character is dropped while the caller still advances, so the tail of
// a long word does not turn into a second token. The zero-filled Token keeps the text terminated.
static void AppendText(Token &t, size_t &length, char c)
{
    if (length < sizeof(t.text) - 1)
        t.text[length++] = c;
}

static Token NextToken()
{
    // A pushed-back token comes before any new text, including a pushed-back end token, which then
    // ends the main loop as usual.
    if (has_pushed_token)
    {
        has_pushed_token = false;
        return pushed_token;
    }
    Token t{};
    SkipSpaceAndComments();
    if (lex_position >= lex_end)
        return t;
    const char c = *lex_position;
    size_t length = 0;
    if (c == ',' || c == '-' || c == '|')
    {
        t.kind = c == ',' ? TOKEN_COMMA : c == '-' ? TOKEN_MINUS : TOKEN_BAR;
        ++lex_position;
    }
    else if (c == '"')
    {
        t.kind = TOKEN_WORD;
        // Quoted text is taken as it stands, with separators and comment marks kept and no
        // escapes. A missing closing quote lets the word run to the end of the text.
        ++lex_position;
        while (lex_position < lex_end && *lex_position != '"')
            AppendText(t, length, *lex_position++);
        if (lex_position < lex_end)
            ++lex_position;
    }
    else if (c >= '0' && c <= '9')
    {
        // Digits alone form the number, so 12AB gives the number 12 and then the word AB. A name
        // that starts with a digit must therefore be quoted. The sign is a separate token, so
        // numbers are never negative.
        t.kind = TOKEN_NUMBER;
        int64_t value = 0;
        while (lex_position < lex_end && *lex_position >= '0' && *lex_position <= '9')
        {
            // Clamping after each digit keeps the 64-bit value far from overflow however many
            // digits follow: 99999999999 ends as 2147483647.
            value = value * 10 + (*lex_position - '0');
            if (value > INT32_MAX)
                value = INT32_MAX;
            AppendText(t, length, *lex_position++);
        }
        t.number = int32_t(value);
    }
    else if (uint8_t(c) > ' ' && uint8_t(c) != 0x7F)
    {
        // The separators were handled above, so the first character always belongs to the word and
        // the lexer moves forward. The unsigned test lets bytes from 0x80 up start a word too.
        t.kind = TOKEN_WORD;
        while (lex_position < lex_end && !EndsWord(lex_position))
            AppendText(t, length, *lex_position++);
    }
    else
    {
        // Control bytes start nothing.
        t.kind = TOKEN_OTHER;
        ++lex_position;
    }
    return t;
}

// There is a single slot, so a second push before the next read would overwrite the first token.
static void PushBack(const Token &t)
{
    pushed_token = t;
    has_pushed_token = true;
}

static bool IsWord(const Token &t, const char *keyword)
{
    return t.kind == TOKEN_WORD && strcasecmp(t.text, keyword) == 0;
}

// ----------------------------------------------------------------------
// Statements
// ----------------------------------------------------------------------

static void ParseDefinition()
{
    const Token name = NextToken();
    if (name.kind != TOKEN_WORD)
        return;
    // The list is collected in a local table and copied only when it has parsed to its end, so a
    // malformed definition leaves an earlier one of the same name unchanged.
    uint8_t table[256] = {};
    for (;;)
    {
        const Token first = NextToken();
        if (first.kind != TOKEN_NUMBER)
            return;
        int32_t low = first.number;
        int32_t high = first.number;
        Token after = NextToken();
        if (after.kind == TOKEN_MINUS)
        {
            const Token second = NextToken();
            if (second.kind != TOKEN_NUMBER)
                return;
            // Either order of the ends is accepted: 10-3 marks 3 to 10.
            low = std::min(first.number, second.number);
            high = std::max(first.number, second.number);
            after = NextToken();
        }
        // Clamping both ends drops what lies outside the table and bounds the loop for huge
        // numbers: 250-300 marks 250 to 255, and 300 alone marks nothing.
        for (int32_t i = std::max(low, 0); i <= std::min(high, 255); ++i)
            table[i] = 1;
        if (after.kind != TOKEN_COMMA)
        {
            // The token after the list usually starts the next statement, so it goes back for the
            // main loop.
            PushBack(after);
            break;
        }
    }
    int32_t index = FindBrightmap(name.text);
    if (index < 0)
    {
        Brightmap b{};
        for (size_t i = 0; name.text[i] != '\0'; ++i)
            b.name[i] = char(toupper(uint8_t(name.text[i])));
        brightmaps.push_back(b);
        index = int32_t(brightmaps.size()) - 1;
    }
    memcpy(brightmaps[size_t(index)].table, table, sizeof(table));
}

// Names resolve while reading, so a brightmap must be defined before the statement that uses it,
// in the same lump or one read earlier. Otherwise the name is reported and the statement has no
// effect.
static int32_t LookUpReferenced(const char *name)
{
    const int32_t index = FindBrightmap(name);
    if (index < 0)
        fprintf(stderr, "R_ParseBrightmaps: brightmap '%s' not found\n", name);
    return index;
}

// A brightmap name and an optional edition filter; -1 when nothing applies.
static int32_t ParseReference()
{
    const Token name = NextToken();
    if (name.kind != TOKEN_WORD)
        return -1;
    const int32_t index = LookUpReferenced(name.text);
    // The filter is read even when the name was not found, so its tokens do not reach the main
    // loop. In mission 0, "KARN" keeps the index, "KARN2" gives -1 and "KARN|KARN2" keeps it; in
    // any other mission the first gives -1 and the other two keep it.
    const Token filter = NextToken();
    if (IsWord(filter, "KARN") || IsWord(filter, "KARN1"))
    {
        const Token next = NextToken();
        if (next.kind == TOKEN_BAR)
        {
            const Token second = NextToken();
            if (IsWord(second, "KARN2"))
                return index;
            PushBack(second);
        }
        else
            PushBack(next);
        return game_mission == 0 ? index : -1;
    }
    if (IsWord(filter, "KARN2"))
        return game_mission != 0 ? index : -1;
    // Not a filter, so this is most likely the keyword of the next statement and must be read
    // again.
    PushBack(filter);
    return index;
}

// A reference that is missing or filtered out returns before the list is touched, so an earlier
// assignment for the same texture survives.
static void ParseTexture()
{
    const Token name = NextToken();
    if (name.kind != TOKEN_WORD)
        return;
    const int32_t index = ParseReference();
    if (index < 0)
        return;
    TextureEntry entry{};
    for (size_t i = 0; i < 8 && name.text[i] != '\0'; ++i)
        entry.name[i] = char(toupper(uint8_t(name.text[i])));
    for (TextureEntry &e : texture_entries)
        if (strncasecmp(e.name, entry.name, 8) == 0)
        {
            e.brightmap = index;
            return;
        }
    entry.brightmap = index;
    texture_entries.push_back(entry);
}

static void ParseSprite()
{
    const Token name = NextToken();
    if (name.kind != TOKEN_WORD)
        return;
    // Read before the sprite name is looked up, so that an unknown sprite still consumes its whole
    // statement.
    const int32_t index = ParseReference();
    int32_t sprite = -1;
    for (int32_t i = 0; i < NUMSPRITES; ++i)
        if (sprite_names[i] != nullptr && strcasecmp(sprite_names[i], name.text) == 0)
        {
            sprite = i;
            break;
        }
    if (index >= 0 && sprite >= 0)
        StoreNumber(sprite_entries, sprite, index);
}

static void ParseFlat()
{
    const Token name = NextToken();
    if (name.kind != TOKEN_WORD)
        return;
    const int32_t index = ParseReference();
    // Without flat numbers there is nothing to assign to, so the flat range must be set up before
    // any definition text is parsed.
    if (index < 0 || flat_count <= 0 || first_flat < 0 || last_flat < first_flat)
        return;
    const int32_t lump = W_CheckNumForNameRange(name.text, last_flat);
    if (lump < first_flat || lump > last_flat)
        return;
    // Flats are stored by their distance from first_flat, the numbering R_FlatBrightmap is asked
    // with: with first_flat at 1000, lump 1007 is stored as 7.
    StoreNumber(flat_entries, lump - first_flat, index);
}

// The number comes before the brightmap name here, and no edition filter is read.
static void ParseState()
{
    const Token number = NextToken();
    if (number.kind != TOKEN_NUMBER)
        return;
    const Token name = NextToken();
    if (name.kind != TOKEN_WORD)
        return;
    const int32_t index = LookUpReferenced(name.text);
    if (index < 0 || number.number >= kMaxStates)
        return;
    StoreNumber(state_entries, number.number, index);
}

// Adds to the current lists without clearing them, so several texts can build on each other. The
// text needs no terminating zero. Tokens that start no known statement are skipped, which is also
// how reading resumes after a malformed one.
void R_ParseBrightmapText(const char *text, size_t length)
{
    lex_position = text;
    lex_end = text + length;
    has_pushed_token = false;
    for (;;)
    {
        const Token t = NextToken();
        if (t.kind == TOKEN_END)
            break;
        if (IsWord(t, "BRIGHTMAP"))
            ParseDefinition();
        else if (IsWord(t, "TEXTURE"))
            ParseTexture();
        else if (IsWord(t, "SPRITE"))
            ParseSprite();
        else if (IsWord(t, "FLAT"))
            ParseFlat();
        else if (IsWord(t, "STATE"))
            ParseState();
    }
    lex_position = lex_end = nullptr;
}

void R_ParseBrightmaps(int32_t lump)
{
    const int32_t length = W_LumpLength(lump);
    const char *data = static_cast<const char *>(W_CacheLumpNum(lump, PU_CACHE));
    R_ParseBrightmapText(data, size_t(length > 0 ? length : 0));
    // Tokens and tables hold copies of the text, so nothing points into the lump once parsing
    // returns.
    W_ReleaseLumpNum(lump);
}

// Rebuilds the lists from nothing, which invalidates tables handed out from them before. The flat
// range and game_mission must already be set, because flat names and edition filters are resolved
// while parsing.
void R_InitBrightmaps()
{
    BuildBuiltinMaps();
    R_FreeBrightmaps();
    // Ascending order lets a later lump override an earlier one and use the brightmaps it defined.
    for (int32_t lump = 0; lump < numlumps; ++lump)
        if (strncasecmp(lumpinfo[lump]->name, "BRGHTMPS", 8) == 0)
            R_ParseBrightmaps(lump);
    // Looked up without the fallback of R_FlatNumForName: data without these
    // flats must not light up whichever flat stands in for them.
    for (int32_t i = 0; i < 3; ++i)
    {
        lit_flats[i] = -1;
        if (flat_count <= 0)
            continue;
        const int32_t lump = W_CheckNumForNameRange(lit_flat_names[i], last_flat);
        if (lump >= first_flat && lump <= last_flat)
            lit_flats[i] = lump - first_flat;
    }
}

// ----------------------------------------------------------------------
// Look-ups
// ----------------------------------------------------------------------

static bool FilterAllows(int32_t filter)
{
    return filter == 0 || (filter == 1 && game_mission == 0) || (filter == 2 && game_mission != 0);
}

// Assignments from lumps come first, then the built-in table, then the extra table for mission 2.
// Filter 2 also accepts mission 2, so a built-in row hides an extra row of the same name. The
// eight-character comparison also suits names that fill all eight bytes without a terminator.
const uint8_t *R_TextureBrightmap(const char *name)
{
    BuildBuiltinMaps();
    for (const TextureEntry &e : texture_entries)
        if (strncasecmp(e.name, name, 8) == 0 && e.brightmap >= 0 && size_t(e.brightmap) < brightmaps.size())
            return brightmaps[size_t(e.brightmap)].table;
    for (const BuiltinTexture &row : builtin_textures)
        if (strncasecmp(row.name, name, 8) == 0 && FilterAllows(row.filter))
            return builtin_maps[row.map];
    if (game_mission == 2)
        for (const BuiltinTexture &row : qrn_textures)
            if (strncasecmp(row.name, name, 8) == 0)
                return builtin_maps[row.map];
    return builtin_maps[0];
}

// An assignment from a lump applies whatever vis_brightmaps says; the setting governs only the
// built-in lit flats.
const uint8_t *R_FlatBrightmap(int32_t flat)
{
    BuildBuiltinMaps();
    if (const uint8_t *table = FindNumber(flat_entries, flat))
        return table;
    if (system_variables.vis_brightmaps)
        for (int32_t lit : lit_flats)
            if (lit >= 0 && lit == flat)
                return builtin_maps[kLitFlatMap];
    return builtin_maps[0];
}

const uint8_t *R_SpriteBrightmap(int32_t sprite)
{
    BuildBuiltinMaps();
    if (const uint8_t *table = FindNumber(sprite_entries, sprite))
        return table;
    // Turning vis_brightmaps off selects the row's other map rather than map 0, so a listed sprite
    // can stay lit either way.
    for (const BuiltinSprite &row : builtin_sprites)
        if (row.sprite == sprite)
            return builtin_maps[system_variables.vis_brightmaps ? row.on : row.off];
    return builtin_maps[0];
}

const uint8_t *R_StateBrightmap(int32_t state)
{
    BuildBuiltinMaps();
    if (const uint8_t *table = FindNumber(state_entries, state))
        return table;
    // Both ends are included, so states 84, 85, 86 and 87 get the firing map, and only when no
    // lump has assigned them one.
    if (system_variables.vis_brightmaps && state >= kFiringStateFirst && state <= kFiringStateLast)
        return builtin_maps[kFiringMap];
    return builtin_maps[0];
}
