// The sound step of every game's main loop pass.
#pragma once
#include <cstdint>

#include "config/system_variables.h"
#include "display/events.h"
#include "net/tic_loop.h"

// Once the tics have run and a new tic has come: a changed window focus
// mutes or restores the sound (when the player asked for that), then the
// game's sounds are updated and the tic is remembered in `last_sound_tic`.
template <typename MuteForFocus, typename UpdateSounds>
void D_UpdateSoundsOnNewTic(int32_t *last_sound_tic, MuteForFocus mute_for_focus, UpdateSounds update_sounds)
{
    if (gametic <= *last_sound_tic)
        return;
    if (system_variables.snd_mute_inactive && FocusChanged)
    {
        mute_for_focus(WindowFocused != 0);
        FocusChanged = 0;
    }
    update_sounds();
    *last_sound_tic = gametic;
}
