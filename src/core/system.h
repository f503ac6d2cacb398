// Ending the program: exit functions, the one fatal-error path, and the
// reallocation that cannot fail quietly.
#pragma once
#include <cstddef>
#include <cstdint>

using ExitFunctionPtr = void (*)();

// Registers a shut-down function; the newest runs first. With run_on_error
// set it also runs when a fatal error ends the program.
void I_AtExit(ExitFunctionPtr function, int run_on_error);

[[noreturn]] void I_Quit();
[[noreturn]] void I_Error(const char *format, ...) __attribute__((format(printf, 1, 2)));
// 1 while I_Error runs the exit functions: those must not end the program
// themselves, so the first error ends it with its own message.
int32_t I_ErrorRunning();

// Null except in fuzz targets, which set a function that throws the message
// so that a refusal of bad input ends one run instead of the process. When
// it returns, I_Error goes on as usual.
using ErrorHook = void (*)(const char *message);
extern ErrorHook I_ErrorHook;

void *I_Realloc(void *pointer, size_t size);

// Set to 1 just before an I_Error whose message is a notice, not a failure.
extern int32_t error_dialog_notice;
// Title of the error dialog; the game main sets it to the program's title.
extern const char *error_dialog_title;

// Whether I_Error shows its dialog now: not with "-nogui" among the
// arguments, and not without a display to show it on.
int32_t I_ErrorDialogWanted();
// True when a display is there for the dialog (not the dummy video driver).
int32_t I_ErrorDialogHasDisplay();
// Shows the message in a window with one OK button; returns when closed.
void I_ShowErrorDialog(const char *message, const char *title);
// True when SDL's video, once started, shows nothing that anyone sees (its
// off-screen or dummy driver) without that driver having been asked for by
// name (SDL_VIDEODRIVER, or the video-driver setting that sets it): SDL
// falls back to it by itself when no display can be reached, and a program
// would then wait on a window nobody sees.
int32_t I_VideoFellBackToNoDisplay();
