// Library messages, collapsed and rate-limited (see the header). Messages
// come from the main thread and the audio thread alike.
#include "sound/library_log.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <fluidsynth.h>
#include <mutex>

// Held while LibraryLine compares, refills, counts and prints, so the last line, the held count,
// the tokens and the refill time change together; log_routed is set outside it.
static std::mutex log_lock;
static char last_message[256];
static unsigned held_back = 0;  // lines not shown since the last one shown
static double log_tokens = LIBRARY_LOG_BURST;
static uint64_t log_refilled_ms = 0;
static bool log_routed = false;

static void LibraryLine(const char *library, const char *level, const char *message)
{
    // Cut to the size of last_message before the comparison, so messages alike in their first 255
    // characters count as repeats, and the copy at the end fits.
    char text[sizeof(last_message)];
    snprintf(text, sizeof(text), "%s: %s: %s", library, level, message != nullptr ? message : "");
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r'))
        text[--n] = '\0';

    std::lock_guard<std::mutex> guard(log_lock);
    // A repeat is measured against the last line shown, not the last one received, and costs no
    // token.
    if (strcmp(text, last_message) == 0)
    {
        ++held_back;
        return;
    }
    const uint64_t now = SDL_GetTicks64();
    // Tokens come back by elapsed time, with no timer. From a full bucket, twelve different
    // messages at once print ten and hold two; a second later one token is back, and the next new
    // line reports the two.
    log_tokens += double(now - log_refilled_ms) / 1000.0;
    if (log_tokens > LIBRARY_LOG_BURST)
        log_tokens = LIBRARY_LOG_BURST;
    log_refilled_ms = now;
    if (log_tokens < 1.0)
    {
        ++held_back;
        return;
    }
    log_tokens -= 1.0;
    if (held_back > 0)
        fprintf(stderr, "%s (%u library messages held back before it)\n", text, held_back);
    else
        fprintf(stderr, "%s\n", text);
    held_back = 0;
    memcpy(last_message, text, n + 1);
}

static void FluidSynthLog(int level, const char *message, void *)
{
    LibraryLine("fluidsynth", level == FLUID_PANIC ? "panic" : level == FLUID_ERR ? "error" : "warning", message);
}

static void SdlLog(void *, int, SDL_LogPriority priority, const char *message)
{
    static const char *const names[SDL_NUM_LOG_PRIORITIES] = {"", "verbose", "debug", "info", "warning", "error",
                                                              "critical"};
    // The priority indexes the table, so 0 and numbers past its end fall back to the plain word.
    const int p = int(priority);
    LibraryLine("SDL", p > 0 && p < SDL_NUM_LOG_PRIORITIES ? names[p] : "message", message);
}

void I_RouteLibraryLogs()
{
    if (log_routed)
        return;
    log_routed = true;
    log_refilled_ms = SDL_GetTicks64();
    fluid_set_log_function(FLUID_PANIC, FluidSynthLog, nullptr);
    fluid_set_log_function(FLUID_ERR, FluidSynthLog, nullptr);
    fluid_set_log_function(FLUID_WARN, FluidSynthLog, nullptr);
    // Progress and debugging notes are of no use to a player.
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    SDL_LogSetOutputFunction(SdlLog, nullptr);
}
