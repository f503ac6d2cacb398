// Renders through a real X display (xvfb-run) and reads the pixels back: the
// one test of the text screen that goes further than the cell buffer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/textui/fonts.h"
#include "display/textui/screen.h"

extern char **environ;

namespace {

bool OnPath(const char *name)
{
    const char *path = getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size())
    {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (access((dir + "/" + name).c_str(), X_OK) == 0)
        {
            return true;
        }
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return false;
}

void CheckRenderedGlyphs()
{
    setenv("TEXTSCREEN_FONT", "normal", 1);
    ASSERT_EQ(TXT_Init(), 1) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    // Draw into a texture of the screen's size so the pixels can be read
    // back after presenting.
    SDL_Texture *target = SDL_CreateTexture(txt_screen.renderer, SDL_PIXELFORMAT_RGBA8888,
                                            SDL_TEXTUREACCESS_TARGET, 640, 400);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_SetRenderTarget(txt_screen.renderer, target), 0);
    uint8_t *cells = TXT_GetScreenData();
    cells[0] = 'A';
    cells[1] = 0x1e;  // yellow on blue
    cells[2] = 219;
    cells[3] = 0x04;  // red block on black
    TXT_UpdateScreen();
    std::vector<Uint32> pixels(640 * 400);
    ASSERT_EQ(SDL_RenderReadPixels(txt_screen.renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), 640 * 4), 0);
    int set = 0;
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            Uint32 p = pixels[size_t(y) * 640 + size_t(x)];
            Uint32 expect;
            if (x < 8)
            {
                bool on = TXT_GlyphPixel(&txt_font_normal, 'A', x, y);
                set += on;
                expect = on ? 0xfefe54ffu : 0x0000a8ffu;
            }
            else
            {
                expect = 0xa80000ffu;
            }
            ASSERT_EQ(p, expect) << "pixel " << x << "," << y;
        }
    }
    EXPECT_GT(set, 10);
    SDL_SetRenderTarget(txt_screen.renderer, nullptr);
    SDL_DestroyTexture(target);
    TXT_Shutdown();
}

}  // namespace

TEST(TextScreenDisplay, GlyphPixelsOnAnXDisplay)
{
    if (getenv("MERID_XVFB_CHILD") != nullptr)
    {
        CheckRenderedGlyphs();
        return;
    }
    if (!OnPath("xvfb-run"))
    {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", self,
                                     "--gtest_filter=TextScreenDisplay.GlyphPixelsOnAnXDisplay"};
    std::vector<char *> argv;
    for (std::string &a : args)
    {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // The X client libraries keep a few allocations to the end of the
    // process; the leak check of a sanitizer build would count them.
    const char *asan = getenv("ASAN_OPTIONS");
    std::vector<std::string> env_text = {"MERID_XVFB_CHILD=1", "SDL_VIDEODRIVER=x11",
                                         std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0"};
    for (char **e = environ; *e != nullptr; ++e)
    {
        if (strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
        {
            env_text.push_back(*e);
        }
    }
    std::vector<char *> envp;
    for (std::string &e : env_text)
    {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid;
    ASSERT_EQ(posix_spawnp(&pid, "xvfb-run", nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
