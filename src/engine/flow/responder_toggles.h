// The refusable toggles both games' responders share (freeze, notarget,
// buddha, short tics): their keys, their refusals while a demo is recorded,
// while one plays and in a network game, tested in that order, and their
// on and off messages.
#pragma once
#include <cstdint>

#include "config/controls.h"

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
