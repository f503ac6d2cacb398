// PNG picture lumps turned into pictures of the column-post format, mapped to
// the first PLAYPAL palette. PNG data comes from add-ons of any origin: its
// size, bit depth and chunks are bounded before anything is allocated, and a
// refused or broken PNG is simply not a picture.
#include "display/png_lumps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <spng.h>

#include "display/colour_helpers.h"
#include "display/drawing.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Checks a lump for the PNG signature, decodes it with libspng and builds a zone-allocated picture
// of column posts. V_PngToPatch drives the work and keeps one PngContext on its stack, which
// carries the decoder, pixel buffer, size, transparent index and translation table from step to
// step. Decoding leaves one byte per pixel: grey and true colour go through 256 averaged colour
// boxes, while indexed images keep their own numbers and may get a translation table.
// V_PixelsToPatch then cuts the columns into posts, and the table is applied only after that. Once
// the decoder exists, V_PngToPatch returns only after V_PngFreeDecoder.
static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

static void Warn(const char *what)
{
    fprintf(stderr, "V_PngToPatch: %s\n", what);
}

// ------------------------------------------------------------------------
// Colour boxes
// ------------------------------------------------------------------------

static inline int32_t BoxOf(uint32_t r, uint32_t g, uint32_t b)
{
    // Three bits of red, three of green and two of blue make the box number, so (200, 100, 50)
    // gives 192 + 12 + 0 = 204. V_PngComputeColorBoxes must number its boxes the same way.
    return int32_t((r & 0xE0) | ((g >> 5) << 2) | (b >> 6));
}

// Averages are taken per channel band, not per box: reds 200 and 220 both fall in band 6, so each
// box with r = 6 gets red 210, whatever its green and blue.
void V_PngComputeColorBoxes(const PngChannelStats *stats, uint32_t boxes[256])
{
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b)
            {
                // An empty band gives 0 instead of a division by zero. No counted pixel falls into
                // a box of such a band, so the 0 colours nothing visible.
                const uint32_t mr = stats->red_count[r] ? uint32_t(stats->red_sum[r] / stats->red_count[r]) : 0;
                const uint32_t mg = stats->green_count[g] ? uint32_t(stats->green_sum[g] / stats->green_count[g]) : 0;
                const uint32_t mb = stats->blue_count[b] ? uint32_t(stats->blue_sum[b] / stats->blue_count[b]) : 0;
                boxes[(r << 5) | (g << 2) | b] = mr << 16 | mg << 8 | mb;
            }
}

// Maps pixels of `stride` bytes (3 or 4; with 4 the fourth is alpha) to the
// indexes of their colour boxes, in place of the pixel buffer.
static int32_t MapThroughBoxes(PngContext *context, const uint8_t *pixels, size_t bytes, const uint8_t *palette,
                               int stride)
{
    const size_t count = bytes / size_t(stride);
    PngChannelStats stats = {};
    bool any_transparent = false;
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t *p = pixels + i * size_t(stride);
        // There is no blending: any alpha below 255 makes the pixel fully transparent, and its
        // colour is kept out of the averages.
        if (stride == 4 && p[3] != 255)
        {
            any_transparent = true;
            continue;
        }
        stats.red_sum[p[0] >> 5] += p[0], ++stats.red_count[p[0] >> 5];
        stats.green_sum[p[1] >> 5] += p[1], ++stats.green_count[p[1] >> 5];
        stats.blue_sum[p[2] >> 6] += p[2], ++stats.blue_count[p[2] >> 6];
    }
    uint32_t boxes[256];
    V_PngComputeColorBoxes(&stats, boxes);
    uint8_t box_index[256];
    bool used[256] = {};
    for (int k = 0; k < 256; ++k)
    {
        // The palette is searched once per box, not once per pixel, so the cost of the search does
        // not grow with the picture.
        box_index[k] = uint8_t(V_FindNearestColor(palette, int32_t(boxes[k] >> 16), int32_t((boxes[k] >> 8) & 0xFF),
                                                  int32_t(boxes[k] & 0xFF)));
        used[box_index[k]] = true;
    }

    int32_t transparent = -1;
    if (any_transparent)
    {
        // Takes the lowest palette index that no box maps to. Boxes without pixels also mark their
        // index as used, so a visible pixel can never carry the chosen number.
        for (int k = 0; k < 256 && transparent < 0; ++k)
            if (!used[k])
                transparent = k;
    }

    // malloc(0) may return null, which would look like a failure here, so at least one byte is
    // asked for.
    uint8_t *indices = static_cast<uint8_t *>(malloc(count > 0 ? count : 1));
    if (indices == nullptr)
        return 0;
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t *p = pixels + i * size_t(stride);
        if (stride == 4 && p[3] != 255)
            indices[i] = uint8_t(transparent >= 0 ? transparent : 255);
        else
            indices[i] = box_index[BoxOf(p[0], p[1], p[2])];
    }
    // The source pixels may be this very buffer, as they are when V_PngDecodeToPalette calls, so
    // it is freed only after the last read. From here on pixel_bytes counts one byte per pixel.
    free(context->pixels);
    context->pixels = indices;
    context->pixel_bytes = count;
    context->transparent = transparent;
    return 1;
}

// Without an alpha byte every pixel counts as opaque, so context->transparent comes out as -1.
int32_t V_PngMapRGB(PngContext *context, const uint8_t *pixels, size_t bytes, const uint8_t *palette)
{
    return MapThroughBoxes(context, pixels, bytes, palette, 3);
}

// Returns 0 only when the index buffer cannot be allocated; the context then still owns its old
// pixels.
int32_t V_PngMapRGBA(PngContext *context, const uint8_t *pixels, size_t bytes, const uint8_t *palette)
{
    return MapThroughBoxes(context, pixels, bytes, palette, 4);
}

// ------------------------------------------------------------------------
// Decoding
// ------------------------------------------------------------------------

int32_t V_PngDecodeToPalette(PngContext *context)
{
    // Returns 1 with one index per pixel in context->pixels, or 0 on failure. A failure frees
    // nothing already stored in the context; that is left to the caller's V_PngFreeDecoder.
    spng_ihdr ihdr;
    int error = spng_get_ihdr(context->decoder, &ihdr);
    if (error != 0)
    {
        char text[128];
        snprintf(text, sizeof(text), "unreadable PNG header (%s)", spng_strerror(error));
        Warn(text);
        return 0;
    }
    if (ihdr.width == 0 || ihdr.height == 0)
        return 0;
    // The product is taken in 64 bits, so two large sides cannot wrap round to a small number and
    // pass the limit.
    if (ihdr.width > kPngMaxSide || ihdr.height > kPngMaxSide ||
        uint64_t(ihdr.width) * ihdr.height > kPngMaxPixels)
    {
        char text[128];
        snprintf(text, sizeof(text), "PNG of %ux%u pixels is larger than a picture may be", unsigned(ihdr.width),
                 unsigned(ihdr.height));
        Warn(text);
        return 0;
    }
    context->width = int32_t(ihdr.width);
    context->height = int32_t(ihdr.height);
    context->transparent = -1;

    int format;
    int stride;
    if (ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE || ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR)
        format = SPNG_FMT_RGB8, stride = 3;
    else if (ihdr.color_type == SPNG_COLOR_TYPE_INDEXED)
    {
        // The conversion needs one byte per pixel; packed indexes of fewer
        // bits are not expanded.
        if (ihdr.bit_depth != 8)
        {
            char text[128];
            snprintf(text, sizeof(text), "indexed PNG of %d bits per pixel is not supported", ihdr.bit_depth);
            Warn(text);
            return 0;
        }
        format = SPNG_FMT_PNG, stride = 1;
        spng_trns trns;
        // Only the first palette entry that is not fully opaque becomes transparent; later ones
        // are drawn as solid colours. The index is in the PNG's own numbering, like the pixels it
        // is compared with.
        if (spng_get_trns(context->decoder, &trns) == 0)
        {
            for (uint32_t i = 0; i < trns.n_type3_entries && i < 256; ++i)
                if (trns.type3_alpha[i] != 255)
                {
                    context->transparent = int32_t(i);
                    break;
                }
        }
    }
    else
        format = SPNG_FMT_RGBA8, stride = 4;

    size_t size = 0;
    error = spng_decoded_image_size(context->decoder, format, &size);
    // Later code finds a pixel by row times width, so the buffer must be exactly width times
    // height times stride, with no row padding.
    if (error != 0 || size != size_t(ihdr.width) * ihdr.height * size_t(stride))
    {
        Warn("PNG image size cannot be computed");
        return 0;
    }
    context->pixels = static_cast<uint8_t *>(malloc(size));
    if (context->pixels == nullptr)
        return 0;
    context->pixel_bytes = size;
    error = spng_decode_image(context->decoder, context->pixels, size, format, 0);
    if (error != 0)
    {
        char text[128];
        snprintf(text, sizeof(text), "PNG does not decode (%s)", spng_strerror(error));
        Warn(text);
        return 0;
    }

    const int32_t lump = W_GetNumForName("PLAYPAL");
    // One palette is 256 colours of three bytes, 768 in all.
    if (W_LumpLength(lump) < 768)
        I_Error("V_PngToPatch: PLAYPAL is shorter than one palette");
    const uint8_t *palette = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
    int32_t ok = 1;
    if (stride == 3)
        ok = V_PngMapRGB(context, context->pixels, context->pixel_bytes, palette);
    else if (stride == 4)
        ok = V_PngMapRGBA(context, context->pixels, context->pixel_bytes, palette);
    else
    {
        spng_plte plte;
        if (spng_get_plte(context->decoder, &plte) != 0)
            ok = 0;
        else
        {
            uint8_t *translation = static_cast<uint8_t *>(malloc(256));
            bool changed = false;
            // The table is built for all 256 byte values, so any pixel byte can be looked up in
            // it.
            for (uint32_t i = 0; i < 256; ++i)
            {
                // Indexes past the PNG's own palette (broken files) map to
                // themselves.
                if (i < plte.n_entries)
                    translation[i] = uint8_t(V_FindNearestColor(palette, plte.entries[i].red,
                                                                plte.entries[i].green, plte.entries[i].blue));
                else
                    translation[i] = uint8_t(i);
                changed |= translation[i] != i;
            }
            // A table that changes nothing is dropped, and the null pointer lets V_PngToPatch skip
            // the translation pass. Otherwise the context owns the table.
            if (changed)
                context->translation = translation;
            else
                free(translation);
        }
    }
    W_ReleaseLumpNum(lump);
    return ok;
}

// Works on a context at any stage, since unset pointers are null, and clears them so that a second
// call frees nothing twice.
void V_PngFreeDecoder(PngContext *context)
{
    if (context->decoder != nullptr)
        spng_ctx_free(context->decoder);
    free(context->pixels);
    free(context->translation);
    context->decoder = nullptr;
    context->pixels = nullptr;
    context->translation = nullptr;
}

// The chunks are walked in the lump's own bytes: libspng 0.7.3 hands back
// broken records for every unknown chunk after the first, so its list cannot
// be trusted for a file that holds several.
void V_ReadPngGrabChunk(const uint8_t *data, size_t size, int32_t *left, int32_t *top)
{
    *left = *top = 0;
    // PNG numbers are stored high byte first. Each byte is widened before the shift, because a
    // byte of 128 or more moved up by 24 would not fit a signed int.
    auto be32 = [](const uint8_t *d) {
        return uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | uint32_t(d[3]);
    };
    // The first chunk follows the eight signature bytes. A chunk takes 12 bytes besides its data:
    // length, type and checksum.
    size_t pos = 8;
    while (pos + 12 <= size)
    {
        const uint32_t length = be32(data + pos);
        const uint8_t *type = data + pos + 4;
        // The loop condition keeps this subtraction from going below zero, and comparing this way
        // avoids a sum that could overflow. A chunk that claims more than the lump holds ends the
        // search with offsets of 0.
        if (length > size - pos - 12)
            return;
        if (memcmp(type, "grAb", 4) == 0 && length == 8)
        {
            // The values are signed: bytes FF FF FF FB give -5. The clamp below keeps them within
            // signed 16 bits.
            const int32_t values[2] = {int32_t(be32(data + pos + 8)), int32_t(be32(data + pos + 12))};
            int32_t clamped[2];
            for (int k = 0; k < 2; ++k)
                clamped[k] = values[k] < -32768 ? -32768 : values[k] > 32767 ? 32767 : values[k];
            *left = clamped[0];
            *top = clamped[1];
            return;
        }
        if (memcmp(type, "IEND", 4) == 0)
            return;
        pos += 12 + size_t(length);
    }
}

// ------------------------------------------------------------------------
// Pictures from indexes
// ------------------------------------------------------------------------

struct Post
{
    // Counted from the top of the column, or from the start of the previous post once the column
    // has passed row 254.
    int32_t top_delta;
    int32_t first_row;  // row of the first pixel; unused for an empty post
    int32_t length;
};

// Growing array of the posts of all columns in order. It has no destructor, so V_PixelsToPatch
// frees the posts itself.
struct PostList
{
    Post *posts = nullptr;
    size_t count = 0;
    size_t capacity = 0;

    void Add(const Post &p)
    {
        if (count == capacity)
        {
            capacity = capacity ? capacity * 2 : 64;
            posts = static_cast<Post *>(I_Realloc(posts, capacity * sizeof(Post)));
        }
        posts[count++] = p;
    }
};

// The first pass collects the posts and adds up the size, the second writes exactly that many
// bytes. A picture of one opaque pixel takes 8 for the header, 4 for the column offset, 5 for the
// post and 1 for the end mark: 18 bytes.
PatchHeader *V_PixelsToPatch(const uint8_t *indices, int32_t width, int32_t height, int32_t transparent,
                             int32_t tag, void **owner, int32_t *out_size)
{
    PostList list;
    std::vector<size_t> column_start(size_t(width) + 1);
    int64_t size = 8 + 4 * int64_t(width);
    for (int32_t x = 0; x < width; ++x)
    {
        column_start[size_t(x)] = list.count;
        int32_t counter = 0;
        bool had_break = false;
        bool open = false;
        for (int32_t y = 0; y < height; ++y)
        {
            // Top deltas and lengths are single bytes: a column taller than
            // 254 rows continues after an empty post, counted from there on.
            if (counter == 254)
            {
                // A solid column of 300 rows becomes a post at 0 of 254 rows, an empty post at
                // 254, and a post at 0 of 46 rows. Top deltas never reach 255, which would read as
                // the end of the column.
                open = false;
                list.Add({254, 0, 0});
                counter = 0;
                had_break = true;
            }
            const uint8_t pixel = indices[size_t(y) * size_t(width) + size_t(x)];
            const bool opaque = transparent < 0 || pixel != uint8_t(transparent);
            if (opaque)
            {
                if (!open)
                {
                    list.Add({counter, y, 0});
                    open = true;
                    // After a break the count restarts at each post. If the next pixels start at
                    // rows 260 and 270, their deltas are 6 and 10.
                    if (had_break)
                        counter = 0;
                }
                ++list.posts[list.count - 1].length;
            }
            else
                open = false;
            ++counter;
        }
        size += 1;
        for (size_t i = column_start[size_t(x)]; i < list.count; ++i)
            size += 4 + list.posts[i].length;
    }
    // The extra last entry lets the second pass end each column at the start of the next one.
    column_start[size_t(width)] = list.count;

    uint8_t *out = static_cast<uint8_t *>(Z_Malloc(int32_t(size), tag, owner));
    out[0] = uint8_t(width), out[1] = uint8_t(width >> 8);
    out[2] = uint8_t(height), out[3] = uint8_t(height >> 8);
    // The picture offsets start at zero; V_PngToPatch sets them afterwards.
    memset(out + 4, 0, 4);
    uint32_t position = uint32_t(8 + 4 * width);
    for (int32_t x = 0; x < width; ++x)
    {
        uint8_t *offset = out + 8 + 4 * x;
        offset[0] = uint8_t(position), offset[1] = uint8_t(position >> 8);
        offset[2] = uint8_t(position >> 16), offset[3] = uint8_t(position >> 24);
        for (size_t i = column_start[size_t(x)]; i < column_start[size_t(x) + 1]; ++i)
        {
            const Post &p = list.posts[i];
            uint8_t *d = out + position;
            d[0] = uint8_t(p.top_delta);
            d[1] = uint8_t(p.length);
            for (int32_t r = 0; r < p.length; ++r)
                d[3 + r] = indices[size_t(p.first_row + r) * size_t(width) + size_t(x)];
            // The pad bytes before and after the pixels repeat the first and last pixel; an empty
            // post gets two zeros.
            d[2] = p.length > 0 ? d[3] : 0;
            d[3 + p.length] = p.length > 0 ? d[2 + p.length] : 0;
            position += uint32_t(4 + p.length);
        }
        out[position++] = 0xFF;
    }
    free(list.posts);
    *out_size = int32_t(size);
    return reinterpret_cast<PatchHeader *>(out);
}

// ------------------------------------------------------------------------
// The lump cache's entry
// ------------------------------------------------------------------------

void V_InitPictureLumps()
{
    W_SetPictureConverter(V_PngToPatch);
}

// Returns null with *out_size at 0 when the data is no PNG or cannot be decoded. The picture
// belongs to the zone under the caller's tag and owner, so it outlives the context.
void *V_PngToPatch(const void *data, int32_t size, int32_t tag, void **owner, int32_t *out_size)
{
    *out_size = 0;
    if (data == nullptr || size < 8 || memcmp(data, kPngSignature, 8) != 0)
        return nullptr;

    PngContext context = {};
    // Zero would name a real palette index, so "none" has to be -1.
    context.transparent = -1;
    context.decoder = spng_ctx_new(0);
    if (context.decoder == nullptr)
        return nullptr;
    // Chunks with a wrong checksum are used all the same, so a bad checksum alone does not refuse
    // a picture.
    spng_set_crc_action(context.decoder, SPNG_CRC_USE, SPNG_CRC_USE);
    spng_set_chunk_limits(context.decoder, kPngMaxChunk, kPngMaxChunk);
    // Unknown chunks are not kept: the offsets are read from the file's own
    // bytes (V_ReadPngGrabChunk), and libspng 0.7.3 mishandles a list of
    // several.
    if (spng_set_png_buffer(context.decoder, data, size_t(size)) != 0 || !V_PngDecodeToPalette(&context))
    {
        V_PngFreeDecoder(&context);
        return nullptr;
    }

    int32_t left = 0, top = 0;
    V_ReadPngGrabChunk(static_cast<const uint8_t *>(data), size_t(size), &left, &top);
    int32_t picture_size = 0;
    PatchHeader *picture = V_PixelsToPatch(context.pixels, context.width, context.height, context.transparent, tag,
                                           owner, &picture_size);
    PatchSetOffsets(picture, left, top);

    // Translating earlier could give a visible colour the same number as the transparent index and
    // punch holes in the picture. By now the transparent pixels are already left out of the posts.
    if (context.translation != nullptr)
    {
        uint8_t *bytes = reinterpret_cast<uint8_t *>(picture);
        for (int32_t x = 0; x < context.width; ++x)
        {
            uint8_t *post = bytes + PatchColumnOffset(picture, x);
            // A post takes its length plus 4 bytes. With length 3, bytes 2 to 6 are translated,
            // pads included; empty posts keep their zeros.
            for (; post[0] != 0xFF; post += post[1] + 4)
                if (post[1] > 0)
                    for (int32_t i = 0; i < post[1] + 2; ++i)  // the pads copy pixels
                        post[2 + i] = context.translation[post[2 + i]];
        }
    }
    V_PngFreeDecoder(&context);
    *out_size = picture_size;
    return picture;
}
