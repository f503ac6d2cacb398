// The sound libraries' messages cannot flood standard error.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fluidsynth.h>
#include <string>

#include "sound/library_log.h"
#include "support/fresh_process.h"

namespace {

size_t Lines(const std::string &text)
{
    size_t n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

}  // namespace

TEST(LibraryLog, RepeatsCollapseAndBurstsAreCut)
{
    fixture::InFreshProcess([] {
        I_RouteLibraryLogs();
        I_RouteLibraryLogs();  // a second call changes nothing
        testing::internal::CaptureStderr();
        for (int i = 0; i < 100000; ++i)
            fluid_log(FLUID_ERR, "File uses a broken header");
        fluid_log(FLUID_WARN, "Something else");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "fluidsynth: error: File uses a broken header\n"
                       "fluidsynth: warning: Something else (99999 library messages held back before it)\n");

        // A thousand different messages in a burst: the burst's lines, and
        // about one more a second however long this takes.
        testing::internal::CaptureStderr();
        for (int i = 0; i < 1000; ++i)
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "message %d", i);
        err = testing::internal::GetCapturedStderr();
        // Two lines of the burst went above.
        EXPECT_GE(Lines(err), size_t(LIBRARY_LOG_BURST - 2));
        EXPECT_LT(Lines(err), 100u) << err;
        EXPECT_EQ(err.rfind("SDL: error: message 0\n", 0), 0u) << err;
    });
}
