/*
 * Moves a liquid flat's texels through a distortion table for a given time. A caller must first
 * get a kind from R_SwirlKind and go on only if it is not 0, since kind minus 1 picks the buffer
 * list and the table. Filled buffers are reused until the time changes.
 */
#include "engine/render/swirled_flats.h"

#include <memory>
#include <vector>

#include "engine/play/flat_swirls.h"
#include "engine/render/textures.h"

namespace {

struct SwirlBuffer
{
    int32_t flat;
    int32_t time;
    uint8_t texels[4096];
};
// Held by pointer so that a growing list leaves texels already handed out in place.
std::vector<std::unique_ptr<SwirlBuffer>> swirl_buffers[4];

}  // namespace

int32_t R_SwirlKind(int32_t translation)
{
    const int32_t kind = translation >= -4 && translation <= -1 ? -translation : 0;
    return kind != 0 && flat_distortion[kind - 1] != nullptr ? kind : 0;
}

const uint8_t *R_SwirledFlat(int32_t kind, int32_t flat, int32_t time)
{
    std::vector<std::unique_ptr<SwirlBuffer>> &list = swirl_buffers[kind - 1];
    SwirlBuffer *b = nullptr;
    for (const std::unique_ptr<SwirlBuffer> &candidate : list)
        if (candidate->flat == flat)
            b = candidate.get();
    if (b == nullptr)
    {
        list.push_back(std::make_unique<SwirlBuffer>());
        b = list.back().get();
        b->flat = flat;
        b->time = time + 1;
    }
    if (b->time != time)
    {
        b->time = time;
        const uint8_t *source = R_FlatData(flat);
        // The table repeats every 256 times: time 300 uses frame 44.
        const int32_t *offsets = flat_distortion[kind - 1] + size_t(time & 255) * 4096;
        for (int i = 0; i < 4096; ++i)
            b->texels[i] = source[offsets[i] & 4095];
    }
    return b->texels;
}

void R_SwirlFlow(int32_t kind, fixed_t *x, fixed_t *y)
{
    *x = kind == 1 ? swirl_sine_offset : swirl_sine_offset >> 2;
    *y = kind == 1 ? swirl_cosine_offset : swirl_cosine_offset >> 2;
}
