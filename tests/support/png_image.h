// Pictures for screenshot tests: a PNG or BMP file read back as RGB, a frame-buffer
// picture shown at a window's size, and the pixels where two pictures differ.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

struct Image
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, rows top to bottom
    uint32_t At(int x, int y) const
    {
        const uint8_t *p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    void Set(int x, int y, uint32_t colour)
    {
        uint8_t *p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour);
    }
};

// An empty picture (width 0) when the file cannot be read or decoded.
Image ReadPng(const std::string &path);

// The same for an uncompressed 24- or 32-bit BMP file (what SDL's dummy
// video driver writes of each presented frame when SDL_VIDEO_DUMMY_SAVE_FRAMES
// is set).
Image ReadBmp(const std::string &path);

// A width x height picture of one colour (0xRRGGBB).
Image BlankImage(int width, int height, uint32_t colour = 0);

// A column-major frame of `width` x `height` pixels (0xAARRGGBB, as the
// frame buffer holds them) shown in a window `factor` times its size, each
// pixel a factor x factor block, as the presentation scales it.
Image ScaledFrame(const uint32_t *pixels, int width, int height, int factor);

// Where `got` differs from `want`: the count, and the first differences as
// "x,y got RRGGBB want RRGGBB" lines. Pictures of other sizes differ in
// every pixel. Pixels for which `skip`(x, y) is true are not compared.
struct ImageDifference
{
    int64_t count = 0;
    std::string first;
};
ImageDifference CompareImages(const Image &got, const Image &want,
                              const std::function<bool(int, int)> &skip = {});

}  // namespace fixture
