#include "support/child_process.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace fixture {

static const pid_t first_process = getpid();

bool InTestChild()
{
    // A forked child has another process number; a death test run in a
    // fresh copy of the program is told so by its flag.
    return getpid() != first_process || !GTEST_FLAG_GET(internal_run_death_test).empty();
}

ChildResult RunInChild(const std::function<std::string()> &body, int timeout_seconds)
{
    ChildResult result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0)
    {
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    if (pid == 0)
    {
        close(fds[0]);
        alarm(unsigned(timeout_seconds));
        std::string text = body();
        size_t done = 0;
        while (done < text.size())
        {
            ssize_t n = write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        close(fds[1]);
        fflush(stdout);
        fflush(stderr);
        RemoveFoldersOfThisProcess();
        _exit(0);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof(buf))) > 0)
        result.text.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace fixture

// Read by the leak checker at exit. Children end by fatal errors on purpose;
// the test program itself is still checked in full.
extern "C" int __lsan_is_turned_off()
{
    return fixture::InTestChild() ? 1 : 0;
}
