// The pickups' thing rows: every pickup a map can place has its editor
// number, draws the sprite its pickup is told apart by, waits in its spawn
// states without ever leaving them, and gives what its sprite promises with
// its message; the script thing types of pickups name those rows; map spots
// stay where they are placed, unseen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sarvo/play/info.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/pickups.h"
#include "sarvo/play/player.h"
#include "combat_fixture.h"

namespace {

using combat::U;

// One expected pickup, fed to both parameterised tests below: one checks the static tables against
// it, the other has a player touch the thing.
struct PickupRow
{
    // Index into mobjinfo, and also what names the test, so no two rows may share it.
    int32_t type;
    int32_t editor;
    int32_t sprite;
    const char *message;  // what touching it says
    int32_t taker;        // the class that takes it
};

// One-letter class names that keep each row of the table on a single line.
constexpr int32_t F = PCLASS_FIGHTER, C = PCLASS_CLERIC, M = PCLASS_MAGE;

// Several rows share a message, such as the three quietus segments or the four clock gears, so the
// sprite and not the text tells rows apart. Each sprite appears once.
const PickupRow pickup_rows[] = {
    {334, 122, SPR_MAN1, "BLUE MANA", F},
    {335, 124, SPR_MAN2, "GREEN MANA", F},
    {336, 8004, SPR_MAN3, "COMBINED MANA", F},
    {13, 81, SPR_PTN1, "CRYSTAL VIAL", F},
    {330, 8005, SPR_ARM1, "MESH ARMOR", F},
    {331, 8006, SPR_ARM2, "FALCON SHIELD", F},
    {332, 8007, SPR_ARM3, "PLATINUM HELMET", F},
    {333, 8008, SPR_ARM4, "AMULET OF WARDING", F},
    {228, 8010, SPR_WFAX, "TIMON'S AXE", F},
    {232, 123, SPR_WFHM, "HAMMER OF RETRIBUTION", F},
    {237, 10, SPR_WCSS, "SERPENT STAFF", C},
    {240, 8009, SPR_WCFM, "FIRESTORM", C},
    {270, 53, SPR_WMCS, "FROST SHARDS", M},
    {254, 8040, SPR_WMLG, "ARC OF DEATH", M},
    {260, 12, SPR_WFR1, "SEGMENT OF QUIETUS", F},
    {261, 13, SPR_WFR2, "SEGMENT OF QUIETUS", F},
    {262, 16, SPR_WFR3, "SEGMENT OF QUIETUS", F},
    {263, 18, SPR_WCH1, "SEGMENT OF WRAITHVERGE", C},
    {264, 19, SPR_WCH2, "SEGMENT OF WRAITHVERGE", C},
    {265, 20, SPR_WCH3, "SEGMENT OF WRAITHVERGE", C},
    {266, 21, SPR_WMS1, "SEGMENT OF BLOODSCOURGE", M},
    {267, 22, SPR_WMS2, "SEGMENT OF BLOODSCOURGE", M},
    {268, 23, SPR_WMS3, "SEGMENT OF BLOODSCOURGE", M},
    {16, 84, SPR_INVU, "ICON OF THE DEFENDER", F},
    {14, 82, SPR_PTN2, "QUARTZ FLASK", F},
    {54, 32, SPR_SPHL, "MYSTIC URN", F},
    {85, 10120, SPR_HRAD, "MYSTIC AMBIT INCANT", F},
    {17, 86, SPR_SUMN, "DARK SERVANT", F},
    {74, 33, SPR_TRCH, "TORCH", F},
    {52, 30, SPR_PORK, "PORKALATOR", F},
    {15, 83, SPR_SOAR, "WINGS OF WRATH", F},
    {84, 10110, SPR_BLST, "DISC OF REPULSION", F},
    {77, 8000, SPR_PSBG, "FLECHETTE", F},
    {21, 10040, SPR_TELO, "BANISHMENT DEVICE", F},
    {81, 8002, SPR_SPED, "BOOTS OF SPEED", F},
    {82, 8003, SPR_BMAN, "KRATER OF MIGHT", F},
    {83, 8041, SPR_BRAC, "DRAGONSKIN BRACERS", F},
    {76, 36, SPR_ATLP, "CHAOS DEVICE", F},
    {57, 9002, SPR_ASKU, artifact_names[16], F},
    {58, 9003, SPR_ABGM, artifact_names[17], F},
    {59, 9004, SPR_AGMR, "RUBY PLANET", F},
    {60, 9005, SPR_AGMG, "EMERALD PLANET", F},
    {61, 9009, SPR_AGG2, "EMERALD PLANET", F},
    {62, 9006, SPR_AGMB, "SAPPHIRE PLANET", F},
    {63, 9010, SPR_AGB2, "SAPPHIRE PLANET", F},
    {64, 9007, SPR_ABK1, "DAEMON CODEX", F},
    {65, 9008, SPR_ABK2, "LIBER OSCURA", F},
    {66, 9014, SPR_ASK2, "FLAME MASK", F},
    {67, 9015, SPR_AFWP, "GLAIVE SEAL", F},
    {68, 9016, SPR_ACWP, "HOLY RELIC", F},
    {69, 9017, SPR_AMWP, "RUNEX OF THE MAGUS", F},
    {70, 9018, SPR_AGER, "CLOCK GEAR", F},
    {71, 9019, SPR_AGR2, "CLOCK GEAR", F},
    {72, 9020, SPR_AGR3, "CLOCK GEAR", F},
    {73, 9021, SPR_AGR4, "CLOCK GEAR", F},
    {337, 8030, SPR_KEY1, "STEEL KEY", F},
    {338, 8031, SPR_KEY2, "CAVE KEY", F},
    {339, 8032, SPR_KEY3, "AXE KEY", F},
    {340, 8033, SPR_KEY4, "FIRE KEY", F},
    {341, 8034, SPR_KEY5, "EMERALD KEY", F},
    {342, 8035, SPR_KEY6, "DUNGEON KEY", F},
    {343, 8036, SPR_KEY7, "SILVER KEY", F},
    {344, 8037, SPR_KEY8, "RUSTED KEY", F},
    {345, 8038, SPR_KEY9, "HORN KEY", F},
    {346, 8039, SPR_KEYA, "SWAMP KEY", F},
    {347, 8200, SPR_KEYB, "CASTLE KEY", F},
};

// Carries nothing but the row; a test that needs a world loads its own rooms.
class SarvoPickupRow : public testing::TestWithParam<PickupRow>
{
};

// Compares addresses only and never reads through the pointer it is given, so it can be asked
// about a thing that touching may have removed.
bool Exists(const MapObject *wanted)
{
    // The ring's head is a sentinel and not a thinker: the walk starts behind it and ends on
    // coming back to it, so an empty ring yields false.
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        if (t == reinterpret_cast<const Thinker *>(wanted) && !P_ThinkerIsRemoved(t))
            return true;
    return false;
}

TEST_P(SarvoPickupRow, IsPlacedByItsEditorNumberAndDrawsItsSprite)
{
    // Only the static tables are read here, so no rooms are loaded.
    const PickupRow &r = GetParam();
    EXPECT_EQ(P_TypeOfEditorNumber(r.editor), r.type);
    const MobjInfo &info = mobjinfo[r.type];
    EXPECT_TRUE(info.flags & MF_SPECIAL);
    EXPECT_FALSE(info.flags & (MF_SOLID | MF_SHOOTABLE | MF_COUNTKILL));
    EXPECT_GT(info.radius, 0);
    EXPECT_GT(info.height, 0);
    // The spawn states loop among themselves on the one sprite.
    std::set<int32_t> seen;
    // Follows next_state until a state repeats, so the walk ends even on a broken chain. A chain
    // A, B, A stops at A and passes; A, B, C, B stops at B and fails the last check, because the
    // thing would never return to its spawn state.
    int32_t state = info.spawnstate;
    while (seen.insert(state).second)
    {
        // Both bounds are asserted before the number is used as an index. State 0 is refused as
        // well, so a chain that runs out into it fails.
        ASSERT_GT(state, 0);
        ASSERT_LT(state, NUMSTATES);
        EXPECT_EQ(states[state].sprite, r.sprite) << "state " << state;
        // Only 0 is refused; a negative duration passes, but such a state must still link back
        // into the loop.
        EXPECT_NE(states[state].tics, 0) << "state " << state;
        state = states[state].next_state;
    }
    EXPECT_EQ(state, info.spawnstate);
}

TEST_P(SarvoPickupRow, TouchedItGivesWhatItsSpriteSays)
{
    const PickupRow &r = GetParam();
    Player *p = combat::LoadRooms(r.taker);
    // Half health leaves room for the healing pickups to be taken. The player and his map object
    // each hold a copy, so both are set.
    p->health = p->mo->health = 50;
    MapObject *item = combat::Spawn(r.type, 100, 64);
    // Touching is called directly, so neither movement nor collision has a part in the result.
    P_TouchSpecialThing(item, p->mo);
    EXPECT_STREQ(p->message, r.message);
    // Most pickups vanish, but an artifact such as the flask stays to fade with its special flag
    // cleared. The order matters: the flag is read only once the item is known to be in the ring.
    EXPECT_TRUE(!Exists(item) || !(item->flags & MF_SPECIAL));
    // An ordinary pickup adds 6, while a key can add 12, so this is a lower bound.
    EXPECT_GE(p->bonus_count, 6);
}

INSTANTIATE_TEST_SUITE_P(Rows, SarvoPickupRow, testing::ValuesIn(pickup_rows),
                         [](const testing::TestParamInfo<PickupRow> &i) {
                             // The test framework wants unique names made of letters, digits and
                             // underscores; row 334 becomes Type334.
                             return "Type" + std::to_string(i.param.type);
                         });

// No two rows share an editor number: maps could place only the first.
TEST(SarvoPickupRows, EditorNumbersAreUnique)
{
    // Covers the whole of mobjinfo and not just the pickups, since a monster or decoration could
    // take a pickup's number too.
    std::set<int32_t> seen;
    for (int32_t type = 0; type < NUMMOBJTYPES; ++type)
    {
        // Types that maps cannot place share -1, so it must be skipped before the check for
        // duplicates.
        const int32_t editor = mobjinfo[type].editor_number;
        if (editor == -1)
            continue;
        // A failure names the later type of the pair; the earlier one has to be looked up by the
        // number.
        EXPECT_TRUE(seen.insert(editor).second) << "editor number " << editor << " of type " << type;
    }
}

// The script thing types that name pickups turn into the rows above.
TEST(SarvoPickupRows, ScriptThingTypesNameThePickupRows)
{
    // Script numbers are separate from map object types: script type 13 is the boots, while type
    // 13 in the rows above is the vial.
    const struct
    {
        int32_t script_type;
        int32_t sprite;
    } cases[] = {
        {11, SPR_MAN1}, {12, SPR_MAN2}, {13, SPR_SPED}, {14, SPR_PORK}, {15, SPR_SOAR}, {16, SPR_SUMN},
        {17, SPR_TELO}, {18, SPR_ATLP}, {22, SPR_BRAC}, {23, SPR_PTN1}, {24, SPR_PTN2}, {25, SPR_SPHL},
        {26, SPR_BMAN}, {27, SPR_WFAX}, {28, SPR_WFHM}, {29, SPR_WFR1}, {30, SPR_WFR2}, {31, SPR_WFR3},
        {32, SPR_WCSS}, {33, SPR_WCH1}, {34, SPR_WCH2}, {35, SPR_WCH3}, {36, SPR_WMCS}, {37, SPR_WMS1},
        {38, SPR_WMS2}, {39, SPR_WMS3}, {68, SPR_ARM1}, {69, SPR_ARM2}, {70, SPR_ARM3}, {71, SPR_ARM4},
        {72, SPR_PSBG}, {73, SPR_TRCH}, {74, SPR_BLST}, {75, SPR_MAN3}, {76, SPR_ASKU}, {77, SPR_ABGM},
        {78, SPR_AGMR}, {79, SPR_AGMG}, {80, SPR_AGG2}, {81, SPR_AGMB}, {82, SPR_AGB2}, {83, SPR_ABK1},
        {84, SPR_ABK2}, {85, SPR_KEY1}, {86, SPR_KEY2}, {87, SPR_KEY3}, {88, SPR_KEY4}, {89, SPR_KEY5},
        {90, SPR_KEY6}, {91, SPR_KEY7}, {92, SPR_KEY8}, {93, SPR_KEY9}, {94, SPR_KEYA},
    };
    for (const auto &c : cases)
    {
        // The path is script number, map object type, spawn state, sprite. Script type 11, for
        // example, must end at the sprite that row 334 draws.
        const int32_t type = TranslateThingType[c.script_type];
        EXPECT_EQ(states[mobjinfo[type].spawnstate].sprite, c.sprite) << "script type " << c.script_type;
    }
}

// The automap colours mana by these three types and editor numbers; the
// respawn waits tell the icon (type 16) and the wings and dark servant (15,
// 17) apart from the other artifacts.
TEST(SarvoPickupRows, TheTypesOtherCodeNamesAreTheRightPickups)
{
    // These indices are written out as literals on purpose: if rows of mobjinfo shift, this fails
    // even where the lookup by editor number still works.
    EXPECT_EQ(mobjinfo[334].editor_number, 122);
    EXPECT_EQ(mobjinfo[335].editor_number, 124);
    EXPECT_EQ(mobjinfo[336].editor_number, 8004);
    EXPECT_EQ(states[mobjinfo[16].spawnstate].sprite, SPR_INVU);
    EXPECT_EQ(states[mobjinfo[15].spawnstate].sprite, SPR_SOAR);
    EXPECT_EQ(states[mobjinfo[17].spawnstate].sprite, SPR_SUMN);
}

// A map spot hangs where it is placed; the gravity spot falls to the floor.
// Neither is drawn, touched or counted.
TEST(SarvoPickupRows, MapSpotsStayUnseenWhereTheyArePlaced)
{
    combat::LoadRooms();
    // Type 0 is a real row, so a result of 0 is an answer here and not a failed lookup.
    EXPECT_EQ(P_TypeOfEditorNumber(9001), 0);
    EXPECT_EQ(P_TypeOfEditorNumber(9013), 1);
    // The position is in whole map units but the height is fixed point, hence the factor on 40
    // alone.
    MapObject *spot = combat::Spawn(0, 100, 64, 40 * U);
    MapObject *falling = combat::Spawn(1, 100, 32, 40 * U);
    // Two seconds at 35 tics each. The thinkers are called directly, so nothing else in the world
    // runs.
    for (int tic = 0; tic < 70; ++tic)
    {
        P_MobjThinker(&spot->thinker);
        P_MobjThinker(&falling->thinker);
    }
    // Asserted, not expected, because everything after this reads through the two pointers.
    ASSERT_TRUE(Exists(spot));
    ASSERT_TRUE(Exists(falling));
    EXPECT_EQ(spot->z, 40 * U);
    EXPECT_EQ(falling->z, falling->floor_z);
    for (const MapObject *mo : {spot, falling})
    {
        EXPECT_TRUE(mo->flags2 & MF2_NODRAW);
        EXPECT_TRUE(mo->flags & MF_NOBLOCKMAP);
        EXPECT_FALSE(mo->flags & (MF_SPECIAL | MF_SOLID | MF_SHOOTABLE));
    }
}

}  // namespace
