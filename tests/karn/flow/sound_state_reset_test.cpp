// Every test starts without a watcher of the sounds asked for: the tests
// that watch them set one up themselves, and a watcher left behind would
// write into the call lists of the tests that follow in the same process.
#include <gtest/gtest.h>

#include "karn/flow/sound_control.h"

namespace {

class SoundWatchReset : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override { sound_start_observer = nullptr; }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SoundWatchReset);
    return true;
}();

}  // namespace
