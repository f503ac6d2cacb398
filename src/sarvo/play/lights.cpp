// Unlike the first game's light thinkers: one record for every effect,
// with its kind, levels and times taken from a special's bytes, and a
// phased light whose cycle any sector can start at its own step.
#include "sarvo/play/lights.h"

#include <cstring>

#include "core/fixed_math.h"
#include "core/zone.h"
#include "engine/play/random.h"
#include "sarvo/play/floors.h"

// Changes sector light levels, at once or over time. EV_StartLight applies the raise, lower and
// change kinds directly and gives each tagged sector a thinker for the others, which
// P_LightThinker then advances every tic; P_AddPhasedLight does the like for one sector with
// P_PhaseThinker. The two thinkers differ in what they trust: a light effect works on from the
// level it finds in the sector, so an outside change alters its course, while a phased light
// overwrites the level from its base and a table step.
const int32_t PhaseTable[64] = {
    128, 112, 96, 80, 64, 48, 32, 32, 16, 16, 16, 0,  0,  0,  0,  0,  0,  0,  0,   0,  0, 0,
    0,   0,   0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   0,  0, 0,
    0,   0,   0,  0,  0,  0,  0,  0,  0,  16, 16, 16, 32, 32, 48, 64, 80, 96, 112, 128,
};

// Both record types must begin with their thinker, since the think functions cast the Thinker
// pointer straight back to the whole record.
template <typename Record>
static Record *NewLightThinker(Sector *sector, ThinkerFunction think)
{
    Record *record = static_cast<Record *>(Z_Malloc(sizeof(Record), PU_LEVSPEC, nullptr));
    // Zeroing leaves count at 0 for fades and glows, which set none, so they take their first step
    // on their first tic.
    memset(record, 0, sizeof(*record));
    record->sector = sector;
    record->thinker.function = think;
    P_AddThinker(&record->thinker);
    return record;
}

void P_LightThinker(Thinker *thinker)
{
    LightEffect *light = reinterpret_cast<LightEffect *>(thinker);
    // A count of 3 lets three tics pass untouched; the change falls on the fourth.
    if (light->count > 0)
    {
        --light->count;
        return;
    }
    int32_t level = light->sector->light_level;
    switch (light->kind)
    {
    case LITE_FADE:
        // The fraction of the step is dropped every tic: upward steps under
        // one level never move, downward ones move at least one.
        level += light->value2 >> FRACBITS;
        // Here tics2 is the direction, 1 for up, and picks the side on which the target counts as
        // reached. From 100 to 200 over 30 tics the step of 3.33 acts as 3 and the clamp ends it
        // on tic 34; from 200 to 100 it acts as -4 and ends on tic 25.
        if ((light->tics2 == 1 && level >= light->value1) || (light->tics2 != 1 && level <= light->value1))
        {
            level = light->value1;
            // The record is still read below to store the final level, so removal must not release
            // it at once.
            P_RemoveThinker(thinker);
        }
        break;
    case LITE_GLOW:
        level += light->tics1 >> FRACBITS;
        if (light->tics2 == 1)
        {
            if (level >= light->value1)
            {
                level = light->value1;
                // Turning the step's sign keeps the fraction, but the shift rounds down: a step of
                // 3.33 rises by 3 a tic and falls by 4.
                light->tics1 = -light->tics1;
                light->tics2 = -1;
            }
        }
        else if (level <= light->value2)
        {
            level = light->value2;
            light->tics1 = -light->tics1;
            light->tics2 = 1;
        }
        break;
    case LITE_FLICKER:
        // The level itself tells the phase: anything but value1 leads back to value1. The wait is
        // 1 to 8 tics at value2 and 1 to 32 at value1.
        if (level == light->value1)
        {
            level = light->value2;
            light->count = (P_NextRandom() & 7) + 1;
        }
        else
        {
            level = light->value1;
            light->count = (P_NextRandom() & 31) + 1;
        }
        break;
    case LITE_STROBE:
        if (level == light->value1)
        {
            level = light->value2;
            light->count = light->tics2;
        }
        else
        {
            level = light->value1;
            light->count = light->tics1;
        }
        break;
    default:
        break;
    }
    light->sector->light_level = int16_t(level);
}

bool EV_StartLight(const uint8_t *args, int32_t kind)
{
    if (kind < LITE_RAISE_BY_VALUE || kind > LITE_STROBE)
        return false;
    bool result = false;
    for (int32_t n = -1; (n = P_FindSectorFromTag(args[0], n)) >= 0;)
    {
        Sector *sector = &sectors[n];
        result = true;
        const int32_t level = sector->light_level;
        switch (kind)
        {
        case LITE_RAISE_BY_VALUE:
            sector->light_level = int16_t(level + args[1] > 255 ? 255 : level + args[1]);
            // This goes on to the next tagged sector, so the immediate kinds never reach the
            // thinker below.
            continue;
        case LITE_LOWER_BY_VALUE:
            sector->light_level = int16_t(level - args[1] < 0 ? 0 : level - args[1]);
            continue;
        case LITE_CHANGE_TO_VALUE:
            sector->light_level = args[1];
            continue;
        default:
            break;
        }
        LightEffect *light = NewLightThinker<LightEffect>(sector, P_LightThinker);
        light->kind = kind;
        switch (kind)
        {
        case LITE_FADE:
            light->value1 = args[1];
            // A time of 0 saturates the step: the target comes on the first tic.
            light->value2 = FixedDiv((args[1] - level) * FRACUNIT, args[2] * FRACUNIT);
            light->tics2 = args[1] < level ? -1 : 1;
            break;
        case LITE_GLOW:
            light->value1 = args[1];
            light->value2 = args[2];
            light->tics1 = FixedDiv((args[1] - level) * FRACUNIT, args[3] * FRACUNIT);
            light->tics2 = args[1] < level ? -1 : 1;
            break;
        case LITE_FLICKER:
            light->value1 = args[1];
            light->value2 = args[2];
            sector->light_level = args[1];
            // The mask keeps a single bit, so the first wait is either 1 or 65 tics.
            light->count = (P_NextRandom() & 64) + 1;
            break;
        case LITE_STROBE:
            light->value1 = args[1];
            light->value2 = args[2];
            light->tics1 = args[3];
            light->tics2 = args[4];
            light->count = args[3];
            sector->light_level = args[1];
            break;
        default:
            break;
        }
    }
    return result;
}

void P_PhaseThinker(Thinker *thinker)
{
    PhasedLight *phase = reinterpret_cast<PhasedLight *>(thinker);
    phase->index = (phase->index + 1) & 63;
    // Steps 63 and 0 both add 128 and steps 11 to 52 add nothing: a short peak across the wrap,
    // then a long stretch at the base.
    phase->sector->light_level = int16_t(phase->base + PhaseTable[phase->index]);
}

void P_AddPhasedLight(Sector *sector, int32_t base, int32_t index)
{
    PhasedLight *phase = NewLightThinker<PhasedLight>(sector, P_PhaseThinker);
    // With -1 the low six bits of the light level choose the step, so it must be read before the
    // level is overwritten below: 160 starts at step 32.
    phase->index = (index == -1 ? sector->light_level : index) & 63;
    phase->base = base;
    sector->light_level = int16_t(base + PhaseTable[phase->index]);
    sector->special = 0;
}
