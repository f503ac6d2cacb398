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

// A program started in the background, for tests that watch it while it runs
// (network games of several programs): its output goes to files that can be
// read at any time. The program is killed and reaped when the object goes,
// on every path out of a test.
class StartedProgram
{
  public:
    StartedProgram(const std::string &name, const std::vector<std::string> &args,
                   const std::map<std::string, std::string> &env = {}, const std::string &cwd = "",
                   const std::string &argv0 = "");
    ~StartedProgram();
    StartedProgram(const StartedProgram &) = delete;
    StartedProgram &operator=(const StartedProgram &) = delete;

    int pid() const { return pid_; }
    // True while it has not ended (an ended program is reaped here).
    bool Running();
    void Signal(int signal_number);
    // Waits until it ends, at most the time limit, then kills it; reaps it
    // and returns how it ended with all it printed.
    RunResult Wait(int timeout_seconds);
    // Kills it now (when it still runs), reaps it and reads what it printed.
    RunResult Stop() { return Wait(0); }
    std::string Out() const;
    std::string Err() const;

  private:
    void Reap(int status);
    int pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
    std::string out_path_, err_path_, io_dir_;
};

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

// Removes the folders this process made that are still alive. It runs at
// exit; a child that ends through _exit calls it first.
void RemoveFoldersOfThisProcess();

// A UDP port on 127.0.0.1 that was free a moment ago (nothing answers there
// unless the test starts something on it).
int FreeLoopbackPort();

std::string ReadTextFile(const std::string &path);
void WriteTextFile(const std::string &path, const std::string &text);

}  // namespace fixture
