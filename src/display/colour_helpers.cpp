// Colour helpers: nearest palette colour, text colour translations derived by
// hue, saturation and value, and the disk icon's picture and place.
#include "display/colour_helpers.h"

#include <cstdio>
#include <cstring>

#include "core/arguments.h"
#include "display/drawing.h"
#include "display/video_options.h"
#include "display/window.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Maps colours to entries of a 256-colour palette and sets up the disk icon. The text translation
// turns a palette entry into hue, saturation and value, changes these by the translation number,
// turns them back into red, green and blue and hands those to the nearest-colour search, so its
// result is again a palette index. The search keeps a split copy of the last palette for each
// thread. The icon's name, place and picture are globals that hold their starting values until
// V_InitDiskIcon sets them.
const char *DiskIconName = "STDISK";
int32_t DiskIconX = 0;
int32_t DiskIconY = 0;
const PatchHeader *DiskIconPicture = nullptr;

// The palette last searched, split into its three channels so that the
// distances of all entries are computed side by side. Per thread: the
// searches may run on the frame workers too.
struct SplitPalette
{
    // The palette as it was passed in, kept as the key that tells whether the channels below still
    // match.
    uint8_t bytes[768];
    float red[256], green[256], blue[256];
    bool filled;
};
static thread_local SplitPalette split_palette = {};

// Compares contents, not the pointer, so a palette rewritten in place is split anew. The reference
// returned is to this thread's one copy, which a later call with another palette overwrites.
static const SplitPalette &SplitOf(const uint8_t *palette)
{
    SplitPalette &s = split_palette;
    if (!s.filled || memcmp(s.bytes, palette, sizeof(s.bytes)) != 0)
    {
        memcpy(s.bytes, palette, sizeof(s.bytes));
        for (int i = 0; i < 256; ++i)
        {
            s.red[i] = palette[3 * i];
            s.green[i] = palette[3 * i + 1];
            s.blue[i] = palette[3 * i + 2];
        }
        s.filled = true;
    }
    return s;
}

// Inputs within this bound keep every squared distance below 2^24, where
// single-precision sums of whole numbers are exact: the nearest entry is
// then simply the first of least distance.
constexpr int32_t kSplitSearchBound = 2000;

int32_t V_FindNearestColor(const uint8_t *palette, int32_t red, int32_t green, int32_t blue)
{
    // The largest difference inside the bound is 2000 + 255 = 2255, and 3 * 2255 * 2255 = 15255075
    // stays below 2^24 = 16777216.
    if (red >= -kSplitSearchBound && red <= kSplitSearchBound && green >= -kSplitSearchBound &&
        green <= kSplitSearchBound && blue >= -kSplitSearchBound && blue <= kSplitSearchBound)
    {
        // Four entries at a time in the compiler's vector type.
        typedef float Lanes __attribute__((vector_size(16)));
        const SplitPalette &s = SplitOf(palette);
        const Lanes r = {float(red), float(red), float(red), float(red)};
        const Lanes g = {float(green), float(green), float(green), float(green)};
        const Lanes b = {float(blue), float(blue), float(blue), float(blue)};
        alignas(16) float distance[256];
        Lanes nearest = {3e38f, 3e38f, 3e38f, 3e38f};
        for (int i = 0; i < 256; i += 4)
        {
            Lanes pr, pg, pb;
            memcpy(&pr, s.red + i, sizeof(pr));
            memcpy(&pg, s.green + i, sizeof(pg));
            memcpy(&pb, s.blue + i, sizeof(pb));
            const Lanes dr = r - pr, dg = g - pg, db = b - pb;
            const Lanes d = dr * dr + dg * dg + db * db;
            memcpy(distance + i, &d, sizeof(d));
            // Keeps one minimum per lane without its index; the entry is looked up afterwards in
            // the stored distances.
            nearest = d < nearest ? d : nearest;
        }
        float least = nearest[0];
        for (int lane = 1; lane < 4; ++lane)
            least = nearest[lane] < least ? nearest[lane] : least;
        int32_t best = 0;
        // Exact comparison works because least is a copy of one of these distances, so the loop
        // ends within the 256 entries. On a tie the lowest index wins, as in the slower search
        // below.
        while (distance[best] != least)
            ++best;
        return best;
    }

    int32_t best = 0;
    // A distance of 2147483647 or more never wins, which keeps the narrowing below in range. If
    // every entry is that far away, as with red at 50000, the result is entry 0.
    int32_t best_distance = 2147483647;
    for (int32_t i = 0; i < 256; ++i)
    {
        // Inputs may lie outside 0..255; 64-bit sums keep the squares exact.
        const int64_t dr = int64_t(red) - palette[3 * i];
        const int64_t dg = int64_t(green) - palette[3 * i + 1];
        const int64_t db = int64_t(blue) - palette[3 * i + 2];
        const int64_t distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance)
        {
            if (distance == 0)
                return i;
            best = i;
            best_distance = int32_t(distance);
        }
    }
    return best;
}

int32_t V_TranslateColorHSV(const uint8_t *palette, int32_t n, int32_t index, int32_t keep)
{
    if (n == 41 || (keep && index == 109))
        return index;

    const float r = palette[3 * index] / 255.0f;
    const float g = palette[3 * index + 1] / 255.0f;
    const float b = palette[3 * index + 2] / 255.0f;
    float v = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const float low = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const float delta = v - low;
    float s = v > 0.0001f ? delta / v : 0.0f;
    float h = 0.0f;
    // Greys and black skip this with hue 0, which also keeps delta from being zero in the
    // divisions.
    if (s >= 0.0001f)
    {
        const float rc = (v - r) / delta;
        const float gc = (v - g) / delta;
        const float bc = (v - b) / delta;
        // The largest channel picks the base: red 0, green 2, blue 4, in steps of 60 degrees. Full
        // red and blue without green gives 0 - 1 = -1, so -60, wrapped to 300 degrees and stored
        // as 0.833.
        if (r == v)
            h = bc - gc;
        else if (g == v)
            h = rc + 2.0f - bc;
        else
            h = gc + 4.0f - rc;
        h *= 60.0f;
        if (h < 0.0f)
            h += 360.0f;
        h /= 360.0f;
    }

    struct Adjust
    {
        float value;  // factor on v
        float hue;    // < 0: keep
        float sat;    // < 0: keep
    };
    // Indexed by n. Rows 12, 23 and 24 only hold their places, since the branches below take those
    // numbers first.
    static const Adjust kRows[38] = {
        {1.5f, -1, -1},     {1.4f, -1, -1},      {1.3f, -1, -1},      {1.2f, -1, -1},     {1.1f, -1, -1},
        {0.9f, -1, -1},     {0.8f, -1, -1},      {0.7f, -1, -1},      {0.6f, -1, -1},     {1.0f, 0, 1},
        {1.5f, 0, 1},       {0.666f, 0, 1},      {1.0f, -1, 1},       {1.5f, 0.3f, 1},    {0.8f, 0.425f, 0.75f},
        {1.15f, 0.425f, 0.75f}, {0.666f, 0.3f, 1}, {0.888f, 0.3f, 1}, {0.5f, 0.25f, 0.5f}, {0.65f, 0.25f, 0.5f},
        {2.1f, 0.6f, 1},    {1.2f, 0.65f, 1},    {1.55f, 0.65f, 1},   {1.0f, -1, -1},     {1.0f, -1, -1},
        {1.15f, 0.075f, 1}, {1.4f, 0.075f, 1},   {1.15f, 0.0777f, 1}, {1.4f, 0.0777f, 1}, {1.0f, -1, 0},
        {0.5f, -1, 0},      {0.75f, -1, 0},      {0.8f, -1, 0},       {1.05f, -1, 0},     {0.6f, -1, 0},
        {0.65f, 0.1f, 0.75f}, {1.75f, 0.125f, 1}, {1.0f, 0.85f, 1},
    };
    if (n == 12)
    {
        // Hue runs from 140 degrees for black to 144 for full value; a value of 0.5 gives 142.
        h = ((1.0f - v) * 140.0f + v * 144.0f) / 360.0f;
        s = 1.0f;
    }
    else if (n == 23 || n == 24)
    {
        // Hue and saturation follow the value before it is changed.
        h = (v * 53.0f + 7.0f) / 360.0f;
        s = 1.0f - v * 0.4f;
        v = n == 23 ? v * 0.8f + 0.2f : v * 1.05f + 0.2f;
    }
    else if (n >= 0 && n < 38)
    {
        const Adjust &a = kRows[n];
        if (a.value != 1.0f)
            v *= a.value;
        // Zero is a real setting here (red hue, or no saturation below), so only negative numbers
        // mean keep.
        if (a.hue >= 0)
            h = a.hue;
        if (a.sat >= 0)
            s = a.sat;
    }
    else
    {
        // Other numbers keep hue and value at full saturation. A grey has hue 0, so it becomes a
        // shade of red.
        s = 1.0f;
    }

    float out_r, out_g, out_b;
    float degrees = h * 360.0f;
    // A full circle equals 0 degrees; left at 360 it would be sector 6 and fall into the default
    // case meant for sector 5.
    if (degrees >= 360.0f)
        degrees -= 360.0f;
    if (s < 0.0001f)
    {
        out_r = out_g = out_b = v;
    }
    else
    {
        const float sector = degrees / 60.0f;
        const int i = int(sector);
        const float f = sector - float(i);
        // Within a sector one channel stays at v, one at the floor p, and the third moves between
        // them: t rises with f, q falls.
        const float p = (1.0f - s) * v;
        const float q = (1.0f - f * s) * v;
        const float t = (1.0f - (1.0f - f) * s) * v;
        switch (i)
        {
        case 0: out_r = v, out_g = t, out_b = p; break;
        case 1: out_r = q, out_g = v, out_b = p; break;
        case 2: out_r = p, out_g = v, out_b = t; break;
        case 3: out_r = p, out_g = q, out_b = v; break;
        case 4: out_r = t, out_g = p, out_b = v; break;
        default: out_r = v, out_g = p, out_b = q; break;
        }
    }
    // Channels are not clamped: translation 20 on a full-value colour gives 2.1 * 255, passed as
    // 535, and the search accepts such inputs.
    return V_FindNearestColor(palette, int32_t(out_r * 255.0f), int32_t(out_g * 255.0f), int32_t(out_b * 255.0f));
}

void V_InitDiskIcon()
{
    DiskIconName = M_CheckParm("-cdrom") > 0 ? "STCDROM" : "STDISK";
    DiskIconX = WidescreenDelta + 304;
    DiskIconY = vid_diskicon == 2 ? 0 : 184;
    const int32_t lump = W_CheckNumForName(DiskIconName);
    // Only shown: data that lacks it runs without it, and says so once
    // (this runs again at every change of resolution).
    static bool missing_reported = false;
    // With the option off nothing is reported and the flag stays clear, so a later call with it on
    // can still print the message.
    if (lump < 0 && vid_diskicon && !missing_reported)
    {
        printf("V_InitDiskIcon: disk icon lump %s not found; no disk icon is shown.\n", DiskIconName);
        missing_reported = true;
    }
    // PU_STATIC keeps the picture from being purged while this global points to it. It is null
    // when the lump is missing, so users of the pointer have to test it.
    DiskIconPicture = lump >= 0 ? V_CachePatchNum(lump, PU_STATIC) : nullptr;
}
