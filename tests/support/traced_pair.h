// Two game programs of one network game, each tracing the world to
// "`name`.trace" in the test's folder, played until both have traced a
// number of whole tics and then ended by the quit signal, as a player's
// quit ends them (each writes its demo).
#pragma once
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/net_game.h"
#include "support/run_program.h"

namespace fixture {

struct TracedPair
{
    bool played;       // both traced the tics before the deadline
    RunResult host, joiner;
    std::string why;   // both programs' output and the tics traced, for a failure
};

inline int TracedTics(const TempDir &dir, const std::string &name)
{
    return int(WholeTics(ReadTextFile(dir.File(name + ".trace"))).size());
}

// Waits (while `go`, both run, and at most four minutes) until the traces
// "host" and "joiner" hold `tics` whole tics, then ends both.
inline TracedPair PlayUntilTraced(StartedProgram &host, StartedProgram &joiner, const TempDir &dir, int tics,
                                  bool go = true)
{
    TracedPair pair;
    pair.played = false;
    // A trace's last tic may be partly written: one more is waited for.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (go && !pair.played && host.Running() && joiner.Running() && std::chrono::steady_clock::now() < until)
    {
        pair.played = TracedTics(dir, "host") >= tics + 1 && TracedTics(dir, "joiner") >= tics + 1;
        if (!pair.played)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    host.Signal(SIGTERM);
    joiner.Signal(SIGTERM);
    pair.host = host.Wait(30);
    pair.joiner = joiner.Wait(30);
    pair.why = "host:\n" + pair.host.out + pair.host.err + "\njoiner:\n" + pair.joiner.out + pair.joiner.err +
               "\ntraced " + std::to_string(TracedTics(dir, "host")) + " " +
               std::to_string(TracedTics(dir, "joiner"));
    return pair;
}

// Both programs said they wrote their demos, "host.lmp" and "joiner.lmp".
inline void ExpectDemosRecorded(const TracedPair &pair, const TempDir &dir)
{
    EXPECT_NE((pair.host.out + pair.host.err).find("Demo " + dir.File("host.lmp") + " recorded"), std::string::npos)
        << pair.why;
    EXPECT_NE((pair.joiner.out + pair.joiner.err).find("Demo " + dir.File("joiner.lmp") + " recorded"),
              std::string::npos)
        << pair.why;
}

// The world after each of the first `tics` tics is the same in both traces,
// and the last of them holds both players and a map object; the host's
// tics are handed back when asked for, for further comparison.
inline void ExpectSameWorldTraced(const TempDir &dir, size_t tics, std::vector<std::string> *host_tics = nullptr)
{
    std::vector<std::string> own;
    if (host_tics == nullptr)
        host_tics = &own;
    *host_tics = WholeTics(ReadTextFile(dir.File("host.trace")));
    const std::vector<std::string> joiner_tics = WholeTics(ReadTextFile(dir.File("joiner.trace")));
    ASSERT_GE(host_tics->size(), tics);
    ASSERT_GE(joiner_tics.size(), tics);
    for (size_t t = 0; t < tics; ++t)
        ASSERT_EQ((*host_tics)[t], joiner_tics[t]) << "tic " << t;
    const std::string &last = (*host_tics)[tics - 1];
    EXPECT_NE(last.find("player 0 x="), std::string::npos) << last;
    EXPECT_NE(last.find("player 1 x="), std::string::npos) << last;
    EXPECT_NE(last.find("\nmobj "), std::string::npos) << last;
}

}  // namespace fixture
