#include "support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace fixture {

// A child that has not finished by then is taken as hung.
constexpr int kTimeoutSeconds = 60;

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

static int RunOnceUnderXvfb(const std::string &test_name, const std::string &screen)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
    {
        return -1;
    }
    self[n] = '\0';
    // Start the search for a free display at a number of this process's own,
    // so that test runs side by side do not race for the same one.
    std::string first_display = std::to_string(100 + getpid() % 30000);
    // One X server at a time across the parallel test processes: several
    // starting together on a loaded machine can stall past the time limit.
    int lock = open("/tmp/merid-xvfb-tests.lock", O_RDWR | O_CREAT, 0666);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    struct Unlock
    {
        int fd;
        ~Unlock()
        {
            if (fd >= 0)
                close(fd);
        }
    } unlock{lock};
    // An X server resets itself when its last client leaves and refuses
    // connections meanwhile; a test that closes its video and opens it again
    // would meet that gap, so the server keeps running through it.
    std::vector<std::string> args = {"xvfb-run", "-a", "-n", first_display, "-s", "-noreset -screen 0 " + screen,
                                     self, "--gtest_filter=" + test_name};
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
    // The child gets a process group of its own, so that a run that hangs
    // can be ended with its X server.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid;
    int spawned = posix_spawnp(&pid, "xvfb-run", nullptr, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    if (spawned != 0)
    {
        return -1;
    }
    int status = 0;
    for (int waited_ms = 0;; waited_ms += 50)
    {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
        {
            break;
        }
        if (done < 0 || waited_ms >= kTimeoutSeconds * 1000)
        {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(50 * 1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunTestUnderXvfb(const std::string &test_name, const std::string &screen)
{
    // A virtual X server that a loaded machine starts too slowly makes the
    // child's video start-up fail; such a run is tried once more.
    int result = RunOnceUnderXvfb(test_name, screen);
    if (result != 0)
    {
        fprintf(stderr, "%s failed on the virtual display (%d); trying once more\n", test_name.c_str(),
                result);
        result = RunOnceUnderXvfb(test_name, screen);
    }
    return result;
}

}  // namespace fixture

namespace fixture {

bool XdotoolAvailable()
{
    return access("/usr/bin/xdotool", X_OK) == 0 || access("/usr/local/bin/xdotool", X_OK) == 0;
}

// Starts the program, waits for its window, takes the steps (written after
// the functions below), then presses the quit key and the confirming "y" and
// waits for the program to end. The window shows before the program has
// finished setting up its display, which then drops the events already
// queued; on a loaded machine the keys can come that early, so the
// screenshot and quit keys are pressed again while nothing has come of them.
// Each screenshot step appends the name of the picture it got to the log.
static const char *const kDriverStart = R"SH(#!/bin/bash
out=$1; err=$2; shots=$3; log=$4; shift 4
"$@" > "$out" 2> "$err" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --pid $pid | head -1)
if [ -z "$wid" ]; then kill $pid; wait $pid; exit 3; fi
xdotool windowfocus --sync "$wid" 2> /dev/null
pictures() { ls "$shots" 2> /dev/null | grep '\.png$' | sort; }
shot() {
  local before=$(pictures | wc -l) count
  for attempt in $(seq 10); do
    xdotool key --clearmodifiers Print
    for wait_step in $(seq 30); do
      sleep 0.1
      count=$(pictures | wc -l)
      if [ "$count" -gt "$before" ]; then
        # Presses queued while the program started come out together: the
        # step's picture is the last of them, once no more come.
        while sleep 0.5; [ "$(pictures | wc -l)" -gt "$count" ]; do count=$(pictures | wc -l); done
        pictures | tail -1 >> "$log"
        return 0
      fi
      kill -0 $pid 2> /dev/null || return 1
    done
  done
  return 1
}
)SH";

static const char *const kDriverEnd = R"(
for attempt in 1 2 3 4 5; do
  xdotool windowfocus --sync "$wid" 2> /dev/null
  sleep 0.5
  xdotool key --clearmodifiers F10
  sleep 0.5
  xdotool key --clearmodifiers y
  for wait_step in $(seq 20); do
    kill -0 $pid 2> /dev/null || break 2
    sleep 0.25
  done
done
wait $pid
)";

// Key names and pauses go into the script: only the characters they need.
static std::string ScriptWord(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '+')
            out += c;
    return out;
}

WindowRun RunInWindow(const std::string &program, const std::vector<std::string> &args,
                      const std::vector<WindowStep> &steps, const std::string &shot_folder,
                      const std::map<std::string, std::string> &env, const std::string &cwd)
{
    TempDir dir;
    std::string script = kDriverStart;
    for (const WindowStep &step : steps)
    {
        switch (step.kind)
        {
        case WindowStep::kKey:
            script += "xdotool key --clearmodifiers " + ScriptWord(step.text) + "\n";
            break;
        case WindowStep::kShot:
            script += "shot || { kill $pid 2> /dev/null; wait $pid; exit 4; }\n";
            break;
        case WindowStep::kPause:
            script += "sleep " + ScriptWord(step.text) + "\n";
            break;
        }
    }
    script += kDriverEnd;
    WriteTextFile(dir.File("drive.sh"), script);
    WriteTextFile(dir.File("shots.txt"), "");
    std::vector<std::string> all = {dir.File("drive.sh"), dir.File("out.txt"), dir.File("err.txt"),
                                    shot_folder.empty() ? dir.File("none") : shot_folder, dir.File("shots.txt"),
                                    ProgramPath(program)};
    all.insert(all.end(), args.begin(), args.end());
    std::map<std::string, std::string> vars = env;
    vars["SDL_VIDEODRIVER"] = "x11";
    WindowRun run;
    run.result = RunProgram("/bin/bash", all, vars, cwd, 60);
    run.result.out = ReadTextFile(dir.File("out.txt"));
    run.result.err = ReadTextFile(dir.File("err.txt")) + run.result.err;
    const std::string log = ReadTextFile(dir.File("shots.txt"));
    size_t start = 0;
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        if (end > start)
            run.shots.push_back(shot_folder + "/" + log.substr(start, end - start));
        start = end + 1;
    }
    return run;
}

RunResult RunInWindowAndQuit(const std::string &program, const std::vector<std::string> &args,
                             const std::map<std::string, std::string> &env, const std::string &cwd)
{
    return RunInWindow(program, args, {}, "", env, cwd).result;
}

}  // namespace fixture
