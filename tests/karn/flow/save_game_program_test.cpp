// End to end on a virtual display: a game saved through the save page is
// written to its slot file under the name typed on the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/screen_test_data.h"
#include "support/xvfb.h"

namespace {

// The description field: the first 24 bytes of a slot file, up to its
// terminator.
std::string SavedDescription(const std::string &path)
{
    const std::string file = fixture::ReadTextFile(path);
    const std::string head = file.substr(0, std::min<size_t>(24, file.size()));
    return head.substr(0, head.find('\0'));
}

}  // namespace

// From E1M1: the save key opens the save page, the slot's number picks it
// (the X pointer may lie over another slot, which the page selects when it
// opens), Enter starts typing into it, Enter again saves. An empty slot
// starts with the level's name; the first character typed replaces it,
// Backspace first keeps it to be edited. The page types in capitals.
TEST(SaveGameProgram, SavedGameHasTheNameTypedOnTheSavePage)
{
    MERID_RUN_TEST_UNDER_XVFB();
    struct Case
    {
        const char *name;
        int slot;
        std::vector<std::string> typed;  // X key names between the two Enters
        const char *description;
    };
    const Case cases[] = {
        {"typing replaces the level name", 0, {"t", "o", "w", "e", "r"}, "TOWER"},
        {"Backspace first edits the level name", 2, {"BackSpace", "BackSpace", "x", "y"}, "E1XY"},
        {"Enter at once keeps the level name", 4, {}, "E1M1"},
    };
    std::vector<fixture::WindowStep> steps = fixture::ShotsOfAShownFrame();
    for (const Case &c : cases)
    {
        steps.push_back(fixture::PressKey("F2"));
        steps.push_back(fixture::Pause("0.3"));
        steps.push_back(fixture::PressKey(std::to_string(c.slot + 1)));
        steps.push_back(fixture::PressKey("Return"));
        for (const std::string &key : c.typed)
            steps.push_back(fixture::PressKey(key));
        steps.push_back(fixture::PressKey("Return"));
        // Some tics for the save to be made before the next page opens.
        steps.push_back(fixture::Pause("0.5"));
    }
    fixture::TempDir folder;
    const fixture::WindowRun run = fixture::RunScreenTestIn(
        folder.path(), fixture::ScreenTestMainData(), fixture::ScreenTestConfig(2, 10), {"-warp", "1", "1"}, steps);
    EXPECT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File("saves/karnsav" + std::to_string(c.slot) + ".sav");
        EXPECT_EQ(SavedDescription(path), c.description) << path;
    }
}
