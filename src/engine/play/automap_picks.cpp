/*
 * Steps through counted things or secret sectors one call at a time, wrapping at the end. Nothing
 * is remembered here: the caller passes back the index it last received, and -1 means no match,
 * with x and y left untouched.
 */
#include "engine/play/automap_picks.h"

#include "game_records.h"
#include "engine/play/level_data.h"
#include "engine/play/thinker.h"

void P_MobjThinker(Thinker *thinker);

static bool Counts(const MapObject *mo, int32_t kind)
{
    if (kind == 0)
        return (mo->flags & MF_COUNTKILL) && mo->health > 0;
    return (mo->flags & MF_COUNTITEM) != 0;
}

int32_t P_NextCountedThing(int32_t kind, int32_t last_index, fixed_t *x, fixed_t *y)
{
    const MapObject *first = nullptr, *chosen = nullptr;
    int32_t first_index = -1, chosen_index = -1, index = 0;
    // The index counts every thinker, matching or not. With matches at 2 and 5, a last index of 2
    // gives 5, and 5 wraps to 2.
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next, ++index)
    {
        if (t->function != P_MobjThinker)
            continue;
        const MapObject *mo = reinterpret_cast<const MapObject *>(t);
        if (!Counts(mo, kind))
            continue;
        if (first == nullptr)
        {
            first = mo;
            first_index = index;
        }
        if (index > last_index)
        {
            chosen = mo;
            chosen_index = index;
            break;
        }
    }
    if (chosen == nullptr)
    {
        chosen = first;
        chosen_index = first_index;
    }
    if (chosen != nullptr)
    {
        *x = chosen->x;
        *y = chosen->y;
    }
    return chosen_index;
}

int32_t P_NextSecretSector(int32_t last_index, fixed_t *x, fixed_t *y)
{
    for (int32_t step = 1; step <= numsectors; ++step)
    {
        // The last step retries last_index itself, so a lone secret is found again. A negative
        // remainder is lifted into range: -4 of 10 sectors becomes 6.
        int32_t i = (last_index + step) % numsectors;
        if (i < 0)
            i += numsectors;
        const Sector &sector = sectors[i];
        // A line is required because its start vertex supplies the position.
        if ((sector.special == 9 || sector.prior_special == 9) && sector.line_count > 0)
        {
            const Vertex *v = sector.lines[0]->start_vertex;
            *x = v->x;
            *y = v->y;
            return i;
        }
    }
    return -1;
}
