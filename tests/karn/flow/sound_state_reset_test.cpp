// Every test starts with no sound watched or played: no watcher of the
// sounds asked for, no sound or music module, no channel busy and no song
// playing. The tests that watch or record sounds set that up themselves; a
// watcher or recording module left behind would write a second line for each
// sound into the call lists of the tests that follow in the same process, and
// a song left playing would be released through a lump of an earlier test's
// directory.
#include <gtest/gtest.h>

#include "karn/flow/sound_control.h"
#include "karn/flow/sound_fixture.h"

namespace {

class SoundStateReset : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        sound_start_observer = nullptr;
        fixture::StopRecordingSound();
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SoundStateReset);
    return true;
}();

}  // namespace
