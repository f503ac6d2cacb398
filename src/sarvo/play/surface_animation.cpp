// Unlike the other games' animations: each frame has its own length, fixed or drawn from the play random stream.
// The third game's surface animations, scrolling walls, sky drift, lightning
// and the swirl of the warped flats.
#include "sarvo/play/surface_animation.h"

#include <algorithm>

#include "config/system_variables.h"
#include "core/system.h"
#include "engine/play/flat_swirls.h"
#include "engine/play/level_specials.h"
#include "engine/play/map_lumps.h"
#include "engine/play/map_record_services.h"
#include "engine/play/random.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/render_services.h"
#include "sarvo/play/sky_state.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/world.h"

// Once per tic P_AnimateSurfaces steps the picture animations, moves the scrolling walls, drifts
// both skies, runs the lightning and steps the swirl phase. The animations are built beforehand
// through begin, frame and end calls, each holding indexes into one shared frame array. What they
// show reaches the drawing through the translation tables, which map a base number to a picture.
// Lightning changes sector light and the first sky's texture, and needs P_InitLightning to gather
// its sectors first. Random frame lengths and lightning draw from the same play random stream, so
// the order of the steps matters.
AnimDef *anim_defs = nullptr;
int32_t anim_def_count = 0;
// Rows allocated, not rows in use: clearing the table keeps the memory, and a rebuild fills it
// again.
static int32_t anim_def_room = 0;
FrameDef *frame_defs = nullptr;
int32_t frame_def_count = 0;
static int32_t frame_def_room = 0;
// The animation between its begin and its end. It is copied into the table only at the end, so an
// unfinished one is not stepped.
static AnimDef pending;

// Clearing the animation table does not reset these three numbers.
static int32_t warped_x001 = -1;
static int32_t warped_x005 = -1;
static int32_t warped_x009 = -1;

SkyState sky_state;

int32_t lightning_enabled = 0;
int32_t lightning_flash = 0;
int32_t next_lightning_flash = 0;
// The lightning sectors in sector order, with the light each had when the
// flash under way began.
static int32_t *lightning_sectors = nullptr;
static int32_t *lightning_saved_light = nullptr;
static int32_t lightning_sector_count = 0;

// ----------------------------------------------------------------------
// The table
// ----------------------------------------------------------------------

void P_ClearAnimDefs()
{
    anim_def_count = 0;
    frame_def_count = 0;
}

void P_BeginAnimDef(int32_t is_texture, int32_t base)
{
    // The range starts empty, with last one before first. With 10 frames stored, first is 10 and
    // last 9; two added frames make last 11 and the count 2.
    pending = AnimDef{is_texture, base, 1, frame_def_count, frame_def_count, frame_def_count - 1};
}

void P_AddFrameDef(int32_t pic, int32_t tics)
{
    if (frame_def_count == frame_def_room)
    {
        // Room grows 96, 192, 384. The array may move when it grows, so pointers into it would go
        // stale while the animations' indexes stay good.
        frame_def_room = frame_def_room == 0 ? 96 : frame_def_room * 2;
        frame_defs = static_cast<FrameDef *>(I_Realloc(frame_defs, size_t(frame_def_room) * sizeof(FrameDef)));
    }
    frame_defs[frame_def_count++] = FrameDef{pic, tics};
    pending.last = frame_def_count - 1;
}

void P_EndAnimDef()
{
    if (pending.last - pending.first + 1 < 2)
        I_Error("P_InitFTAnims: AnimDef has framecount < 2.");
    if (anim_def_count == anim_def_room)
    {
        anim_def_room = anim_def_room == 0 ? 20 : anim_def_room * 2;
        anim_defs = static_cast<AnimDef *>(I_Realloc(anim_defs, size_t(anim_def_room) * sizeof(AnimDef)));
    }
    // From the last frame with one tic left, the first frame shows on the
    // first tic.
    pending.current = pending.last;
    pending.tics = 1;
    anim_defs[anim_def_count++] = pending;
}

void P_SetWarpedFlats(int32_t x001, int32_t x005, int32_t x009)
{
    warped_x001 = x001;
    warped_x005 = x005;
    warped_x009 = x009;
}

// ----------------------------------------------------------------------
// The tic
// ----------------------------------------------------------------------

static int32_t FrameTics(int32_t tics)
{
    // Zero and negative lengths pass through unchanged, and StepAnimations then leaves that frame
    // standing.
    if (tics <= 255)
        return tics;
    const int32_t minimum = tics >> 16;
    // Ten to twenty tics are stored as (10 << 16) + (11 << 8) = 658176. That gives minimum 10 and
    // range 11, and a draw of 25 yields 10 + 25 % 11 = 13.
    const int32_t range = (tics >> 8) & 255;
    const int32_t draw = P_NextRandom();
    // A range that wrapped to 0 (a span of 256) would divide by zero: it
    // keeps the minimum.
    return range > 0 ? minimum + draw % range : minimum;
}

// A frame whose picture lies past the table (a script's bad frame number)
// leaves the picture shown as it was, so the renderer never draws one that
// does not exist; the warped flats' negative selectors are no pictures.
static void SetTranslation(std::vector<int32_t> &table, int32_t number, int32_t picture, bool selector)
{
    if (number < 0 || size_t(number) >= table.size())
        return;
    if (!selector && (picture < 0 || size_t(picture) >= table.size()))
        return;
    table[size_t(number)] = picture;
}

static int32_t FlatPicture(int32_t base, int32_t picture)
{
    // The setting is read when an animation changes frame, so switching it takes hold at the next
    // change rather than at once.
    if (system_variables.vis_swirling_liquids)
    {
        if (base == warped_x001)
            return -3;
        if (base == warped_x005)
            return -1;
        if (base == warped_x009)
            return -4;
    }
    return picture;
}

static void StepAnimations()
{
    for (int32_t i = 0; i < anim_def_count; ++i)
    {
        AnimDef &a = anim_defs[i];
        // A frame given no time, or less, stays for good.
        if (a.tics <= 0 || --a.tics != 0)
            continue;
        a.current = a.current == a.last ? a.first : a.current + 1;
        const FrameDef &frame = frame_defs[a.current];
        // A random length is drawn anew each time its frame comes up, so it can differ from round
        // to round.
        a.tics = FrameTics(frame.tics);
        if (a.is_texture)
        {
            SetTranslation(tex_translation, a.base, frame.pic, false);
            continue;
        }
        const int32_t picture = FlatPicture(a.base, frame.pic);
        // A picture that differs from the frame's own is a selector, which must skip the range
        // test because it is negative.
        SetTranslation(flat_translation, a.base, picture, picture != frame.pic);
    }
}

// Offsets wrap rather than overflow on a wall scrolled for hours.
static fixed_t Moved(fixed_t offset, fixed_t step)
{
    return fixed_t(uint32_t(offset) + uint32_t(step));
}

static void ScrollLines()
{
    for (int32_t i = 0; i < scrolling_line_count; ++i)
    {
        Line *line = scrolling_lines[i];
        if (line->side_num[0] >= numsides)
            continue;
        Side *side = &sides[line->side_num[0]];
        // 1024 is 1/64 of a map unit in 16.16, so an argument of 64 moves the wall one unit a tic.
        // The specials lie parallel to the lines, hence the index by pointer difference.
        const fixed_t step = fixed_t(line_specials[line - lines].args[0]) * 1024;
        // The special is read afresh each tic: a listed line whose special has changed to another
        // number stops scrolling.
        switch (line->special)
        {
        case 100:
            // The base offset carries the running sum; copying it over replaces whatever the drawn
            // offset held in between.
            side->base_texture_offset = Moved(side->base_texture_offset, step);
            side->texture_offset = side->base_texture_offset;
            break;
        case 101:
            side->base_texture_offset = Moved(side->base_texture_offset, -step);
            side->texture_offset = side->base_texture_offset;
            break;
        case 102:
            side->base_row_offset = Moved(side->base_row_offset, step);
            side->row_offset = side->base_row_offset;
            break;
        case 103:
            side->base_row_offset = Moved(side->base_row_offset, -step);
            side->row_offset = side->base_row_offset;
            break;
        default:
            break;
        }
    }
}

void P_AnimateSurfaces()
{
    StepAnimations();
    ScrollLines();
    // A negative speed turns into a large unsigned number, and the wrapping sum then moves the
    // offset backwards.
    sky_state.column_offset[0] += uint32_t(sky_state.speed[0]);
    sky_state.column_offset[1] += uint32_t(sky_state.speed[1]);
    if (lightning_enabled)
    {
        // The countdown stands still during a flash. One that reaches 0 on this tic starts its
        // flash on the next.
        if (next_lightning_flash == 0 || lightning_flash != 0)
            P_LightningFlash();
        else
            --next_lightning_flash;
    }
    P_StepSwirlPhase();
}

// ----------------------------------------------------------------------
// Lightning
// ----------------------------------------------------------------------

static bool IsLightningSector(const Sector *sector, int32_t sky_flat)
{
    return (sky_flat >= 0 && sector->ceiling_pic == sky_flat) || sector->special == 198 || sector->special == 199;
}

void P_InitLightning()
{
    // Reset before the early returns, so a level without lightning does not go on with the
    // previous level's sectors.
    lightning_enabled = 0;
    lightning_flash = 0;
    lightning_sectors = nullptr;
    lightning_saved_light = nullptr;
    lightning_sector_count = 0;
    if (!P_GetMapLightning(gamemap))
        return;
    const int32_t sky_flat = R_FlatNumForName("F_SKY");
    int32_t count = 0;
    // The counting and filling passes must use the same test, or the arrays would have the wrong
    // size.
    for (int32_t i = 0; i < numsectors; ++i)
        count += IsLightningSector(&sectors[i], sky_flat);
    if (count == 0)
        return;
    lightning_sectors = static_cast<int32_t *>(P_AllocLevelArray(count, sizeof(int32_t), "P_InitLightning"));
    lightning_saved_light = static_cast<int32_t *>(P_AllocLevelArray(count, sizeof(int32_t), "P_InitLightning"));
    for (int32_t i = 0; i < numsectors; ++i)
        if (IsLightningSector(&sectors[i], sky_flat))
            lightning_sectors[lightning_sector_count++] = i;
    lightning_enabled = 1;
    // The first wait is 175 to 700 tics: a draw of 7 gives 7 * 35 + 175 = 420.
    next_lightning_flash = (P_NextRandom() & 15) * 35 + 175;
}

static void ContinueFlash()
{
    // Counting down first makes the last step the restoring one: a flash of 8 dims on seven steps
    // and restores on the eighth.
    --lightning_flash;
    for (int32_t i = 0; i < lightning_sector_count; ++i)
    {
        // Dimming stops within 4 of the saved light: from 110 with 100 saved it goes to 106, then
        // 102, and stays there until the end puts back 100.
        Sector *s = &sectors[lightning_sectors[i]];
        if (lightning_flash == 0)
            s->light_level = int16_t(lightning_saved_light[i]);
        else if (s->light_level > lightning_saved_light[i] + 4)
            s->light_level = int16_t(s->light_level - 4);
    }
    if (lightning_flash == 0)
        sky_state.texture[0] = P_GetMapSky1Texture(gamemap);
}

void P_LightningFlash()
{
    if (lightning_flash != 0)
    {
        ContinueFlash();
        return;
    }
    // The flash lasts 8 to 15 tics, and its light of 200 to 231 is shared by all its sectors.
    lightning_flash = (P_NextRandom() & 7) + 8;
    const int32_t flash_light = 200 + (P_NextRandom() & 31);
    bool lit = false;
    for (int32_t i = 0; i < lightning_sector_count; ++i)
    {
        Sector *s = &sectors[lightning_sectors[i]];
        const int32_t saved = s->light_level;
        lightning_saved_light[i] = saved;
        int32_t light;
        // With a flash light of 210, a sector at 100 goes to 164 under special 198, to 132 under
        // 199 and to 210 otherwise.
        if (s->special == 198)
            light = std::min(saved + 64, flash_light);
        else if (s->special == 199)
            light = std::min(saved + 32, flash_light);
        else
            light = flash_light;
        // A sector already brighter than the flash keeps its light instead of darkening.
        s->light_level = int16_t(std::max(light, saved));
        lit = true;
    }
    if (lit)
    {
        sky_state.texture[0] = P_GetMapSky2Texture(gamemap);
        S_StartSoundAtVolume(nullptr, sfx_ThunderCrash, 127);
    }
    if (next_lightning_flash != 0)
        return;
    // The next wait is 16 to 31 tics, 70 to 315, or 175 to 700. The second draw is made before
    // level_time is tested, so the time does not change how many numbers are used.
    if (P_NextRandom() < 50)
        next_lightning_flash = (P_NextRandom() & 15) + 16;
    else if (P_NextRandom() < 128 && !(level_time & 32))
        next_lightning_flash = ((P_NextRandom() & 7) + 2) * 35;
    else
        next_lightning_flash = ((P_NextRandom() & 15) + 5) * 35;
}

void P_ForceLightning()
{
    // A flash under way finishes first; the new one starts on the tic after it ends.
    next_lightning_flash = 0;
}
