// Exit functions, the fatal-error path and I_Realloc. I_Error is the only way
// the system stops on a failure; it must never re-enter itself.
#include "core/system.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>

#include "core/arguments.h"
#include "core/string_helpers.h"

struct ExitFunction
{
    ExitFunctionPtr function;
    int32_t run_on_error;
    ExitFunction *next;  // the older record
};

// Records come from the C heap and live for the whole run; the head is the
// newest, so walking from it runs the functions newest first.
static ExitFunction *exit_funcs = nullptr;
static int32_t already_quitting = 0;

int32_t error_dialog_notice = 0;
ErrorHook I_ErrorHook = nullptr;
const char *error_dialog_title = "Program quit";

void I_AtExit(ExitFunctionPtr function, int run_on_error)
{
    auto *entry = static_cast<ExitFunction *>(malloc(sizeof(ExitFunction)));
    if (entry == nullptr)
        I_Error("I_AtExit: out of memory");
    entry->function = function;
    entry->run_on_error = run_on_error;
    entry->next = exit_funcs;
    exit_funcs = entry;
}

void I_Quit()
{
    for (ExitFunction *entry = exit_funcs; entry != nullptr; entry = entry->next)
        entry->function();
    SDL_Quit();
    exit(0);
}

void I_Error(const char *format, ...)
{
    if (I_ErrorHook != nullptr && !already_quitting)
    {
        char text[4096];
        va_list hook_args;
        va_start(hook_args, format);
        M_vsnprintf(text, sizeof(text), format, hook_args);
        va_end(hook_args);
        I_ErrorHook(text);
    }
    if (already_quitting)
    {
        fprintf(stderr, "Warning: recursive call to I_Error detected.\n");
        exit(-1);
    }
    already_quitting = 1;

    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fprintf(stderr, "\n\n");
    fflush(stderr);

    static char message[4096];
    va_start(args, format);
    M_vsnprintf(message, sizeof(message), format, args);
    va_end(args);

    for (ExitFunction *entry = exit_funcs; entry != nullptr; entry = entry->next)
    {
        if (entry->run_on_error)
            entry->function();
    }

    if (I_ErrorDialogWanted())
    {
        // The dialog's title is bounded like the message.
        char title[128 * 4];
        M_StringCopy(title, error_dialog_title, sizeof(title));
        I_ShowErrorDialog(message, title);
    }

    SDL_Quit();
    exit(-1);
}

int32_t I_ErrorRunning()
{
    return already_quitting;
}

int32_t I_ErrorDialogWanted()
{
    return !M_OptionPresent("-nogui") && I_ErrorDialogHasDisplay();
}

void *I_Realloc(void *pointer, size_t size)
{
    void *result = realloc(pointer, size);
    if (size != 0 && result == nullptr)
        I_Error("I_Realloc: failed on reallocation of %llu bytes", (unsigned long long)size);
    return result;
}
