// Kept apart from the first game's (karn/play/mobj_life.cpp): this game's records, second
// flag word, damage field and the order of its draws from the play stream differ.
// Creating the second game's map objects, changing their state and removing
// them. Every draw from the play stream is its own statement, in the order
// demos and network games replay.
#include "velmora/play/map_object.h"

#include <cstring>

#include "engine/play/block_links.h"
#include "engine/play/random.h"
#include "engine/play/state_cycles.h"
#include "velmora/play/map_utilities.h"
#include "velmora/play/player.h"
#include "velmora/play/play_services.h"
#include "core/system.h"
#include "core/zone.h"
#include "engine/play/spawn_record.h"

int32_t P_CosmeticBit()
{
    return static_cast<int32_t>((M_StepEffectSeed() >> 17) & 1);
}

// A state number read from a patch file may lie past the table: it stands
// for no state rather than a row outside the array.
static int32_t CheckedState(int32_t state)
{
    return state > 0 && state < NUMSTATES ? state : 0;
}

// ----------------------------------------------------------------------
// Spawning
// ----------------------------------------------------------------------

// Between floor z + 40 units and the highest place the object fits, by a
// draw from the play stream. The product is formed in 32 bits and wraps in
// spaces above 168.5 units, as it always has: the thing then starts below
// the floor, and its next vertical move puts it on the floor.
static fixed_t RandomHeight(const MapObject *mo)
{
    const fixed_t space = mo->ceiling_z - mo->info->height - mo->floor_z;
    if (space <= 48 * FRACUNIT)
        return mo->floor_z;
    const uint32_t draw = static_cast<uint32_t>(P_NextRandom());
    const uint32_t product = static_cast<uint32_t>(space - 40 * FRACUNIT) * draw;
    return mo->floor_z + 40 * FRACUNIT + (static_cast<int32_t>(product) >> 8);
}

MapObject *P_SpawnMobj(fixed_t x, fixed_t y, fixed_t z, int32_t type, bool cosmetic)
{
    MobjInfo *info = &mobjinfo[type];
    MapObject *mo = P_NewMapObject<MapObject>(info, type, x, y, game_skill == 4);
    mo->flags2 = static_cast<uint32_t>(info->flags2);
    mo->damage = info->damage;

    int draw;
    if (cosmetic)
        draw = M_NextRandom();
    else
        draw = P_NextRandom();
    mo->last_look = draw & 3;

    // The spawn state's action is not run.
    const int32_t state = CheckedState(cosmetic ? P_SettledState(info->spawn_state) : info->spawn_state);
    P_ShowStateRow(mo, &states[state]);

    mo->torque_budget = TORQUE_BUDGET;
    P_LinkThing(mo);
    const Sector *sector = mo->subsector->sector;
    mo->floor_z = sector->floor_height;
    mo->ceiling_z = sector->ceiling_height;
    if (z == ONFLOORZ)
        mo->z = mo->floor_z;
    else if (z == ONCEILINGZ)
        mo->z = mo->ceiling_z - info->height;
    else if (z == RANDOMHEIGHTZ)
        mo->z = RandomHeight(mo);
    else
        mo->z = z;

    if ((mo->flags2 & MF2_FOOTCLIPS) && P_FlatTerrain(sector->floor_pic) != TERRAIN_SOLID)
        mo->flags2 |= MF2_FEETCLIPPED;
    else
        mo->flags2 &= ~MF2_FEETCLIPPED;

    if ((mo->flags & MF_MIRRORABLE) && !(mo->flags & MF_SHOOTABLE))
        mo->health = (mo->health & ~1) - P_CosmeticBit();

    return P_StartMapObject(mo, level_time, P_MobjThinker);
}

// ----------------------------------------------------------------------
// State changes and removal
// ----------------------------------------------------------------------

bool P_SetMobjState(MapObject *mobj, int32_t state)
{
    const ThingStateNesting nesting;
    if (ThingStateNesting::depth > ThingStateNesting::limit)
        I_Error("P_SetMobjState: Infinite state cycle detected!");
    state = CheckedState(state);
    if (state == 0)
    {
        // A player's own body whose patched frames end stays in its last one
        // for good: removed, it would still be moved by its player, and
        // linked again as it was freed.
        if (mobj->player != nullptr && mobj->player->object == mobj && mobj->state != nullptr)
        {
            mobj->tics = -1;
            return false;
        }
        mobj->state = nullptr;
        P_RemoveMobj(mobj);
        return false;
    }
    MobjState *row = &states[state];
    P_ShowStateRow(mobj, row);
    if (row->action != nullptr)
        row->action(mobj, nullptr, nullptr);
    return true;
}

bool P_ScratchHoldsObject(int32_t type, int32_t which)
{
    switch (type)
    {
    case 73: case 76: case 86: case 107: case 120: return which == 1;
    case 17: return which == 2;
    default: return false;
    }
}

MapObject *P_ScratchObject(const MapObject *owner, int32_t which)
{
    if (!P_ScratchHoldsObject(owner->type, which))
        return nullptr;
    // Only a thing still in the ring (removed this tic or not) is taken: a
    // patch may give such a kind frames whose actions write numbers there
    // (a count, the damage of its death), and no number may be followed as
    // an address. The third game reads its specials the same way.
    Thinker *t = P_ThinkerAtAddress(static_cast<intptr_t>(which == 1 ? owner->scratch1 : owner->scratch2));
    return t != nullptr && (P_IsMapObject(t) || P_ThinkerIsRemoved(t)) ? reinterpret_cast<MapObject *>(t) : nullptr;
}

void P_RemoveMobj(MapObject *mobj)
{
    // A second removal in the same tic (an action that removes its object,
    // then the state 0 after it) must not unlink it from lists it has left.
    if (P_ThinkerIsRemoved(&mobj->thinker))
        return;
    // Nor is a player's own body taken out of the world while its player
    // holds it (a patch may make it a missile that meets the sky): the
    // player would still move it, and link it again as it was freed.
    if (mobj->player != nullptr && mobj->player->object == mobj)
        return;
    P_UnlinkThing(mobj);
    S_StopObjectSound(mobj);
    P_RemoveThinker(&mobj->thinker);
}
