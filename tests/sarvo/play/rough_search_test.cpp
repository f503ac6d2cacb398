// The rough search for a target: the blockmap rings round the searcher
// walked in their fixed order (bottom row, right column, top row back, left
// column down, corners met twice), clipped at the blockmap's edges, and the
// rules by which a player, a dark servant, a bloodscourge missile and any
// other searcher take or pass over what they find.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sarvo/flow/game_flow_services.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/player.h"
#include "world_fixture.h"

namespace {

constexpr fixed_t U = FRACUNIT;
constexpr int32_t kEttin = 350;
constexpr int32_t kServant = 309;
constexpr int32_t kSpirit = 246;
constexpr int32_t kScourgeMissile = 259;

// One open square room 600 units wide from the origin: a blockmap of 5 x 5
// cells of 128 units, every cell in sight of every other. Player 1 starts
// in the middle cell facing east.
void LoadOpenSquare()
{
    fixture::LevelData g;
    g.vertices = {{0, 0}, {600, 0}, {600, 600}, {0, 600}};
    g.lines = {{0, 3, 1, 0, 0, 0, 0xFFFF}, {3, 2, 1, 0, 0, 1, 0xFFFF}, {2, 1, 1, 0, 0, 2, 0xFFFF},
               {1, 0, 1, 0, 0, 3, 0xFFFF}};
    for (int i = 0; i < 4; ++i)
        g.sides.push_back({0, 0, "-", "-", "WALL", 0});
    g.sectors = {{0, 128, "FLOOR1", "FLOOR1", 160, 0, 0}};
    g.segs = {{0, 3, 0, 0}, {3, 2, 1, 0}, {2, 1, 2, 0}, {1, 0, 3, 0}};
    g.subsectors = {{4, 0}};
    fixture::SarvoLevel level = fixture::SarvoLevelOf(g);
    level.things = {{0, 320, 320, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}}};
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, "MAP01", level);
    testing::internal::CaptureStdout();
    fixture::LoadSarvoLevel(b);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(bmap_width, 5);
    ASSERT_EQ(bmap_height, 5);
}

using Cell = std::pair<int32_t, int32_t>;

MapObject *SpawnInCell(int32_t type, Cell cell)
{
    return P_SpawnMobj((cell.first * 128 + 64) * U, (cell.second * 128 + 64) * U, ONFLOORZ, type);
}

void MoveTo(MapObject *mo, fixed_t x, fixed_t y)
{
    P_UnsetThingPosition(mo);
    mo->x = x;
    mo->y = y;
    P_SetThingPosition(mo);
}

std::string Cells(const std::vector<Cell> &cells)
{
    std::string out;
    for (const Cell &c : cells)
        out += "(" + std::to_string(c.first) + "," + std::to_string(c.second) + ")";
    return out;
}

struct RingCase
{
    const char *name;
    Cell searcher;
    int32_t distance;
    std::vector<Cell> creatures;  // spawned in this order, one a cell
    std::vector<Cell> found;      // the order the searches find them in
};

class SarvoRoughSearchRings : public testing::TestWithParam<RingCase>
{
};

// Each found creature is made unshootable, so the next search finds the
// next one in ring order; the placing order plays no part.
TEST_P(SarvoRoughSearchRings, FindTheCellsInRingOrder)
{
    const RingCase &c = GetParam();
    LoadOpenSquare();
    MapObject *searcher = players[0].mo;
    ASSERT_NE(searcher, nullptr);
    MoveTo(searcher, (c.searcher.first * 128 + 64) * U, (c.searcher.second * 128 + 64) * U);
    for (const Cell &cell : c.creatures)
        ASSERT_NE(SpawnInCell(kEttin, cell), nullptr);
    std::vector<Cell> found;
    while (MapObject *mo = P_RoughMonsterSearch(searcher, c.distance))
    {
        found.push_back({P_BlockColumn(mo->x), P_BlockRow(mo->y)});
        mo->flags &= ~MF_SHOOTABLE;
        ASSERT_LE(found.size(), c.creatures.size());
    }
    EXPECT_EQ(Cells(found), Cells(c.found));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SarvoRoughSearchRings,
    testing::Values(
        RingCase{"FirstRingRoundTheMiddle",
                 {2, 2},
                 1,
                 {{1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {2, 1}, {1, 1}},
                 {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}}},
        RingCase{"OwnCellThenEachRingInTurn",
                 {2, 2},
                 2,
                 {{0, 2}, {0, 4}, {4, 4}, {0, 0}, {2, 1}, {2, 2}, {4, 0}, {4, 2}, {2, 4}, {1, 4}},
                 {{2, 2}, {2, 1}, {0, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {1, 4}, {0, 4}, {0, 2}}},
        RingCase{"RingClippedAtTheCorner", {0, 0}, 1, {{0, 1}, {1, 1}, {1, 0}}, {{1, 0}, {1, 1}, {0, 1}}},
        RingCase{"RingClippedAtTheTopEdge",
                 {2, 4},
                 1,
                 {{1, 4}, {3, 4}, {1, 3}, {2, 3}, {3, 3}},
                 {{1, 3}, {2, 3}, {3, 3}, {3, 4}, {1, 4}}},
        RingCase{"DistanceZeroLooksOnlyAtItsOwnCell", {2, 2}, 0, {{2, 1}, {2, 2}, {3, 3}}, {{2, 2}}},
        RingCase{"BeyondTheDistanceNothing", {2, 2}, 1, {{0, 0}, {4, 4}}, {}}),
    [](const testing::TestParamInfo<RingCase> &info) { return std::string(info.param.name); });

// Two creatures in one cell: the one linked last heads the cell's chain and
// is found first.
TEST(SarvoRoughSearch, WithinACellTheChainOrderDecides)
{
    LoadOpenSquare();
    MapObject *first = SpawnInCell(kEttin, {3, 3});
    MapObject *second = SpawnInCell(kEttin, {3, 3});
    EXPECT_EQ(P_RoughMonsterSearch(players[0].mo, 1), second);
    second->flags &= ~MF_SHOOTABLE;
    EXPECT_EQ(P_RoughMonsterSearch(players[0].mo, 1), first);
}

// A searcher outside the blockmap skips its own cell but still walks the
// rings that reach into the map.
TEST(SarvoRoughSearch, ASearcherOutsideTheBlockmapWalksOnlyItsRings)
{
    LoadOpenSquare();
    MapObject *mo = SpawnInCell(kEttin, {0, 2});
    MapObject *spirit = P_SpawnMobj(-100 * U, 320 * U, 0, kSpirit);
    spirit->target = players[0].mo;
    // Column -1: sight from outside the blockmap fails, so nothing is taken.
    EXPECT_EQ(P_RoughMonsterSearch(spirit, 3), nullptr);
    spirit->x = 320 * U;
    EXPECT_EQ(P_RoughMonsterSearch(spirit, 2), mo);
}

enum class Searcher
{
    Player,
    Spirit,
    Servant,
    ScourgeMissile,
};

enum class Candidate
{
    Creature,
    DormantCreature,
    UnshootableCreature,
    ServantOfTheSearcher,      // a type-309 creature whose master is player 1
    UnmasteredServant,         // a type-309 creature with no master
    OtherPlayer,               // player 2's object
    OwnShooter,                // player 1's object itself
};

struct RuleCase
{
    const char *name;
    Searcher searcher;
    Candidate candidate;
    int16_t dx, dy;  // the candidate's place from player 1's, who faces east
    int32_t netgame, deathmatch;
    bool found;
};

class SarvoRoughSearchRules : public testing::TestWithParam<RuleCase>
{
};

TEST_P(SarvoRoughSearchRules, TakeOrPassOver)
{
    const RuleCase &c = GetParam();
    LoadOpenSquare();
    MapObject *pmo = players[0].mo;
    pmo->angle = 0;
    MapObject *searcher = pmo;
    switch (c.searcher)
    {
    case Searcher::Player: break;
    case Searcher::Spirit:
        searcher = P_SpawnMobj(pmo->x, pmo->y, 32 * U, kSpirit);
        searcher->target = pmo;
        break;
    case Searcher::Servant:
        searcher = P_SpawnMobj(pmo->x - 40 * U, pmo->y, ONFLOORZ, kEttin);
        searcher->type = kServant;
        searcher->special1 = reinterpret_cast<intptr_t>(pmo);
        break;
    case Searcher::ScourgeMissile:
        searcher = P_SpawnMobj(pmo->x, pmo->y, 32 * U, kScourgeMissile);
        searcher->target = pmo;
        break;
    }
    MapObject *candidate = nullptr;
    if (c.candidate == Candidate::OwnShooter)
    {
        candidate = pmo;
    }
    else if (c.candidate == Candidate::OtherPlayer)
    {
        candidate = P_SpawnMobj(pmo->x + c.dx * U, pmo->y + c.dy * U, ONFLOORZ, MT_PLAYER_MAGE);
        candidate->player = &players[1];
    }
    else
    {
        candidate = P_SpawnMobj(pmo->x + c.dx * U, pmo->y + c.dy * U, ONFLOORZ, kEttin);
        if (c.candidate == Candidate::DormantCreature)
            candidate->flags2 |= MF2_DORMANT;
        if (c.candidate == Candidate::UnshootableCreature)
            candidate->flags &= ~MF_SHOOTABLE;
        if (c.candidate == Candidate::ServantOfTheSearcher || c.candidate == Candidate::UnmasteredServant)
            candidate->type = kServant;
        if (c.candidate == Candidate::ServantOfTheSearcher)
            candidate->special1 = reinterpret_cast<intptr_t>(pmo);
    }
    netgame = c.netgame;
    deathmatch = c.deathmatch;
    MapObject *found = P_RoughMonsterSearch(searcher, 2);
    netgame = deathmatch = 0;
    EXPECT_EQ(found, c.found ? candidate : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SarvoRoughSearchRules,
    testing::Values(
        RuleCase{"PlayerTakesACreature", Searcher::Player, Candidate::Creature, 100, 0, 0, 0, true},
        RuleCase{"PlayerPassesADormantOne", Searcher::Player, Candidate::DormantCreature, 100, 0, 0, 0, false},
        RuleCase{"PlayerPassesAnUnshootableOne", Searcher::Player, Candidate::UnshootableCreature, 100, 0, 0, 0,
                 false},
        RuleCase{"PlayerPassesItsOwnServant", Searcher::Player, Candidate::ServantOfTheSearcher, 100, 0, 0, 0,
                 false},
        RuleCase{"PlayerTakesAnotherServant", Searcher::Player, Candidate::UnmasteredServant, 100, 0, 0, 0, true},
        RuleCase{"PlayerTakesAnotherPlayerAlone", Searcher::Player, Candidate::OtherPlayer, 100, 0, 0, 0, true},
        RuleCase{"PlayerPassesAPartnerInCooperation", Searcher::Player, Candidate::OtherPlayer, 100, 0, 1, 0,
                 false},
        RuleCase{"PlayerTakesAnotherPlayerInDeathmatch", Searcher::Player, Candidate::OtherPlayer, 100, 0, 1, 1,
                 true},
        RuleCase{"SpiritPassesItsShooter", Searcher::Spirit, Candidate::OwnShooter, 0, 0, 0, 0, false},
        RuleCase{"SpiritTakesACreature", Searcher::Spirit, Candidate::Creature, -100, 50, 0, 0, true},
        RuleCase{"SpiritTakesAnotherPlayer", Searcher::Spirit, Candidate::OtherPlayer, 100, 0, 0, 0, true},
        RuleCase{"ServantPassesItsMaster", Searcher::Servant, Candidate::OwnShooter, 0, 0, 0, 0, false},
        RuleCase{"ServantPassesAFellowServant", Searcher::Servant, Candidate::ServantOfTheSearcher, 100, 0, 0, 0,
                 false},
        RuleCase{"ServantTakesAStrangeServant", Searcher::Servant, Candidate::UnmasteredServant, 100, 0, 0, 0,
                 true},
        RuleCase{"ServantTakesAnotherPlayer", Searcher::Servant, Candidate::OtherPlayer, 100, 0, 0, 0, true},
        RuleCase{"ScourgeTakesWhatLiesAhead", Searcher::ScourgeMissile, Candidate::Creature, 200, 0, 0, 0, true},
        RuleCase{"ScourgeTakesFortyDegreesLeft", Searcher::ScourgeMissile, Candidate::Creature, 100, 84, 0, 0,
                 true},
        RuleCase{"ScourgeTakesFortyDegreesRight", Searcher::ScourgeMissile, Candidate::Creature, 100, -84, 0, 0,
                 true},
        RuleCase{"ScourgePassesFortyFiveDegrees", Searcher::ScourgeMissile, Candidate::Creature, 100, 100, 0, 0,
                 false},
        RuleCase{"ScourgePassesWhatLiesBehind", Searcher::ScourgeMissile, Candidate::Creature, -200, 0, 0, 0,
                 false},
        RuleCase{"ScourgePassesItsShooter", Searcher::ScourgeMissile, Candidate::OwnShooter, 0, 0, 0, 0, false}),
    [](const testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

}  // namespace
