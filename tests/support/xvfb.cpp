#include "support/xvfb.h"

#include <fcntl.h>
#include <sched.h>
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

// Returns the open descriptor of the slot's lock file (closing it frees the
// slot), or -1 when no lock file can be made (the run then goes ahead).
static int TakeDisplaySlot()
{
    const char *tmp = getenv("TMPDIR");
    const std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    // The cores this process may run on (a run pinned to some of them
    // counts only those).
    cpu_set_t cores;
    const int slots = sched_getaffinity(0, sizeof(cores), &cores) == 0 && CPU_COUNT(&cores) > 0 ? CPU_COUNT(&cores) : 1;
    auto slot_file = [&](int slot) {
        return open((folder + "/merid-xvfb-slot-" + std::to_string(slot) + ".lock").c_str(),
                    O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    };
    for (int slot = 0; slot < slots; ++slot)
    {
        const int fd = slot_file(slot);
        if (fd < 0)
            return -1;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        close(fd);
    }
    const int fd = slot_file(int(getpid() % slots));
    if (fd >= 0)
        flock(fd, LOCK_EX);
    return fd;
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
    // Virtual displays run side by side, at most one for each core: the
    // programs on them mostly wait for keys, but more X servers starting at
    // once than the machine has cores (a test run with more jobs than cores)
    // can stall past the child's time limit. A free slot is taken at once;
    // only when every slot is busy does this run wait, for one of them.
    const int lock = TakeDisplaySlot();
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
echo $pid > "$log.pid"
wid=$(timeout 20 xdotool search --sync --onlyvisible --pid $pid | head -1)
if [ -z "$wid" ]; then kill $pid; wait $pid; exit 3; fi
xdotool windowfocus --sync "$wid" 2> /dev/null
pictures() { ls "$shots" 2> /dev/null | grep '\.png$' | sort; }
# A program can show another window later (a network game's waiting screen
# comes first, then the game's own window): keys go to the newest one shown.
refresh_window() {
  local w
  w=$(xdotool search --onlyvisible --pid $pid 2> /dev/null | tail -1)
  if [ -n "$w" ]; then wid=$w; fi
}
shot() {
  local before=$(pictures | wc -l) count
  for attempt in $(seq 10); do
    refresh_window
    xdotool windowfocus "$wid" 2> /dev/null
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
wait_file() {
  local size=-1 now
  for wait_step in $(seq 150); do
    if [ -s "$1" ]; then
      now=$(stat -c %s "$1")
      [ "$now" = "$size" ] && return 0
      size=$now
    fi
    kill -0 $pid 2> /dev/null || return 1
    sleep 0.1
  done
  return 1
}
)SH";

static const char *const kDriverEnd = R"(
for attempt in 1 2 3 4 5; do
  refresh_window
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

// A line of the window's place on the screen ("X=.. Y=.. WIDTH=.. HEIGHT=..")
// and the copy of the X server's screen file, in the picture folder.
static const char *const kGrabStep = R"(grab_serial=$((${grab_serial:-0} + 1))
refresh_window
{ xdotool getwindowgeometry --shell "$wid" | tr '\n' ' '; echo; cat "$MERID_XVFB_SCREEN_FILE"; } \
  > "$shots/grab$grab_serial.xwd" && echo "grab$grab_serial.xwd" >> "$log"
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

// A path for the script: in single quotes, each quote in it closed, escaped
// and opened again.
static std::string ScriptPath(const std::string &path)
{
    std::string out = "'";
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A driver killed at its timeout leaves the program it started running
// (a network game's host waiting for a peer that never came, say): the
// program whose number it wrote is ended, if it still runs that program.
static void EndLeftProgram(const std::string &pid_file)
{
    const int pid = atoi(ReadTextFile(pid_file).c_str());
    if (pid <= 0)
        return;
    const std::string command = ReadTextFile("/proc/" + std::to_string(pid) + "/cmdline");
    if (command.find("merid-") != std::string::npos)
        kill(pid, SIGKILL);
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
        case WindowStep::kGrab:
            script += kGrabStep;
            break;
        case WindowStep::kFocus:
            script += "refresh_window\nxdotool windowfocus --sync \"$wid\" 2> /dev/null\n";
            break;
        case WindowStep::kMouse:
            script += "xdotool mousemove_relative -- " + step.text + "\n";
            break;
        case WindowStep::kHold:
            script += "xdotool keydown --clearmodifiers " + ScriptWord(step.text) + "\nsleep 0.2\nxdotool keyup " +
                      ScriptWord(step.text) + "\n";
            break;
        case WindowStep::kDown:
            script += "xdotool keydown " + ScriptWord(step.text) + "\n";
            break;
        case WindowStep::kUp:
            script += "xdotool keyup " + ScriptWord(step.text) + "\n";
            break;
        case WindowStep::kFile:
            script += "wait_file " + ScriptPath(step.text) + " || { kill $pid 2> /dev/null; wait $pid; exit 5; }\n";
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
    EndLeftProgram(dir.File("shots.txt.pid"));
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

int RunTestUnderXvfbWithScreenFile(const std::string &test_name, const std::string &screen)
{
    // The server maps its screen onto the file "Xvfb_screen0" (in the X
    // window dump format) in that folder; the children find it by the
    // variable.
    TempDir folder;
    setenv("MERID_XVFB_SCREEN_FILE", folder.File("Xvfb_screen0").c_str(), 1);
    const int result = RunTestUnderXvfb(test_name, screen + " -fbdir " + folder.path());
    unsetenv("MERID_XVFB_SCREEN_FILE");
    return result;
}

static uint32_t ReadBE32(const std::string &b, size_t at)
{
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}

static int GeometryValue(const std::string &line, const std::string &key)
{
    const size_t at = line.find(key + "=");
    return at == std::string::npos ? -1 : atoi(line.c_str() + at + key.size() + 1);
}

// Only the server's 24-bit screens of 32-bit pixels with 8-bit channels,
// as RunTestUnderXvfbWithScreenFile makes them.
Image ReadWindowGrab(const std::string &path)
{
    const std::string file = ReadTextFile(path);
    const size_t line_end = file.find('\n');
    if (line_end == std::string::npos)
        return {};
    const std::string geometry = file.substr(0, line_end);
    const std::string dump = file.substr(line_end + 1);
    if (dump.size() < 100)
        return {};
    const uint32_t header_size = ReadBE32(dump, 0);
    const int width = int(ReadBE32(dump, 16)), height = int(ReadBE32(dump, 20));
    const uint32_t byte_order = ReadBE32(dump, 28), bits_per_pixel = ReadBE32(dump, 44);
    const uint32_t bytes_per_line = ReadBE32(dump, 48);
    const uint32_t red_mask = ReadBE32(dump, 56), green_mask = ReadBE32(dump, 60), blue_mask = ReadBE32(dump, 64);
    const uint32_t colours = ReadBE32(dump, 76);
    const size_t pixels = size_t(header_size) + size_t(colours) * 12;
    const int x0 = GeometryValue(geometry, "X"), y0 = GeometryValue(geometry, "Y");
    const int w = GeometryValue(geometry, "WIDTH"), h = GeometryValue(geometry, "HEIGHT");
    if (bits_per_pixel != 32 || red_mask != 0xFF0000u || green_mask != 0xFF00u || blue_mask != 0xFFu || x0 < 0 ||
        y0 < 0 || w < 1 || h < 1 || x0 + w > width || y0 + h > height ||
        pixels + size_t(bytes_per_line) * size_t(height) > dump.size())
        return {};
    Image out = BlankImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t at = pixels + size_t(y0 + y) * bytes_per_line + size_t(x0 + x) * 4;
            const uint8_t *p = reinterpret_cast<const uint8_t *>(dump.data() + at);
            const uint32_t v = byte_order == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                               : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16;
            out.Set(x, y, v & 0xFFFFFFu);
        }
    return out;
}

}  // namespace fixture
