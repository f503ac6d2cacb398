// The four light thinkers, their creation from sector specials and lines, and
// the line actions that set tagged sectors' light levels. Each random draw is
// its own statement: demos depend on their order.
#include "karn/play/lights.h"

#include <cstring>

#include "karn/play/random.h"
#include "core/zone.h"

/* ---------------------------------------------------------------------------
 * Neighbours
 * ------------------------------------------------------------------------- */

// The sector across a two-sided line, or null.
static Sector *OtherSector(const Line *line, const Sector *sector)
{
    // A one-sided line has nothing across it, so callers must test for null before they read a
    // light level.
    if (!(line->flags & ML_TWOSIDED))
        return nullptr;
    // A line with the same sector on both sides gives that sector back, so its own light then
    // counts as a neighbour's.
    return line->front_sector == sector ? line->back_sector : line->front_sector;
}

// The search starts from the sector's own level, so the result is never brighter than the sector
// itself. At 160 with neighbours at 192 and 96 it gives 96; with no darker neighbour it gives 160
// back, a case P_SpawnStrobeFlash tests for.
int32_t P_FindMinSurroundingLight(const Sector *sector)
{
    int32_t lowest = sector->light_level;
    for (int32_t i = 0; i < sector->line_count; ++i)
    {
        const Sector *other = OtherSector(sector->lines[i], sector);
        if (other != nullptr && other->light_level < lowest)
            lowest = other->light_level;
    }
    return lowest;
}

// The search starts from 0 and not from the sector's own level, so the result may be darker than
// the sector is now, and a sector without two-sided lines gets 0.
static int32_t HighestNeighbourLight(const Sector *sector)
{
    int32_t highest = 0;
    for (int32_t i = 0; i < sector->line_count; ++i)
    {
        const Sector *other = OtherSector(sector->lines[i], sector);
        if (other != nullptr && other->light_level > highest)
            highest = other->light_level;
    }
    return highest;
}

// Record must have its Thinker as the first member, because the thinker functions cast the Thinker
// pointer straight back to the whole record.
template <class Record>
static Record *NewLightThinker(ThinkerFunction function)
{
    Record *record = static_cast<Record *>(Z_Malloc(sizeof(Record), PU_LEVSPEC, nullptr));
    // Clearing has to come before P_AddThinker, or it would wipe what that call stores in the
    // thinker.
    memset(record, 0, sizeof(Record));
    P_AddThinker(&record->thinker);
    record->thinker.function = function;
    return record;
}

/* ---------------------------------------------------------------------------
 * Thinkers
 * ------------------------------------------------------------------------- */

void P_FireFlickerThinker(Thinker *thinker)
{
    FireFlicker *flicker = reinterpret_cast<FireFlicker *>(thinker);
    // The count is lowered before the test, so it must be set to at least 1: a count of 1 acts on
    // this call, while 0 would turn negative and not act.
    if (--flicker->count)
        return;
    // The two low bits give a drop of 0, 16, 32 or 48.
    const int32_t amount = (P_NextRandom() & 3) * 16;
    Sector *sector = flicker->sector;
    // The test uses the present level but the new level is taken from max_light. With limits 112
    // and 160, a light at 128 and a drop of 32 goes to 112; from 112 only a drop of 0 leaves the
    // minimum, and it jumps straight to 160.
    if (sector->light_level - amount < flicker->min_light)
        sector->light_level = int16_t(flicker->min_light);
    else
        sector->light_level = int16_t(flicker->max_light - amount);
    flicker->count = 4;
}

void P_LightFlashThinker(Thinker *thinker)
{
    LightFlash *flash = reinterpret_cast<LightFlash *>(thinker);
    if (--flash->count)
        return;
    Sector *sector = flash->sector;
    // Any level other than max_light, such as one set by a line action, counts as dark and is
    // turned bright next.
    if (sector->light_level == flash->max_light)
    {
        sector->light_level = int16_t(flash->min_light);
        const int32_t draw = P_NextRandom();
        // min_time is used as a bit mask: 7 keeps three bits, so the dark phase lasts 1 to 8
        // calls.
        flash->count = (draw & flash->min_time) + 1;
    }
    else
    {
        sector->light_level = int16_t(flash->max_light);
        const int32_t draw = P_NextRandom();
        // The mask 64 has a single bit, so the bright phase lasts either 1 or 65 calls and nothing
        // between.
        flash->count = (draw & flash->max_time) + 1;
    }
}

void P_StrobeFlashThinker(Thinker *thinker)
{
    StrobeFlash *strobe = reinterpret_cast<StrobeFlash *>(thinker);
    if (--strobe->count)
        return;
    Sector *sector = strobe->sector;
    // Here a level that matches neither limit counts as bright and goes dark, the reverse of
    // P_LightFlashThinker.
    if (sector->light_level == strobe->min_light)
    {
        sector->light_level = int16_t(strobe->max_light);
        strobe->count = strobe->bright_time;
    }
    else
    {
        sector->light_level = int16_t(strobe->min_light);
        strobe->count = strobe->dark_time;
    }
}

void P_GlowThinker(Thinker *thinker)
{
    Glow *glow = reinterpret_cast<Glow *>(thinker);
    Sector *sector = glow->sector;
    switch (glow->direction)
    {
    case -1:
        sector->light_level = int16_t(sector->light_level - GLOWSPEED);
        // The step that reaches the limit is undone and only the direction changes, so that call
        // leaves the light as it was. When both limits are equal, each call undoes its step and
        // the light stands still.
        if (sector->light_level <= glow->min_light)
        {
            sector->light_level = int16_t(sector->light_level + GLOWSPEED);
            glow->direction = 1;
        }
        break;
    case 1:
        sector->light_level = int16_t(sector->light_level + GLOWSPEED);
        if (sector->light_level >= glow->max_light)
        {
            sector->light_level = int16_t(sector->light_level - GLOWSPEED);
            glow->direction = -1;
        }
        break;
    default:
        break;
    }
}

/* ---------------------------------------------------------------------------
 * Creation
 * ------------------------------------------------------------------------- */

void P_SpawnStrobeFlash(Sector *sector, int32_t dark_time, int32_t in_sync)
{
    StrobeFlash *strobe = NewLightThinker<StrobeFlash>(P_StrobeFlashThinker);
    strobe->sector = sector;
    strobe->dark_time = dark_time;
    strobe->bright_time = STROBEBRIGHT;
    strobe->max_light = sector->light_level;
    strobe->min_light = P_FindMinSurroundingLight(sector);
    // Without a darker neighbour both limits would be equal and the strobe would not show, so the
    // dark phase drops to 0. A sector at 200 beside one at 220 therefore strobes between 200 and
    // 0.
    if (strobe->min_light == strobe->max_light)
        strobe->min_light = 0;
    sector->special = 0;
    if (in_sync)
    {
        // Synchronised strobes act on their first call and draw no random number, so those with
        // the same dark time change together.
        strobe->count = 1;
    }
    else
    {
        const int32_t draw = P_NextRandom();
        strobe->count = (draw & 7) + 1;
    }
}

void P_SpawnFireFlicker(Sector *sector)
{
    // The special goes first: nothing else may act on the sector's number.
    sector->special = 0;
    FireFlicker *flicker = NewLightThinker<FireFlicker>(P_FireFlickerThinker);
    flicker->sector = sector;
    flicker->max_light = sector->light_level;
    // The minimum lies 16 above the darkest neighbour: 96 next door gives 112.
    flicker->min_light = P_FindMinSurroundingLight(sector) + 16;
    flicker->count = 4;
}

void P_SpawnLightFlash(Sector *sector)
{
    sector->special = 0;
    LightFlash *flash = NewLightThinker<LightFlash>(P_LightFlashThinker);
    flash->sector = sector;
    flash->max_light = sector->light_level;
    flash->min_light = P_FindMinSurroundingLight(sector);
    // Both times are masks for the random draw, not durations.
    flash->max_time = 64;
    flash->min_time = 7;
    const int32_t draw = P_NextRandom();
    flash->count = (draw & flash->max_time) + 1;
}

void P_SpawnGlowingLight(Sector *sector)
{
    Glow *glow = NewLightThinker<Glow>(P_GlowThinker);
    glow->sector = sector;
    // There is no fall-back to 0 as in the strobe: with no darker neighbour the limits are equal
    // and the glow does not move.
    glow->min_light = P_FindMinSurroundingLight(sector);
    glow->max_light = sector->light_level;
    glow->direction = -1;
    sector->special = 0;
}

// True means a light thinker was started; false leaves the sector and its special untouched for
// the caller. Numbers 2 and 3 start at a random count, while 12 and 13 use the same dark times in
// step.
bool P_SpawnSectorLight(Sector *sector)
{
    switch (sector->special)
    {
    case 1:
        P_SpawnLightFlash(sector);
        return true;
    case 2:
        P_SpawnStrobeFlash(sector, FASTDARK, 0);
        return true;
    case 3:
        P_SpawnStrobeFlash(sector, SLOWDARK, 0);
        return true;
    case 4:
        // The strobe spends the number; the floor's damage needs it.
        P_SpawnStrobeFlash(sector, FASTDARK, 0);
        sector->special = 4;
        return true;
    case 8:
        P_SpawnGlowingLight(sector);
        return true;
    case 12:
        P_SpawnStrobeFlash(sector, SLOWDARK, 1);
        return true;
    case 13:
        P_SpawnStrobeFlash(sector, FASTDARK, 1);
        return true;
    default:
        return false;
    }
}

/* ---------------------------------------------------------------------------
 * Line actions
 * ------------------------------------------------------------------------- */

void EV_SetTagLight(const Line *line, int32_t level)
{
    // Tags are compared directly, so a line with tag 0 changes every sector whose tag is 0.
    for (int32_t i = 0; i < numsectors; ++i)
        if (sectors[i].tag == line->tag)
            sectors[i].light_level = int16_t(level);
}

void EV_LightToBrightestNeighbour(const Line *line)
{
    // Once found, the first tagged sector's brightest neighbour serves every
    // later tagged sector as well; old levels are lit this way.
    int32_t level = 0;
    for (int32_t i = 0; i < numsectors; ++i)
    {
        Sector *sector = &sectors[i];
        if (sector->tag != line->tag)
            continue;
        // Zero doubles as "not found yet": if the first tagged sector yields 0, the next one
        // searches again.
        if (level == 0)
            level = HighestNeighbourLight(sector);
        sector->light_level = int16_t(level);
    }
}

void EV_LightToDarkestNeighbour(const Line *line)
{
    // Levels change in place in index order, so a later sector sees its neighbours already
    // darkened. If tagged sectors 3 and 4 touch and 3 drops to 80, 4 can take 80 from it.
    for (int32_t i = 0; i < numsectors; ++i)
        if (sectors[i].tag == line->tag)
            sectors[i].light_level = int16_t(P_FindMinSurroundingLight(&sectors[i]));
}

void EV_StartLightStrobing(const Line *line)
{
    for (int32_t s = P_FindSectorFromLineTag(line, -1); s >= 0; s = P_FindSectorFromLineTag(line, s))
    {
        // Sectors whose special_data is in use are passed over and keep their special; the others
        // lose it in P_SpawnStrobeFlash.
        if (sectors[s].special_data != nullptr)
            continue;
        P_SpawnStrobeFlash(&sectors[s], SLOWDARK, 0);
    }
}
