// The shortest bottom texture around a sector, which the first two games'
// raise-by-texture floors aim at; apart from the plane movement because it
// reads the program's texture heights, which the third game's movers never
// ask for.
#include "engine/play/plane_movement.h"

#include <climits>

#include "mover_services.h"  // tex_count, tex_height: the program's own (play/bindings/)

// Texture 0 ("no texture") counts too; a missing second side and a texture
// number outside the table are passed over.
fixed_t P_ShortestLowerTexture(const Sector *sector)
{
    fixed_t shortest = INT32_MAX;
    for (int32_t i = 0; i < sector->line_count; ++i)
    {
        const Line *line = sector->lines[i];
        if (!(line->flags & ML_TWOSIDED))
            continue;
        for (int side = 0; side < 2; ++side)
        {
            const uint16_t number = line->side_num[side];
            if (number == NO_SIDE || number >= numsides)
                continue;
            const int16_t texture = sides[number].bottom_texture;
            if (texture >= 0 && texture < tex_count && tex_height[size_t(texture)] < shortest)
                shortest = tex_height[size_t(texture)];
        }
    }
    return shortest;
}
