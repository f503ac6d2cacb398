// The level start's precache of flats, textures and sprites, over the
// renderer tables the games share (the third game has two skies); the map objects are the program's own
// (game_records.h of its play/bindings/).
#include <algorithm>
#include <cstdint>
#include <vector>

#if !defined(MERID_GAME_SARVO)
#include "engine/play/animations.h"
#endif
#include "game_records.h"
#include "engine/play/level_data.h"
#include "karn/play/play_services.h"  // the declarations, sky_texture, tex_count
#include "engine/play/thinker.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

#if defined(MERID_GAME_KARN)
#include "karn/play/mobj_life.h"  // P_MobjThinker
#endif


// Loads the graphics a level refers to ahead of play, so that drawing finds them already in the
// cache. A single array of byte marks drives three passes in turn: flats from the sectors,
// textures from the sides and skies, sprites from the map objects. Marking first means a picture
// used many times is requested once per pass, and the array is cleared between passes. The game
// supplies its skies and a callback that spreads marks over animations. Sprite numbers end in a
// loader for one sprite that can also be called alone and ignores numbers out of range.
void R_PrecacheSprite(int32_t sprite)
{
    if (sprite_defs == nullptr || uint32_t(sprite) >= uint32_t(sprite_def_count))
        return;
    const SpriteDef &def = sprite_defs[sprite];
    for (int32_t f = 0; f < def.frame_count && def.frames != nullptr; ++f)
        for (int32_t r = 0; r < 8; ++r)
        {
            // A negative entry has no picture; the others are offsets from first_sprite_lump, not
            // lump numbers themselves.
            if (def.frames[f].lump[r] < 0)
                continue;
            const int32_t lump = first_sprite_lump + def.frames[f].lump[r];
            if (lump >= 0 && lump < numlumps)
                W_CachePictureNum(lump, PU_CACHE);
        }
}

#if !defined(MERID_GAME_SARVO)
// The first two games' texture animations are ranges of texture numbers:
// a marked picture marks its whole range.
static void ExtendRangeAnimations(uint8_t *marked, int32_t texture_count)
{
    for (int32_t a = 0; a < anim_count; ++a)
    {
        const Animation &anim = anims[a];
        // The unsigned comparison also rejects a negative base_pic, which would index before the
        // marks.
        if (!anim.is_texture || anim.num_pics <= 1 || uint32_t(anim.base_pic) >= uint32_t(texture_count))
            continue;
        // The range is cut at the last texture: base 120 with 8 pictures and 125 textures ends at
        // 124, not 127.
        const int32_t last = std::min(anim.base_pic + anim.num_pics - 1, texture_count - 1);
        bool any = false;
        for (int32_t t = anim.base_pic; t <= last; ++t)
            any = any || marked[size_t(t)];
        if (any)
            for (int32_t t = anim.base_pic; t <= last; ++t)
                marked[size_t(t)] = 1;
    }
}

void R_PrecacheLevel()
{
    R_PrecacheLevelWith(&sky_texture, 1, ExtendRangeAnimations);
}
#endif

void R_PrecacheLevelWith(const int32_t *skies, int32_t sky_count,
                         void (*extend_animations)(uint8_t *marked, int32_t texture_count))
{
    // One array serves all three passes, so it takes the largest count; the extra element keeps it
    // non-empty even when all counts are zero.
    int32_t most = std::max(flat_lookup_size, tex_count);
    most = std::max(most, sprite_def_count);
    std::vector<uint8_t> marked(size_t(std::max(most, 0)) + 1, 0);

    for (int32_t i = 0; i < numsectors; ++i)
    {
        if (uint32_t(sectors[i].floor_pic) < uint32_t(flat_lookup_size))
            marked[size_t(sectors[i].floor_pic)] = 1;
        if (uint32_t(sectors[i].ceiling_pic) < uint32_t(flat_lookup_size))
            marked[size_t(sectors[i].ceiling_pic)] = 1;
    }
    for (int32_t i = 0; i < flat_lookup_size; ++i)
        if (marked[size_t(i)] && first_flat_lump + i < numlumps)
            W_CacheLumpNum(first_flat_lump + i, PU_CACHE);

    std::fill(marked.begin(), marked.end(), 0);
    auto mark_texture = [&](int32_t t) {
        if (uint32_t(t) < uint32_t(tex_count))
            marked[size_t(t)] = 1;
    };
    for (int32_t i = 0; i < numsides; ++i)
    {
        mark_texture(sides[i].top_texture);
        mark_texture(sides[i].bottom_texture);
        mark_texture(sides[i].mid_texture);
    }
    for (int32_t i = 0; i < sky_count; ++i)
        mark_texture(skies[i]);
    // Runs after sides and skies are marked and before anything is loaded, otherwise the added
    // frames would be missed. The callback is called unconditionally, so it must not be null.
    extend_animations(marked.data(), tex_count);
    for (int32_t t = 0; t < tex_count; ++t)
    {
        if (!marked[size_t(t)])
            continue;
        // A composite that already exists is kept; the patches are still requested below in either
        // case.
        if (tex_composite[size_t(t)] == nullptr)
            R_BuildCompositeTexture(t);
        const Texture *texture = tex_defs[size_t(t)];
        for (int32_t p = 0; p < texture->patch_count; ++p)
            if (texture->patches[p].lump >= 0 && texture->patches[p].lump < numlumps)
                W_CachePictureNum(texture->patches[p].lump, PU_CACHE);
    }

    std::fill(marked.begin(), marked.end(), 0);
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        // The cast below is valid only for map objects, and the thinker function is what
        // identifies them.
        if (th->function != P_MobjThinker)
            continue;
        const int32_t sprite = reinterpret_cast<MapObject *>(th)->sprite;
        if (uint32_t(sprite) < uint32_t(sprite_def_count))
            marked[size_t(sprite)] = 1;
    }
    for (int32_t s = 0; s < sprite_def_count; ++s)
        if (marked[size_t(s)])
            R_PrecacheSprite(s);
}
