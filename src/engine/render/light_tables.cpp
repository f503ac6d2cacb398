// Builds the light table, the full-bright palette and the palette-look
// tables from PLAYPAL and COLORMAP with every colour setting applied, and the
// text colour translations from the palette and the CR* lumps.
#include "engine/render/light_tables.h"

#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "config/system_variables.h"
#include "display/colour_helpers.h"
#include "display/colour_tables.h"
#include "patch/patch_strings.h"
#include "render_variant.h"
#include "engine/render/sector_light_tables.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// ----------------------------------------------------------------------
// Module state. light_table and palette_colors are allocated on the first
// call and reused; colormap_copy and the colour map are sized for the
// current light_rows and survive a switch to true colour.
// ----------------------------------------------------------------------

uint32_t *light_table = nullptr;
// Number of lit rows in light_table: 32 for the palette look, 256 for true colour. The
// invulnerability row, where there is one, sits directly after them at this index.
int32_t light_rows = 32;
uint32_t *palette_colors = nullptr;
uint8_t *colormap_copy = nullptr;
// Size in bytes of colormap_copy, compared with the wanted size to decide on a new allocation.
static int32_t colormap_copy_size = 0;
// Keys of an open-addressed hash table from packed colour to palette index. Key 0 marks an empty
// slot, which works because Pack sets the top byte of every colour to 0xFF.
uint32_t *color_index_keys = nullptr;
uint8_t *color_index_values = nullptr;
// Capacity minus one; the capacity is a power of two, so masking wraps a slot number.
uint32_t color_index_mask = 0;
uint8_t ShadowFactor = 0;
uint8_t fuzz_darkness = 0;
uint8_t sprite_shadow_level = 0;
int32_t single_playpal = 1;
// When set, the invulnerability row may be computed from luminance instead of read from the colour
// map, so it counts among the sources that force a rebuild.
int32_t single_colormap = 1;
// Entries 0 to 37 point at computed tables, 38 is the blue one and 39 the green one; the last two
// may point straight into cached lumps.
uint8_t *text_translations[40] = {};
// Only the first 38 of its 40 entries receive a string; the last two stay null.
char **text_color_codes = nullptr;

constexpr int32_t kPaletteBytes = 768;
// Rows 0-31 are the lit rows, row 32 (where the game has one) the
// invulnerability row.
constexpr int32_t kColormapRows = kColormapHasInvulnerabilityRow ? 33 : 32;
// The colour map the light table is made from until a level chooses another.
static char colormap_name[9] = "COLORMAP";

// ----------------------------------------------------------------------
// Gamma curves
// ----------------------------------------------------------------------

// Entry 0 of rows 11 to 40: the curve would round to 0, these lift black.
static const uint8_t kDarkGammaEntries[30] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 15, 19,
                                               21, 24, 25, 30, 32, 34, 35, 38, 38, 38, 41, 43, 45, 48, 50};

// Wraps the array in a struct because a function cannot return a bare array by value.
struct GammaRows
{
    uint8_t rows[41][256];
};

// Rows 0 to 9 run from gamma 0.50 to 0.95 and rows 11 to 40 from 1.1 to 4.0. Row 10 lies between
// them and is not a power curve.
static GammaRows BuildGammaRows()
{
    GammaRows t{};
    for (int r = 0; r < 41; ++r)
    {
        if (r == 10)
        {
            // Lifts the lower half by one, so 0 becomes 1 and 127 becomes 128; 128 and above stay
            // as they are.
            for (int i = 0; i < 256; ++i)
                t.rows[r][i] = uint8_t(i < 128 ? i + 1 : i);
            continue;
        }
        // The exponent is 1/g, so a small g darkens: row 0 has g 0.5 and takes 128 to 64, while
        // row 20 has g 2.0 and takes 64 to 128.
        const double g = r < 10 ? 0.50 + 0.05 * r : 1.1 + 0.1 * (r - 11);
        for (int i = 0; i < 256; ++i)
            t.rows[r][i] = uint8_t(std::lround(255.0 * std::pow(i / 255.0, 1.0 / g)));
        if (r > 10)
            t.rows[r][0] = kDarkGammaEntries[r - 11];
    }
    return t;
}

// Filled once at program start; gamma_table is a reference to these rows, not a second copy.
static const GammaRows gamma_rows = BuildGammaRows();
const uint8_t (&gamma_table)[41][256] = gamma_rows.rows;

// ----------------------------------------------------------------------
// Colour steps
// ----------------------------------------------------------------------

struct Rgb
{
    double r, g, b;
};

// Truncates, then limits to 0..255: 127.9 gives 127 and 300.2 gives 255.
static double Clamp(double v)
{
    // Conversions truncate toward zero before the limits apply.
    const double t = std::trunc(v);
    return t < 0 ? 0 : t > 255 ? 255 : t;
}

static Rgb ClampAll(Rgb c)
{
    return {Clamp(c.r), Clamp(c.g), Clamp(c.b)};
}

// The settings as read once per rebuild, brought into their ranges.
struct ColourSettings
{
    double ri, gi, bi;
    double saturation;  // s of the desaturation step
    double contrast;
    // Nine weights, row by row, for the red, green and blue results.
    const double *matrix;
    const uint8_t *gamma;
};

// Bad settings are replaced instead of refused: saturation is limited to 0..200, an unknown
// colour-vision choice uses matrix 0 and an unknown gamma uses row 10.
static ColourSettings ReadSettings()
{
    const SystemVariables &v = system_variables;
    ColourSettings s;
    s.ri = v.vid_r_intensity;
    s.gi = v.vid_g_intensity;
    s.bi = v.vid_b_intensity;
    const int32_t sat = v.vid_saturation < 0 ? 0 : v.vid_saturation > 200 ? 200 : v.vid_saturation;
    // Saturation 100 gives 0 and changes nothing, 0 gives 0.66 and is close to grey, 200 gives
    // -0.66 and pushes the channels apart.
    s.saturation = kSaturation99IsNeutral && sat == 99 ? 0.0 : 0.0066 * (100 - sat);
    s.contrast = v.vid_contrast;
    s.matrix = ColorVisionMatrices[v.a11y_colorblind >= 0 && v.a11y_colorblind <= 8 ? v.a11y_colorblind : 0];
    s.gamma = gamma_table[v.vid_gamma >= 0 && v.vid_gamma <= 40 ? v.vid_gamma : 10];
    return s;
}

static Rgb Intensity(const ColourSettings &s, Rgb c)
{
    return {c.r * s.ri, c.g * s.gi, c.b * s.bi};
}

// The three weights add up to 1, so greys pass through unchanged. With k at 0.66, pure red (255,
// 0, 0) becomes about (86.7, 84.2, 84.2).
static Rgb Saturation(const ColourSettings &s, Rgb c)
{
    const double k = s.saturation;
    return {(c.g + c.b) * k / 2 + c.r * (1 - k), (c.r + c.b) * k / 2 + c.g * (1 - k),
            (c.r + c.g) * k / 2 + c.b * (1 - k)};
}

// Scales the distance from 128, which stays fixed: at contrast 1.5, 200 becomes 236 and 100
// becomes 86. Results can leave 0..255, so callers clamp afterwards.
static Rgb Contrast(const ColourSettings &s, Rgb c)
{
    const double k = s.contrast;
    return {c.r * k + (1 - k) * 128, c.g * k + (1 - k) * 128, c.b * k + (1 - k) * 128};
}

static Rgb Filter(const ColourSettings &s, Rgb c)
{
    const double *m = s.matrix;
    return {m[0] * c.r + m[1] * c.g + m[2] * c.b, m[3] * c.r + m[4] * c.g + m[5] * c.b,
            m[6] * c.r + m[7] * c.g + m[8] * c.b};
}

// The channels index a 256-entry row, so the colour must already be clamped to 0..255.
static Rgb Gamma(const ColourSettings &s, Rgb c)
{
    return {double(s.gamma[int(c.r)]), double(s.gamma[int(c.g)]), double(s.gamma[int(c.b)])};
}

// Every step clamped, then the curve: the palette look, the invulnerability
// row and the full-bright palette.
static Rgb AllStepsClamped(const ColourSettings &s, Rgb c)
{
    // The order and the clamps between steps both affect the result: a channel raised to 300 by
    // intensity enters the saturation step as 255.
    c = ClampAll(Intensity(s, c));
    c = ClampAll(Saturation(s, c));
    c = ClampAll(Contrast(s, c));
    c = ClampAll(Filter(s, c));
    return Gamma(s, c);
}

// Expects channels already within 0..255. Mask 0xFC drops the two lowest bits of a channel, so 203
// is stored as 200; 0xFF keeps them all.
static uint32_t Pack(Rgb c, uint32_t mask)
{
    return 0xFF000000u | (uint32_t(c.r) & mask) << 16 | (uint32_t(c.g) & mask) << 8 | (uint32_t(c.b) & mask);
}

static Rgb PaletteColour(const uint8_t *playpal, int32_t index)
{
    return {double(playpal[3 * index]), double(playpal[3 * index + 1]), double(playpal[3 * index + 2])};
}

// ----------------------------------------------------------------------
// The colour map back to palette indexes
// ----------------------------------------------------------------------

static uint32_t SlotOf(uint32_t colour)
{
    return (colour * 0x9E3779B1u) & color_index_mask;
}

// Probes forward to the first empty slot or the slot with the same colour. An equal colour is
// overwritten, so the last insertion decides its index.
static void InsertColour(uint32_t colour, uint8_t index)
{
    uint32_t slot = SlotOf(colour);
    while (color_index_keys[slot] != 0 && color_index_keys[slot] != colour)
        slot = (slot + 1) & color_index_mask;
    color_index_keys[slot] = colour;
    color_index_values[slot] = index;
}

uint8_t R_ColorIndex(uint32_t colour)
{
    // The table does not exist until the palette look has been built once, and 0 is the empty key,
    // so both cases answer index 0, as a miss does.
    if (color_index_keys == nullptr || colour == 0)
        return 0;
    uint32_t slot = SlotOf(colour);
    // At least half the slots are empty, so a miss ends soon.
    while (color_index_keys[slot] != 0)
    {
        if (color_index_keys[slot] == colour)
            return color_index_values[slot];
        slot = (slot + 1) & color_index_mask;
    }
    return 0;
}

// Rebuilds the lookup from colour to index for the palette look. light_rows, light_table and
// palette_colors must be up to date first, since the keys are read from them.
static void BuildPaletteLookTables(const uint8_t *colormap)
{
    const int32_t size = light_rows * 256;
    if (colormap_copy == nullptr || colormap_copy_size != size)
    {
        if (colormap_copy != nullptr)
            Z_Free(colormap_copy);
        colormap_copy = static_cast<uint8_t *>(Z_Malloc(size, PU_STATIC, nullptr));
        colormap_copy_size = size;
    }
    // R_SetPaletteColours passes the copy itself, and memcpy must not be given overlapping memory.
    if (colormap != colormap_copy)
        memcpy(colormap_copy, colormap, size_t(size));

    // Twice the largest possible number of entries, rounded up to a power of two: 32 rows ask for
    // 16896 and get 32768 slots.
    uint32_t capacity = 1;
    while (capacity < uint32_t(light_rows * 512 + 512))
        capacity <<= 1;
    if (color_index_keys == nullptr || color_index_mask + 1 != capacity)
    {
        color_index_keys = static_cast<uint32_t *>(I_Realloc(color_index_keys, capacity * sizeof(uint32_t)));
        color_index_values = static_cast<uint8_t *>(I_Realloc(color_index_values, capacity));
        color_index_mask = capacity - 1;
    }
    // Everything is inserted anew, so old keys must go. The values need no clearing, as they are
    // read only where a key matches.
    memset(color_index_keys, 0, capacity * sizeof(uint32_t));
    // Each shaded colour maps back to the index the colour map gave it. The size covers the lit
    // rows only, so the invulnerability row is left out.
    for (int32_t i = 0; i < size; ++i)
        InsertColour(light_table[i], colormap_copy[i]);
    // Inserted last, so a palette colour wins over an equal colour-map entry.
    for (int32_t p = 0; p < 256; ++p)
        InsertColour(palette_colors[p], uint8_t(p));
}

// ----------------------------------------------------------------------
// R_InitColormaps
// ----------------------------------------------------------------------

// What the colour tables were last built from. A level's set-up names its
// colour map again, nearly always the one already built with the same
// settings, and the 65,536 true-colour entries were most of that set-up.
// The lumps are known by their bytes: another archive may hold other
// colours under the same lump numbers.
struct TablesBuiltFrom
{
    // False at program start and after R_SetPaletteColours, which makes the next comparison fail
    // and the tables rebuild.
    bool valid;
    uint64_t playpal_hash, colormap_hash;
    int32_t truecolor, invulnerability_grey, single_colormap;
    double ri, gi, bi, saturation, contrast;
    // Compared by address: the same setting picks the same matrix and the same gamma row, so the
    // contents need no comparison.
    const double *matrix;
    const uint8_t *gamma;
};
static TablesBuiltFrom tables_built_from;

// 64-bit FNV-1a; the unsigned multiplication is meant to wrap. Equal hashes are taken as equal
// lumps.
static uint64_t HashBytes(const uint8_t *bytes, int32_t size)
{
    uint64_t h = 14695981039346656037ull;
    for (int32_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

static TablesBuiltFrom CurrentTableSources(const ColourSettings &s, const uint8_t *playpal, const uint8_t *colormap)
{
    TablesBuiltFrom f = {};
    f.valid = true;
    // Only the first palette is hashed, because the tables use no other.
    f.playpal_hash = HashBytes(playpal, kPaletteBytes);
    f.colormap_hash = HashBytes(colormap, kColormapRows * 256);
    f.truecolor = system_variables.vid_truecolor;
    f.invulnerability_grey = system_variables.a11y_invul;
    f.single_colormap = single_colormap;
    f.ri = s.ri;
    f.gi = s.gi;
    f.bi = s.bi;
    f.saturation = s.saturation;
    f.contrast = s.contrast;
    f.matrix = s.matrix;
    f.gamma = s.gamma;
    return f;
}

// Both sides must be valid, so a cleared record matches nothing. A new setting that affects the
// tables has to be added to the struct, to CurrentTableSources and here, or changing it would
// leave old tables in use.
static bool SameSources(const TablesBuiltFrom &a, const TablesBuiltFrom &b)
{
    return a.valid && b.valid && a.playpal_hash == b.playpal_hash && a.colormap_hash == b.colormap_hash &&
           a.truecolor == b.truecolor && a.invulnerability_grey == b.invulnerability_grey &&
           a.single_colormap == b.single_colormap && a.ri == b.ri &&
           a.gi == b.gi && a.bi == b.bi && a.saturation == b.saturation && a.contrast == b.contrast &&
           a.matrix == b.matrix && a.gamma == b.gamma;
}

// Checks the length before returning the bytes, so callers can read up to the minimum without
// further tests. The lump is cached as PU_STATIC, and each caller releases it by name when done.
static const uint8_t *CacheChecked(const char *name, int32_t minimum, const char *what)
{
    const int32_t lump = W_GetNumForName(name);
    if (W_LumpLength(lump) < minimum)
        I_Error("R_InitColormaps: %s is shorter than %s", name, what);
    return static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
}

// Replaces the full-bright palette with colours from another palette, leaving light_table as it
// was.
void R_SetPaletteColours(const uint8_t *palette)
{
    if (palette_colors == nullptr)
        palette_colors = static_cast<uint32_t *>(Z_Malloc(256 * 4, PU_STATIC, nullptr));
    const ColourSettings s = ReadSettings();
    for (int32_t p = 0; p < 256; ++p)
        palette_colors[p] = Pack(AllStepsClamped(s, PaletteColour(palette, p)), 0xFF);
    // The lookup also holds the palette colours, so it must follow them. Before the first
    // R_InitColormaps there are no shaded rows to index, and this step is skipped.
    if (system_variables.vid_truecolor == 0 && colormap_copy != nullptr && light_table != nullptr)
        BuildPaletteLookTables(colormap_copy);
    // Built from another palette now: the next R_InitColormaps builds the
    // game's own again.
    tables_built_from.valid = false;
}

void R_InitColormaps(const char *name)
{
    // The buffer holds eight characters and the terminator; a longer name is cut.
    snprintf(colormap_name, sizeof(colormap_name), "%s", name);
    R_InitColormaps();
}

// Returns the live buffer, so its text changes when another colour map is chosen.
const char *R_ColormapName()
{
    return colormap_name;
}

static void BuildColourTables(const ColourSettings &s, const uint8_t *playpal, const uint8_t *colormap);
static void RefreshDarkness();

// Reads the lumps and settings, compares them with the last build and rebuilds only on a
// difference. Calling it again with nothing changed costs little more than the two hashes and the
// refreshes at the end.
void R_InitColormaps()
{
    const uint8_t *playpal = CacheChecked("PLAYPAL", kPaletteBytes, "one palette");
    const uint8_t *colormap =
        CacheChecked(colormap_name, kColormapRows * 256, kColormapHasInvulnerabilityRow ? "33 rows" : "32 rows");
    const ColourSettings s = ReadSettings();
    const TablesBuiltFrom sources = CurrentTableSources(s, playpal, colormap);
    if (light_table == nullptr || !SameSources(sources, tables_built_from))
    {
        BuildColourTables(s, playpal, colormap);
        tables_built_from = sources;
    }
    // Released only after the build, which reads both lumps; the tables keep results or their own
    // copy, not pointers into them.
    W_ReleaseLumpNum(W_GetNumForName(colormap_name));
    W_ReleaseLumpNum(W_GetNumForName("PLAYPAL"));
    R_RefreshSectorColorTables();
    RefreshDarkness();
}

static void BuildColourTables(const ColourSettings &s, const uint8_t *playpal, const uint8_t *colormap)
{
    // Room for 256 lit rows and one invulnerability row, so switching between the two looks needs
    // no new allocation.
    if (light_table == nullptr)
        light_table = static_cast<uint32_t *>(Z_Malloc(257 * 256 * 4, PU_STATIC, nullptr));
    const int32_t truecolor = system_variables.vid_truecolor;
    // Set before any row is written, because the invulnerability row's position and the size of
    // the lookup tables depend on it.
    light_rows = truecolor != 0 ? 256 : 32;

    if (truecolor == 0)
    {
        for (int32_t r = 0; r < 32; ++r)
            for (int32_t p = 0; p < 256; ++p)
            {
                const Rgb c = AllStepsClamped(s, PaletteColour(playpal, colormap[r * 256 + p]));
                light_table[r * 256 + p] = Pack(c, 0xFC);
            }
    }
    else
    {
        Rgb corrected[256];
        // Intensity, saturation and gamma are applied once per palette entry; contrast and the
        // filter wait until rows are blended. Gamma therefore comes before contrast here, unlike
        // in AllStepsClamped.
        for (int32_t p = 0; p < 256; ++p)
            corrected[p] = Gamma(s, ClampAll(Saturation(s, Intensity(s, PaletteColour(playpal, p)))));
        for (int32_t r = 0; r < 256; ++r)
        {
            // With vid_truecolor at 2, these values stand and each row blends directly between
            // colour-map rows 0 and 31.
            int32_t k = 0, k2 = 31;
            double w = r / 255.0;
            if (truecolor != 2)
            {
                // Spreads 256 rows over the 32 of the colour map: row 100 gives m of about 12.16,
                // so rows 12 and 13 are mixed with weight 0.16 on the second.
                const double m = r * 31 / 255.0;
                k = int32_t(m);
                // Row 255 gives k of exactly 31; the limit keeps the second row from going past
                // the lit ones.
                k2 = k + 1 > 31 ? 31 : k + 1;
                w = m - k;
            }
            for (int32_t p = 0; p < 256; ++p)
            {
                const Rgb a = corrected[colormap[k * 256 + p]];
                const Rgb b = corrected[colormap[k2 * 256 + p]];
                const Rgb blend = {a.r * (1 - w) + b.r * w, a.g * (1 - w) + b.g * w, a.b * (1 - w) + b.b * w};
                light_table[r * 256 + p] = Pack(ClampAll(Filter(s, Contrast(s, blend))), 0xFF);
            }
        }
    }

    // The invulnerability row: greyscale on request; the inverted luminance
    // for the game data's own COLORMAP; a replaced COLORMAP's own row 32.
    for (int32_t p = 0; p < 256 && kColormapHasInvulnerabilityRow; ++p)
    {
        const Rgb c = PaletteColour(playpal, p);
        Rgb v;
        if (system_variables.a11y_invul)
        {
            // Integer average of the channels: (200, 100, 51) gives 117.
            const double grey = double((int32_t(c.r) + int32_t(c.g) + int32_t(c.b)) / 3);
            v = {grey, grey, grey};
        }
        else if (kInvulnerabilityFromLuminance && single_colormap)
        {
            // Luminance is truncated before it is inverted: pure red (255, 0, 0) has 76 and
            // becomes 179.
            const double inverted = 255 - std::trunc(0.299 * c.r + 0.587 * c.g + 0.114 * c.b);
            v = {inverted, inverted, inverted};
        }
        else
        {
            v = PaletteColour(playpal, colormap[32 * 256 + p]);
        }
        // Lands in row 32 or row 256, with the same mask as the lit rows of the current look.
        light_table[light_rows * 256 + p] = Pack(AllStepsClamped(s, v), truecolor == 0 ? 0xFC : 0xFF);
    }

    if (palette_colors == nullptr)
        palette_colors = static_cast<uint32_t *>(Z_Malloc(256 * 4, PU_STATIC, nullptr));
    // Keeps all eight bits even in the palette look, where light_table drops two, so the lookup
    // can hold both forms of one colour.
    for (int32_t p = 0; p < 256; ++p)
        palette_colors[p] = Pack(AllStepsClamped(s, PaletteColour(playpal, p)), 0xFF);

    // Comes last because it reads the finished light_table and palette_colors.
    if (truecolor == 0)
        BuildPaletteLookTables(colormap);
}

// Each darkness is a constant divided by contrast, limited by a cap that falls as contrast rises.
// For the fuzz, contrast 1 gives 211 under a cap of 247, while 0.5 gives 422 and is held to 251.
static void RefreshDarkness()
{
    // Single precision and truncation, as the settings menu shows them.
    const float c = system_variables.vid_contrast;
    const float shadow = kPatchShadowNumerator / c;
    const float fuzz = 211.0f / c;
    const float shadow_cap = 255.0f - 32.0f * c;
    const float fuzz_cap = 255.0f - 8.0f * c;
    // The limits are tested before the cast, since converting an out-of-range float to a byte is
    // undefined.
    auto to_byte = [](float v) { return v <= 0 ? uint8_t(0) : v >= 255 ? uint8_t(255) : uint8_t(v); };
    shadow_darkness = shadow < 0 ? 0 : to_byte(shadow < shadow_cap ? shadow : shadow_cap);
    const float sprite_shadow = 128.0f / c;
    sprite_shadow_level = sprite_shadow < 0 ? 0 : to_byte(sprite_shadow < shadow_cap ? sprite_shadow : shadow_cap);
    fuzz_darkness = fuzz < 0 ? 0 : to_byte(fuzz < fuzz_cap ? fuzz : fuzz_cap);
}

// ----------------------------------------------------------------------
// Text translations
// ----------------------------------------------------------------------

static uint8_t computed_translations[38][256];
static uint8_t blue_translation[256];
static uint8_t green_translation[256];

// Starts from the identity, so indexes not listed below keep their colour.
static void BuildBuiltInTables()
{
    for (int32_t i = 0; i < 256; ++i)
        blue_translation[i] = green_translation[i] = uint8_t(i);
    for (int32_t i : {44, 45, 47, 67})
    {
        blue_translation[i] = 207;
        green_translation[i] = 127;
    }
    for (int32_t i = 176; i <= 191; ++i)
    {
        // Two source indexes share each target: 176 and 177 give 200, 190 and 191 give 207.
        blue_translation[i] = uint8_t(200 + (i - 176) / 2);
        // Indexes 176 to 188 map to 114 to 126; 189 repeats 126, and 190 and 191 both give 127.
        green_translation[i] = uint8_t(i <= 188 ? i - 62 : i == 189 ? 126 : 127);
    }
    text_translations[38] = blue_translation;
    text_translations[39] = green_translation;
}

// A translation lump replaces a built-in table only when it holds all 256
// entries; a short one is refused with a warning.
static uint8_t *CacheTranslationLump(const char *name)
{
    // The name passes through the patch strings first, so a patch can redirect it to another lump.
    const int32_t lump = W_CheckNumForName(DEH_LookupString(name));
    if (lump < 0)
        return nullptr;
    if (W_LumpLength(lump) < 256)
    {
        fprintf(stderr, "R_InitTextTranslations: %s is shorter than 256 bytes\n", name);
        return nullptr;
    }
    // Not released by the caller, because text_translations keeps pointing at these bytes.
    return static_cast<uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
}

void R_InitTextTranslations()
{
    const uint8_t *playpal = CacheChecked("PLAYPAL", kPaletteBytes, "one palette");
    int32_t sttnum0 = 0;
    // Counts the entries in the whole directory instead of looking one up, since more than one
    // lump can carry this name.
    for (int32_t i = 0; i < numlumps; ++i)
        if (strncasecmp(lumpinfo[i]->name, "STTNUM0", 8) == 0)
            ++sttnum0;
    const int32_t keep = sttnum0 < 2;

    if (text_color_codes == nullptr)
    {
        text_color_codes = static_cast<char **>(I_Realloc(nullptr, 40 * sizeof(char *)));
        // Null entries let the loop below free the old string without a special case on the first
        // call.
        for (int32_t j = 0; j < 40; ++j)
            text_color_codes[j] = nullptr;
    }
    for (int32_t j = 0; j < 38; ++j)
    {
        for (int32_t p = 0; p < 256; ++p)
            computed_translations[j][p] = uint8_t(V_TranslateColorHSV(playpal, j, p, keep));
        text_translations[j] = computed_translations[j];
        // The second character counts up from '0', so the codes run from "~0" to "~U" for table
        // 37.
        const char code[3] = {'~', char(48 + j), '\0'};
        free(text_color_codes[j]);
        text_color_codes[j] = strdup(code);
        if (text_color_codes[j] == nullptr)
            I_Error("Failed to duplicate string (length %lli)\n", 2LL);
    }
    W_ReleaseLumpNum(W_GetNumForName("PLAYPAL"));

    // Sets both built-in tables first, so a lump that is absent or too short leaves a usable table
    // in place.
    BuildBuiltInTables();
    if (uint8_t *green = CacheTranslationLump("CRGREEN"))
        text_translations[39] = green;
    // CRBLUE is tried only when CRBLUE2 is absent or too short.
    if (uint8_t *blue = CacheTranslationLump("CRBLUE2"))
        text_translations[38] = blue;
    else if (uint8_t *blue1 = CacheTranslationLump("CRBLUE"))
        text_translations[38] = blue1;
}
