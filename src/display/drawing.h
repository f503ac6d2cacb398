// Frame-buffer drawing: the column-major frame buffer, the picture lump
// format, the scaling from the 320 x 200 virtual screen to pixels, and the
// drawers of pictures, boxes, lines, flats and rectangle copies.
#pragma once
#include <cstdint>
#include <cstring>

// A picture lump: this header, then 4 x width bytes of column offsets, then
// the columns' posts. All little-endian; read through the accessors below,
// since a lump inside a mapped archive need not be aligned.
struct PatchHeader
{
    int16_t width;
    int16_t height;
    int16_t left_offset;
    int16_t top_offset;
};
static_assert(sizeof(PatchHeader) == 8, "picture lump header is 8 bytes");

inline int32_t PatchRead16(const PatchHeader *p, int32_t offset)
{
    const uint8_t *b = reinterpret_cast<const uint8_t *>(p) + offset;
    return int16_t(uint16_t(b[0] | (b[1] << 8)));
}
inline int32_t PatchWidth(const PatchHeader *p) { return PatchRead16(p, 0); }
inline int32_t PatchHeight(const PatchHeader *p) { return PatchRead16(p, 2); }
inline int32_t PatchLeftOffset(const PatchHeader *p) { return PatchRead16(p, 4); }
inline int32_t PatchTopOffset(const PatchHeader *p) { return PatchRead16(p, 6); }
inline uint32_t PatchColumnOffset(const PatchHeader *p, int32_t column)
{
    const uint8_t *b = reinterpret_cast<const uint8_t *>(p) + 8 + 4 * column;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
inline void PatchSetOffsets(PatchHeader *p, int32_t left, int32_t top)
{
    uint8_t *b = reinterpret_cast<uint8_t *>(p);
    b[4] = uint8_t(left), b[5] = uint8_t(uint32_t(left) >> 8);
    b[6] = uint8_t(top), b[7] = uint8_t(uint32_t(top) >> 8);
}

// Published drawing state. FrameBuffer and DrawTarget are set by the window
// code whenever the frame surface is made; the rest by the callers.
extern uint32_t *FrameBuffer;           // target of boxes and lines
extern uint32_t *DrawTarget;            // target of pictures and copies
extern uint32_t *CopySource;            // source of V_CopyRectangle
extern const uint8_t *DrawTranslation;  // 256 bytes, or null
extern int32_t DrawTranslucent;         // pictures as a 50 % blend

// Virtual units to pixels and back, 16.16.
extern int32_t ScaleDX, ScaleDY, ScaleDXI, ScaleDYI;

void V_UpdateScaleFactors();
void V_DrawPatch(int32_t x, int32_t y, const PatchHeader *picture);
void V_DrawPatchTextShadow(int32_t x, int32_t y, const PatchHeader *picture);
void V_DrawPatchTranslucent(int32_t x, int32_t y, const PatchHeader *picture, int32_t alpha);
void V_DrawPatchMirrored(int32_t x, int32_t y, const PatchHeader *picture);
void V_DrawPatchUnclipped(int32_t x, int32_t y, const PatchHeader *picture, int32_t alpha);
// The left offset counts as 0; the picture is not changed.
void V_DrawFullscreenPatch(PatchHeader *picture);
void V_DrawFilledBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void V_DrawHorizontalLine(int32_t x, int32_t y, int32_t width, uint32_t colour);
void V_FillFlat(int32_t first_row, int32_t end_row, const uint8_t *flat, uint32_t *destination);
void V_CopyRectangle(int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t dx, int32_t dy);
// The part of that copy that lands in destination columns begin..end-1, so
// that copies into different columns can run on different threads.
void V_CopyRectangleColumns(int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t dx, int32_t dy,
                            int32_t begin, int32_t end);
// Whether the lump is a usable picture: header, column table and every
// column's posts inside the lump. A PNG lump counts as its converted picture.
int32_t V_IsPatchLump(int32_t lump);
// The lump as a picture to draw (W_CachePictureNum, with the tag), or null
// with one warning for a lump that is no usable picture. Every drawer of a
// picture lump takes it from here, so a broken lump is never walked.
PatchHeader *V_CachePatchNum(int32_t lump, int32_t tag);
