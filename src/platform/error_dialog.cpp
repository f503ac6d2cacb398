// The error dialog, as an SDL message box: title, message, one OK button that
#include "core/system.h"
// Enter and Escape both press. Without a display nothing is shown. And the
// check that SDL's video did not fall back, for want of a display, to a
// driver that shows nothing.

#include <cstdio>
#include <cstdlib>

#include <SDL.h>

int32_t I_ErrorDialogHasDisplay()
{
    const char *driver = getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0))
        return 0;
    return getenv("DISPLAY") != nullptr || getenv("WAYLAND_DISPLAY") != nullptr;
}

int32_t I_VideoFellBackToNoDisplay()
{
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0))
        return 0;
    // The hint is read from the environment when nobody set it; it may name
    // several drivers, separated by commas, tried in order.
    const char *chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const size_t length = SDL_strlen(driver);
    for (const char *p = chosen; p != nullptr && *p != '\0';)
    {
        const char *comma = SDL_strchr(p, ',');
        const size_t n = comma != nullptr ? size_t(comma - p) : SDL_strlen(p);
        if (n == length && SDL_strncasecmp(p, driver, n) == 0)
            return 0;
        p = comma != nullptr ? comma + 1 : nullptr;
    }
    return 1;
}

void I_ShowErrorDialog(const char *message, const char *title)
{
    if (!I_ErrorDialogHasDisplay())
        return;
    const SDL_MessageBoxButtonData button = {
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
    SDL_MessageBoxData data = {};
    data.flags = error_dialog_notice ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR;
    data.window = nullptr;
    data.title = title;
    data.message = message[0] != '\0' ? message : " ";
    data.numbuttons = 1;
    data.buttons = &button;
    int pressed = 0;
    // SDL's own X11 box needs the X server's core fonts (the set-up installs
    // them); its other way out is an outside dialog program. When neither
    // works the message is already on standard error: say why no window came.
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        fprintf(stderr, "I_ShowErrorDialog: %s\n", SDL_GetError());
}
