// Map objects of the third game: spawning from a thing type, state changes,
// removal, the per-tic thinker and the thing-ID list.
// Kept apart from the second game's map objects: the records name their fields apart
// (interp_mode, mo) and this game's thinker adds its own steps.
#include "sarvo/play/map_object.h"

#include <cstring>

#include "config/system_variables.h"
#include "core/system.h"
#include "core/zone.h"
#include "engine/play/thing_refit.h"
#include "engine/play/block_links.h"
#include "engine/play/random.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/render_services.h"

int32_t level_time = 0;
int32_t max_player_slots = 8;
uint32_t flip_seed = 0;
MapObject *corpse_queue[CORPSE_QUEUE_SIZE];
int32_t corpse_queue_slot = 0;
int32_t tid_list[MAX_TID_COUNT + 1];
MapObject *tid_mobj[MAX_TID_COUNT];

const fixed_t FloatBobOffsets[64] = {
    0,       51389,   102283,  152192,  200636,  247147,  291278,  332604,  370727,  405280,  435929,
    462380,  484378,  501712,  514213,  521763,  524287,  521763,  514213,  501712,  484378,  462380,
    435929,  405280,  370727,  332604,  291278,  247147,  200636,  152192,  102283,  51389,   -1,
    -51390,  -102284, -152193, -200637, -247148, -291279, -332605, -370728, -405281, -435930, -462381,
    -484380, -501713, -514215, -521764, -524288, -521764, -514214, -501713, -484379, -462381, -435930,
    -405280, -370728, -332605, -291279, -247148, -200637, -152193, -102284, -51389,
};

bool P_PrivateGame()
{
    return !demorecording && !demoplayback && !netgame;
}

bool P_IterateBlockThings(int32_t column, int32_t row, ThingFunction function)
{
    return P_IterateBlockThingsWith(column, row, function, true);
}

int32_t P_FlatTerrainType(int32_t flat)
{
    if (terrain_types == nullptr || flat < 0 || flat > R_FlatCount())
        return 0;
    return terrain_types[flat];
}

MapObject *P_SpawnMobj(fixed_t x, fixed_t y, fixed_t z, int32_t type)
{
    if (type < 0 || type >= NUMMOBJTYPES)
        I_Error("P_SpawnMobj: thing type %d does not exist", type);
    auto *mobj = static_cast<MapObject *>(Z_Malloc(sizeof(MapObject), PU_LEVEL, nullptr));
    memset(mobj, 0, sizeof(MapObject));
    MobjInfo *info = &mobjinfo[type];
    mobj->type = type;
    mobj->info = info;
    mobj->x = x;
    mobj->y = y;
    mobj->radius = info->radius;
    mobj->height = info->height;
    mobj->flags = uint32_t(info->flags);
    mobj->flags2 = uint32_t(info->flags2);
    mobj->damage = info->damage;
    mobj->health = info->spawnhealth;
    if (gameskill != 4)
        mobj->reaction_time = info->reactiontime;
    mobj->last_look = P_NextRandom() % (max_player_slots > 0 ? max_player_slots : 1);

    MobjState *st = &states[info->spawnstate];
    mobj->state = st;
    mobj->tics = st->tics;
    mobj->sprite = st->sprite;
    mobj->frame = st->frame;
    mobj->slide_time = SLIDE_TIME;

    P_LinkThing(mobj);
    const Sector *sector = mobj->subsector->sector;
    mobj->floor_z = sector->floor_height;
    mobj->ceiling_z = sector->ceiling_height;

    if (z == ONFLOORZ)
        mobj->z = mobj->floor_z;
    else if (z == ONCEILINGZ)
        mobj->z = mobj->ceiling_z - info->height;
    else if (z == FLOATRANDZ)
    {
        const fixed_t space = mobj->ceiling_z - info->height - mobj->floor_z;
        if (space > 48 * FRACUNIT)
        {
            const uint32_t product = uint32_t(P_NextRandom()) * uint32_t(space - 40 * FRACUNIT);
            mobj->z = mobj->floor_z + 40 * FRACUNIT + (int32_t(product) >> 8);
        }
        else
            mobj->z = mobj->floor_z;
    }
    else if (mobj->flags2 & MF2_FLOATBOB)
        mobj->z = mobj->floor_z + z;
    else
        mobj->z = z;

    if ((mobj->flags2 & MF2_FLOORCLIP) && P_FlatTerrainType(sector->floor_pic) >= 2 && mobj->z == sector->floor_height)
        mobj->floor_clip = 10 * FRACUNIT;

    if ((mobj->flags & MF_FLIPPABLE) && !(mobj->flags & (MF_COUNTKILL | MF_SHOOTABLE)))
    {
        flip_seed = flip_seed * 214013u + 2531011u;
        mobj->health = (mobj->health & ~1) - int32_t((flip_seed >> 17) & 1);
    }

    mobj->old_x = mobj->x;
    mobj->old_y = mobj->y;
    mobj->old_z = mobj->z;
    mobj->old_angle = mobj->angle;
    mobj->interp_tic = level_time;
    mobj->interp_mode = 0;

    mobj->thinker.function = P_MobjThinker;
    P_AddThinker(&mobj->thinker);
    return mobj;
}

void P_RemoveMobj(MapObject *mobj)
{
    // A player's own body is never taken out of the world while its player
    // holds it (a saved game may make it a missile that meets the sky, or
    // a corpse the queue lets go): the player would still move it, and link
    // it again as it was freed.
    if (mobj->player != nullptr && mobj->player->mo == mobj)
        return;
    if ((mobj->flags & MF_COUNTKILL) && (mobj->flags & MF_CORPSE))
    {
        for (MapObject *&slot : corpse_queue)
            if (slot == mobj)
            {
                slot = nullptr;
                break;
            }
    }
    // A player body removed by other means leaves its slot empty, so the
    // queue never removes it a second time.
    for (MapObject *&slot : body_queue)
        if (slot == mobj)
            slot = nullptr;
    if (mobj->tid != 0)
        P_RemoveMobjFromTIDList(mobj);
    P_UnlinkThing(mobj);
    S_StopObjectSound(mobj);
    P_RemoveThinker(&mobj->thinker);
}

void P_ChangeThingFlags(MapObject *thing, uint32_t flags)
{
    if (((thing->flags ^ flags) & (MF_NOSECTOR | MF_NOBLOCKMAP)) == 0)
    {
        thing->flags = flags;
        return;
    }
    P_UnlinkThing(thing);
    thing->flags = flags;
    P_LinkThing(thing);
}

bool P_SpecialHoldsObject(int32_t type, int32_t which)
{
    switch (type)
    {
    case 18: case 19: case 20: case 246: case 259: case 309: case 326: case 327: case 375: return which == 1;
    // The final boss's spirits keep the boss they circle.
    case 385: case 386: case 387: case 388: case 389: case 390: return which == 1;
    case 247: case 255: return true;
    case 256: case 257: return which == 2;
    default: return false;
    }
}

MapObject *P_SpecialObject(const MapObject *owner, int32_t which)
{
    if (!P_SpecialHoldsObject(owner->type, which))
        return nullptr;
    // Only a thing still in the ring (removed this tic or not) is taken: a
    // saved game may give such a kind another kind's frames, whose actions
    // write numbers there (a count, the rebirth mark), and no number may be
    // followed as an address. The objects that keep one are few, so the
    // walk costs little.
    Thinker *t = P_ThinkerAtAddress(static_cast<intptr_t>(which == 1 ? owner->special1 : owner->special2));
    return t != nullptr && (P_IsMapObject(t) || P_ThinkerIsRemoved(t)) ? reinterpret_cast<MapObject *>(t) : nullptr;
}

static void EnterState(MapObject *mobj, MobjState *st)
{
    mobj->state = st;
    mobj->tics = st->tics;
    mobj->sprite = st->sprite;
    mobj->frame = st->frame;
}

static bool StateInRange(int32_t state)
{
    if (state < 0 || state >= NUMSTATES)
        I_Error("P_SetMobjState: state %d does not exist", state);
    return state != 0;
}

// A player's own body whose frames run into no state (a saved game may
// give it any kind and state) stays in its last one for good: removed, it
// would still be moved by its player, and linked again as it was freed.
static bool HeldByItsPlayer(MapObject *mobj)
{
    if (mobj->player == nullptr || mobj->player->mo != mobj)
        return false;
    mobj->tics = -1;
    return true;
}

bool P_SetMobjState(MapObject *mobj, int32_t state)
{
    if (!StateInRange(state))
    {
        if (HeldByItsPlayer(mobj))
            return false;
        mobj->state = nullptr;
        P_RemoveMobj(mobj);
        return false;
    }
    MobjState *st = &states[state];
    EnterState(mobj, st);
    if (st->action != nullptr)
        st->action(mobj, nullptr, nullptr);
    return true;
}

bool P_SetMobjStateNoAction(MapObject *mobj, int32_t state)
{
    if (!StateInRange(state))
    {
        if (HeldByItsPlayer(mobj))
            return false;
        mobj->state = nullptr;
        P_RemoveMobj(mobj);
        return false;
    }
    EnterState(mobj, &states[state]);
    return true;
}

void P_MobjThinker(Thinker *thinker)
{
    auto *mobj = reinterpret_cast<MapObject *>(thinker);

    P_KeepOldPlaceForEasing(mobj, &mobj->interp_mode, mobj->player != nullptr && mobj->player->mo == mobj,
                            level_time);

    move_check.blocking_thing = nullptr;
    if (mobj->momentum_x != 0 || mobj->momentum_y != 0 || (mobj->flags & MF_SKULLFLY))
    {
        if (!P_XYMovement(mobj) || P_ThinkerIsRemoved(thinker))
            return;
    }
    else if (mobj->flags2 & MF2_BLASTED)
    {
        mobj->flags2 &= ~MF2_BLASTED;
        if (!(mobj->flags & MF_ICECORPSE))
            mobj->flags2 &= ~MF2_WALLSLIDE;
    }

    if (mobj->flags2 & MF2_FLOATBOB)
    {
        mobj->z = mobj->floor_z + int32_t(mobj->special1) + FloatBobOffsets[mobj->health & 63];
        ++mobj->health;
    }
    else if (mobj->z != mobj->floor_z || mobj->momentum_z != 0 || move_check.blocking_thing != nullptr)
    {
        if (!P_ZMovement(mobj) || P_ThinkerIsRemoved(thinker))
            return;
    }

    // Replays depend on every body being where the recording left it.
    if (system_variables.phys_torque && !demorecording && !demoplayback && !netgame)
        P_ApplyTorque(mobj);

    P_AdvanceMobjState(mobj);
}

bool P_AdvanceMobjState(MapObject *mobj)
{
    if (mobj->tics == -1)
        return true;
    if (--mobj->tics > 0)
        return true;
    // The next state, and at once every zero-tic state after it.
    do
    {
        if (!P_SetMobjState(mobj, mobj->state->next_state))
            return false;
    } while (mobj->tics == 0 && mobj->state != nullptr);
    return true;
}

// ----------------------------------------------------------------------
// The thing-ID list
// ----------------------------------------------------------------------

void P_CreateTIDList()
{
    int32_t i = 0;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
    {
        if (!P_IsMapObject(t))
            continue;
        auto *mobj = reinterpret_cast<MapObject *>(t);
        if (mobj->tid == 0)
            continue;
        if (i == MAX_TID_COUNT)
            I_Error("P_CreateTIDList: MAX_TID_COUNT (%d) exceeded.", MAX_TID_COUNT);
        tid_list[i] = mobj->tid;
        tid_mobj[i] = mobj;
        ++i;
    }
    tid_list[i] = 0;
}

void P_InsertMobjIntoTIDList(MapObject *mobj, int32_t tid)
{
    if (tid == 0)
    {
        mobj->tid = 0;
        return;
    }
    int32_t index = -1;
    int32_t i = 0;
    for (; tid_list[i] != 0; ++i)
    {
        if (tid_list[i] == -1)
        {
            index = i;
            break;
        }
    }
    if (index == -1)
    {
        if (i == MAX_TID_COUNT)
            I_Error("P_InsertMobjIntoTIDList: MAX_TID_COUNT (%d)exceeded.", MAX_TID_COUNT);
        index = i;
        tid_list[index + 1] = 0;
    }
    mobj->tid = int16_t(tid);
    tid_list[index] = tid;
    tid_mobj[index] = mobj;
}

void P_RemoveMobjFromTIDList(MapObject *mobj)
{
    for (int32_t i = 0; tid_list[i] != 0; ++i)
    {
        if (tid_mobj[i] == mobj)
        {
            tid_list[i] = -1;
            tid_mobj[i] = nullptr;
            break;
        }
    }
    mobj->tid = 0;
}

MapObject *P_FindMobjFromTID(int32_t tid, int32_t *search_position)
{
    for (int32_t i = *search_position + 1; tid_list[i] != 0; ++i)
    {
        if (tid_list[i] == tid)
        {
            *search_position = i;
            return tid_mobj[i];
        }
    }
    *search_position = -1;
    return nullptr;
}
