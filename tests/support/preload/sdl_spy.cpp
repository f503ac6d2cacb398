// A library the program tests load into a built program (LD_PRELOAD) to see
// what it asks of SDL: it passes every call on and notes, one line each, the
// renderers made (with their flags), the frames presented and the sleeps,
// into the file named by MERID_SDL_SPY_LOG.
//
// With MERID_SDL_SPY_JOYSTICK set it also plays a controller: a virtual SDL
// device (2 axes, 11 buttons) is attached when the program starts SDL's
// joystick part, and its state follows the steps of that variable, "D B X Y"
// separated by ';': D tics (1/35 s) after the previous step (the first: after
// the program's first event pump), the buttons held become the mask B and the
// two axes X and Y. A step takes effect in the program's event pump, so the
// program reads the new state in that tic; each step applied is noted as
// "joystick B X Y".
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int log_fd = -2;

void Note(const char *line)
{
    if (log_fd == -2)
    {
        const char *path = getenv("MERID_SDL_SPY_LOG");
        log_fd = path != nullptr ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (log_fd >= 0)
    {
        const ssize_t ignored = write(log_fd, line, strlen(line));
        (void)ignored;
    }
}

template <typename F>
F Next(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct PadStep
{
    double delay = 0;  // tics after the previous step
    int buttons = 0, x = 0, y = 0;
};

constexpr int kPadButtons = 11;
constexpr int kMaxPadSteps = 32;
PadStep pad_steps[kMaxPadSteps];
int pad_step_count = 0;
int pad_next_step = 0;
SDL_Joystick *pad = nullptr;
double pad_step_base = -1;  // the time the previous step took effect, in tics

double NowInTics()
{
    static auto counter = Next<Uint64 (*)()>("SDL_GetPerformanceCounter");
    static auto frequency = Next<Uint64 (*)()>("SDL_GetPerformanceFrequency");
    return double(counter()) * 35.0 / double(frequency());
}

void ReadPadSteps(const char *text)
{
    while (pad_step_count < kMaxPadSteps && *text != '\0')
    {
        PadStep step;
        int used = 0;
        if (sscanf(text, " %lf %d %d %d %n", &step.delay, &step.buttons, &step.x, &step.y, &used) != 4)
            break;
        pad_steps[pad_step_count++] = step;
        text += used;
        if (*text == ';')
            ++text;
    }
}

// Attaches and opens the virtual device once SDL's joystick part is up.
void AttachPad()
{
    static bool tried = false;
    const char *steps = getenv("MERID_SDL_SPY_JOYSTICK");
    static auto was_init = Next<Uint32 (*)(Uint32)>("SDL_WasInit");
    if (tried || steps == nullptr || was_init(SDL_INIT_JOYSTICK) == 0)
        return;
    tried = true;
    ReadPadSteps(steps);
    // The steps play whether or not the program's window has the keyboard
    // focus yet: SDL otherwise drops a controller's movements while it has not.
    static auto set_hint = Next<SDL_bool (*)(const char *, const char *)>("SDL_SetHint");
    set_hint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    static auto attach = Next<int (*)(SDL_JoystickType, int, int, int)>("SDL_JoystickAttachVirtual");
    static auto open = Next<SDL_Joystick *(*)(int)>("SDL_JoystickOpen");
    const int index = attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, kPadButtons, 0);
    pad = index >= 0 ? open(index) : nullptr;
    if (pad == nullptr)
        Note("joystick not attached\n");
}

void PlayPadStep()
{
    if (pad == nullptr || pad_next_step >= pad_step_count)
        return;
    const double now = NowInTics();
    if (pad_step_base < 0)
        pad_step_base = now;
    const PadStep &step = pad_steps[pad_next_step];
    if (now - pad_step_base < step.delay)
        return;
    static auto set_axis = Next<int (*)(SDL_Joystick *, int, Sint16)>("SDL_JoystickSetVirtualAxis");
    static auto set_button = Next<int (*)(SDL_Joystick *, int, Uint8)>("SDL_JoystickSetVirtualButton");
    set_axis(pad, 0, Sint16(step.x));
    set_axis(pad, 1, Sint16(step.y));
    for (int b = 0; b < kPadButtons; ++b)
        set_button(pad, b, (step.buttons >> b) & 1 ? SDL_PRESSED : SDL_RELEASED);
    pad_step_base = now;
    ++pad_next_step;
    char line[64];
    snprintf(line, sizeof(line), "joystick %d %d %d\n", step.buttons, step.x, step.y);
    Note(line);
}

}  // namespace

extern "C" {

SDL_Renderer *SDL_CreateRenderer(SDL_Window *window, int index, Uint32 flags)
{
    static auto next = Next<SDL_Renderer *(*)(SDL_Window *, int, Uint32)>("SDL_CreateRenderer");
    char line[64];
    snprintf(line, sizeof(line), "renderer %u\n", unsigned(flags));
    Note(line);
    return next(window, index, flags);
}

int SDL_RenderSetVSync(SDL_Renderer *renderer, int vsync)
{
    static auto next = Next<int (*)(SDL_Renderer *, int)>("SDL_RenderSetVSync");
    char line[64];
    snprintf(line, sizeof(line), "vsync %d\n", vsync);
    Note(line);
    return next(renderer, vsync);
}

void SDL_RenderPresent(SDL_Renderer *renderer)
{
    static auto next = Next<void (*)(SDL_Renderer *)>("SDL_RenderPresent");
    Note("present\n");
    next(renderer);
}

int SDL_Init(Uint32 flags)
{
    static auto next = Next<int (*)(Uint32)>("SDL_Init");
    const int result = next(flags);
    AttachPad();
    return result;
}

int SDL_InitSubSystem(Uint32 flags)
{
    static auto next = Next<int (*)(Uint32)>("SDL_InitSubSystem");
    const int result = next(flags);
    AttachPad();
    return result;
}

void SDL_PumpEvents()
{
    static auto next = Next<void (*)()>("SDL_PumpEvents");
    PlayPadStep();
    next();
}

void SDL_Delay(Uint32 ms)
{
    static auto next = Next<void (*)(Uint32)>("SDL_Delay");
    char line[64];
    snprintf(line, sizeof(line), "delay %u\n", unsigned(ms));
    Note(line);
    next(ms);
}

}  // extern "C"
