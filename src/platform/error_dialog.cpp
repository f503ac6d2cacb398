// The error dialog, as an SDL message box: title, message, one OK button that
// Enter and Escape both press. Without a display nothing is shown.
#include "system.h"

#include <cstdlib>

#include <SDL.h>

void I_ShowErrorDialog(const char *message, const char *title)
{
    const char *driver = getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0))
        return;
    if (getenv("DISPLAY") == nullptr && getenv("WAYLAND_DISPLAY") == nullptr)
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
    SDL_ShowMessageBox(&data, &pressed);
}
