// Runs one of the built programs for end-to-end tests and captures what it
// prints and how it ends.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace fixture {

struct RunResult
{
    int exit_code = -1;  // as the shell sees it (a -1 exit is 255)
    std::string out;
    std::string err;
};

// Path of a built program, e.g. ProgramPath("merid-karn"); a name holding a
// "/" is taken as the path itself.
std::string ProgramPath(const std::string &name);

// Runs the program with the arguments (argv[0] is added), in working folder
// `cwd` (empty: the current one), with the given variables added to (or, with
// an empty value, removed from) the environment. SDL runs headless. A
// non-empty argv0 is passed as argument 0 in place of the program's path (as a
// shell does for a program it found through PATH).
RunResult RunProgram(const std::string &name, const std::vector<std::string> &args,
                     const std::map<std::string, std::string> &env = {}, const std::string &cwd = "",
                     int timeout_seconds = 30, const std::string &argv0 = "");

// A fresh, empty temporary folder, removed when the object goes, by the
// process that made it only: a forked child (a death test, RunInChild) that
// exits through the static destructors leaves its parent's folders alone.
class TempDir
{
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string File(const std::string &name) const { return path_ + "/" + name; }

  private:
    std::string path_;
    int owner_ = 0;  // the process that made the folder
};

// A program started as RunProgram starts it that runs on while the test goes
// on (a server, a peer); it is killed and reaped at the latest when the object
// goes, so no path of a test leaves it behind.
class BackgroundProgram
{
  public:
    BackgroundProgram(const std::string &name, const std::vector<std::string> &args,
                      const std::map<std::string, std::string> &env = {}, const std::string &cwd = "",
                      const std::string &argv0 = "");
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram &) = delete;
    BackgroundProgram &operator=(const BackgroundProgram &) = delete;
    // Waits up to `timeout_seconds` for the program to end, kills it when it
    // has not, and returns how it ended; once only.
    RunResult Finish(int timeout_seconds);
    // Sends the signal (e.g. SIGTERM) while the program runs.
    void Signal(int signal_number);

  private:
    TempDir io_;
    int pid_ = -1;
};

// Removes the folders this process made that are still alive. It runs at
// exit; a child that ends through _exit calls it first.
void RemoveFoldersOfThisProcess();

// A UDP port on 127.0.0.1 that was free a moment ago (nothing answers there
// unless the test starts something on it).
int FreeLoopbackPort();

std::string ReadTextFile(const std::string &path);
void WriteTextFile(const std::string &path, const std::string &text);

}  // namespace fixture
