#include "support/xvfb.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

extern char **environ;

namespace fixture {

bool XvfbAvailable()
{
    const char *path = getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (true)
    {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/xvfb-run").c_str(), X_OK) == 0)
        {
            return true;
        }
        if (end == std::string::npos)
        {
            return false;
        }
        start = end + 1;
    }
}

bool InXvfbChild()
{
    return getenv("MERID_XVFB_CHILD") != nullptr;
}

int RunTestUnderXvfb(const std::string &test_name)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
    {
        return -1;
    }
    self[n] = '\0';
    std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", self,
                                     "--gtest_filter=" + test_name};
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
    if (posix_spawnp(&pid, "xvfb-run", nullptr, nullptr, argv.data(), envp.data()) != 0)
    {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace fixture
