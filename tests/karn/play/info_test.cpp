// Checks of the first game's built-in state, thing-type and sprite tables: every
// link stays inside the tables, and the rows the code names by number hold what
// the code relies on.
#include "karn/play/info.h"

#include <gtest/gtest.h>

#include "support/fresh_process.h"

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// One whole unit in 16.16 fixed point, so 16 * FU is 1048576. Table fields that hold plain
// integers are compared below without this factor.
constexpr int32_t FU = 65536;

// The macro pastes "A_" onto each name in KARN_STATE_ACTIONS, so this array follows that list and
// needs no upkeep of its own. ACTION_POINTER is undefined right after, which keeps the helper out
// of the rest of the file.
const StateAction all_actions[] = {
#define ACTION_POINTER(m) A_##m,
    KARN_STATE_ACTIONS(ACTION_POINTER)
#undef ACTION_POINTER
};
// The length is compared at compile time, so a list and a count that disagree stop the build
// before any test runs.
static_assert(sizeof(all_actions) / sizeof(all_actions[0]) == NUM_STATE_ACTIONS);

// Gives the sprite name behind a state row. Returning std::string matters: compared with a const
// char * it checks the characters, where two raw pointers would only be checked for the same
// address. The row is not range-checked, so callers pass a valid index.
std::string SpriteOfState(int state)
{
    return sprite_names[states[state].sprite];
}

TEST(StateTable, LinksStayInsideTheBuiltInRows)
{
    for (int i = 0; i < NUM_BUILTIN_STATES; i++)
    {
        // Adds the row number to each failure message in this pass, since the checks below don't
        // print it themselves.
        SCOPED_TRACE(i);
        const MobjState &s = states[i];
        EXPECT_GE(s.next_state, 0);
        EXPECT_LT(s.next_state, NUM_BUILTIN_STATES);
        EXPECT_GE(s.sprite, 0);
        EXPECT_LT(s.sprite, NUM_BUILTIN_MOBJ_TYPES);  // built-in sprites are 0-144
        // Clears the two known parts of the frame field; whatever is left is a stray bit and fails
        // the row.
        EXPECT_EQ(s.frame & ~(FRAME_FULL_BRIGHT | FRAME_NUMBER_MASK), 0);
        EXPECT_LE(s.frame & FRAME_NUMBER_MASK, 28);  // frame letters A to ']'
        // -1 is the only negative duration let through; rows such as 149 and 164 use it.
        EXPECT_GE(s.tics, -1);
        EXPECT_EQ(s.misc1, 0);
        EXPECT_EQ(s.misc2, 0);
    }
}

TEST(StateTable, EveryActionIsAKnownStateAction)
{
    std::set<StateAction> known(std::begin(all_actions), std::end(all_actions));
    // A set drops repeats, so a full-size set proves that no two names in the list stand for the
    // same function.
    EXPECT_EQ(known.size(), static_cast<size_t>(NUM_STATE_ACTIONS));
    // With null kept out of the set, a null action can only mean a row without an action, which
    // the loop below skips.
    EXPECT_EQ(known.count(nullptr), 0u);
    int with_action = 0;
    for (int i = 0; i < NUM_BUILTIN_STATES; i++)
    {
        if (states[i].action != nullptr)
        {
            EXPECT_EQ(known.count(states[i].action), 1u) << i;
            with_action++;
        }
    }
    // Guards against an empty pass: if the actions were missing from the table, the loop would
    // check nothing and still succeed.
    EXPECT_GT(with_action, 500);
}

// Entering a state passes through 0-tic rows at once; a ring of them would never
// end.
TEST(StateTable, NoRingOfZeroTicRows)
{
    // Starts at 1 because row 0 is where the walk below stops.
    for (int i = 1; i < NUM_BUILTIN_STATES; i++)
    {
        int s = i;
        int steps = 0;
        // The walk ends at row 0, at a row that lasts some time, or when the step limit is passed.
        // The limit turns a ring into a failure instead of a hang. From row 54 (0 tics) it takes
        // one step to row 49 (1 tic) and stops with steps at 1.
        while (s != 0 && states[s].tics == 0 && steps <= NUM_BUILTIN_STATES)
        {
            s = states[s].next_state;
            steps++;
        }
        // Stricter than ruling out rings: at most two 0-tic rows may follow each other. A ring
        // leaves the loop with steps above NUM_BUILTIN_STATES and fails here too.
        EXPECT_LE(steps, 2) << i;
    }
}

// A corpse raised by the resurrecting monster walks off in its see state (the
// arachnotron skips its sighting pause); the raise chains run backwards through
// the death frames without actions.
TEST(StateTable, RaiseChainsEndInTheSeeState)
{
    for (int t = 0; t < NUM_BUILTIN_MOBJ_TYPES; t++)
    {
        // A raise state of 0 means the type has no raise chain, so there is nothing to follow.
        if (mobjinfo[t].raise_state == 0)
            continue;
        SCOPED_TRACE(t);
        const int see = mobjinfo[t].see_state;
        const int walk = t == MT_ARACHNOTRON ? states[see].next_state : see;
        int s = mobjinfo[t].raise_state;
        // Follows next_state until the walking row is met. The cap of 10 ends a chain that never
        // gets there, and the comparison after the loop then reports it.
        for (int steps = 0; s != walk && steps < 10; steps++)
        {
            EXPECT_EQ(states[s].action, nullptr);
            // Rejects both 0, which would be passed through at once, and the negative -1.
            EXPECT_GT(states[s].tics, 0);
            s = states[s].next_state;
        }
        EXPECT_EQ(s, walk);
    }
}

TEST(StateTable, SlotsAfterTheBuiltInRowsAreFree)
{
    // In a process no patch-file test has filled free rows in.
    fixture::InFreshProcess([] {
        for (int i = NUM_BUILTIN_STATES; i < NUMSTATES; i++)
        {
            const MobjState &s = states[i];
            // All fields go into one condition, so a used row gives a single failure with its
            // number, and ASSERT stops at the first one instead of reporting every later row.
            ASSERT_TRUE(s.sprite == 0 && s.frame == 0 && s.tics == 0 && s.action == nullptr && s.next_state == 0 &&
                        s.misc1 == 0 && s.misc2 == 0)
                << i;
        }
    });
}

// One expected row of the state table. The frame is written as a letter and the brightness apart
// from it, though the table packs both into one field. A null action means that the row must have
// none, not that the action goes unchecked.
struct StateCase
{
    int row;
    const char *sprite;
    char frame;
    bool bright;
    int tics;
    StateAction action;
    int next;  // -1: the following row
};

// Rows the simulation and the weapon table name by number.
const StateCase named_rows[] = {
    {0, "TROO", 'A', false, -1, nullptr, 0},
    {1, "SHTG", 'E', false, 0, A_Light0, 0},
    {90, "BLUD", 'C', false, 8, nullptr, 91},
    {91, "BLUD", 'B', false, 8, nullptr, 92},
    {92, "BLUD", 'A', false, 8, nullptr, 0},
    {93, "PUFF", 'A', true, 4, nullptr, 94},
    {94, "PUFF", 'B', false, 4, nullptr, 95},
    {95, "PUFF", 'C', false, 4, nullptr, 96},
    {96, "PUFF", 'D', false, 4, nullptr, 0},
    {149, "PLAY", 'A', false, -1, nullptr, 0},
    {150, "PLAY", 'A', false, 4, nullptr, 151},
    {151, "PLAY", 'B', false, 4, nullptr, 152},
    {152, "PLAY", 'C', false, 4, nullptr, 153},
    {153, "PLAY", 'D', false, 4, nullptr, 150},
    {154, "PLAY", 'E', false, 12, nullptr, 149},
    {155, "PLAY", 'F', true, 6, nullptr, 154},
    {164, "PLAY", 'N', false, -1, nullptr, 0},
    {173, "PLAY", 'W', false, -1, nullptr, 0},
    {266, "VILE", '[', true, 10, nullptr, 267},
    {799, "MISL", 'B', true, 10, nullptr, 800},
    {895, "POL5", 'A', false, -1, nullptr, 0},
    {967, "TNT1", 'A', false, -1, nullptr, 967},
    // fist
    {2, "PUNG", 'A', false, 1, A_WeaponReady, 2},
    {5, "PUNG", 'B', false, 4, nullptr, -1},
    {6, "PUNG", 'C', false, 4, A_Punch, -1},
    {7, "PUNG", 'D', false, 5, nullptr, -1},
    {8, "PUNG", 'C', false, 4, nullptr, -1},
    {9, "PUNG", 'B', false, 5, A_ReFire, 2},
    // pistol
    {10, "PISG", 'A', false, 1, A_WeaponReady, 10},
    {13, "PISG", 'A', false, 4, nullptr, -1},
    {14, "PISG", 'B', false, 6, A_FirePistol, -1},
    {15, "PISG", 'C', false, 4, nullptr, -1},
    {16, "PISG", 'B', false, 5, A_ReFire, 10},
    {17, "PISF", 'A', true, 7, A_Light1, 1},
    // shotgun
    {18, "SHTG", 'A', false, 1, A_WeaponReady, 18},
    {21, "SHTG", 'A', false, 3, nullptr, -1},
    {22, "SHTG", 'A', false, 7, A_FireShotgun, -1},
    {23, "SHTG", 'B', false, 5, nullptr, -1},
    {24, "SHTG", 'C', false, 5, nullptr, -1},
    {25, "SHTG", 'D', false, 4, nullptr, -1},
    {26, "SHTG", 'C', false, 5, nullptr, -1},
    {27, "SHTG", 'B', false, 5, nullptr, -1},
    {28, "SHTG", 'A', false, 3, nullptr, -1},
    {29, "SHTG", 'A', false, 7, A_ReFire, 18},
    {30, "SHTF", 'A', true, 4, A_Light1, -1},
    {31, "SHTF", 'B', true, 3, A_Light2, 1},
    // super shotgun
    {32, "SHT2", 'A', false, 1, A_WeaponReady, 32},
    {35, "SHT2", 'A', false, 3, nullptr, -1},
    {36, "SHT2", 'A', true, 7, A_FireShotgun2, -1},
    {37, "SHT2", 'B', false, 7, nullptr, -1},
    {38, "SHT2", 'C', false, 7, A_CheckReload, -1},
    {39, "SHT2", 'D', false, 7, A_OpenShotgun2, -1},
    {40, "SHT2", 'E', false, 7, nullptr, -1},
    {41, "SHT2", 'F', false, 7, A_LoadShotgun2, -1},
    {42, "SHT2", 'G', false, 6, nullptr, -1},
    {43, "SHT2", 'H', false, 6, A_CloseShotgun2, -1},
    {44, "SHT2", 'A', false, 5, A_ReFire, 32},
    {47, "SHT2", 'I', true, 4, A_Light1, -1},
    {48, "SHT2", 'J', true, 4, A_Light2, 1},
    // chaingun
    {49, "CHGG", 'A', false, 1, A_WeaponReady, 49},
    {52, "CHGG", 'A', false, 4, A_FireCGun, -1},
    {53, "CHGG", 'B', false, 4, A_FireCGun, -1},
    {54, "CHGG", 'B', false, 0, A_ReFire, 49},
    {55, "CHGF", 'A', true, 5, A_Light1, 1},
    {56, "CHGF", 'B', true, 5, A_Light2, 1},
    // rocket launcher
    {57, "MISG", 'A', false, 1, A_WeaponReady, 57},
    {60, "MISG", 'B', false, 8, A_GunFlash, -1},
    {61, "MISG", 'B', false, 12, A_FireMissile, -1},
    {62, "MISG", 'B', false, 0, A_ReFire, 57},
    {63, "MISF", 'A', true, 3, A_Light1, -1},
    {64, "MISF", 'B', true, 4, nullptr, -1},
    {65, "MISF", 'C', true, 4, A_Light2, -1},
    {66, "MISF", 'D', true, 4, A_Light2, 1},
    // chainsaw
    {67, "SAWG", 'C', false, 4, A_WeaponReady, -1},
    {68, "SAWG", 'D', false, 4, A_WeaponReady, 67},
    {71, "SAWG", 'A', false, 4, A_Saw, -1},
    {72, "SAWG", 'B', false, 4, A_Saw, -1},
    {73, "SAWG", 'B', false, 0, A_ReFire, 67},
    // plasma gun
    {74, "PLSG", 'A', false, 1, A_WeaponReady, 74},
    {77, "PLSG", 'A', false, 3, A_FirePlasma, -1},
    {78, "PLSG", 'B', false, 20, A_ReFire, 74},
    {79, "PLSF", 'A', true, 4, A_Light1, 1},
    {80, "PLSF", 'B', true, 4, A_Light1, 1},
    // BFG9000
    {81, "BFGG", 'A', false, 1, A_WeaponReady, 81},
    {84, "BFGG", 'A', false, 20, A_BFGsound, -1},
    {85, "BFGG", 'B', false, 10, A_GunFlash, -1},
    {86, "BFGG", 'B', false, 10, A_FireBFG, -1},
    {87, "BFGG", 'B', false, 20, A_ReFire, 81},
    {88, "BFGF", 'A', true, 11, A_Light1, -1},
    {89, "BFGF", 'B', true, 6, A_Light2, 1},
};

TEST(StateTable, RowsNamedByNumberHoldWhatTheCodeExpects)
{
    // Rows are looked up by literal number, so a state inserted or removed earlier in the table
    // shifts the later ones and shows up here.
    for (const StateCase &c : named_rows)
    {
        SCOPED_TRACE(c.row);
        const MobjState &s = states[c.row];
        EXPECT_EQ(SpriteOfState(c.row), c.sprite);
        // The mask takes the brightness bit away before the letter is compared: 'C' - 'A' is 2,
        // and '[' in row 266 gives 26.
        EXPECT_EQ(s.frame & FRAME_NUMBER_MASK, c.frame - 'A');
        EXPECT_EQ((s.frame & FRAME_FULL_BRIGHT) != 0, c.bright);
        EXPECT_EQ(s.tics, c.tics);
        EXPECT_EQ(s.action, c.action);
        // Resolves the shorthand: row 13 has -1 and must lead to 14, while row 16 names its
        // target, 10, outright.
        EXPECT_EQ(s.next_state, c.next < 0 ? c.row + 1 : c.next);
    }
}

// Raise and lower rows of each weapon: one tic, Raise or Lower, looping on
// themselves, showing the ready frame (the chainsaw shows frame C).
TEST(StateTable, WeaponRaiseAndLowerRowsLoopOnThemselves)
{
    struct Case
    {
        // The raise row comes first in each pair although its number is the higher one, as in 4
        // and 3 for the fist. Swapping them would fail the two action checks after the inner loop.
        int raise, lower;
        const char *sprite;
        char frame;
    };
    const Case cases[] = {{4, 3, "PUNG", 'A'},   {12, 11, "PISG", 'A'}, {20, 19, "SHTG", 'A'},
                          {51, 50, "CHGG", 'A'}, {59, 58, "MISG", 'A'}, {76, 75, "PLSG", 'A'},
                          {83, 82, "BFGG", 'A'}, {70, 69, "SAWG", 'C'}, {34, 33, "SHT2", 'A'}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.sprite);
        for (int row : {c.raise, c.lower})
        {
            EXPECT_EQ(states[row].tics, 1);
            // Being its own successor, the row runs again every tic until something outside the
            // table changes the state.
            EXPECT_EQ(states[row].next_state, row);
            EXPECT_EQ(SpriteOfState(row), c.sprite);
            // The whole field is compared without a mask, so this also requires the full-bright
            // bit to be clear.
            EXPECT_EQ(states[row].frame, c.frame - 'A');
        }
        EXPECT_EQ(states[c.raise].action, A_Raise);
        EXPECT_EQ(states[c.lower].action, A_Lower);
    }
}

TEST(StateTable, HealingAndBrainRowsCarryTheirActions)
{
    EXPECT_EQ(states[S_VILE_RUN1].action, A_VileChase);
    EXPECT_EQ(states[S_BRAIN_BLAST3].action, A_BrainExplode);
    EXPECT_EQ(states[S_BRAIN_BLAST3].next_state, 0);
    EXPECT_EQ(states[S_ZOLT_DIE11].action, A_ZoltDie);
    EXPECT_EQ(states[S_MUSHROOM].action, A_Mushroom);
    // Pins the number itself, so a state added before this one in the enumeration is noticed even
    // if the table still matches the names.
    EXPECT_EQ(S_MUSHROOM, 1075);
    // The early BFG: one sound row, forty one-tic bolt rows, the light reset, the refire.
    EXPECT_EQ(states[S_OLDBFG_FIRE1].action, A_BFGsound);
    // Reaches the bolt rows by offset from the sound row, so it depends on these states being
    // numbered without gaps.
    for (int i = 1; i <= 40; i++)
        EXPECT_EQ(states[S_OLDBFG_FIRE1 + i].action, A_FireOldBFG) << i;
    EXPECT_EQ(states[S_OLDBFG_FIRE43].action, A_ReFire);
    EXPECT_EQ(states[S_OLDBFG_FIRE43].next_state, S_BFG_READY);
}

// ------------------------------------------------------------------ sprites

TEST(SpriteNames, FourLetterNamesThenPatchSlots)
{
    for (int i = 0; i < NUMSPRITES; i++)
    {
        // Must come before strlen, which can't take a null pointer; ASSERT leaves the test at
        // once.
        ASSERT_NE(sprite_names[i], nullptr);
        // ASSERT again, because the loop below reads four characters and would run past the end of
        // a shorter name.
        ASSERT_EQ(std::strlen(sprite_names[i]), 4u) << i;
        for (int k = 0; k < 4; k++)
            EXPECT_TRUE(std::isupper(sprite_names[i][k]) || std::isdigit(sprite_names[i][k])) << i;
    }
    // Samples along the table, so that a name inserted or lost between two of them moves the later
    // ones. The last two pin the ends of the patch slots: 145 to 244 is 100 names, SP00 to SP99.
    const std::map<int, std::string> spots = {{0, "TROO"},   {28, "PLAY"},  {52, "ZOLT"},  {55, "ARM1"},
                                              {93, "SGN2"},  {98, "POL5"},  {137, "TLP2"}, {138, "TNT1"},
                                              {139, "DOGS"}, {144, "BLD2"}, {145, "SP00"}, {244, "SP99"}};
    for (const auto &[n, name] : spots)
        EXPECT_EQ(sprite_names[n], name) << n;
    // The set holds strings, so equal names collapse by their text even when they are stored at
    // different addresses.
    std::set<std::string> unique(sprite_names, sprite_names + NUMSPRITES);
    EXPECT_EQ(unique.size(), static_cast<size_t>(NUMSPRITES));
}

// ------------------------------------------------------------------ thing types

const int32_t kSpecial = 0x1, kSolid = 0x2, kShootable = 0x4, kNoBlockmap = 0x10, kMissile = 0x10000, kShadow = 0x40000,
              kCountKill = 0x400000, kCountItem = 0x800000, kBounces = 0x20000000;

// Goes from thing type to its spawn state and from there to the sprite number. The player gives
// state 149, whose sprite is "PLAY", number 28. Neither index is checked, so the type must be a
// valid row.
int32_t SpawnSprite(int type)
{
    return states[mobjinfo[type].spawn_state].sprite;
}

TEST(ThingTable, StateLinksAreBuiltInRows)
{
    for (int t = 0; t < NUM_BUILTIN_MOBJ_TYPES; t++)
    {
        SCOPED_TRACE(t);
        const MobjInfo &m = mobjinfo[t];
        // Collects the eight state links into one list so that they share a single range check. 0
        // passes, as it stands for a state the type doesn't have.
        for (int32_t s : {m.spawn_state, m.see_state, m.pain_state, m.melee_state, m.missile_state, m.death_state,
                          m.extreme_death_state, m.raise_state})
        {
            EXPECT_GE(s, 0);
            EXPECT_LT(s, NUM_BUILTIN_STATES);
        }
        for (int32_t snd : {m.see_sound, m.attack_sound, m.pain_sound, m.death_sound, m.active_sound})
        {
            EXPECT_GE(snd, 0);
            EXPECT_LE(snd, 114);
        }
        EXPECT_GE(m.pain_chance, 0);
        // 256 is included because the table uses it: MT_SKULL has exactly that value.
        EXPECT_LE(m.pain_chance, 256);
        EXPECT_GT(m.mass, 0);
        // Every counted monster can be killed.
        if (m.flags & kCountKill)
        {
            EXPECT_NE(m.death_state, 0);
            EXPECT_TRUE(m.flags & kShootable);
        }
    }
}

TEST(ThingTable, EditorNumbersAreUnique)
{
    std::set<int32_t> seen;
    for (int t = 0; t < NUM_BUILTIN_MOBJ_TYPES; t++)
    {
        // Types without an editor number share -1, so they are left out before the uniqueness
        // check.
        if (mobjinfo[t].editor_number == -1)
            continue;
        EXPECT_GT(mobjinfo[t].editor_number, 0) << t;
        // insert reports false in its second member when the number is already in the set, so the
        // later of two equal rows is the one named.
        EXPECT_TRUE(seen.insert(mobjinfo[t].editor_number).second) << t;
    }
    // Pins how many types have an editor number. Adding or removing such a type means changing
    // this count as well.
    EXPECT_EQ(seen.size(), 124u);
}

TEST(ThingTable, SlotsAfterTheBuiltInRowsAreFree)
{
    // In a process where no patch-file set-up has given every row its
    // defaults (a dropped item of -1, the missile chances).
    fixture::InFreshProcess([] {
        for (int t = NUM_BUILTIN_MOBJ_TYPES; t < NUMMOBJTYPES; t++)
        {
            static const MobjInfo zero{};
            // Comparing the bytes covers every field without naming it, so a field added to
            // MobjInfo later is checked here too.
            ASSERT_EQ(std::memcmp(&mobjinfo[t], &zero, sizeof zero), 0) << t;
        }
    });
}

TEST(ThingTable, RowsNamedByNumber)
{
    struct Case
    {
        int row;
        int32_t editor_number;
        const char *sprite;
    };
    // The editor number and the sprite complement each other: rows 12 and 13 both show "SARG" and
    // differ only by 3002 and 58, while many rows share -1 and are told apart by their sprite.
    const Case cases[] = {
        {0, -1, "PLAY"},     {3, 64, "VILE"},     {4, -1, "FIRE"},      {5, 66, "SKEL"},    {6, -1, "FATB"},
        {7, -1, "PUFF"},     {8, 67, "FATT"},     {9, -1, "MANF"},      {11, 3001, "TROO"}, {12, 3002, "SARG"},
        {13, 58, "SARG"},    {14, 3005, "HEAD"},  {15, 3003, "BOSS"},   {16, -1, "BAL7"},   {17, 69, "BOS2"},
        {18, 3006, "SKUL"},  {19, 7, "SPID"},     {20, 68, "BSPI"},     {21, 16, "CYBR"},   {22, 71, "PAIN"},
        {28, -1, "BOSF"},    {29, -1, "FIRE"},    {30, 2035, "BAR1"},   {31, -1, "BAL1"},   {32, -1, "BAL2"},
        {33, -1, "MISL"},    {34, -1, "PLSS"},    {35, -1, "BFS1"},     {36, -1, "APLS"},   {37, -1, "PUFF"},
        {38, -1, "BLUD"},    {39, -1, "TFOG"},    {42, -1, "BFE2"},     {55, 2013, "SOUL"}, {56, 2022, "PINV"},
        {58, 2024, "PINS"},  {62, 83, "MEGA"},    {63, 2007, "CLIP"},   {73, 2002, "MGUN"}, {77, 2001, "SHOT"},
        {137, 5001, "TNT1"}, {138, 5002, "TNT1"}, {139, 888, "DOGS"},   {140, -1, "PLS1"},  {141, -1, "PLS2"},
        {142, 2016, "BON3"}, {143, 2017, "BON4"}, {144, 14164, "TNT1"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(mobjinfo[c.row].editor_number, c.editor_number);
        EXPECT_EQ(std::string(sprite_names[SpawnSprite(c.row)]), c.sprite);
    }
    EXPECT_TRUE(mobjinfo[13].flags & kShadow);  // the spectre is the demon drawn with fuzz
}

TEST(ThingTable, WellKnownProperties)
{
    const MobjInfo &player = mobjinfo[MT_PLAYER];
    EXPECT_EQ(player.spawn_health, 100);
    EXPECT_EQ(player.radius, 16 * FU);
    EXPECT_EQ(player.height, 56 * FU);
    EXPECT_EQ(player.spawn_state, 149);
    EXPECT_EQ(player.see_state, 150);

    EXPECT_EQ(mobjinfo[MT_IMP].spawn_health, 60);
    EXPECT_EQ(mobjinfo[MT_IMP].see_sound, 39);     // "bgsit1"
    EXPECT_EQ(mobjinfo[MT_IMP].death_sound, 62);   // "bgdth1"
    EXPECT_EQ(mobjinfo[MT_ZOMBIE].see_sound, 36);  // "posit1"
    EXPECT_EQ(mobjinfo[MT_CYBERDEMON].spawn_health, 4000);
    EXPECT_EQ(mobjinfo[MT_SPIDER].radius, 128 * FU);
    EXPECT_EQ(mobjinfo[MT_BARREL].spawn_health, 20);
    EXPECT_EQ(mobjinfo[MT_ROCKET].damage, 20);
    // A missile's speed is in fixed point, unlike the plain 10 expected of the dog below.
    EXPECT_EQ(mobjinfo[MT_ROCKET].speed, 20 * FU);
    EXPECT_EQ(mobjinfo[MT_SKULL].pain_chance, 256);

    const MobjInfo &dog = mobjinfo[139];
    EXPECT_EQ(dog.spawn_health, 500);
    EXPECT_EQ(dog.speed, 10);
    EXPECT_EQ(dog.radius, 12 * FU);
    EXPECT_EQ(dog.height, 28 * FU);

    for (int t : {140, 141})
    {
        EXPECT_EQ(mobjinfo[t].speed, 25 * FU) << t;
        EXPECT_EQ(mobjinfo[t].damage, 4) << t;
        EXPECT_TRUE(mobjinfo[t].flags & kBounces) << t;
        EXPECT_TRUE(mobjinfo[t].flags & kMissile) << t;
    }
    // Comparing with the full mask demands both flags; testing the masked value for non-zero would
    // accept either one alone.
    for (int t : {142, 143})
        EXPECT_EQ(mobjinfo[t].flags & (kSpecial | kCountItem), kSpecial | kCountItem) << t;
    for (int t : {137, 138})
    {
        // The raw value 8, not 8 * FU: in fixed point that is a tiny fraction of one unit.
        EXPECT_EQ(mobjinfo[t].radius, 8) << t;
        EXPECT_EQ(mobjinfo[t].height, 8) << t;
        // An exact comparison, so any further flag on these two types fails.
        EXPECT_EQ(mobjinfo[t].flags, kNoBlockmap) << t;
    }
    EXPECT_EQ(mobjinfo[144].radius, 16);
    EXPECT_EQ(mobjinfo[144].height, 16);
    EXPECT_TRUE(mobjinfo[MT_BARREL].flags & kSolid);
}

TEST(ThingTable, MonsterBehaviourFields)
{
    for (int t = 0; t < NUM_BUILTIN_MOBJ_TYPES; t++)
    {
        SCOPED_TRACE(t);
        const MobjInfo &m = mobjinfo[t];
        // Read the chain left to right: types 1 and 23 drop type 63 ("CLIP"), 2 drops 77 ("SHOT"),
        // 10 drops 73 ("MGUN"), and the others hold -1 for nothing. 0 could not mean nothing,
        // since it is the player's row.
        const int32_t dropped = (t == 1 || t == 23) ? 63 : t == 2 ? 77 : t == 10 ? 73 : -1;
        EXPECT_EQ(m.dropped_item, dropped);
        EXPECT_EQ(m.melee_threshold, t == 5 ? 196 : 0);
        EXPECT_EQ(m.max_target_range, t == 3 ? 896 : 0);
        EXPECT_EQ(m.min_missile_chance, t == 21 ? 160 : 200);
        // A fixed-point factor: 0x10000 is 1.0 and 0x8000 is one half, which only the four listed
        // types have.
        EXPECT_EQ(m.missile_chance_multiplier, (t == 5 || t == 18 || t == 19 || t == 21) ? 0x8000 : 0x10000);
        EXPECT_EQ(m.gib_health, 0);
    }
}

// The pickup code switches on the item's sprite: every item's spawn sprite must
// lie in the ranges it handles.
TEST(ThingTable, ItemsUseThePickupSprites)
{
    int items = 0;
    for (int t = 0; t < NUM_BUILTIN_MOBJ_TYPES; t++)
    {
        if (!(mobjinfo[t].flags & kSpecial))
            continue;
        items++;
        const int32_t spr = SpawnSprite(t);
        // Accepts the unbroken run of sprite numbers from SPR_ARM1 (55) to SPR_SGN2 (93), and the
        // two bonus sprites that lie outside it. An item with another sprite needs the pickup code
        // extended along with this check.
        EXPECT_TRUE((spr >= SPR_ARM1 && spr <= SPR_SGN2) || spr == SPR_BON3 || spr == SPR_BON4) << t;
        EXPECT_FALSE(spr >= SPR_BAR1 && spr <= SPR_FCAN) << t;  // the barrel sprites are not gettable
    }
    // Fixes the number of items, which also shows that the flag test above did not skip
    // everything.
    EXPECT_EQ(items, 38);
}

}  // namespace
