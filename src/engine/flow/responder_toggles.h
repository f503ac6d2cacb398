// The refusable toggles both games' responders share (freeze, notarget,
// buddha, short tics): their keys, their refusals while a demo is recorded,
// while one plays and in a network game, tested in that order, and their
// on and off messages.
#pragma once
#include <cstdint>

#include "config/controls.h"
#include "engine/play/player_basics.h"

struct ToggleKey
{
    int32_t Controls::*key;
    int32_t Controls::*key2;
    const char *refusals[3];
    const char *on;
    const char *off;
};
#include "engine/flow/responder_toggles.inc"

// The refusal to show for the toggle, or null when it may act.
inline const char *G_ToggleRefusal(const ToggleKey &row, bool recording, bool playing, bool network)
{
    if (recording)
        return row.refusals[0];
    if (playing)
        return row.refusals[1];
    if (network)
        return row.refusals[2];
    return nullptr;
}

// Runs every toggle bound to the pressed key, in the rows' order, showing
// each one's new state (flip flips the row's toggle and returns it); the
// first refusal is shown and ends the run with false, so that the hot keys
// after the toggles are not tested.
inline bool G_RunToggleKeys(int32_t key, bool recording, bool playing, bool network, int32_t (*flip)(int),
                            void (*show)(const char *))
{
    for (int i = 0; i < 4; ++i)
    {
        const ToggleKey &row = toggle_keys[i];
        if (key != controls.*row.key && key != controls.*row.key2)
            continue;
        const char *refusal = G_ToggleRefusal(row, recording, playing, network);
        if (refusal != nullptr)
        {
            show(refusal);
            return false;
        }
        show(flip(i) ? row.on : row.off);
    }
    return true;
}

// Flips the toggle of the row (freeze, notarget, buddha, short tics) for
// the console player's record and returns its new state; notarget also
// makes the monsters forget him (the game's P_ForgetPlayerTargets), short
// tics also sets the coarse turning.
template <typename PlayerRecord>
int32_t G_FlipToggle(int index, PlayerRecord &p, int32_t &freeze, int32_t &short_tics, int32_t &coarse_turning)
{
    switch (index)
    {
    case 0:
        return freeze = !freeze;
    case 1:
        p.cheats ^= CF_NOTARGET;
        P_ForgetPlayerTargets(&p);
        return (p.cheats & CF_NOTARGET) != 0;
    case 2:
        p.cheats ^= CF_BUDDHA;
        return (p.cheats & CF_BUDDHA) != 0;
    default:
        short_tics = !short_tics;
        coarse_turning = short_tics;
        return short_tics;
    }
}
