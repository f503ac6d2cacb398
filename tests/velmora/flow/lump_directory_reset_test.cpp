// Every test starts with an empty lump directory and no song playing, as it
// does when it runs alone. Most fixtures add an archive of their own on top
// of what is there; the lumps of an earlier test's archive (a finale flat,
// an ANIMATED or SWITCHES lump, a font) would otherwise still be found by
// name and change what the later test sees.
#include <gtest/gtest.h>

#include "velmora/flow/lump_directory_fixture.h"

namespace {

class LumpDirectoryReset : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override { fixture::EmptyVelmoraLumpDirectory(); }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new LumpDirectoryReset);
    return true;
}();

}  // namespace
