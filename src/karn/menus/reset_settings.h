// RESET SETTINGS of the options: the question, and the reset that stores the
// graphical, sound and gameplay defaults and re-applies them to the running
// program as the deferred frame action.
#pragma once
#include <cstdint>

void M_ItemResetSettings(int32_t choice);
// Answer of the question: the confirm key defers M_ResetSettings.
void M_ResetSettingsAnswer(int32_t key);
void M_ResetSettings();

// Told the number (1..12) of each re-apply step before it runs; none in the
// program.
extern void (*reset_step_observer)(int32_t step);
