// Zone and lump-directory state lives for the whole process. Tests that need
// it empty (the first zone, lump 0, the checksum of every lump) run in a newly
// started copy of the test program; failures inside it are printed on its
// standard error, which the parent shows when the copy fails.
#pragma once
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "support/run_program.h"

namespace fixture {

// Makes the death tests of the current test start a new copy of the program
// instead of forking this one, so they begin with empty module state.
inline void UseFreshProcesses()
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

// Prints the failed results; returns how many there were.
int PrintFailures(const ::testing::TestPartResultArray &results);

// Runs body in a fresh copy of the program; the test fails when any
// expectation inside it does.
template <class Body>
void InFreshProcess(Body body)
{
    UseFreshProcesses();
    EXPECT_EXIT(
        {
            dup2(2, 1);
            ::testing::TestPartResultArray results;
            {
                ::testing::ScopedFakeTestPartResultReporter reporter(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                    &results);
                body();
            }
            fflush(stdout);
            const int failures = PrintFailures(results);
            RemoveFoldersOfThisProcess();
            _exit(failures > 0 ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Creates the zone once per process; the tests of later modules share it.
void EnsureZone();

}  // namespace fixture
