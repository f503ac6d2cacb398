// The steps of the weapon sprites that both games take alike, over each
// game's own player, sprite and state records: entering a state (chaining
// through rows of no tics, each row's action run once), and the per-tic
// countdown with the flash following the weapon. Only the bob, which each
// game draws its own way, is left to the caller.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "core/system.h"
#include "engine/play/state_cycles.h"

// Sets the sprite to the state and runs its action with (actor, player,
// sprite). A state outside the table (a patch may name one) is read as the
// null state; rows of no tics that lead back to themselves are fatal, also
// when they come round through actions that enter a state again (which
// would otherwise nest without end and overflow the stack). A row's misc1
// places the sprite at (misc1, misc2); with offsets_apart (the third game)
// each non-zero one sets its own axis.
template <typename PlayerT, typename SpriteT, typename StateT, typename ActorT>
void P_EnterWeaponSpriteState(PlayerT *player, SpriteT *psp, int32_t state, StateT *table, int32_t count,
                              ActorT *actor, bool offsets_apart = false)
{
    const WeaponSpriteNesting nesting;
    if (WeaponSpriteNesting::depth > WeaponSpriteNesting::limit)
        I_Error("P_SetPlayerSprite: Infinite state cycle detected!");
    int32_t cycles = 0;
    for (;;)
    {
        if (state <= 0 || state >= count)
        {
            psp->state = nullptr;
            return;
        }
        StateT *row = &table[state];
        psp->state = row;
        psp->tics = row->tics;
        if (offsets_apart)
        {
            if (row->misc1 != 0)
                psp->x = row->misc1 << FRACBITS;
            if (row->misc2 != 0)
                psp->y = row->misc2 << FRACBITS;
        }
        else if (row->misc1 != 0)
        {
            psp->x = row->misc1 << FRACBITS;
            psp->y = row->misc2 << FRACBITS;
        }
        if (row->action != nullptr)
        {
            row->action(actor, player, psp);
            if (psp->state == nullptr)
                return;
        }
        if (cycles > STATE_CYCLE_LIMIT)
            I_Error("P_SetPlayerSprite: Infinite state cycle detected!");
        if (psp->tics != 0)
            return;
        state = psp->state->next_state;
        ++cycles;
    }
}

// One tic of the two sprites (weapon first, then flash): the interpolation
// store, the countdown, the flash at the weapon's rest position, the bob
// (bob(weapon) runs only while the weapon shows) and the flash drawn where
// the weapon is.
template <typename PlayerT, typename SpriteT, typename BobT>
void P_StepWeaponSprites(PlayerT *player, SpriteT *sprites, void (*set_sprite)(PlayerT *, int32_t, int32_t),
                         BobT bob)
{
    SpriteT *weapon = &sprites[0];
    SpriteT *flash = &sprites[1];
    weapon->old_drawn_x = weapon->drawn_x;
    weapon->old_drawn_y = weapon->drawn_y;

    for (int32_t i = 0; i < 2; ++i)
    {
        SpriteT *psp = &sprites[i];
        if (psp->state != nullptr && psp->tics != -1)
        {
            if (--psp->tics == 0)
                set_sprite(player, i, psp->state->next_state);
        }
    }

    flash->x = weapon->x;
    flash->y = weapon->y;
    weapon->drawn_x = weapon->x;
    weapon->drawn_y = weapon->y;
    if (weapon->state != nullptr)
        bob(weapon);

    flash->drawn_x = weapon->drawn_x;
    flash->drawn_y = weapon->drawn_y;
    flash->old_drawn_x = weapon->old_drawn_x;
    flash->old_drawn_y = weapon->old_drawn_y;
}
