// Wall textures, flats and sprite lumps as the renderer draws them: the
// texture tables built from TEXTURE1/TEXTURE2 and PNAMES, the composite
// images built on first use, the flat range and its name hash, and the
// sprite lumps' sizes and offsets.
#pragma once
#include <cstdint>
#include <vector>

#include "core/fixed_math.h"
#include "karn/play/play_services.h"  // the numbering play uses

struct TexturePatch
{
    int16_t x_origin;
    int16_t y_origin;
    int32_t lump;  // -1 only when neither the patch nor WIPCNT exists
};

// One texture; its patches follow it in the same zone block.
struct Texture
{
    char name[8];
    int16_t width;
    int16_t height;
    int32_t index;
    Texture *next;  // chain of the name hash
    int16_t patch_count;
    TexturePatch *patches;
};

// ----------------------------------------------------------------------
// Texture tables, indexed by texture number
// ----------------------------------------------------------------------

extern std::vector<Texture *> tex_defs;
extern std::vector<std::vector<int16_t>> tex_column_lump;     // the one patch, else -1
extern std::vector<std::vector<uint32_t>> tex_column_offset;  // past the first post header
extern std::vector<std::vector<int32_t>> tex_opaque_offset;   // column x height
// Zone blocks of the level tag, null until built; the slot is the owner.
extern std::vector<uint8_t *> tex_composite;
extern std::vector<uint8_t *> tex_opaque;
extern std::vector<int32_t> tex_composite_size;
extern std::vector<int32_t> tex_width_mask;
extern std::vector<int32_t> tex_width;
extern std::vector<const uint8_t *> tex_brightmap;
extern std::vector<Texture *> tex_hash;       // tex_count buckets

// ----------------------------------------------------------------------
// Flats and sprite lumps
// ----------------------------------------------------------------------

extern int32_t first_flat;
extern int32_t last_flat;

extern int32_t first_sprite_lump;
extern int32_t last_sprite_lump;
extern int32_t sprite_lump_count;
extern std::vector<fixed_t> sprite_width;
extern std::vector<fixed_t> sprite_left_offset;
extern std::vector<fixed_t> sprite_top_offset;

// Texture name hash; the lump directory's flat table uses the same one.
uint32_t R_TextureNameHash(const char *name);

void R_InitTextures();
void R_GenerateLookup(int32_t texture);
// The height bytes of one opaque column; any column number wraps.
const uint8_t *R_TextureColumnData(int32_t texture, int32_t column);

void R_InitFlats();
// The 4096 texels of a flat; a short flat lump is read from a zero-padded copy.
const uint8_t *R_FlatData(int32_t flat);

void R_InitSpriteLumps();
// One of the sprite-lump reading's progress steps, in a game that counts
// them (render_variant.h); each game that does defines it.
void R_SpriteLumpProgressStep();
