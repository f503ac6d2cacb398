// Zone and lump-directory state lives for the whole process. Tests that need
// it empty (the first zone, lump 0, the checksum of every lump) run in a newly
// started copy of the test program; failures inside it are reported through
// the death test's captured output.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace fixture {

// Makes the death tests of the current test start a new copy of the program
// instead of forking this one, so they begin with empty module state.
inline void UseFreshProcesses()
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

// Runs body in a fresh copy of the program; the test fails when any
// expectation inside it does.
template <class Body>
void InFreshProcess(Body body)
{
    UseFreshProcesses();
    EXPECT_EXIT(
        {
            dup2(2, 1);
            body();
            fflush(stdout);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Creates the zone once per process; the tests of later modules share it.
void EnsureZone();

}  // namespace fixture
