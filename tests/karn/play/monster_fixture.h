// Helpers for the monster tests: a random table that draws one value, the
// stand-ins' records cleared, and a small world of map objects in the
// thinker ring without a level for the actions that need none.
#pragma once
#include <cstring>
#include <vector>

#include "karn/play/monster_ai.h"
#include "karn/play/motion_fixture.h"
#include "karn/play/random.h"
#include "karn/render/renderer_maths.h"
#include "karn/play/aiming.h"
#include "standins/karn_specials.h"

namespace monster {

// While alive every play, cosmetic and sound draw gives value.
struct ConstantRandom
{
    uint8_t table[256];
    const uint8_t *saved = random_table;
    explicit ConstantRandom(uint8_t value)
    {
        memset(table, value, sizeof(table));
        random_table = table;
    }
    ~ConstantRandom() { random_table = saved; }
};

// Map objects linked into the thinker ring without being spawned.
struct ThingWorld
{
    std::vector<MapObject *> things;
    ThingWorld() { P_InitThinkers(); }
    ~ThingWorld()
    {
        P_InitThinkers();
        for (MapObject *mo : things)
            delete mo;
    }
    MapObject *Add(int32_t type, int32_t health)
    {
        MapObject *mo = new MapObject{};
        mo->type = type;
        mo->info = &mobjinfo[type];
        mo->health = health;
        mo->thinker.function = P_MobjThinker;
        P_AddThinker(&mo->thinker);
        things.push_back(mo);
        return mo;
    }
};

// A state row with no action that lasts, for jumps that must not act.
inline int32_t QuietState(int32_t after = 1)
{
    for (int32_t s = after; s < NUMSTATES; ++s)
        if (states[s].action == nullptr && states[s].tics > 0 && states[s].next_state != 0)
            return s;
    return 1;
}

}  // namespace monster
