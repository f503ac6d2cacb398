// A digest of the second game's world for the tests that pin it: every map
// object in thinker order (place, facing, momentum, heights in contact,
// size, health, state and countdown, flags, monster counters, target), a
// mark for each other thinker, every sector's heights, light and special,
// and the three random indexes. Equal worlds give equal digests on every
// computer: no address and nothing clock-seeded goes in.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "support/fnv_digest.h"
#include "velmora/play/map_object.h"

namespace fixture {

// The place of the map object in the thinker list, -1 for none, -2 for one
// no longer in it.
inline int32_t VelmoraThingNumber(const MapObject *wanted)
{
    if (wanted == nullptr)
        return -1;
    int32_t n = 0;
    for (const Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next, ++n)
        if (reinterpret_cast<const MapObject *>(th) == wanted)
            return n;
    return -2;
}

inline void MixVelmoraWorld(FnvDigest &d)
{
    for (const Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (!P_IsMapObject(th))
        {
            d.Mix(P_ThinkerIsRemoved(th) ? 0xFFFFFFFEu : 0xFFFFFFFFu);
            continue;
        }
        const auto *mo = reinterpret_cast<const MapObject *>(th);
        const int32_t fields[] = {
            mo->type,         mo->x,          mo->y,          mo->z,           int32_t(mo->angle),
            mo->momentum_x,   mo->momentum_y, mo->momentum_z, mo->floor_z,     mo->ceiling_z,
            mo->radius,       mo->height,     mo->health,     mo->tics,        mo->sprite,
            mo->frame,        int32_t(mo->flags), int32_t(mo->flags2), mo->move_dir, mo->move_count,
            mo->reaction_time, mo->threshold, mo->last_look,  mo->damage,
            mo->state != nullptr ? int32_t(mo->state - states) : -1,
            VelmoraThingNumber(mo->target),
        };
        for (const int32_t v : fields)
            d.Mix(uint32_t(v));
    }
    for (int32_t i = 0; i < numsectors; ++i)
    {
        d.Mix(uint32_t(sectors[i].floor_height));
        d.Mix(uint32_t(sectors[i].ceiling_height));
        d.Mix(uint32_t(sectors[i].light_level));
        d.Mix(uint32_t(sectors[i].special));
    }
    d.Mix(uint32_t(play_random_index));
    d.Mix(uint32_t(cosmetic_random_index));
    d.Mix(uint32_t(sound_random_index));
}

inline uint64_t VelmoraWorldDigest()
{
    FnvDigest d;
    MixVelmoraWorld(d);
    return d.h;
}

}  // namespace fixture
