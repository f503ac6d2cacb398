// Starts a built program with posix_spawn and collects its output.
#include "support/run_program.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace fixture {

std::string ProgramPath(const std::string &name)
{
    if (name.find('/') != std::string::npos)
        return name;  // a program copied elsewhere, run from there
    return std::string(MERID_BUILD_DIR) + "/" + name;
}

static std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

BackgroundProgram::BackgroundProgram(const std::string &name, const std::vector<std::string> &args,
                                     const std::map<std::string, std::string> &env, const std::string &cwd,
                                     const std::string &argv0)
{
    std::string out_path = io_.File("stdout");
    std::string err_path = io_.File("stderr");
    std::string program = ProgramPath(name);

    std::vector<std::string> argv_s{argv0.empty() ? program : argv0};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &s : argv_s)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    std::map<std::string, std::string> vars;
    for (char **e = environ; *e != nullptr; ++e)
    {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq != std::string::npos)
            vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    vars["SDL_VIDEODRIVER"] = "dummy";
    vars["SDL_AUDIODRIVER"] = "dummy";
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
    for (auto &s : env_s)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    pid_t pid;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + program + ": " + strerror(rc));
    pid_ = pid;
}

BackgroundProgram::~BackgroundProgram()
{
    if (pid_ > 0)
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void BackgroundProgram::Signal(int signal_number)
{
    if (pid_ > 0)
        kill(pid_, signal_number);
}

RunResult BackgroundProgram::Finish(int timeout_seconds)
{
    RunResult result;
    if (pid_ <= 0)
        return result;
    int status = 0;
    for (int waited_ms = 0;; waited_ms += 10)
    {
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_)
            break;
        if (waited_ms >= timeout_seconds * 1000)
        {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            result.err = "(killed after timeout)\n";
            break;
        }
        usleep(10000);
    }
    pid_ = -1;
    if (WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exit_code = 128 + WTERMSIG(status);
    result.out = Slurp(io_.File("stdout"));
    result.err += Slurp(io_.File("stderr"));
    return result;
}

RunResult RunProgram(const std::string &name, const std::vector<std::string> &args,
                     const std::map<std::string, std::string> &env, const std::string &cwd,
                     int timeout_seconds, const std::string &argv0)
{
    return BackgroundProgram(name, args, env, cwd, argv0).Finish(timeout_seconds);
}

// The folders alive in this process, with their makers. A death test's
// child makes its own folders and then ends through exit() (I_Error) without
// unwinding the test body, so their destructors never run; at exit, each
// process removes the folders it made that are still alive.
namespace {
struct LiveFolder
{
    std::string path;
    int owner;
};
std::vector<LiveFolder> &LiveFolders()
{
    static std::vector<LiveFolder> *folders = new std::vector<LiveFolder>;
    return *folders;
}
}  // namespace

void RemoveFoldersOfThisProcess()
{
    const int self = int(getpid());
    for (const LiveFolder &f : LiveFolders())
        if (f.owner == self)
        {
            std::error_code ec;
            std::filesystem::remove_all(f.path, ec);
        }
}

TempDir::TempDir()
{
    char tmpl[] = "/tmp/merid-test-XXXXXX";
    char *p = mkdtemp(tmpl);
    if (p == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = p;
    owner_ = int(getpid());
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        atexit(RemoveFoldersOfThisProcess);
    }
    LiveFolders().push_back({path_, owner_});
}

TempDir::~TempDir()
{
    std::vector<LiveFolder> &live = LiveFolders();
    for (size_t i = live.size(); i-- > 0;)
        if (live[i].path == path_)
        {
            live.erase(live.begin() + long(i));
            break;
        }
    // A forked child that ends through exit() (a death test, I_Error) runs
    // the destructors of static folders too: only their maker removes them.
    if (int(getpid()) != owner_)
        return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadTextFile(const std::string &path)
{
    return Slurp(path);
}

void WriteTextFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

int FreeLoopbackPort()
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr *>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

}  // namespace fixture
