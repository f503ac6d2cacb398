// The settings' start values and the full-screen mode of RESET SETTINGS,
// which the second and third games share; each game rebuilds its own tables
// and views around them.
#include "engine/menus/settings_reset.h"

#include <SDL.h>

#include "config/game_variables.h"
#include "config/system_variables.h"
#include "display/video_options.h"
#include "display/window.h"
#include "sound/sound.h"

void MN_StoreResetDefaults(int32_t program)
{
    M_ResetSystemVariables(program);
    vid_fullscreen_exclusive = 0;
    sfx_volume = 10;
    music_volume = 10;
    snd_pitchshift = 1;
}

void MN_ApplyResetFullscreen()
{
    if (!vid_fullscreen || ScreenWindow == nullptr)
        return;
    if (vid_fullscreen_exclusive)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(vid_video_display, &mode) == 0)
            SDL_SetWindowDisplayMode(ScreenWindow, &mode);
    }
    SDL_SetWindowFullscreen(ScreenWindow,
                            vid_fullscreen_exclusive ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP);
}
