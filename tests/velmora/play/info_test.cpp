// Checks of the second game's built-in state, thing-type, sprite and sound tables:
// every link stays inside the tables, and the rows the code names by number hold
// what the code relies on.
#include "velmora/play/info.h"

#include <gtest/gtest.h>

#include "velmora/play/sound_table.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// One map unit in 16.16 fixed point, so sizes in the tables compare as multiples of it: the
// player's radius of 16 units is 16 * 65536 = 1048576.
constexpr int32_t FU = 65536;

// The list macro is expanded with a macro that turns each name into its A_ function, so a position
// here is the action's position in the list. ActionListFollowsTheCodePointerRows relies on that
// order.
const StateAction listed_actions[] = {
#define ACTION_POINTER(name) A_##name,
    VELMORA_STATE_ACTIONS(ACTION_POINTER)
#undef ACTION_POINTER
};
// Stops the build when a name is added to or taken from the list without changing the count to
// match.
static_assert(sizeof(listed_actions) / sizeof(listed_actions[0]) == NUM_STATE_ACTIONS);

// Returns a std::string so that EXPECT_EQ against a literal compares the letters and not two
// pointers. The state number and its sprite number are used as indexes unchecked, so callers must
// pass a row inside the table.
std::string SpriteOf(int state)
{
    return sprite_names[states[state].sprite];
}

// The state fields of a thing row, in record order.
std::vector<int32_t> StateFields(const MobjInfo &info)
{
    // The tests that walk every link of a thing row go through this list, so a state field added
    // to MobjInfo must be added here too or its links go unchecked.
    return {info.spawn_state,   info.see_state,   info.pain_state,  info.melee_state,
            info.missile_state, info.crash_state, info.death_state, info.extreme_death_state};
}

// The rows a state chain passes through from start, up to its first repeat or
// the end of the object (row 0).
std::vector<int> Chain(int start)
{
    // Two containers because the order of the rows matters to callers, while the set answers
    // quickly whether a row was met before.
    std::vector<int> seen;
    std::set<int> visited;
    // The insert is part of the condition: it reports false for a row already visited, which ends
    // a loop after one round. Chain(574) collects 574, 575, 576 and 577, then stops because 577
    // leads back to 574. Tics are not looked at, so the walk also goes on past a row with tics -1.
    // Starting at 0 gives an empty list.
    for (int s = start; s != 0 && visited.insert(s).second; s = states[s].next_state)
        seen.push_back(s);
    return seen;
}

// Tells whether the action sits in any row of the chain, the start row included. Only next_state
// links are followed, so a row that action code enters by number is not seen from here.
bool ChainRuns(int start, StateAction action)
{
    for (int s : Chain(start))
        if (states[s].action == action)
            return true;
    return false;
}

// ---------------------------------------------------------------- counts and links

TEST(VelmoraInfo, TablesHaveTheirFixedSizes)
{
    // The sizes are written out as plain numbers because the tests below use literal row and type
    // numbers; a row inserted or dropped shows here first.
    EXPECT_EQ(NUMSTATES, 1208);
    EXPECT_EQ(NUMMOBJTYPES, 161);
    EXPECT_EQ(NUMSPRITES, 128);
    EXPECT_EQ(NUMSFX, 142);
    EXPECT_EQ(NUM_STATE_ACTIONS, 126);
}

TEST(VelmoraInfo, StateLinksAndSpritesStayInsideTheTables)
{
    // Covers every row, also those no chain reaches, so a bad link in an unused row fails as well.
    for (int i = 0; i < NUMSTATES; i++)
    {
        SCOPED_TRACE(i);
        const MobjState &s = states[i];
        // Zero is allowed, since a link to row 0 ends the object.
        EXPECT_GE(s.next_state, 0);
        EXPECT_LT(s.next_state, NUMSTATES);
        EXPECT_GE(s.sprite, 0);
        EXPECT_LT(s.sprite, NUMSPRITES);
        // Clears the bright flag and the frame number and expects nothing to remain, so a stray
        // bit elsewhere in the field fails.
        EXPECT_EQ(s.frame & ~(FRAME_FULL_BRIGHT | FRAME_NUMBER_MASK), 0);
        EXPECT_LT(s.frame & FRAME_NUMBER_MASK, 26);  // sprite frames are the letters A to Z
        // -1 keeps a row forever and is the only negative duration accepted.
        EXPECT_GE(s.tics, -1);
    }
}

TEST(VelmoraInfo, ThingRowsNameStatesAndSoundsInsideTheTables)
{
    for (int t = 0; t < NUMMOBJTYPES; t++)
    {
        SCOPED_TRACE(t);
        const MobjInfo &info = mobjinfo[t];
        // State 0 passes here, so a type may leave any of the eight fields at row 0.
        for (int32_t s : StateFields(info))
        {
            EXPECT_GE(s, 0);
            EXPECT_LT(s, NUMSTATES);
        }
        for (int32_t sound : {info.see_sound, info.attack_sound, info.pain_sound, info.death_sound, info.active_sound})
        {
            EXPECT_GE(sound, 0);
            EXPECT_LT(sound, NUMSFX);
        }
        EXPECT_GE(info.pain_chance, 0);
        // The upper bound is inclusive: 256 is a valid chance, one more than a byte can hold.
        EXPECT_LE(info.pain_chance, 256);
        // Zero fails for both sizes, and this holds for every type, including those that are only
        // effects.
        EXPECT_GT(info.radius, 0);
        EXPECT_GT(info.height, 0);
    }
}

TEST(VelmoraInfo, SpriteNamesAreFourLettersEachAndDistinct)
{
    std::set<std::string> names;
    for (int i = 0; i < NUMSPRITES; i++)
    {
        SCOPED_TRACE(i);
        // An ASSERT and not an EXPECT: it leaves the test at once, because the letter loop below
        // would read past the end of a shorter name.
        ASSERT_EQ(std::strlen(sprite_names[i]), 4u);
        // The casts to unsigned char are needed because isupper and isdigit are undefined for
        // negative values, which a plain char may hold.
        for (int c = 0; c < 4; c++)
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(sprite_names[i][c])) ||
                        std::isdigit(static_cast<unsigned char>(sprite_names[i][c])));
        names.insert(sprite_names[i]);
    }
    // A set drops duplicates, so one name used twice would leave 127 entries for 128 sprites.
    EXPECT_EQ(names.size(), static_cast<size_t>(NUMSPRITES));
}

// The pickup code refuses sprites outside 2 to 127: every item it lists lies inside.
TEST(VelmoraInfo, PickupSpritesLieWhereThePickupCodeLooks)
{
    // Adding an item to the pickup code calls for its sprite name here as well; the test knows the
    // items only through this list.
    const char *items[] = {"PTN1", "SHLD", "SHD2", "BAGH", "SPMP", "INVS", "PTN2", "SOAR", "INVU", "PWBK", "EGGC",
                           "SPHL", "TRCH", "FBMB", "ATLP", "AMG1", "AMG2", "AMC1", "AMC2", "AMB1", "AMB2", "AMS1",
                           "AMS2", "AMP1", "AMP2", "AMM1", "AMM2", "WGNT", "WBOW", "WBLS", "WSKL", "WPHX", "WMCE",
                           "CKYY", "AKYY", "BKYY"};
    for (const char *item : items)
    {
        SCOPED_TRACE(item);
        // Starting at -1 makes a name missing from the table fail the lower bound below, so one
        // check covers both a missing item and one placed at 0 or 1.
        int found = -1;
        for (int i = 0; i < NUMSPRITES; i++)
            if (std::strcmp(sprite_names[i], item) == 0)
                found = i;
        EXPECT_GE(found, 2);
        // With 128 sprites the last index is 127, so this bound can fail only once the sprite
        // table grows.
        EXPECT_LE(found, 127);
    }
}

// ---------------------------------------------------------------- thing rows

struct TypeRow
{
    // The type number is written out, not taken from the position in the list, so a failure names
    // the type it belongs to.
    int type;
    // -1 stands for a type without an editor number.
    int editor_number;
    const char *spawn_sprite;
};

// Many types share a spawn sprite, such as the six that show "IMPX", so the editor number and the
// sprite are checked together to tell rows apart.
const TypeRow type_rows[] = {
    {0, 81, "PTN1"},    {1, 85, "SHLD"},    {2, 31, "SHD2"},    {3, 8, "BAGH"},     {4, 35, "SPMP"},
    {5, 75, "INVS"},    {6, 82, "PTN2"},    {7, 83, "SOAR"},    {8, 84, "INVU"},    {9, 86, "PWBK"},
    {10, 30, "EGGC"},   {11, -1, "EGGM"},   {12, 32, "SPHL"},   {13, 33, "TRCH"},   {14, 34, "FBMB"},
    {15, -1, "FBMB"},   {16, 36, "ATLP"},   {17, 2035, "PPOD"}, {18, -1, "PPOD"},   {19, 43, "AMG1"},
    {20, -1, "SPSH"},   {21, -1, "SPSH"},   {22, -1, "LVAS"},   {23, -1, "LVAS"},   {24, -1, "SLDG"},
    {25, -1, "SLDG"},   {26, 17, "SKH1"},   {27, 24, "SKH2"},   {28, 25, "SKH3"},   {29, 26, "SKH4"},
    {30, 28, "CHDL"},   {31, 27, "SRTC"},   {32, 29, "SMPL"},   {33, 37, "STGS"},   {34, 38, "STGL"},
    {35, 39, "STCS"},   {36, 40, "STCL"},   {37, 76, "KFR1"},   {38, 44, "BARL"},   {39, 47, "BRPL"},
    {40, 48, "MOS1"},   {41, 49, "MOS2"},   {42, 50, "WTRH"},   {43, 51, "HCOR"},   {44, 94, "KGZ1"},
    {45, 95, "KGZ1"},   {46, 96, "KGZ1"},   {47, -1, "KGZB"},   {48, 87, "VLCO"},   {49, -1, "VFBL"},
    {50, -1, "VTFB"},   {51, 74, "TGLT"},   {52, 52, "TGLT"},   {53, -1, "TGLT"},   {54, -1, "TGLT"},
    {55, -1, "TELE"},   {56, 14, "IMPX"},   {57, -1, "PUF3"},   {58, -1, "PUF4"},   {59, -1, "PUF3"},
    {60, 2005, "WGNT"}, {61, -1, "PUF1"},   {62, -1, "PUF1"},   {63, 53, "WBLS"},   {64, -1, "ACLO"},
    {65, -1, "FX18"},   {66, -1, "FX18"},   {67, -1, "FX17"},   {68, -1, "FX17"},   {69, 2002, "WMCE"},
    {70, -1, "FX02"},   {71, -1, "FX02"},   {72, -1, "FX02"},   {73, -1, "FX02"},   {74, 2004, "WSKL"},
    {75, -1, "FX00"},   {76, -1, "FX00"},   {77, -1, "FX20"},   {78, -1, "FX21"},   {79, -1, "FX22"},
    {80, -1, "FX23"},   {81, -1, "FX01"},   {82, -1, "FX01"},   {83, -1, "PUF2"},   {84, -1, "FX01"},
    {85, 2003, "WPHX"}, {86, -1, "FX04"},   {87, -1, "FX08"},   {88, -1, "FX04"},   {89, -1, "FX09"},
    {90, 2001, "WBOW"}, {91, -1, "FX03"},   {92, -1, "FX03"},   {93, -1, "FX03"},   {94, -1, "FX03"},
    {95, -1, "BLOD"},   {96, -1, "BLOD"},   {97, -1, "PLAY"},   {98, -1, "BSKL"},   {99, -1, "CHKN"},
    {100, -1, "CHKN"},  {101, -1, "CHKN"},  {102, 68, "MUMM"},  {103, 45, "MUMM"},  {104, 69, "MUMM"},
    {105, 46, "MUMM"},  {106, -1, "MUMM"},  {107, -1, "FX15"},  {108, 70, "BEAS"},  {109, -1, "FRB1"},
    {110, -1, "FRB1"},  {111, -1, "FRB1"},  {112, -1, "FRB1"},  {113, 92, "SNKE"},  {114, -1, "SNFX"},
    {115, -1, "SNFX"},  {116, 6, "HEAD"},   {117, -1, "FX05"},  {118, -1, "FX05"},  {119, -1, "FX06"},
    {120, -1, "FX07"},  {121, 90, "CLNK"},  {122, 15, "WZRD"},  {123, -1, "FX11"},  {124, 66, "IMPX"},
    {125, 5, "IMPX"},   {126, -1, "IMPX"},  {127, -1, "IMPX"},  {128, -1, "FX10"},  {129, 64, "KNIG"},
    {130, 65, "KNIG"},  {131, -1, "SPAX"},  {132, -1, "RAXE"},  {133, 7, "SRCR"},   {134, -1, "FX14"},
    {135, -1, "SOR2"},  {136, -1, "FX16"},  {137, -1, "FX16"},  {138, -1, "FX11"},  {139, -1, "SOR2"},
    {140, 9, "MNTR"},   {141, -1, "FX12"},  {142, -1, "FX13"},  {143, -1, "FX13"},  {144, 73, "AKYY"},
    {145, 79, "BKYY"},  {146, 80, "CKYY"},  {147, 10, "AMG1"},  {148, 12, "AMG2"},  {149, 13, "AMM1"},
    {150, 16, "AMM2"},  {151, 18, "AMC1"},  {152, 19, "AMC2"},  {153, 20, "AMS1"},  {154, 21, "AMS2"},
    {155, 22, "AMP1"},  {156, 23, "AMP2"},  {157, 54, "AMB1"},  {158, 55, "AMB2"},  {159, 42, "AMG1"},
    {160, 41, "AMG1"},
};
// Ties the list to the 161 thing types. It counts rows and does not look at their type numbers, so
// each new row needs a number of its own.
static_assert(sizeof(type_rows) / sizeof(type_rows[0]) == 161);

TEST(VelmoraInfo, EveryTypeHasItsEditorNumberAndSpawnSprite)
{
    // The sprite is reached in two steps, from the thing row to its spawn state and from there to
    // the sprite name. Renumbering states without updating spawn_state therefore shows up here,
    // even where the thing row itself was not touched.
    for (const TypeRow &row : type_rows)
    {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(mobjinfo[row.type].editor_number, row.editor_number);
        EXPECT_EQ(SpriteOf(mobjinfo[row.type].spawn_state), row.spawn_sprite);
    }
}

TEST(VelmoraInfo, PlayerTypeHasItsSize)
{
    // Type 97 is the player and type 99 below the morphed player; PlayerRowsShowTheirBodies checks
    // the states that start at their spawn rows, 573 and 627.
    const MobjInfo &player = mobjinfo[97];
    EXPECT_EQ(player.spawn_health, 100);
    EXPECT_EQ(player.radius, 16 * FU);
    EXPECT_EQ(player.height, 56 * FU);
    EXPECT_EQ(player.spawn_state, 573);
    EXPECT_EQ(mobjinfo[99].spawn_state, 627);
    // The powered hellstaff missile rains for as many tics as its hit points.
    EXPECT_EQ(mobjinfo[76].spawn_health, 140);
}

// ---------------------------------------------------------------- state rows

struct NamedRow
{
    int row;
    const char *sprite;
    // The frame number without the bright flag, which is held apart in the next field because the
    // table packs both into one value.
    int frame;
    bool bright;
    int tics;
    int next;
    StateAction action;  // checked only when check_action
    // False means the action is left open, not that the row has none; a nullptr beside it is only
    // a filler.
    bool check_action;
};

// Some rows lead to themselves on purpose: 625 and 1110 repeat their action until something else
// changes the state. The next row given for 182 to 184 is never compared, since their tics are -1.
const NamedRow named_rows[] = {
    {1, "ACLO", 4, false, 1050, 0, A_ParkObject, true},
    {938, "IMPX", 8, false, 7, 939, A_GargoyleExplode, true},
    {942, "IMPX", 23, false, 7, 943, nullptr, false},
    {1000, "SRCR", 18, false, 10, 1001, nullptr, false},
    {1029, "SOR2", 0, false, 4, 1030, nullptr, false},
    {1047, "SOR2", 11, false, 6, 1048, nullptr, false},
    {1056, "SDTH", 3, false, 7, 1057, nullptr, false},
    {1106, "MNTR", 21, false, 10, 1107, nullptr, false},
    {1109, "MNTR", 23, false, 12, 1106, nullptr, false},
    {1110, "MNTR", 20, false, 2, 1110, A_MaulotaurChargeTrail, true},
    {833, "FX06", 0, true, 5, 834, nullptr, false},
    {763, "SNKE", 0, false, 4, 764, A_Chase, true},
    {103, "PPOD", 8, false, 3, 104, nullptr, false},
    {625, "BSKL", 5, false, 16, 625, A_CheckSkullDone, true},
    {626, "BSKL", 5, false, 1050, 0, nullptr, false},
    {619, "ACLO", 4, false, 8, 0, nullptr, false},
    {182, "KGZB", 0, true, -1, 0, nullptr, false},
    {183, "KGZG", 0, true, -1, 0, nullptr, false},
    {184, "KGZY", 0, true, -1, 0, nullptr, false},
};

TEST(VelmoraInfo, RowsTheActionsNameHoldTheirValues)
{
    for (const NamedRow &row : named_rows)
    {
        SCOPED_TRACE(row.row);
        const MobjState &s = states[row.row];
        EXPECT_EQ(SpriteOf(row.row), row.sprite);
        // The mask takes off the bright flag first. Row 833 is bright with frame 0, so its raw
        // field is not 0 although its frame is.
        EXPECT_EQ(s.frame & FRAME_NUMBER_MASK, row.frame);
        EXPECT_EQ((s.frame & FRAME_FULL_BRIGHT) != 0, row.bright);
        EXPECT_EQ(s.tics, row.tics);
        if (row.tics != -1)  // a row kept forever never passes to its next row
        {
            EXPECT_EQ(s.next_state, row.next);
        }
        if (row.check_action)
        {
            EXPECT_EQ(s.action, row.action);
        }
    }
}

// The renderer chooses thing brightmaps by row number; the rows show these
// sprites and frames.
TEST(VelmoraInfo, BrightmapRowsShowTheirSprites)
{
    // An inclusive range of frame letters of one sprite. 'A' to 'Z' accepts every frame, for the
    // cases where the sprite alone decides.
    struct Shown
    {
        const char *sprite;
        char first, last;
    };
    // Each row from first to last must match at least one entry of shown. The reverse is not asked
    // for: an entry that no row of the range uses does not fail.
    struct Case
    {
        int first, last;
        std::vector<Shown> shown;
    };
    // Shared by four row ranges, so each of them accepts the sprites of the whole group and not
    // just its own.
    const std::vector<Shown> sorcerers = {{"WZRD", 'C', 'L'}, {"SRCR", 'L', 'O'}, {"SDTH", 'A', 'Z'}, {"SOR2", 'A', 'Z'}};
    const std::vector<Shown> fireballs = {
        {"SFFI", 'A', 'Z'}, {"VFBL", 'A', 'Z'}, {"VTFB", 'A', 'Z'}, {"XPL1", 'A', 'Z'}, {"FRB1", 'A', 'Z'}};
    const Case cases[] = {
        {78, 80, {{"TRCH", 'A', 'C'}}},   {162, 169, {{"KFR1", 'A', 'H'}}}, {6, 6, {{"SHD2", 'A', 'A'}}},
        {59, 62, {{"INVU", 'A', 'D'}}},   {64, 67, {{"EGGC", 'A', 'C'}}},   {93, 96, {{"ATLP", 'A', 'C'}}},
        {473, 473, {{"WPHX", 'A', 'A'}}}, {518, 518, {{"WBOW", 'A', 'A'}}}, {151, 153, {{"CHDL", 'A', 'C'}}},
        {185, 193, {{"VLCO", 'A', 'E'}}}, {862, 867, {{"CLNK", 'I', 'N'}}}, {154, 156, {{"SRTC", 'A', 'C'}}},
        {194, 210, fireballs},            {729, 734, fireballs},            {377, 377, {{"WSKL", 'A', 'A'}}},
        {803, 806, {{"HEAD", 'A', 'B'}}}, {809, 814, {{"HEAD", 'C', 'H'}}}, {879, 896, sorcerers},
        {1012, 1018, sorcerers},          {1044, 1061, sorcerers},          {1088, 1093, sorcerers},
        {1187, 1189, {{"AMC2", 'A', 'C'}}}, {1194, 1199, {{"AMP1", 'A', 'C'}, {"AMP2", 'A', 'C'}}},
        // The weapon overlays' brightmaps, by the rows of one weapon each.
        {270, 288, {{"GAUN", 'A', 'Z'}}}, {452, 459, {{"GWND", 'A', 'Z'}}}, {474, 485, {{"PHNX", 'A', 'Z'}}},
        {301, 312, {{"BLSR", 'A', 'Z'}}}, {381, 392, {{"HROD", 'A', 'Z'}}}, {519, 554, {{"CRBW", 'A', 'Z'}}},
    };
    for (const Case &c : cases)
    {
        for (int row = c.first; row <= c.last; row++)
        {
            SCOPED_TRACE(row);
            // The bright flag must go before the comparison with the letters, or a bright row
            // would look like a frame far beyond 'Z'.
            const int frame = states[row].frame & FRAME_NUMBER_MASK;
            bool found = false;
            for (const Shown &shown : c.shown)
                found = found || (SpriteOf(row) == shown.sprite && frame >= shown.first - 'A' && frame <= shown.last - 'A');
            // Letters count from 'A' as 0: for rows 809 to 814, "HEAD" with 'C' to 'H' allows
            // frames 2 to 7. The message gives the row's real sprite and frame, as a plain false
            // would not tell them.
            EXPECT_TRUE(found) << SpriteOf(row) << " frame " << frame;
        }
    }
}

TEST(VelmoraInfo, FeathersLoopThroughTheirFrames)
{
    // The frames run up from 12 to 16 and back to 13, so the loop closes without showing an end
    // frame twice.
    const int frames[] = {12, 13, 14, 15, 16, 15, 14, 13};
    for (int i = 0; i < 8; i++)
    {
        SCOPED_TRACE(651 + i);
        EXPECT_EQ(SpriteOf(651 + i), "CHKN");
        // Compared without the mask, so a feather row with the bright flag set would fail too.
        EXPECT_EQ(states[651 + i].frame, frames[i]);
        EXPECT_EQ(states[651 + i].tics, 3);
        // The last row, 658, returns to 651, and each other row leads to the one after it: 651 to
        // 652, up to 657 to 658.
        EXPECT_EQ(states[651 + i].next_state, i == 7 ? 651 : 652 + i);
    }
}

// Standing and running rows of the player and of the morphed player, and the
// attack and pain rows the player code enters.
TEST(VelmoraInfo, PlayerRowsShowTheirBodies)
{
    for (int s : {573, 574, 575, 576, 577, 578, 579})
        EXPECT_EQ(SpriteOf(s), "PLAY") << s;
    for (int s : {627, 628, 629, 630, 631, 632, 633})
        EXPECT_EQ(SpriteOf(s), "CHKN") << s;
    // The first running row of each body: the player's and the morphed player's.
    for (int run : {574, 628})
    {
        std::vector<int> chain = Chain(run);
        // Chain stops at any repeat, so these four rows alone would also fit a run that ends or
        // turns back halfway. The next check closes the loop to its first row.
        EXPECT_EQ(chain, (std::vector<int>{run, run + 1, run + 2, run + 3})) << run;
        EXPECT_EQ(states[run + 3].next_state, run);
    }
    EXPECT_EQ(mobjinfo[99].pain_state, 633);
    EXPECT_EQ(SpriteOf(600), "FDTH");
}

// Overlay rows of the two weapon forms: each ready, lower and raise row runs its
// handling action (and keeps running it by staying in place or looping).
TEST(VelmoraInfo, WeaponRowsRunTheirHandlingActions)
{
    // One row of the weapon overlay and the action it must run on entry.
    struct Case
    {
        int row;
        StateAction action;
    };
    const Case cases[] = {
        {237, A_WeaponReady}, {449, A_WeaponReady}, {519, A_WeaponReady}, {298, A_WeaponReady}, {378, A_WeaponReady},
        {474, A_WeaponReady}, {346, A_WeaponReady}, {267, A_WeaponReady}, {240, A_WeaponReady}, {270, A_WeaponReady},
        {261, A_BeakReady},   {238, A_Lower},       {450, A_Lower},       {537, A_Lower},       {299, A_Lower},
        {379, A_Lower},       {475, A_Lower},       {347, A_Lower},       {268, A_Lower},       {243, A_Lower},
        {273, A_Lower},       {262, A_Lower},       {239, A_Raise},       {451, A_Raise},       {538, A_Raise},
        {300, A_Raise},       {380, A_Raise},       {476, A_Raise},       {348, A_Raise},       {269, A_Raise},
        {244, A_Raise},       {274, A_Raise},       {263, A_BeakRaise},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(states[c.row].action, c.action);
        std::vector<int> chain = Chain(c.row);
        // The last row before the repeat must lead to the start itself. A row that stays in place
        // gives a chain of one and passes; a chain that ends at row 0, or that circles further on
        // without coming back to the start, fails.
        EXPECT_EQ(states[chain.back()].next_state, c.row) << "the row comes round again";
    }
    // The attack rows of both forms and the held attacks lead back to the weapon.
    for (int attack : {245, 452, 539, 301, 303, 381, 477, 349, 350, 275, 277, 264, 248, 456, 547, 307, 309, 384, 482,
                       483, 359, 282, 284, 265})
        EXPECT_TRUE(ChainRuns(attack, A_WeaponReady) || ChainRuns(attack, A_BeakReady)) << attack;
}

TEST(VelmoraInfo, RemovedPhoenixActionIsReachedByNoRow)
{
    for (int i = 0; i < NUMSTATES; i++)
    {
        // Compares two truth values, so it demands both that row 496 has the action and that no
        // other row does.
        EXPECT_EQ(states[i].action == A_RemovedPhoenixAction, i == 496) << i;
        // This includes row 496 itself, which may not loop. Together with the thing rows below it
        // covers the links held in the tables, not rows that code enters by number.
        EXPECT_NE(states[i].next_state, 496) << i;
    }
    for (int t = 0; t < NUMMOBJTYPES; t++)
        for (int32_t s : StateFields(mobjinfo[t]))
            EXPECT_NE(s, 496) << t;
}

TEST(VelmoraInfo, ItemRowsBringHiddenItemsBack)
{
    // Deathmatch respawn of an item: moved (the firemace) and restored.
    EXPECT_TRUE(ChainRuns(9, A_RepositionFiremace));
    // Both actions must lie on the chain from row 9, but their order is not checked.
    EXPECT_TRUE(ChainRuns(9, A_RestoreItem));
    // A taken artifact: dormant and back, or gone for good.
    EXPECT_TRUE(ChainRuns(20, A_RestoreArtifact));
    // The absence of the action alone would also fit a chain that loops forever, so the next check
    // makes sure this one ends at row 0.
    EXPECT_FALSE(ChainRuns(41, A_RestoreArtifact));
    EXPECT_EQ(states[Chain(41).back()].next_state, 0);
    // The burning death waits for the rebirth in a row of its own (release 1.0
    // patches cut it off at row 617).
    EXPECT_EQ(states[617].next_state, 618);
    // The whole way from the first burning row is walked, so a break anywhere before the action
    // fails, not only one at row 617.
    EXPECT_TRUE(ChainRuns(600, A_CheckBurnGone));
}

TEST(VelmoraInfo, MissileRowsRunTheirActions)
{
    // These look at the first death row alone, because the action must run at the moment of
    // impact. ChainRuns is used further down for flight actions, which may sit in any row of the
    // loop.
    EXPECT_EQ(states[mobjinfo[70].death_state].action, A_MaceBallBounce1);
    EXPECT_EQ(states[mobjinfo[72].death_state].action, A_MaceBallBounce1);
    EXPECT_EQ(states[mobjinfo[71].death_state].action, A_MaceBallBounce2);
    EXPECT_EQ(states[mobjinfo[73].death_state].action, A_DeathBallImpact);
    EXPECT_EQ(states[mobjinfo[64].death_state].action, A_DragonClawShards);
    EXPECT_TRUE(ChainRuns(mobjinfo[70].spawn_state, A_MaceBallPush));
    EXPECT_TRUE(ChainRuns(mobjinfo[76].spawn_state, A_HellstaffMissileSeek));
    EXPECT_TRUE(ChainRuns(mobjinfo[86].spawn_state, A_PhoenixPuff));
    EXPECT_TRUE(ChainRuns(mobjinfo[92].spawn_state, A_BoltSparkTrail));
    // The powered hellstaff missile turns into a rain source when it explodes.
    const int rain = mobjinfo[76].death_state;
    // The first explosion row must add the rain for the player; the rise to the ceiling and the
    // spawning of drops may come in any later row of the same chain.
    EXPECT_EQ(states[rain].action, A_AddPlayerRain);
    EXPECT_TRUE(ChainRuns(rain, A_RainSourceToCeiling));
    EXPECT_TRUE(ChainRuns(rain, A_HellstaffRainSpawn));
    // The hellstaff missile may start at its second frame.
    EXPECT_EQ(mobjinfo[75].spawn_state, 393);
    // A start at the second frame means row 394, so it has to follow 393 directly and show the
    // same missile.
    EXPECT_EQ(states[393].next_state, 394);
    EXPECT_EQ(SpriteOf(394), "FX00");
    // Rain pieces splash in the air in row 437 + their colour.
    for (int colour = 0; colour < 4; colour++)
    {
        // The cast to char makes the sum a letter to append: colour 2 gives "FX22", the sprite
        // that type 79, which is 77 + 2, also spawns with.
        EXPECT_EQ(SpriteOf(437 + colour), std::string("FX2") + char('0' + colour));
        EXPECT_EQ(states[mobjinfo[77 + colour].death_state].action, A_RainImpact);
    }
}

// The actions of monsters, missiles and things run only from the sprites the
// built-in table gives them.
TEST(VelmoraInfo, ActionsRunFromTheirSprites)
{
    // The name serves only the failure trace, since a function pointer would print as a bare
    // address. The set holds every sprite the action may run from; a sprite listed but unused does
    // not fail.
    struct Case
    {
        const char *name;
        StateAction action;
        std::set<std::string> sprites;
    };
    // An action given to a row with another sprite needs that sprite added here, as "Explode"
    // shows with its five.
    const Case cases[] = {
        {"MissileFlightSound", A_MissileFlightSound, {"FX15", "SPAX"}},
        {"AxeDripBlood", A_AxeDripBlood, {"RAXE"}},
        {"WarriorAttack", A_WarriorAttack, {"KNIG"}},
        {"GargoyleExplode", A_GargoyleExplode, {"IMPX"}},
        {"FireballTrailPuff", A_FireballTrailPuff, {"FRB1", "VFBL"}},
        {"GargoyleMeleeAttack", A_GargoyleMeleeAttack, {"IMPX"}},
        {"GargoyleCharge", A_GargoyleCharge, {"IMPX"}},
        {"GargoyleFireAttack", A_GargoyleFireAttack, {"IMPX"}},
        {"GargoyleDeathFall", A_GargoyleDeathFall, {"IMPX"}},
        {"GargoyleXDeath", A_GargoyleXDeath, {"IMPX"}},
        {"GargoyleCheckCrash", A_GargoyleCheckCrash, {"IMPX"}},
        {"ChickenLook", A_ChickenLook, {"CHKN"}},
        {"ChickenChase", A_ChickenChase, {"CHKN"}},
        {"ChickenPain", A_ChickenPain, {"CHKN"}},
        {"ChickenAttack", A_ChickenAttack, {"CHKN"}},
        {"ChickenFeathers", A_ChickenFeathers, {"CHKN"}},
        {"GolemAttack", A_GolemAttack, {"MUMM"}},
        {"NitrogolemAttack", A_NitrogolemAttack, {"MUMM"}},
        {"FireSkullSeek", A_FireSkullSeek, {"FX15"}},
        {"GolemSoulRise", A_GolemSoulRise, {"MUMM"}},
        {"SorcererPain", A_SorcererPain, {"SRCR"}},
        {"SorcererChase", A_SorcererChase, {"SRCR"}},
        {"SorcererAttack", A_SorcererAttack, {"SRCR"}},
        {"SorcererRise", A_SorcererRise, {"SRCR"}},
        {"Sorcerer2Decide", A_Sorcerer2Decide, {"SOR2"}},
        {"Sorcerer2Attack", A_Sorcerer2Attack, {"SOR2"}},
        {"Sorcerer2Sparks", A_Sorcerer2Sparks, {"FX16"}},
        {"SummonDisciple", A_SummonDisciple, {"FX11"}},
        {"SorcererKillMinions", A_SorcererKillMinions, {"SDTH"}},
        {"SorcererDeathLoop", A_SorcererDeathLoop, {"SDTH"}},
        {"SorcererSound1", A_SorcererSound1, {"SRCR", "SOR2", "SDTH"}},
        {"Sorcerer2Sound2", A_Sorcerer2Sound2, {"SRCR", "SOR2", "SDTH"}},
        {"SorcererDeathSound1", A_SorcererDeathSound1, {"SRCR", "SOR2", "SDTH"}},
        {"SorcererDeathSound2", A_SorcererDeathSound2, {"SRCR", "SOR2", "SDTH"}},
        {"SorcererDeathSound3", A_SorcererDeathSound3, {"SRCR", "SOR2", "SDTH"}},
        {"Sorcerer2Sound1", A_Sorcerer2Sound1, {"SRCR", "SOR2", "SDTH"}},
        {"MaulotaurMeleeAttack", A_MaulotaurMeleeAttack, {"MNTR"}},
        {"MaulotaurDecideAttack", A_MaulotaurDecideAttack, {"MNTR"}},
        {"MaulotaurChargeTrail", A_MaulotaurChargeTrail, {"MNTR"}},
        {"MaulotaurMissileAttack", A_MaulotaurMissileAttack, {"MNTR"}},
        {"MaulotaurFloorFireAttack", A_MaulotaurFloorFireAttack, {"MNTR"}},
        {"FloorFireSpread", A_FloorFireSpread, {"FX13"}},
        {"WeredragonAttack", A_WeredragonAttack, {"BEAS"}},
        {"IronLichAttack", A_IronLichAttack, {"HEAD"}},
        {"WhirlwindSeek", A_WhirlwindSeek, {"FX07"}},
        {"IceBallShatter", A_IceBallShatter, {"FX05"}},
        {"FireColumnRise", A_FireColumnRise, {"FX06"}},
        {"OphidianAttack1", A_OphidianAttack1, {"SNKE"}},
        {"OphidianAttack2", A_OphidianAttack2, {"SNKE"}},
        {"SabreclawAttack", A_SabreclawAttack, {"CLNK"}},
        {"DiscipleShadowOff", A_DiscipleShadowOff, {"WZRD"}},
        {"DiscipleFaceShadowOff", A_DiscipleFaceShadowOff, {"WZRD"}},
        {"DiscipleFaceShadowOn", A_DiscipleFaceShadowOn, {"WZRD"}},
        {"DiscipleAttack", A_DiscipleAttack, {"WZRD"}},
        {"Explode", A_Explode, {"FX08", "FX13", "FX16", "PPOD", "XPL1"}},
        {"PodPain", A_PodPain, {"PPOD"}},
        {"PodRemove", A_PodRemove, {"PPOD"}},
        {"MakePod", A_MakePod, {"AMG1"}},
        {"BossDeath", A_BossDeath, {"HEAD", "MNTR", "SDTH"}},
        {"ThingAmbientSound", A_ThingAmbientSound, {"AMG1"}},
        {"SpawnTeleGlitter1", A_SpawnTeleGlitter1, {"TGLT"}},
        {"SpawnTeleGlitter2", A_SpawnTeleGlitter2, {"TGLT"}},
        {"AccelerateTeleGlitter", A_AccelerateTeleGlitter, {"TGLT"}},
        {"InitKeyGizmo", A_InitKeyGizmo, {"KGZ1"}},
        {"VolcanoSetTimer", A_VolcanoSetTimer, {"VLCO"}},
        {"VolcanoBlast", A_VolcanoBlast, {"VLCO"}},
        {"VolcanoBallImpact", A_VolcanoBallImpact, {"XPL1"}},
        {"SkullPop", A_SkullPop, {"PLAY"}},
        {"CheckSkullFloor", A_CheckSkullFloor, {"BSKL"}},
        {"CheckSkullDone", A_CheckSkullDone, {"BSKL"}},
        {"CheckBurnGone", A_CheckBurnGone, {"ACLO"}},
        {"ParkObject", A_ParkObject, {"ACLO"}},
        {"AddPlayerCorpse", A_AddPlayerCorpse, {"PLAY"}},
        {"FlameSound", A_FlameSound, {"FDTH"}},
        {"HideThing", A_HideThing, {"ACLO"}},
        {"UnHideThing", A_UnHideThing, {"ACLO"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Counts the matching rows, because the loop would pass without checking anything if no
        // row used the action.
        int rows = 0;
        for (int i = 0; i < NUMSTATES; i++)
        {
            if (states[i].action != c.action)
                continue;
            rows++;
            EXPECT_EQ(c.sprites.count(SpriteOf(i)), 1u) << "row " << i << " shows " << SpriteOf(i);
        }
        EXPECT_GT(rows, 0);
    }
    // The gizmo orbs: type 47 starts in a row of its own, which InitKeyGizmo replaces.
    EXPECT_EQ(SpriteOf(mobjinfo[47].spawn_state), "KGZB");
    // A gizmo has to reach this action from its spawn state, or its orb would never be set.
    EXPECT_TRUE(ChainRuns(mobjinfo[44].spawn_state, A_InitKeyGizmo));
    EXPECT_TRUE(ChainRuns(mobjinfo[133].death_state, A_SorcererRise));
    EXPECT_TRUE(ChainRuns(1053, A_SorcererDeathLoop));
}

// ---------------------------------------------------------------- actions and sounds

TEST(VelmoraInfo, ActionListFollowsTheCodePointerRows)
{
    // Collects the list into a set to find repeats and to look up each row's action quickly in the
    // loop at the end.
    std::set<StateAction> distinct(std::begin(listed_actions), std::end(listed_actions));
    // An action listed twice would make the set smaller than the count, although the array still
    // has the right length.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(NUM_STATE_ACTIONS));
    // Positions are spot-checked at the start, middle and end. A name inserted after 13 moves 87
    // and 125, so even a swap that keeps the total count is likely to show.
    EXPECT_EQ(listed_actions[0], A_AccelerateTeleGlitter);
    EXPECT_EQ(listed_actions[12], A_Chase);
    EXPECT_EQ(listed_actions[13], A_CheckBurnGone);
    EXPECT_EQ(listed_actions[87], A_RemovedPhoenixAction);
    EXPECT_EQ(listed_actions[125], A_DiscipleAttack);
    // Every row's action is a listed action or the parking of row 1.
    for (int i = 0; i < NUMSTATES; i++)
    {
        // Rows without an action are skipped, and so are rows that park the object, as that action
        // need not be in the list.
        if (states[i].action != nullptr && states[i].action != A_ParkObject)
        {
            EXPECT_EQ(distinct.count(states[i].action), 1u) << i;
        }
    }
}

TEST(VelmoraInfo, SoundNumbersFollowTheSoundTable)
{
    // The expected number is written by hand, and value takes the enum constant as an int, so the
    // two compare directly.
    struct Case
    {
        int number;
        int value;
    };
    // These are samples and not the full table. A sound inserted in the middle shifts all that
    // follow, so the later entries catch it, up to 141, the last of the 142.
    const Case cases[] = {
        {1, sfx_gldhit},    {9, sfx_phopow},    {18, sfx_bowsht},   {20, sfx_stfpow},   {28, sfx_mumsit},
        {29, sfx_mumat1},   {30, sfx_mumat2},   {34, sfx_mumhed},   {40, sfx_clksit},   {51, sfx_kgtatk},
        {52, sfx_kgtat2},   {56, sfx_wizsit},   {61, sfx_minsit},   {62, sfx_minat1},   {63, sfx_minat2},
        {69, sfx_hedat1},   {70, sfx_hedat2},   {71, sfx_hedat3},   {75, sfx_sorzap},   {76, sfx_sorrise},
        {77, sfx_sorsit},   {81, sfx_sordsph},  {82, sfx_sordexp},  {83, sfx_sordbon},  {89, sfx_plroof},
        {92, sfx_gibdth},   {93, sfx_plrwdth},  {94, sfx_plrcdth},  {97, sfx_telept},   {106, sfx_chicpai},
        {115, sfx_newpod},  {118, sfx_volsht},  {129, sfx_waterfl}, {130, sfx_wind},    {131, sfx_amb1},
        {141, sfx_amb11},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.value, c.number);
}

}  // namespace
