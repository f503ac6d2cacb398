// In-memory PNG writer for screenshots: libspng's encoder behind one call.
#include "platform/png_writer.h"

#include <spng.h>

// Checks the image, describes it to libspng as 8-bit RGB or RGBA, encodes it in one pass into a
// buffer that the library grows, and hands that buffer to the caller. The length is zeroed first,
// so a refused image or a failed encode leaves null and 0.
void *PNG_WriteImageToMemory(const uint8_t *pixels, int32_t width, int32_t height, int32_t channels,
                             int32_t level, size_t *length)
{
    *length = 0;
    if (pixels == nullptr || width < 1 || height < 1 || (channels != 3 && channels != 4))
        return nullptr;
    spng_ctx *ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    if (ctx == nullptr)
        return nullptr;
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, level < 0 ? 0 : level > 9 ? 9 : level);
    spng_ihdr ihdr = {};
    ihdr.width = uint32_t(width);
    ihdr.height = uint32_t(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = channels == 3 ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    void *out = nullptr;
    const size_t size = size_t(width) * size_t(height) * size_t(channels);
    if (spng_set_ihdr(ctx, &ihdr) == 0 && spng_encode_image(ctx, pixels, size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0)
    {
        int error = 0;
        // Ownership passes to the caller here, so freeing the context below leaves the buffer
        // intact.
        out = spng_get_png_buffer(ctx, length, &error);
        if (error != 0)
            out = nullptr, *length = 0;
    }
    spng_ctx_free(ctx);
    return out;
}
