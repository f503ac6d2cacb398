// What the tests of network games played by the real programs share: a level
// with a start for each of two players, the options every node takes, and
// the demo traces cut into tics for comparing nodes.
#pragma once
#include <string>
#include <vector>

#include "support/run_program.h"

namespace fixture {

// The two rooms with a start for each of two players and a monster, whose
// moves draw from the play random numbers, as a PWAD in `dir`; its path.
std::string WriteNetGameLevel(const TempDir &dir, const std::string &name = "starts.wad");

// The options of a headless node on the test game data with that level,
// its saves and configuration file ("`node`.ini", which the test may
// write first) in `dir` under `node`'s name.
std::vector<std::string> NetGameNodeArgs(const TempDir &dir, const std::string &level_file,
                                         const std::string &node);

// A demo trace cut into its tics; the last one is left out, since a program
// stopped from outside may have written only part of it.
std::vector<std::string> WholeTics(const std::string &text);

}  // namespace fixture
