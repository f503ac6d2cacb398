// Helpers for the monster tests: a random table that draws one value, the
// stand-ins' records cleared, and a small world of map objects in the
// thinker ring without a level for the actions that need none.
#pragma once
#include <string>
#include <cstring>
#include <vector>

#include "karn/play/monster_ai.h"
#include "karn/play/motion_fixture.h"
#include "engine/play/random.h"
#include "engine/play/play_maths.h"
#include "karn/play/aiming.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/play/line_specials.h"
#include "karn/play/platforms.h"
#include "karn/play/sector_specials.h"
#include "karn/play/switches.h"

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
    ThingWorld()
    {
        P_InitThinkers();
        fixture::WatchSounds();
    }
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

// The movers the actions started on the level's sectors, one line each as
// "KIND TYPE tag TAG" in sector order; the sectors are freed for the next
// start (their movers stay in the thinker list until the next reset).
inline std::string StartedMovers()
{
    std::string out;
    for (int32_t i = 0; i < numsectors; ++i)
    {
        Sector &sector = sectors[i];
        if (sector.special_data == nullptr)
            continue;
        const Thinker *t = static_cast<const Thinker *>(sector.special_data);
        std::string kind = "?";
        int32_t type = -1;
        if (t->function == P_FloorThinker)
            kind = "floor", type = static_cast<const FloorMover *>(sector.special_data)->type;
        else if (t->function == P_DoorThinker)
            kind = "door", type = static_cast<const DoorMover *>(sector.special_data)->type;
        else if (t->function == P_PlatThinker)
            kind = "plat", type = static_cast<const PlatMover *>(sector.special_data)->type;
        out += kind + " " + std::to_string(type) + " tag " + std::to_string(sector.tag) + "\n";
        sector.special_data = nullptr;
    }
    return out;
}

}  // namespace monster
