// The sprite definitions of the second and third games: for each name of the
// game's sprite list, the frames and eight rotations its sprite lumps give,
// a doubled picture or a frame letter past the game's last fatal. The first
// game's own (karn/render/sprite_things.cpp) also takes sixteen rotations
// and warns where these stop.
#if !defined(MERID_GAME_KARN)
#include <cstring>

#include "core/system.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "render_variant.h"
#include "w_wad/lump_directory.h"

static SpriteFrame scratch_frames[kSpriteFrames];
static int32_t highest_frame = -1;
static const char *building_name = "";

// `rotation` is the rotation digit's value (0 one picture for every angle,
// 1 .. 8 the eight views).
void R_InstallSpriteLump(int32_t lump, uint32_t frame, int32_t rotation, int32_t flipped)
{
    if (frame >= uint32_t(kSpriteFrames) || uint32_t(rotation) > 8)
        I_Error("R_InstallSpriteLump: Bad frame characters in lump %i", lump);
    if (int32_t(frame) > highest_frame)
        highest_frame = int32_t(frame);
    SpriteFrame &f = scratch_frames[frame];
    const char frame_char = char('A' + frame);
    const int16_t relative = int16_t(lump - first_sprite_lump);
    if (rotation == 0)
    {
        if (f.rotate == 1)
            I_Error("R_InitSprites: Sprite %s frame %c has rotations and a rot=0 lump", building_name, frame_char);
        if (f.rotate == 0)
            I_Error("R_InitSprites: Sprite %s frame %c has multip rot=0 lump", building_name, frame_char);
        f.rotate = 0;
        for (int32_t r = 0; r < 8; ++r)
        {
            f.lump[r] = relative;
            f.flip[r] = uint8_t(flipped);
        }
        return;
    }
    if (f.rotate == 0)
        I_Error("R_InitSprites: Sprite %s frame %c has rotations and a rot=0 lump", building_name, frame_char);
    f.rotate = 1;
    if (f.lump[rotation - 1] != -1)
        I_Error("R_InitSprites: Sprite %s : %c : %c has two lumps mapped to it", building_name, frame_char,
                char('0' + rotation));
    f.lump[rotation - 1] = relative;
    f.flip[rotation - 1] = uint8_t(flipped);
}

void R_InitSpriteDefinitions(int32_t table_size, const char *const *names, void (*missing)(const char *name))
{
    const int32_t count = R_NewSpriteDefs(table_size, names);
    for (int32_t i = 0; i < count; ++i)
    {
        building_name = names[i];
        memset(scratch_frames, 0xFF, sizeof(scratch_frames));
        highest_frame = -1;
        for (int32_t l = first_sprite_lump; l <= last_sprite_lump; ++l)
        {
            const char *name = lumpinfo[l]->name;
            if (memcmp(name, building_name, 4) != 0)
                continue;
            R_InstallSpriteLump(l, uint32_t(uint8_t(name[4])) - 'A', int32_t(uint32_t(uint8_t(name[5])) - '0'), 0);
            if (name[6] != '\0')
                R_InstallSpriteLump(l, uint32_t(uint8_t(name[6])) - 'A', int32_t(uint32_t(uint8_t(name[7])) - '0'),
                                    1);
        }
        if (!R_StoreSpriteFrames(sprite_defs[i], scratch_frames, highest_frame, building_name, false))
            missing(building_name);
    }
    building_name = "";
}
#endif
