// A built program running beside the test (a server, say), until the test
// stops it: it is killed and reaped when the object goes, on every path out
// of the test. What it printed is read back after it stopped.
#pragma once
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/run_program.h"

namespace fixture {

class BackgroundProgram
{
  public:
    // Starts the program as RunProgram does (headless SDL, the variables
    // added to or, when empty, removed from the environment).
    BackgroundProgram(const std::string &name, const std::vector<std::string> &args,
                      const std::map<std::string, std::string> &env = {}, const std::string &cwd = "");
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram &) = delete;
    BackgroundProgram &operator=(const BackgroundProgram &) = delete;

    // Whether it still runs (a program that ended is reaped here).
    bool Running();
    // Kills it (when it still runs), reaps it and reads what it printed.
    RunResult Stop();

  private:
    TempDir io_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};

}  // namespace fixture
