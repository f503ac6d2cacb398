/*
 * Spawns a program with its output going to files, then turns its wait status and those files into
 * a RunResult. Running and Stop share the pid, status_ and reaped_: whichever reaps the child sets
 * reaped_, and after that the pid is neither signalled nor waited on again. The destructor relies
 * on this when the test has already called Stop.
 */
#include "support/background_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char **environ;

namespace fixture {

BackgroundProgram::BackgroundProgram(const std::string &name, const std::vector<std::string> &args,
                                     const std::map<std::string, std::string> &env, const std::string &cwd)
{
    const std::string program = ProgramPath(name);
    std::vector<std::string> argv_s{program};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // argv points into these strings, so argv_s must not grow from here until the spawn.
    for (std::string &s : argv_s)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    std::map<std::string, std::string> vars;
    for (char **e = environ; *e != nullptr; ++e)
    {
        const std::string kv = *e;
        const size_t eq = kv.find('=');
        if (eq != std::string::npos)
            vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    vars["SDL_VIDEODRIVER"] = "dummy";
    vars["SDL_AUDIODRIVER"] = "dummy";
    // Applied last, so the caller can replace or remove even the dummy drivers.
    for (const auto &[k, v] : env)
    {
        if (v.empty())
            vars.erase(k);
        else
            vars[k] = v;
    }
    std::vector<std::string> env_s;
    for (const auto &[k, v] : vars)
        env_s.push_back(k + "=" + v);
    std::vector<char *> envp;
    for (std::string &s : env_s)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, io_.File("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, io_.File("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The error number is the return value, not errno. Throwing here skips the destructor, so Stop
    // never passes kill a pid of -1, which would signal many processes.
    if (rc != 0)
        throw std::runtime_error("cannot start " + program + ": " + strerror(rc));
}

BackgroundProgram::~BackgroundProgram()
{
    Stop();
}

bool BackgroundProgram::Running()
{
    if (reaped_)
        return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_)
        reaped_ = true;
    return !reaped_;
}

RunResult BackgroundProgram::Stop()
{
    if (!reaped_)
    {
        // A child that has ended but is not yet reaped keeps its pid and exit status, so this kill
        // leaves its result unchanged.
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        reaped_ = true;
    }
    RunResult result;
    // A death by SIGKILL, signal 9, gives 137.
    if (WIFEXITED(status_))
        result.exit_code = WEXITSTATUS(status_);
    else if (WIFSIGNALED(status_))
        result.exit_code = 128 + WTERMSIG(status_);
    result.out = ReadTextFile(io_.File("stdout"));
    result.err = ReadTextFile(io_.File("stderr"));
    return result;
}

}  // namespace fixture
