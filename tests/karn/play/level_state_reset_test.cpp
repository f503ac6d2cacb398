// Every test starts with no level in place: no geometry, no blockmap, no
// reject table, no thinkers and no player bodies. Many tests point the
// level's arrays and the players' map objects at storage of their own that is
// gone when they end; a later test that walks the sectors or thinkers (a
// cheat, a toggle, a play tic) or places a sound by the listener would
// otherwise go through those pointers into whatever took the memory, its own
// stack among them. A test that needs a level builds or loads it itself.
#include <gtest/gtest.h>

#include "engine/play/level_data.h"
#include "karn/play/player.h"
#include "engine/play/thinker.h"

namespace {

class LevelStateReset : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        numvertexes = numsectors = numsides = numlines = numsegs = numsubsectors = numnodes = 0;
        vertexes = nullptr;
        sectors = nullptr;
        sides = nullptr;
        lines = nullptr;
        segs = nullptr;
        subsectors = nullptr;
        nodes = nullptr;
        blockmap_lump = blockmap = nullptr;
        bmap_width = bmap_height = 0;
        block_links = nullptr;
        blockmap_lump_words = blockmap_cells = 0;
        reject_matrix = nullptr;
        totallines = 0;
        P_InitThinkers();
        for (Player &player : players)
        {
            player.mo = nullptr;
            player.attacker = nullptr;
        }
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new LevelStateReset);
    return true;
}();

}  // namespace
