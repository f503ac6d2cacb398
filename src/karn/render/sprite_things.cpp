// The first game's sprites: definitions from the sprite lumps (sixteen
// rotations, lumps replaced by name), the projection of its things with
// their light rules and coloured blood, and the drawing of one sprite with
// the fuzz and ghost forms. The sort, the masked pass, the post column
// drawer and the frame store and rotation pick are shared
// (engine/render/sprites.cpp). Differs from the second game's
// (velmora/render/sprites.cpp): sixteen rotations, lumps replaced by name,
// a doubled picture warned about rather than fatal, and this game's light
// rules, blood colours and fuzz.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/play/info.h"
#include "engine/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/play/play_services.h"
#include "karn/play/play_tic.h"
#include "karn/render/brightmaps.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "core/fixed_math.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// ----------------------------------------------------------------------
// Definitions
// ----------------------------------------------------------------------

static SpriteFrame scratch_frames[kMaxSpriteFrames];
// Highest frame index installed for the sprite being built, -1 while there is none. R_InitSprites
// resets it for each sprite and hands it to R_StoreSpriteFrames.
static int32_t highest_frame = -1;
// Serves only the messages, so it must be set before R_InstallSpriteLump runs for a sprite.
static const char *building_name = "";

// Records one picture in scratch_frames. Rotation 0 means one picture for all directions;
// rotations 1 to 16 go to slots 0 to 15. The 0xFF fill by R_InitSprites is what marks a slot as
// empty (-1) and leaves rotate neither 0 nor 1 until a lump decides it.
void R_InstallSpriteLump(int32_t lump, uint32_t frame, int32_t c, int32_t flipped)
{
    int32_t r;
    // Rotation characters run '0' to '9' and on through '@' for 0 to 16; letters count from 'A' =
    // 10, so 'G' is 16 and 'H' already fails the check below.
    if (c >= 48 && c <= 64)
        r = c - 48;
    else if (c >= 65 && c <= 127)
        r = c - 55;
    else
        r = 99;
    // The frame is unsigned, so a character below 'A' has wrapped to a huge value and is refused
    // here too, before it can index scratch_frames.
    if (frame > 28 || r > 16)
        I_Error("R_InstallSpriteLump: Bad frame characters in lump %i", lump);
    if (int32_t(frame) > highest_frame)
        highest_frame = int32_t(frame);
    SpriteFrame &f = scratch_frames[frame];
    const char frame_char = char('A' + frame);
    const int16_t relative = int16_t(lump - first_sprite_lump);
    if (r != 0)
    {
        // A rotated picture after a rotation 0 one is fatal, while the reverse order below only
        // warns.
        if (f.rotate == 0)
            I_Error("R_InitSprites: Sprite %s frame %c has rotations and a rot=0 lump", building_name, frame_char);
        f.rotate = 1;
        if (f.lump[r - 1] != -1)
            I_Error("R_InitSprites: Sprite %s : %c : %c has two lumps mapped to it", building_name, frame_char,
                    char(c));
        f.lump[r - 1] = relative;
        f.flip[r - 1] = uint8_t(flipped);
        return;
    }
    if (f.rotate == 0)
        fprintf(stderr, "R_InitSprites: Sprite %s frame %c has multip rot=0 lump\n", building_name, frame_char);
    else if (f.rotate == 1)
        fprintf(stderr, "R_InitSprites: Sprite %s frame %c has rotations and a rot=0 lump\n", building_name,
                frame_char);
    // Only empty slots are filled, so pictures already installed win. After a first rotation 0
    // lump all eight are taken, and a second one changes nothing beyond its warning.
    for (int32_t i = 0; i < 8; ++i)
        if (f.lump[i] == -1)
        {
            f.lump[i] = relative;
            f.flip[i] = uint8_t(flipped);
            f.rotate = 0;
        }
}

// A sprite lump that a data file replaced by name is found again by name.
static int32_t ReplacedLump(int32_t lump)
{
    if (!(game_version > 0 && modified_game))
        return lump;
    // A directory name of eight characters has no terminator, so it is copied into nine bytes and
    // closed before the search.
    char name[9];
    memcpy(name, lumpinfo[lump]->name, 8);
    name[8] = '\0';
    const int32_t found = W_CheckNumForName(name);
    if (found < 0)
        I_Error("W_GetNumForName: %s not found!", name);
    return found;
}

void R_InitSprites()
{
    const int32_t count = R_NewSpriteDefs(NUMSPRITES, sprite_names);
    for (int32_t i = 0; i < count; ++i)
    {
        building_name = sprite_names[i];
        // Clears what the previous sprite left behind; without it, its lumps would look like
        // duplicates of this one's.
        memset(scratch_frames, 0xFF, sizeof(scratch_frames));
        highest_frame = -1;
        for (int32_t l = first_sprite_lump; l <= last_sprite_lump; ++l)
        {
            const char *name = lumpinfo[l]->name;
            if (memcmp(name, building_name, 4) != 0)
                continue;
            const int32_t patched = ReplacedLump(l);
            // Characters 4 and 5 name the frame and rotation, and 6 and 7, when present, a second
            // use of the same picture mirrored. A name ending in A2A8 fills slot 1 of frame 0 as
            // it is and slot 7 flipped.
            R_InstallSpriteLump(patched, uint32_t(uint8_t(name[4]) - uint32_t('A')), uint8_t(name[5]), 0);
            if (name[6] != '\0')
                R_InstallSpriteLump(patched, uint32_t(uint8_t(name[6]) - uint32_t('A')), uint8_t(name[7]), 1);
        }
        R_StoreSpriteFrames(sprite_defs[i], scratch_frames, highest_frame, building_name, true);
    }
    building_name = "";
}

// A frame's slot as a lump of the directory, or -1. A replacement found by
// name may lie outside the sprite range, and definitions built from an
// earlier directory may name lumps it no longer has.
static int32_t SlotLump(const SpriteFrame &frame, int32_t slot)
{
    if (frame.lump[slot] < 0)
        return -1;
    const int32_t lump = first_sprite_lump + frame.lump[slot];
    return lump >= 0 && lump < numlumps ? lump : -1;
}

int32_t R_SpriteFrameLump(int32_t sprite, int32_t frame, int32_t *flipped)
{
    *flipped = 0;
    // The unsigned compare also refuses negative numbers. Each failure returns -1 with flipped
    // already 0.
    if (sprite_defs == nullptr || uint32_t(sprite) >= uint32_t(sprite_def_count))
        return -1;
    const SpriteDef &def = sprite_defs[sprite];
    if (uint32_t(frame) >= uint32_t(def.frame_count) || def.frames == nullptr)
        return -1;
    const SpriteFrame &f = def.frames[frame];
    const int32_t lump = SlotLump(f, 0);
    if (lump >= 0)
        *flipped = f.flip[0] != 0;
    return lump;
}

static fixed_t Lerp(fixed_t old_value, fixed_t value)
{
    // Widened to 64 bits because both the difference and its product can exceed 32. From 1.0 to
    // 3.0 at a fraction of 32768, this adds 131072 * 32768 >> 16 = 65536 and gives 2.0.
    return old_value + fixed_t((int64_t(frame_fraction) * (int64_t(value) - old_value)) >> 16);
}

static const uint32_t *LightRowAt(int32_t n)
{
    if (n < 0)
        n = 0;
    if (n > light_rows)
        n = light_rows;
    return light_table + size_t(n) * 256;
}

// How colormap0 is chosen: from the distance step, from that step doubled or quadrupled, or from a
// row the thing's flicker values give.
enum LitRule
{
    kLitUsual,
    kLitDouble,
    kLitQuadruple,
    kLitRowAQuarter,
    kLitRowB,
    kLitRowAThird,
};
// How colormap1 is chosen. kBrightAsLit reuses colormap0, so it depends on the lit rule having
// been applied.
enum BrightRule
{
    kBrightMappedCap,
    kBrightRowB,
    kBrightFull,
    kBrightRowA,
    kBrightRowAThird,
    kBrightAsLit,
};
struct LightRule
{
    int32_t sprite;
    LitRule lit;
    BrightRule bright;
};
static const LightRule light_rules[] = {
#define LIGHT_RULE(sprite, lit, bright) {sprite, lit, bright},
#include "karn/render/sprite_light_rules.inc"
#undef LIGHT_RULE
};

// The first match wins, so a second rule for the same sprite would have no effect. Null means the
// sprite keeps the defaults set in SpriteLight.
static const LightRule *FindLightRule(int32_t sprite)
{
    for (const LightRule &rule : light_rules)
        if (rule.sprite == sprite)
            return &rule;
    return nullptr;
}

// Sets both light rows of a sprite from its distance step, then lets the sprite's rule replace
// either. Rows chosen by flicker come straight from light_table and skip R_SectorColormapRow.
static void SpriteLight(VisSprite *vis, const MapObject *thing, int32_t index)
{
    // Clamps only the upper end, so callers must pass a step that is not negative.
    auto mapped = [](int32_t k) {
        if (k >= light_scale_steps)
            k = light_scale_steps - 1;
        return R_SectorColormapRow(sprite_lights[k]);
    };
    vis->colormap0 = mapped(index);
    vis->colormap1 = light_table;
    const LightRule *rule = FindLightRule(thing->sprite);
    if (rule == nullptr)
        return;
    const int32_t cap = sprite_light_cap;
    const int32_t a = thing->flicker_level << light_row_shift;
    const int32_t b = thing->flicker_phase << light_row_shift;
    switch (rule->lit)
    {
    case kLitUsual: break;
    // Brightening stops at the cap: with a cap of 40, step 15 becomes 30 and step 25 becomes 40,
    // not 50.
    case kLitDouble: vis->colormap0 = mapped(2 * index < cap ? 2 * index : cap); break;
    case kLitQuadruple: vis->colormap0 = mapped(4 * index < cap ? 4 * index : cap); break;
    case kLitRowAQuarter: vis->colormap0 = LightRowAt(a / 4); break;
    case kLitRowB: vis->colormap0 = LightRowAt(b); break;
    case kLitRowAThird: vis->colormap0 = LightRowAt(a / 3); break;
    }
    // Must follow the lit switch, since kBrightAsLit copies the colormap0 it has just chosen.
    switch (rule->bright)
    {
    case kBrightMappedCap: vis->colormap1 = mapped(cap); break;
    case kBrightRowB: vis->colormap1 = LightRowAt(b); break;
    case kBrightFull: vis->colormap1 = light_table; break;
    case kBrightRowA: vis->colormap1 = LightRowAt(a); break;
    case kBrightRowAThird: vis->colormap1 = LightRowAt(a / 3); break;
    case kBrightAsLit: vis->colormap1 = vis->colormap0; break;
    }
}

// The same test SetUpView makes for the camera; if the two differed, things would jitter against
// the view.
static bool InterpolationGate()
{
    return system_variables.vid_uncapped_fps && play_tic_seen < play_tic_count;
}

// Warned once per sprite: its things are placed by data that lacks its lumps.

void R_ProjectSprite(MapObject *thing)
{
    fixed_t x = thing->x, y = thing->y, z = thing->z;
    uint32_t angle = thing->angle;
    const bool moving = InterpolationGate();
    // The old position is used only with interp_state 1. In freeze mode, things of type 0 alone
    // are still interpolated.
    if (moving && thing->interp_state == 1 && !(freeze_mode && thing->type != 0))
    {
        x = Lerp(thing->old_x, thing->x);
        y = Lerp(thing->old_y, thing->y);
        z = Lerp(thing->old_z, thing->z);
        angle = R_LerpAngleAt(thing->old_angle, thing->angle, frame_fraction);
    }
    // Comes after the general interpolation because it replaces z for these four types; a frozen
    // game takes the current height as it stands.
    if (system_variables.phys_floating_powerups &&
        (thing->type == 55 || thing->type == 56 || thing->type == 58 || thing->type == 62))
        z = moving && !freeze_mode ? Lerp(thing->old_floating_z, thing->floating_z) : thing->floating_z;

    // The lowest bit of health decides the mirroring, so a health of -7 flips the corpse and -8
    // does not.
    const bool flip_corpse = (thing->flags & MF_UNUSED4) && !(thing->flags & MF_SHOOTABLE) && (thing->health & 1);
    fixed_t xscale;
    VisSprite *vis = R_PlaceThingFrame(thing->sprite, thing->frame, x, y, z, angle, flip_corpse, sprite_names,
                                       thing->sprite == kSpriteTnt1, &xscale);
    if (vis == nullptr)
        return;
    vis->thing = thing;
    vis->thing_flags = thing->flags;
    vis->translation = nullptr;
    vis->full_bright = (thing->frame & FRAME_FULL_BRIGHT) != 0;
    vis->additive = 0;

    // The order matters: null rows are the signal by which ChooseDrawer picks a fuzz drawer. Fuzz
    // setting 2 keeps real rows for the ghost drawers, and a fixed colour map overrides even full
    // brightness.
    if ((thing->flags & MF_SHADOW) && system_variables.vis_improved_fuzz != 2)
        vis->colormap0 = vis->colormap1 = nullptr;
    else if (fixed_colormap != nullptr)
        vis->colormap0 = vis->colormap1 = fixed_colormap;
    else if (vis->full_bright)
        vis->colormap0 = vis->colormap1 = light_table;
    else
    {
        const int32_t m = system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
        // Dividing by the resolution keeps the light step tied to distance instead of pixel size.
        // At resolution 2, a scale of 131072 becomes 65536, and a net shift of 12 makes that step
        // 16.
        int32_t index = (xscale / m) >> (light_scale_shift - detail_shift);
        if (index >= light_scale_steps)
            index = light_scale_steps - 1;
        SpriteLight(vis, thing, index);
    }
    vis->brightmap = R_SpriteBrightmap(thing->sprite);

    if (system_variables.vis_colored_blood && thing->target != nullptr &&
        (thing->type == MT_BLOOD || (thing->state != nullptr && thing->state - states == 895)))
    {
        // The colour follows the type of the thing's target; types not listed keep the null
        // translation set above.
        const int32_t t = thing->target->type;
        if (game_mission != mission_zyber)
        {
            if (t == 15 || t == 17)
                vis->translation = text_translations[39];
            else if (t == 14)
                vis->translation = text_translations[38];
        }
        else if (t == 20)
            vis->translation = text_translations[39];
    }
    // Holds the full-bright bit, not 1, so it may only be tested for zero. ChooseDrawer reads it
    // only for translucent sprites.
    if (thing->flags & MF_TRANSLUCENT)
        vis->additive = thing->frame & FRAME_FULL_BRIGHT;
}

// ----------------------------------------------------------------------
// Drawing one sprite
// ----------------------------------------------------------------------

int32_t R_SpriteLightStep(fixed_t scale, const VisSprite *)
{
    // Must stay in step with the index worked out in R_ProjectSprite; a resolution of zero or less
    // counts as 1 to avoid dividing by zero.
    const int32_t m = system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
    const int32_t index = (scale / m) >> (light_scale_shift - detail_shift);
    return index < light_scale_steps ? index : light_scale_steps - 1;
}

static const uint8_t *PlayerTranslation(uint32_t flags)
{
    // The two-bit field counts from 1 and the table has no block for 0, so callers test
    // MF_TRANSLATION first. A field of 2 selects bytes 256 to 511.
    return player_translations + 256 * (((flags >> MF_TRANSSHIFT) & 3) - 1);
}

// Returns the drawer and, as a side effect, leaves the matching translation in column_state. The
// tests run by priority: fuzz, ghost, player colours, the sprite's own translation, then
// translucency, so a recoloured sprite is never drawn translucent.
static ColumnDrawer ChooseDrawer(const VisSprite *vis)
{
    ColumnDrawState &s = column_state;
    s.translation = nullptr;
    const uint32_t flags = vis->thing_flags;
    if (vis->colormap0 == nullptr)
        return system_variables.vis_improved_fuzz == 3 ? gray_fuzz_column_drawer : fuzz_column_drawer;
    if ((flags & MF_SHADOW) && system_variables.vis_improved_fuzz == 2)
    {
        if (flags & MF_TRANSLATION)
        {
            s.translation = PlayerTranslation(flags);
            return ghost_translated_column_drawer;
        }
        return ghost_column_drawer;
    }
    if (flags & MF_TRANSLATION)
    {
        s.translation = PlayerTranslation(flags);
        return translated_column_drawer;
    }
    if (vis->translation != nullptr)
    {
        s.translation = vis->translation;
        return translated_column_drawer;
    }
    // A partly invisible weapon is translucent whatever the sprite switch says.
    if (vis->thing == nullptr && (flags & MF_TRANSLUCENT))
        return translucent_column_drawer;
    if (system_variables.vis_translucency && (flags & MF_TRANSLUCENT))
        return vis->additive && system_variables.vis_translucency == 1 ? additive_column_drawer
                                                                       : translucent_column_drawer;
    // This is the current global drawer, which is the base one because R_DrawSpriteRange puts it
    // back after each sprite.
    return column_drawer;
}

void R_DrawSpriteRange(VisSprite *vis)
{
    const PatchHeader *p = R_StartSpriteRange(vis);
    if (p == nullptr)
        return;
    ColumnDrawState &s = column_state;
    const ColumnDrawer drawer = ChooseDrawer(vis);
    // Kept aside because drawing the shadow goes through the shared column state; drawer and
    // translation are both put in place after it.
    const uint8_t *translation = s.translation;

    // Weapon sprites have no thing and so cast no shadow, nor do fuzzy sprites. The scale must be
    // at least 0x4000, a quarter of full size.
    if (system_variables.vis_sprite_shadows && vis->thing != nullptr &&
        (vis->thing_flags & (MF_SHOOTABLE | MF_CORPSE)) && !(vis->thing_flags & MF_SHADOW) &&
        vis->scale > 0x3FFF && vis->colormap0 != nullptr)
        R_DrawSpriteShadow(vis, p);

    column_drawer = drawer;
    s.translation = translation;
    // The last argument is the screen row of the sprite's top: a texture_mid of 32 units at scale
    // 0.5 puts it 16 rows above the centre.
    R_DrawSpriteColumns(vis, p, vis->texture_mid, center_y_frac - FixedMul(vis->texture_mid, vis->scale));
    column_drawer = base_column_drawer;
}
