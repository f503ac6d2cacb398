// A library the program tests load into a built program (LD_PRELOAD) to see
// what it asks of SDL: it passes every call on and notes, one line each, the
// renderers made (with their flags), the frames presented and the sleeps,
// into the file named by MERID_SDL_SPY_LOG.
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

void SDL_Delay(Uint32 ms)
{
    static auto next = Next<void (*)(Uint32)>("SDL_Delay");
    char line[64];
    snprintf(line, sizeof(line), "delay %u\n", unsigned(ms));
    Note(line);
    next(ms);
}

}  // extern "C"
