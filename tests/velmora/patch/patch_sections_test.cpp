// The second game's patch-file sections: one patch changing a thing, two
// frames, a weapon, ammunition, a sound and a text, written with the
// numbers of each of the three releases, changes the same rows; the
// translation edge cases; the release choice; unknown and unsupported
// offsets; the checksum's order.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "patch/patch_strings.h"
#include "core/sha1.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "core/system.h"
#include "velmora/play/info.h"
#include "velmora/play/patch_sections.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/weapons.h"

namespace {

using fixture::TempDir;

// Load puts this in front of each body, so the texts in the tests begin with their first section.
const std::string kSignature = "Patch File for DeHackEd v3.0\n";

// A type of its own lets Load catch just the errors that come through the hook; another kind of
// exception passes through Load and fails the test.
struct Fatal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Serves as I_ErrorHook during each test. The throw carries control from the point of the error
// back to Load, so a fatal patch error ends that one load and not the test program.
void ThrowFatal(const char *message)
{
    throw Fatal(message);
}

// Every table a patch may change, and the selected release, put back when
// the test ends.
class PatchTest : public ::testing::Test
{
protected:
    // Each copy takes the size of the whole table, so a buffer must have as many elements as its
    // table. The hook is replaced last, once all that TearDown needs has been saved.
    void SetUp() override
    {
        fixture::EnsureZone();
        saved_states_.reset(new MobjState[NUMSTATES]);
        saved_info_.reset(new MobjInfo[NUMMOBJTYPES]);
        saved_sounds_.reset(new SfxInfo[NUMSFX]);
        memcpy(saved_states_.get(), states, sizeof(states));
        memcpy(saved_info_.get(), mobjinfo, sizeof(mobjinfo));
        memcpy(saved_sounds_.get(), sound_table, sizeof(sound_table));
        memcpy(saved_weapons_, weapon_info, sizeof(weapon_info));
        memcpy(saved_pickup_, weapon_pickup_ammo, sizeof(weapon_pickup_ammo));
        memcpy(saved_max_, max_ammo_builtin, sizeof(max_ammo_builtin));
        saved_release_ = patch_release;
        saved_hook_ = I_ErrorHook;
        I_ErrorHook = ThrowFatal;
    }
    // The release and the hook are put back here and not in Restore, because tests call Restore in
    // the middle of their loops, while the throwing hook must stay in place.
    void TearDown() override
    {
        Restore();
        patch_release = saved_release_;
        I_ErrorHook = saved_hook_;
        // The replacement table keeps its entries for the run: the level
        // title a test replaces is put back to itself for the tests after.
        DEH_AddStringReplacement("E1M1:  THE DOCKS", "E1M1:  THE DOCKS");
    }
    // Puts back the tables alone, so a test may call it between cases. It mirrors the copies in
    // SetUp: a table added there has to be added here too, or one case's patch would leak into the
    // next.
    void Restore()
    {
        memcpy(states, saved_states_.get(), sizeof(states));
        memcpy(mobjinfo, saved_info_.get(), sizeof(mobjinfo));
        memcpy(sound_table, saved_sounds_.get(), sizeof(sound_table));
        memcpy(weapon_info, saved_weapons_, sizeof(weapon_info));
        memcpy(weapon_pickup_ammo, saved_pickup_, sizeof(weapon_pickup_ammo));
        memcpy(max_ammo_builtin, saved_max_, sizeof(max_ammo_builtin));
    }

    // Loads the text as a patch file (after the signature); what it printed
    // to standard error. A fatal error is rethrown after the output is taken.
    std::string Load(const std::string &body, bool *fatal = nullptr)
    {
        // Loads in one test share this name, so a later body takes the place of the earlier one.
        const std::string path = dir_.File("p.deh");
        fixture::WriteTextFile(path, kSignature + body);
        // Both streams are captured, though only standard error is returned. Google Test allows
        // one capture of a stream at a time, so both have to be ended below before the next Load.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        bool failed = false;
        try
        {
            DEH_LoadFile(path.c_str());
        }
        catch (const Fatal &)
        {
            // The error becomes a flag, because the two captures still have to be ended. The
            // exception's own text is dropped; tests read the messages from standard error.
            failed = true;
        }
        testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        // A caller that passes fatal gets the outcome and judges it itself. Without it a fatal
        // error fails the test, with the captured output shown.
        if (fatal != nullptr)
            *fatal = failed;
        else
            EXPECT_FALSE(failed) << err;
        return err;
    }

    TempDir dir_;

private:
    std::unique_ptr<MobjState[]> saved_states_;
    std::unique_ptr<MobjInfo[]> saved_info_;
    std::unique_ptr<SfxInfo[]> saved_sounds_;
    // The first index is the form, 0 normal and 1 powered, the second the weapon. A patch numbers
    // them in one run, so its weapon 11 is [1][2], from 9 + 2.
    WeaponInfo saved_weapons_[2][NUMWEAPONS];
    int32_t saved_pickup_[NUMWEAPONS];
    int32_t saved_max_[NUMAMMO];
    int32_t saved_release_ = 0;
    ErrorHook saved_hook_ = nullptr;
};

// The numbers one release's patch uses for the same rows of this program.
struct ReleaseNumbers
{
    // Index into patch_release_names: 0 is 1.0, 1 is 1.2 and 2 is 1.3.
    int32_t release;
    // The names carry the row in this program, the values what a patch of that release writes for
    // it: in release 1, frame_503 is 500 and next_700 is 697. The last two are the numbers that
    // stand for A_Chase and for the E1M1 title.
    int32_t frame_503, frame_622, next_700, thing_row_88, bobbing_625, chase, title_offset;
};

// Row 622 is written 620 in 1.0 (622 - 2) and 619 later (622 - 3). Row 503 lies below the shift of
// 1.0 and keeps its number there, but is 500 later. The two later releases differ here only in the
// number of A_Chase.
const ReleaseNumbers release_numbers[] = {
    // 1.0: states above 617 are two rows further here; things count from 1.
    {0, 503, 620, 698, 89, 623, 69328, 1240},
    // 1.2 and 1.3: states above 494 are three rows further; from 88 on a
    // thing's number is its row.
    {1, 500, 619, 697, 88, 622, 71856, 1252},
    {2, 500, 619, 697, 88, 622, 71920, 1252},
};

TEST_F(PatchTest, OnePatchInTheNumbersOfEachReleaseChangesTheSameRows)
{
    for (const ReleaseNumbers &r : release_numbers)
    {
        SCOPED_TRACE(patch_release_names[r.release]);
        // Without this the second and third rounds would find the rows already changed by the
        // first, and would pass even if their own patch did nothing to them.
        Restore();
        patch_release = r.release;
        const std::string title = "E1M1: A NEW QUAY";  // 16 characters
        // Frame numbers inside other sections, such as Next frame, Initial frame and Bobbing
        // frame, are translated like the number after Frame. Thing 87 is row 86 in all three
        // releases, while row 88 is written 89 or 88. The 16 after the text offset counts the
        // title without the line end that follows it.
        const std::string body =
            "Frame " + std::to_string(r.frame_503) + "\nDuration = 9\nUnknown 1 = 4\n\n"  //
            "Frame " + std::to_string(r.frame_622) + "\nNext frame = " + std::to_string(r.next_700) +
            "\nAction pointer = " + std::to_string(r.chase) + "\nSprite number = 17\n\n"  //
            "Thing " + std::to_string(r.thing_row_88) + "\nHit points = 1234\nInitial frame = " +
            std::to_string(r.frame_503) + "\nBits 2 = 96\n\n"  //
            "Thing 87\nSpeed = 77\n\n"  //
            "Weapon 11\nBobbing frame = " + std::to_string(r.bobbing_625) + "\nAmmo type = 2\n\n"  //
            "Ammo 2\nMax ammo = 321\nPer ammo = 44\n\n"  //
            "Sound 5\nName = newname9x\nValue = 7\nOne/Two = 3\n\n"  //
            "Text " + std::to_string(r.title_offset) + " 16\n" + title + "\n";
        const std::string err = Load(body);
        // Refused numbers and unknown fields print this word, as the edge cases below show, so its
        // absence means that none of that happened here.
        EXPECT_EQ(err.find("warning"), std::string::npos) << err;

        EXPECT_EQ(states[503].tics, 9);
        EXPECT_EQ(states[503].misc1, 4);
        EXPECT_EQ(states[622].next_state, 700);
        EXPECT_EQ(states[622].action, A_Chase);
        EXPECT_EQ(states[622].sprite, 17);
        EXPECT_EQ(mobjinfo[88].spawn_health, 1234);
        EXPECT_EQ(mobjinfo[88].spawn_state, 503);
        EXPECT_EQ(mobjinfo[88].flags2, 96u);
        EXPECT_EQ(mobjinfo[86].speed, 77);
        EXPECT_EQ(weapon_info[1][2].ready_state, 625);
        EXPECT_EQ(weapon_info[1][2].ammo, 2);
        // The normal form of the same weapon keeps its frame, which shows that number 11 reached
        // the powered half of the table only.
        EXPECT_EQ(weapon_info[0][2].ready_state, 519);
        EXPECT_EQ(max_ammo_builtin[2], 321);
        EXPECT_EQ(weapon_pickup_ammo[3], 44);  // the dragon claw, which uses claw orbs
        // Nine characters were written and eight are kept: the x at the end is cut.
        EXPECT_STREQ(sound_table[5].name, "newname9");
        EXPECT_EQ(sound_table[5].priority, 7);
        EXPECT_EQ(sound_table[5].lumpnum, 3);
        // The game asks for a text by its original words, so the patch's offset has to lead to
        // this title whatever the release.
        EXPECT_STREQ(DEH_LookupString("E1M1:  THE DOCKS"), title.c_str());
    }
}

// One patch, the release it is loaded in and what must be true afterwards. holds is a plain
// function pointer, so the lambdas capture nothing and read the global tables; one that returns
// true leaves the case to its warning.
struct EdgeCase
{
    const char *what;
    int32_t release;
    const char *body;
    const char *warning;  // expected in the output, or null for no warning
    bool (*holds)();
};

// In 1.3 frame 1203 becomes 1206 and is refused, while in 1.0 it becomes 1205, the last row a
// patch may change. A frame warning names the translated row, a thing warning the number as
// written: 160, though the row is 159. Sounds 107 and 141 warn and are still changed. Ammo type 7,
// none, is taken although 6 is refused.
const EdgeCase edge_cases[] = {
    {"1.3: frame 500 is state 503", 2, "Frame 500\nDuration = 77\n", nullptr, [] { return states[503].tics == 77; }},
    {"1.3: frame 494 is state 494", 2, "Frame 494\nDuration = 77\n", nullptr, [] { return states[494].tics == 77; }},
    {"1.0: frame 500 is state 500", 0, "Frame 500\nDuration = 77\n", nullptr, [] { return states[500].tics == 77; }},
    {"1.0: frame 620 is state 622", 0, "Frame 620\nDuration = 77\n", nullptr, [] { return states[622].tics == 77; }},
    {"1.3: frame 1203 is past the last patchable row", 2, "Frame 1203\nDuration = 77\n",
     "warning: Invalid frame number: 1206", [] { return states[1206].tics != 77; }},
    {"1.0: frame 1205 is the last", 0, "Frame 1203\nDuration = 77\n", nullptr,
     [] { return states[1205].tics == 77; }},
    {"1.3: thing 88 is row 88", 2, "Thing 88\nMass = 5\n", nullptr, [] { return mobjinfo[88].mass == 5; }},
    {"1.3: thing 87 is row 86", 2, "Thing 87\nMass = 5\n", nullptr, [] { return mobjinfo[86].mass == 5; }},
    {"1.0: thing 88 is row 87", 0, "Thing 88\nMass = 5\n", nullptr, [] { return mobjinfo[87].mass == 5; }},
    {"thing 0 is refused", 0, "Thing 0\nMass = 5\n", "warning: Invalid thing number: 0", [] { return true; }},
    {"1.0: thing 160 is row 159, refused", 0, "Thing 160\nMass = 5\n", "warning: Invalid thing number: 160",
     [] { return mobjinfo[159].mass != 5; }},
    {"weapon 9 is the powered staff", 0, "Weapon 9\nShooting frame = 246\n", nullptr,
     [] { return weapon_info[1][0].attack_state == 246 && weapon_info[0][0].attack_state == 245; }},
    {"weapon 17 is the powered beak", 0, "Weapon 17\nFiring frame = 264\n", nullptr,
     [] { return weapon_info[1][8].held_attack_state == 264; }},
    {"weapon 18 is refused", 0, "Weapon 18\nShooting frame = 246\n", "warning: Invalid weapon number: 18",
     [] { return true; }},
    {"ammo 6 is refused", 0, "Ammo 6\nMax ammo = 1\n", "warning: Invalid ammo number: 6", [] { return true; }},
    {"an unknown ammo field", 0, "Ammo 0\nMost ammo = 1\n", "warning: Field named 'Most ammo' not found",
     [] { return max_ammo_builtin[0] == 100; }},
    {"sound 107 is accepted with a warning", 0, "Sound 107\nValue = 3\n",
     "warning: Attempt to modify SFX 107.  This will cause problems in Vanilla dehacked.",
     [] { return sound_table[107].priority == 3; }},
    {"sound 141 is the last", 0, "Sound 141\nValue = 3\n",
     "warning: Attempt to modify SFX 141.", [] { return sound_table[141].priority == 3; }},
    {"sound 142 is refused", 0, "Sound 142\nValue = 3\n", "warning: Invalid sound number: 142", [] { return true; }},
    {"a sound's unsupported field", 0, "Sound 3\nSpecial = 3\n", "warning: Field 'Special' is unsupported",
     [] { return true; }},
    {"a sound's name of eight characters stays whole", 0, "Sound 3\nName = abcdefgh\n", nullptr,
     [] { return strcmp(sound_table[3].name, "abcdefgh") == 0; }},
    {"a frame's sprite outside the table", 0, "Frame 10\nSprite number = 128\n",
     "warning: Invalid value for 'Sprite number': 128", [] { return states[10].sprite != 128; }},
    {"a next frame that translates outside the table", 2, "Frame 10\nNext frame = 1205\n",
     "warning: Invalid value for 'Next frame': 1208", [] { return states[10].next_state != 1208; }},
    {"a thing's sound outside the table", 0, "Thing 1\nDeath sound = 142\n",
     "warning: Invalid value for 'Death sound': 142", [] { return true; }},
    {"a weapon's ammunition kind 6", 0, "Weapon 1\nAmmo type = 6\n", "warning: Invalid value for 'Ammo type': 6",
     [] { return weapon_info[0][1].ammo == 0; }},
    {"a weapon's ammunition none", 0, "Weapon 1\nAmmo type = 7\n", nullptr, [] { return weapon_info[0][1].ammo == 7; }},
    {"a line that is no assignment", 0, "Frame 10\nDuration 5\n", "warning: Failed to parse assignment",
     [] { return true; }},
    {"a start line without its number", 0, "Frame\nDuration = 5\n", "warning: Parse error on section start",
     [] { return true; }},
    {"an unsupported text offset is dropped", 0, "Text 236 4\nABCD\n", "warning: Unsupported string replacement: 236",
     [] { return true; }},
    {"a text longer than the patch", 0, "Text 3896 400\nSAVED\n", "warning: Invalid text length 400",
     [] { return strcmp(DEH_LookupString("GAME SAVED"), "GAME SAVED") == 0; }},
};

TEST_F(PatchTest, TranslationAndRangeEdgeCases)
{
    for (const EdgeCase &c : edge_cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from unpatched tables, since some compare with a value the game begins
        // with, such as 100 for the first ammunition's maximum.
        Restore();
        patch_release = c.release;
        const std::string err = Load(c.body);
        // Null asks for no warning at all. A text only has to occur somewhere in the output, so a
        // case may give just the beginning of a message, as the one for sound 141 does.
        if (c.warning == nullptr)
            EXPECT_EQ(err.find("warning"), std::string::npos) << err;
        else
            EXPECT_NE(err.find(c.warning), std::string::npos) << err;
        EXPECT_TRUE(c.holds());
    }
}

// The numbers of functions differ between releases, but zero means no function in each of them.
// Load gets no fatal flag here, so an error about an unknown pointer would fail the test too.
TEST_F(PatchTest, AnActionPointerOfZeroClearsTheActionInEveryRelease)
{
    for (int32_t release = 0; release < NUM_PATCH_RELEASES; ++release)
    {
        Restore();
        patch_release = release;
        // If the state had no action to begin with, the check below would prove nothing. Restore
        // brings the action back for each round.
        ASSERT_NE(states[237].action, nullptr);
        Load("Frame 237\nAction pointer = 0\n");
        EXPECT_EQ(states[237].action, nullptr) << release;
    }
}

// 71920 is A_Chase in 1.3, as in release_numbers, but the patch is loaded in 1.0 mode. The loader
// has to find the release that knows the number and name it before it stops with the error.
TEST_F(PatchTest, AnActionOffsetOfAnotherReleaseIsNamedAndIsAnError)
{
    patch_release = 0;
    bool fatal = false;
    const std::string err = Load("Frame 237\nAction pointer = 71920\n", &fatal);
    EXPECT_TRUE(fatal);
    EXPECT_NE(err.find("This patch may be for version 1.3. You are currently running in\nVelmora 1.0 mode. "
                       "For 1.3 mode, add this to your command line:\n\n\t-vqever 1.3\n\n"),
              std::string::npos)
        << err;
    // Release 1.2 has 71856 for the same function, so it must not be suggested.
    EXPECT_EQ(err.find("version 1.2"), std::string::npos) << err;
    EXPECT_NE(err.find("Unknown action pointer: 71920"), std::string::npos) << err;
}

// Unlike the action number above, 4416 is known to both later releases, so both are suggested: one
// check looks for the message about 1.2, the next for the argument that selects 1.3.
TEST_F(PatchTest, ATextOffsetOfTheLaterReleasesIsNamedAndIsAnError)
{
    patch_release = 0;
    bool fatal = false;
    const std::string err = Load("Text 4416 5\nSAVED\n", &fatal);
    EXPECT_TRUE(fatal);
    EXPECT_NE(err.find("\nThis patch may be for version 1.2. You are currently running in\nVelmora 1.0 mode."),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("\t-vqever 1.3\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Unknown string offset: 4416"), std::string::npos) << err;
    // The load ends before a replacement is stored. The std::string on the right makes this
    // compare characters and not pointers.
    EXPECT_EQ(DEH_LookupString("GAME SAVED"), std::string("GAME SAVED"));
}

// The original words stay the key after the first patch, so the second one reaches the same text
// and its shorter words win.
TEST_F(PatchTest, AReplacedTextIsReplacedAgain)
{
    patch_release = 1;
    Load("Text 14236 6\nNO YOU\n");
    EXPECT_STREQ(DEH_LookupString("TRYING TO CHEAT, EH?  NOW YOU DIE!"), "NO YOU");
    Load("Text 14236 4\nNOPE\n");
    EXPECT_STREQ(DEH_LookupString("TRYING TO CHEAT, EH?  NOW YOU DIE!"), "NOPE");
}

// Runs the release choice with the given arguments; what it printed.
std::string InitVersionWith(std::vector<std::string> args)
{
    // These pointers lead into strings owned by this function. args is taken by value so that its
    // characters may be changed and live until DEH_InitVersion has returned.
    std::vector<char *> values;
    std::string program = "merid-velmora";
    values.push_back(program.data());
    for (std::string &a : args)
        values.push_back(a.data());
    const ArgumentVector saved = argument_vector;
    argument_vector.count = int32_t(values.size());
    argument_vector.values = values.data();
    testing::internal::CaptureStderr();
    DEH_InitVersion();
    std::string err = testing::internal::GetCapturedStderr();
    // Put back before values is destroyed; otherwise the global would point into freed memory
    // after the return.
    argument_vector = saved;
    return err;
}

// The calls build on each other: each one starts from the release that the call before has left.
TEST_F(PatchTest, TheReleaseChoice)
{
    patch_release = 0;
    states[617].next_state = 618;
    EXPECT_EQ(InitVersionWith({}), "");
    EXPECT_EQ(patch_release, 0);
    EXPECT_EQ(states[617].next_state, 0);  // release 1.0 ends the burnt player there

    // The first call has set this to 0, so it is written again to see that choosing 1.3 leaves it
    // alone.
    states[617].next_state = 618;
    InitVersionWith({"-vqever", "1.3"});
    EXPECT_EQ(patch_release, 2);
    EXPECT_EQ(states[617].next_state, 618);

    EXPECT_EQ(InitVersionWith({"-vqever", "1.4"}),
              "Unknown Velmora version: 1.4\nValid versions:\n\t1.0\n\t1.2\n\t1.3\n");
    // An unknown name prints the list and keeps the release as it was, 1.3 from the call before.
    EXPECT_EQ(patch_release, 2);

    InitVersionWith({"-vqever", "1.2"});
    EXPECT_EQ(patch_release, 1);
    InitVersionWith({"-vqever", "1.0"});
    EXPECT_EQ(patch_release, 0);
}

TEST_F(PatchTest, TheChecksumTakesFramesThingsWeaponsAndAmmunitionInOrder)
{
    // The same values fed in the order the sections give them.
    Sha1Context sha1;
    SHA1_Init(&sha1);
    // Six numbers of each state, with the action left out. The digest depends on the order of what
    // is fed, so another order of these fields or of the tables below gives another digest.
    for (const MobjState &s : states)
        for (int32_t v : {s.sprite, s.frame, s.tics, s.next_state, s.misc1, s.misc2})
            SHA1_UpdateInt32(&sha1, uint32_t(v));
    for (const MobjInfo &info : mobjinfo)
    {
        // The first 96 bytes of a row are read as 24 numbers, so the test rests on MobjInfo
        // beginning with that many 32-bit fields in the order in which the checksum feeds them.
        int32_t values[24];
        memcpy(values, &info, sizeof(values));
        for (int32_t v : values)
            SHA1_UpdateInt32(&sha1, uint32_t(v));
    }
    // The normal and the powered form of one weapon follow each other, though the table is indexed
    // by form first. Swapping the loops would change the digest.
    for (int w = 0; w < NUMWEAPONS; ++w)
        for (int form = 0; form < 2; ++form)
        {
            const WeaponInfo &i = weapon_info[form][w];
            for (int32_t v : {i.ammo, i.raise_state, i.lower_state, i.ready_state, i.attack_state,
                              i.held_attack_state, i.flash_state})
                SHA1_UpdateInt32(&sha1, uint32_t(v));
        }
    for (int32_t v : max_ammo_builtin)
        SHA1_UpdateInt32(&sha1, uint32_t(v));
    for (int32_t v : weapon_pickup_ammo)
        SHA1_UpdateInt32(&sha1, uint32_t(v));
    Sha1Digest expected, got;
    SHA1_Final(expected, &sha1);
    DEH_Checksum(got);
    EXPECT_EQ(memcmp(expected, got, sizeof(Sha1Digest)), 0);

    // One field in the powered half changes and the digest has to follow; an equal digest would
    // mean that this part of the table is not covered.
    weapon_info[1][4].flash_state = 3;
    DEH_Checksum(got);
    EXPECT_NE(memcmp(expected, got, sizeof(Sha1Digest)), 0);
}

}  // namespace
