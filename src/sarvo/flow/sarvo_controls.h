// The controls only the third game has: jumping and the keys and mouse
// buttons that use one artifact of a kind (or one of each) at once.
#pragma once
#include <cstdint>

struct SarvoControls
{
#define SARVO_CONTROL(name, value) int32_t name = value;
#include "sarvo/flow/sarvo_control_rows.inc"
#undef SARVO_CONTROL
};
extern SarvoControls sarvo_controls;

// Binds every row of sarvo_controls to its configuration key; run after the
// second game's controls and before the chat keys are bound.
void M_BindSarvoControls();
