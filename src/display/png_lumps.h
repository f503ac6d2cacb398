// PNG picture lumps: a PNG lump is decoded with libspng, mapped to the first
// PLAYPAL palette and rebuilt as a picture in the column-post format, with
// the offsets of its "grAb" chunk.
#pragma once
#include <cstddef>
#include <cstdint>

struct spng_ctx;
struct PatchHeader;

// Bounds on pictures from PNG data, which is outside input: each side at most
// the picture format's limit, and at most this many pixels in all, so no
// lump can make the decoder allocate without bound.
constexpr uint32_t kPngMaxSide = 16384;
constexpr uint64_t kPngMaxPixels = 4096 * 4096;
// Largest chunk, and largest total of cached ancillary chunks, accepted.
constexpr size_t kPngMaxChunk = 67108864;

struct PngContext
{
    spng_ctx *decoder;
    uint8_t *pixels;       // decoded pixels, then one palette index each
    size_t pixel_bytes;
    int32_t width;
    int32_t height;
    int32_t transparent;   // palette index of transparent pixels, -1 none
    uint8_t *translation;  // 256 entries from the PNG's palette to PLAYPAL, or null
};

// Mean colour of each red, green and blue range of the pixels.
struct PngChannelStats
{
    uint64_t red_sum[8], green_sum[8], blue_sum[4];
    uint64_t red_count[8], green_count[8], blue_count[4];
};

void *V_PngToPatch(const void *data, int32_t size, int32_t tag, void **owner, int32_t *out_size);
// Registers V_PngToPatch with the lump directory, so the picture readers
// (W_CachePictureNum) get PNG lumps as pictures. Called once at start-up.
void V_InitPictureLumps();
int32_t V_PngDecodeToPalette(PngContext *context);
int32_t V_PngMapRGB(PngContext *context, const uint8_t *pixels, size_t bytes, const uint8_t *palette);
int32_t V_PngMapRGBA(PngContext *context, const uint8_t *pixels, size_t bytes, const uint8_t *palette);
// Box colours as 0xRRGGBB, indexed by (red & 0xE0) | ((green >> 5) << 2) | (blue >> 6).
void V_PngComputeColorBoxes(const PngChannelStats *stats, uint32_t boxes[256]);
PatchHeader *V_PixelsToPatch(const uint8_t *indices, int32_t width, int32_t height, int32_t transparent,
                             int32_t tag, void **owner, int32_t *out_size);
// Offsets of the first "grAb" chunk of eight bytes in the PNG file's bytes,
// each clamped to 16 bits; 0 and 0 without one.
void V_ReadPngGrabChunk(const uint8_t *data, size_t size, int32_t *left, int32_t *top);
void V_PngFreeDecoder(PngContext *context);
