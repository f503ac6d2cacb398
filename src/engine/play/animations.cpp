// Animated textures and flats, and the swirling liquids' phase. The second
// game's program compiles this too: only its built-in table differs.
#include "engine/play/animations.h"

#include <cstdio>
#include <cstring>

#include "config/system_variables.h"
#include "engine/play/play_maths.h"
#include "engine/play/map_record_services.h"
#include "patch/patch_strings.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Builds a list of picture cycles at start-up and turns the level time into entries of the
// renderer's translation tables. P_InitPicAnims must run first: it feeds records from the ANIMATED
// lump, or else the built-in table, through AddAnimation into anims. P_AnimatePictures then walks
// that list and writes a picture number, or a negative code for a swirling or one-picture flat.
// P_StepSwirlPhase is independent of the list and moves the flow offsets while the setting is on.
Animation *anims = nullptr;
int32_t anim_count = 0;
static int32_t anim_room = 0;
uint8_t swirl_phase;

constexpr int ANIM_RECORD_SIZE = 23;

struct BuiltinAnimation
{
    int32_t type;
    const char *first;
    const char *last;
    int32_t plain_speed;
    int32_t swirl_speed;
};

static const BuiltinAnimation builtin_animations[] = {
#define ANIM(type, first, last, plain, swirl) {type, first, last, plain, swirl},
#include "animation_table.inc"  // the program's own (play/bindings/)
#undef ANIM
};

struct SwirlOffsets
{
    fixed_t sine, cosine;
};
static const SwirlOffsets swirl_phase_offsets[256] = {
#define SWIRL(s, c) {s, c},
#include "engine/play/swirl_phase.inc"
#undef SWIRL
};

// Gives the slot at anim_count without claiming it; the caller raises the count once it accepts
// the record. Growing (32, 64, 128 and so on) may move the array, so pointers into it do not
// outlive the next call.
static Animation *NewEntry()
{
    if (anim_count == anim_room)
    {
        const int32_t room = anim_room == 0 ? 32 : anim_room * 2;
        anims = static_cast<Animation *>(I_Realloc(anims, static_cast<size_t>(room) * sizeof(Animation)));
        anim_room = room;
    }
    return &anims[anim_count];
}

static int32_t TextureNumberOrZero(const char *name)
{
    const int32_t number = R_TextureNumForNameOrMissing(name);
    if (number == -1)
    {
        fprintf(stderr, "R_TextureNumForName: %.8s not found\n", name);
        return 0;
    }
    return number;
}

// Adds one record; gives true when it marks swirling.
static bool AddAnimation(int32_t type, const char *first_name, const char *last_name, int32_t speed)
{
    const char *first = DEH_LookupString(first_name);
    const char *last = DEH_LookupString(last_name);
    // The step divides by the speed, so a record that cannot drive it is left out.
    if (speed <= 0)
    {
        fprintf(stderr, "P_InitPicAnims: bad speed %d from %s to %s\n", speed, first, last);
        return false;
    }
    int32_t pic, base;
    if (type != 0)
    {
        // A missing first picture drops the record without a message, while a missing last texture
        // becomes 0 and usually fails the order test below.
        if (R_TextureNumForNameOrMissing(first) == -1)
            return false;
        pic = TextureNumberOrZero(last);
        base = TextureNumberOrZero(first);
    }
    else
    {
        if (W_CheckNumForName(first) < 0)
            return false;
        pic = R_FlatNumForName(last);
        base = R_FlatNumForName(first);
    }
    Animation *entry = NewEntry();
    entry->is_texture = type != 0;
    entry->pic = pic;
    entry->base_pic = base;
    entry->num_pics = pic - base + 1;
    entry->speed = speed;
    // Tested before the order of the pictures, so a swirling record is kept even when its last
    // picture precedes its first; num_pics is then below 1 and the step's loop passes over it.
    if (speed > 65535 || pic == base)
    {
        ++anim_count;
        return true;
    }
    if (pic > base)
    {
        ++anim_count;
        return false;
    }
    // The count was not raised, so the next record overwrites this slot.
    fprintf(stderr, "P_InitPicAnims: bad cycle from %s to %s\n", first, last);
    return false;
}

void P_InitPicAnims()
{
    // The array and its room are kept, so a second call refills the same memory.
    anim_count = 0;
    bool swirling = false;
    const int32_t lump = W_CheckNumForName("ANIMATED");
    if (lump >= 0)
    {
        const uint8_t *data = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
        const int32_t length = W_LumpLength(lump);
        // The length test comes first so that the end mark is not read past the lump. With 47
        // bytes, records at 0 and 23 are read and the one left over is ignored.
        for (int32_t at = 0; length - at >= ANIM_RECORD_SIZE && data[at] != 255; at += ANIM_RECORD_SIZE)
        {
            const uint8_t *r = data + at;
            char last[9] = {};
            char first[9] = {};
            memcpy(last, r + 1, 8);
            memcpy(first, r + 10, 8);
            // Low byte first: 0, 0, 1, 0 gives 65536. A set top bit gives a negative speed, which
            // AddAnimation refuses.
            const int32_t speed = static_cast<int32_t>(static_cast<uint32_t>(r[19]) | (uint32_t(r[20]) << 8) |
                                                       (uint32_t(r[21]) << 16) | (uint32_t(r[22]) << 24));
            // Not a short-circuit ||, which would stop adding records after the first swirling
            // one.
            swirling |= AddAnimation(r[0], first, last, speed);
        }
        W_ReleaseLumpNum(lump);
    }
    else
    {
        const bool swirl = system_variables.vis_swirling_liquids != 0;
        for (const BuiltinAnimation &b : builtin_animations)
            swirling |= AddAnimation(b.type, b.first, b.last, swirl ? b.swirl_speed : b.plain_speed);
    }
    if (swirling)
        P_BuildFlatWarps(0xF);
}

void P_AnimatePictures(int32_t level_time)
{
    for (int32_t a = 0; a < anim_count; ++a)
    {
        const Animation &anim = anims[a];
        for (int32_t i = anim.base_pic; i < anim.base_pic + anim.num_pics; ++i)
        {
            // With base 10, 4 pictures and speed 8, time 16 gives picture 10 the value 10 + (2 +
            // 10) % 4 = 10, and time 24 gives 11.
            const int32_t p = anim.base_pic + ((level_time / anim.speed + i) % anim.num_pics);
            if (anim.is_texture)
            {
                if (i >= 0 && static_cast<size_t>(i) < tex_translation.size())
                    tex_translation[static_cast<size_t>(i)] = p;
                continue;
            }
            if (i < 0 || static_cast<size_t>(i) >= flat_translation.size())
                continue;
            if (anim.speed > 65535 || anim.num_pics == 1)
            {
                // Negative codes cannot be mistaken for flat numbers; speed 65536 and one-picture
                // flats keep -1.
                int32_t code = -1;
                if (anim.speed == 65537)
                    code = -2;
                else if (anim.speed == 65538)
                    code = -3;
                else if (anim.speed == 65539)
                    code = -4;
                flat_translation[static_cast<size_t>(i)] = code;
            }
            else
            {
                flat_translation[static_cast<size_t>(i)] = p;
            }
        }
    }
}

void P_StepSwirlPhase()
{
    if (!system_variables.vis_swirling_liquids)
        return;
    // Wraps from 255 to 0, which keeps it inside the 256 offsets.
    ++swirl_phase;
    swirl_sine_offset = swirl_phase_offsets[swirl_phase].sine;
    swirl_cosine_offset = swirl_phase_offsets[swirl_phase].cosine;
}
