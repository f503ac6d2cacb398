// The start of every game's P_SpawnMobj, over the game's own records: a new
// map object filled from its thing-type row, and its spawn state entered.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/fixed_math.h"
#include "core/zone.h"
#include "engine/play/thinker.h"

// A zeroed object of the level at (x, y) with the row's size, flags, health
// and (but in nightmare) reaction time. The caller fills what its own record
// adds, draws the last look, and links the object.
template <typename Object, typename Info>
inline Object *P_NewMapObject(Info *info, int32_t type, fixed_t x, fixed_t y, bool nightmare)
{
    auto *mo = static_cast<Object *>(Z_Malloc(sizeof(Object), PU_LEVEL, nullptr));
    memset(mo, 0, sizeof(*mo));
    mo->type = type;
    mo->info = info;
    mo->x = x;
    mo->y = y;
    mo->radius = info->radius;
    mo->height = info->height;
    mo->flags = static_cast<uint32_t>(info->flags);
    mo->health = info->spawn_health;
    if (!nightmare)
        mo->reaction_time = info->reaction_time;
    return mo;
}

// Shows the row without running its action.
template <typename Object, typename State>
inline void P_ShowStateRow(Object *mo, State *row)
{
    mo->state = row;
    mo->tics = row->tics;
    mo->sprite = row->sprite;
    mo->frame = row->frame;
}

// The end of a spawn: the new object's place taken as its old one (nothing
// to draw it moving from), and its thinker started.
template <typename Object>
inline Object *P_StartMapObject(Object *mo, int32_t now, ThinkerFunction think)
{
    mo->old_x = mo->x;
    mo->old_y = mo->y;
    mo->old_z = mo->z;
    mo->old_angle = mo->angle;
    mo->interp_tic = now;
    mo->interp_state = 0;
    mo->thinker.function = think;
    P_AddThinker(&mo->thinker);
    return mo;
}
