// RESET SETTINGS of the settings root: its question, and the reset of the
// graphical, sound and gameplay settings to their configuration rows'
// defaults, run as the main loop's deferred action.
#pragma once
#include <cstdint>

void MN_ResetSettingsItem(int32_t argument);
void MN_ResetSettings();
