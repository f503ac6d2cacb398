// The second game's program reads patch files given with "-deh" through its
// own sections: a patch written against a later release is refused under the
// default release with the notes that name the option to use, and loads once
// "-vqever" selects that release; the second game's number ranges decide
// what is refused.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/run_program.h"
#include "support/wad_builder.h"

namespace {

using fixture::RunProgram;
using fixture::TempDir;

std::map<std::string, std::string> NoSearchEnv(const TempDir &home)
{
    return {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
}

// Offset 1252 (read with its text, which ends on line 10) is the first level's title in releases 1.2 and 1.3 only;
// weapon 12 is the powered crossbow, thing 160 is past the patchable rows.
const char kPatch[] =
    "Patch File for DeHackEd v3.0\n"
    "\n"
    "Weapon 12\n"
    "Ammo type = 1\n"
    "\n"
    "Thing 160\n"
    "Mass = 5\n"
    "\n"
    "Text 1252 16\n"
    "E1M1: A NEW QUAY\n";

}  // namespace

TEST(VelmoraPatchProgram, ALaterReleasesTextOffsetStopsTheStartUpAndNamesTheOption)
{
    TempDir home;
    const std::string patch = home.File("later.vqe");
    fixture::WriteTextFile(patch, kPatch);
    auto r = RunProgram("merid-velmora",
                        fixture::WithVelmoraGameData({"-nogui", "-config", home.File("v.ini"), "-deh", patch}),
                        NoSearchEnv(home));
    EXPECT_NE(r.exit_code, 0) << r.out << r.err;
    const std::string all = r.out + r.err;
    EXPECT_NE(r.out.find(" loading " + patch + "\n"), std::string::npos) << r.out;
    for (const char *release : {"1.2", "1.3"})
    {
        const std::string note = std::string("\nThis patch may be for version ") + release +
                                 ". You are currently running in\nVelmora 1.0 mode. For " + release +
                                 " mode, add this to your command line:\n\n\t-vqever " + release + "\n\n";
        EXPECT_NE(all.find(note), std::string::npos) << all;
    }
    EXPECT_NE(all.find(patch + ":10: Unknown string offset: 1252"), std::string::npos) << all;
    EXPECT_NE(all.find("Error parsing dehacked file"), std::string::npos) << all;
    // The weapon row exists in this game; the thing row does not.
    EXPECT_EQ(all.find("Invalid weapon number"), std::string::npos) << all;
    EXPECT_NE(all.find(patch + ":6: warning: Invalid thing number: 160"), std::string::npos) << all;
}

TEST(VelmoraPatchProgram, TheSamePatchLoadsWithItsRelease)
{
    TempDir home;
    const std::string patch = home.File("later.vqe");
    fixture::WriteTextFile(patch, kPatch);
    for (const char *release : {"1.2", "1.3"})
    {
        auto r = RunProgram("merid-velmora",
                            fixture::WithVelmoraGameData(
                                {"-nogui", "-config", home.File("v.ini"), "-vqever", release, "-deh", patch}),
                            NoSearchEnv(home));
        EXPECT_EQ(r.exit_code, 0) << release << r.out << r.err;
        EXPECT_EQ(r.err.find("Unknown string offset"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("This patch may be for version"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("I_Init: Setting up machine state.\n"), std::string::npos) << r.out;
    }
}

TEST(VelmoraPatchProgram, AnUnknownReleaseIsNamedWithTheValidOnes)
{
    TempDir home;
    const std::string patch = home.File("p.vqe");
    fixture::WriteTextFile(patch, "Patch File for DeHackEd v3.0\n\nThing 1\nMass = 5\n");
    auto r = RunProgram("merid-velmora",
                        fixture::WithVelmoraGameData(
                            {"-nogui", "-config", home.File("v.ini"), "-vqever", "1.4", "-deh", patch}),
                        NoSearchEnv(home));
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("Unknown Velmora version: 1.4\nValid versions:\n\t1.0\n\t1.2\n\t1.3\n"), std::string::npos)
        << r.err;
}

// A patch that leads the wand's raise frame into a frame of a thing's (a
// rain drop's landing): the raise the level starts with passes on to it on
// the first tic, and the drop's action runs on the player's body, as a
// thing's frame always does. A demo of the level plays to its end and the program quits
// normally.
TEST(VelmoraPatchProgram, AWeaponFrameLedIntoAThingsFramePlaysOn)
{
    TempDir home;
    const std::string patch = home.File("drop.vqe");
    fixture::WriteTextFile(patch, "Patch File for DeHackEd v3.0\n\nFrame 451\nNext frame = 427\n");
    // E1M1 at skill 2 for player 1 alone: 70 records walking forward and
    // firing.
    fixture::Bytes demo = {2, 1, 1, 1, 0, 0, 0};
    for (int t = 0; t < 70; ++t)
        demo.insert(demo.end(), {25, 0, 0, 1, 0, 0});
    demo.push_back(0x80);
    fixture::WriteBytes(home.File("walk.lmp"), demo);
    auto r = RunProgram("merid-velmora",
                        fixture::WithVelmoraGameData({"-nogui", "-nosound", "-config", home.File("v.ini"), "-deh",
                                                      patch, "-playdemo", "walk"}),
                        NoSearchEnv(home), home.path());
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(" loading " + patch + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("P_SetupLevel: E1M1,"), std::string::npos) << r.out;
}

// A patch whose wand attack takes no tics and leads back into the raise:
// the raise at the top enters the ready frame, which fires, which enters the
// attack again inside the entry before. The program ends with the state
// cycle's fatal message instead of overflowing its stack.
TEST(VelmoraPatchProgram, AFiringCycleOfNoTicsIsFatal)
{
    TempDir home;
    const std::string patch = home.File("cycle.vqe");
    fixture::WriteTextFile(patch, "Patch File for DeHackEd v3.0\n\nFrame 452\nDuration = 0\nNext frame = 451\n");
    fixture::Bytes demo = {2, 1, 1, 1, 0, 0, 0};
    for (int t = 0; t < 70; ++t)
        demo.insert(demo.end(), {0, 0, 0, 1, 0, 0});
    demo.push_back(0x80);
    fixture::WriteBytes(home.File("fire.lmp"), demo);
    auto r = RunProgram("merid-velmora",
                        fixture::WithVelmoraGameData({"-nogui", "-nosound", "-config", home.File("v.ini"), "-deh",
                                                      patch, "-playdemo", "fire"}),
                        NoSearchEnv(home), home.path());
    EXPECT_EQ(r.exit_code, 255) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("P_SetPlayerSprite: Infinite state cycle detected!"), std::string::npos)
        << r.out << r.err;
}

// A patch whose running body's second row takes no tics and leads to itself:
// the countdown that enters it would follow it for ever. A walking demo runs
// into it and the program ends with the state cycle's fatal message.
TEST(VelmoraPatchProgram, AThingsCircleOfRowsWithoutTicsIsFatal)
{
    TempDir home;
    const std::string patch = home.File("run.vqe");
    fixture::WriteTextFile(patch, "Patch File for DeHackEd v3.0\n\nFrame 575\nDuration = 0\nNext frame = 575\n");
    fixture::Bytes demo = {2, 1, 1, 1, 0, 0, 0};
    for (int t = 0; t < 70; ++t)
        demo.insert(demo.end(), {25, 0, 0, 0, 0, 0});
    demo.push_back(0x80);
    fixture::WriteBytes(home.File("walk.lmp"), demo);
    auto r = RunProgram("merid-velmora",
                        fixture::WithVelmoraGameData({"-nogui", "-nosound", "-config", home.File("v.ini"), "-deh",
                                                      patch, "-playdemo", "walk"}),
                        NoSearchEnv(home), home.path(), 60);
    EXPECT_EQ(r.exit_code, 255) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("P_MobjThinker: Infinite state cycle detected!"), std::string::npos)
        << r.out << r.err;
}
