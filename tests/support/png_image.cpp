// Reads PNG screenshots with libspng and compares pictures pixel by pixel.
#include "support/png_image.h"

#include <spng.h>

#include <algorithm>
#include <cstdio>

namespace fixture {

// Loads screenshots into one common form, top-down RGB with three bytes a pixel, and builds and
// compares pictures in that form. ReadPng leaves decoding to libspng, while ReadBmp parses the
// header itself and reorders rows and channels. Both set the width and height only once the
// picture is accepted, so a failure returns an image of size 0. ScaledFrame turns a frame buffer
// into the picture a window should show, which CompareImages can then check against a loaded one.
Image ReadPng(const std::string &path)
{
    Image out;
    std::vector<uint8_t> data;
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return out;
    int c;
    while ((c = fgetc(f)) != EOF)
        data.push_back(uint8_t(c));
    fclose(f);
    spng_ctx *ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, data.data(), data.size());
    spng_ihdr ihdr;
    size_t size = 0;
    // The spng calls return 0 on success; the decoded size must be known before the buffer can be
    // allocated.
    if (spng_get_ihdr(ctx, &ihdr) == 0 && spng_decoded_image_size(ctx, SPNG_FMT_RGB8, &size) == 0)
    {
        out.rgb.resize(size);
        if (spng_decode_image(ctx, out.rgb.data(), size, SPNG_FMT_RGB8, 0) == 0)
            out.width = int(ihdr.width), out.height = int(ihdr.height);
        else
            out.rgb.clear();
    }
    spng_ctx_free(ctx);
    return out;
}

Image ReadBmp(const std::string &path)
{
    Image out;
    std::vector<uint8_t> data;
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return out;
    int c;
    while ((c = fgetc(f)) != EOF)
        data.push_back(uint8_t(c));
    fclose(f);
    // Reads a little-endian number by starting at its last byte: 36 00 00 00 gives 54. It checks
    // no bounds, so the size test below must come before its first use.
    auto le = [&](size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = v << 8 | data[at + size_t(i)];
        return v;
    };
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M')
        return out;
    const uint32_t offset = le(10, 4);
    const int32_t width = int32_t(le(18, 4));
    const int32_t height = int32_t(le(22, 4));
    const uint32_t bits = le(28, 2);
    const uint32_t compression = le(30, 4);
    // Uncompressed 24-bit rows, or 32-bit ones (plain or with bit fields in
    // the usual BGRA places).
    if ((bits != 24 && bits != 32) || (compression != 0 && compression != 3) || width <= 0 || height == 0)
        return out;
    // A negative height marks rows stored top to bottom; a positive one means the bottom row comes
    // first.
    const int32_t rows = height < 0 ? -height : height;
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and are
    // stored in 16.
    const size_t stride = (size_t(width) * bits / 8 + 3) / 4 * 4;
    if (offset + stride * size_t(rows) > data.size())
        return out;
    out.width = width;
    out.height = rows;
    out.rgb.resize(size_t(width) * size_t(rows) * 3);
    for (int32_t y = 0; y < rows; ++y)
    {
        // With 3 rows stored bottom-up, picture row 0 is read from stored row 2.
        const size_t row = offset + stride * size_t(height < 0 ? y : rows - 1 - y);
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t *p = &data[row + size_t(x) * bits / 8];
            // The file holds blue, green, red; the fourth byte of a 32-bit pixel is ignored.
            out.Set(x, y, uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        }
    }
    return out;
}

Image BlankImage(int width, int height, uint32_t colour)
{
    Image out;
    out.width = width;
    out.height = height;
    out.rgb.resize(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.Set(x, y, colour);
    return out;
}

Image ScaledFrame(const uint32_t *pixels, int width, int height, int factor)
{
    Image out = BlankImage(width * factor, height * factor);
    for (int x = 0; x < out.width; ++x)
        for (int y = 0; y < out.height; ++y)
            out.Set(x, y, pixels[size_t(x / factor) * size_t(height) + size_t(y / factor)] & 0xFFFFFFu);
    return out;
}

ImageDifference CompareImages(const Image &got, const Image &want, const std::function<bool(int, int)> &skip)
{
    ImageDifference d;
    if (got.width != want.width || got.height != want.height)
    {
        // Takes the larger of each dimension, so 4x3 against 2x5 counts 20. The skip function is
        // not consulted here.
        d.count = int64_t(std::max(got.width, want.width)) * std::max(got.height, want.height);
        d.first = "got " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", want " +
                  std::to_string(want.width) + "x" + std::to_string(want.height) + "\n";
        return d;
    }
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
        {
            if (skip && skip(x, y))
                continue;
            const uint32_t g = got.At(x, y), w = want.At(x, y);
            if (g == w)
                continue;
            // Only the first eight differences are written out, to keep the message short, but the
            // count covers them all.
            if (++d.count <= 8)
            {
                char line[64];
                snprintf(line, sizeof(line), "%d,%d got %06X want %06X\n", x, y, unsigned(g), unsigned(w));
                d.first += line;
            }
        }
    return d;
}

}  // namespace fixture
