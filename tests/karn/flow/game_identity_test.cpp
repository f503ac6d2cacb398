/*
 * Writes small game data files whose lump names mark a game, then runs the program's own
 * identification functions on them and compares the mission, mode, version, variant and names they
 * settle on. The functions work on global state and build on each other: the data is found and
 * added first, then the mission, the version and the names follow. Each identification therefore
 * runs in a child process, which hands its answer back as text and takes the changed globals with
 * it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "display/game_hooks.h"
#include "display/video_options.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "patch/patch_strings.h"
#include "support/args.h"
#include "support/child_process.h"
#include "support/lump_directory_reset.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "core/zone.h"

using fixture::TempDir;
using fixture::WadBuilder;

namespace {

// Builds main data from a palette and lumps given only a name. That is enough because
// identification turns on which names are present, and their order counts too: the first level
// lump decides for an unknown file name.
WadBuilder Data(const std::vector<std::string> &lumps)
{
    WadBuilder b(true);
    b.Add("PLAYPAL", fixture::PlayPal(1));
    for (const std::string &name : lumps)
        b.Add(name);
    return b;
}

// Identifies the data written as file_name in a child process (fresh lump
// directory) and reports "mission mode version variant|description|name|title".
std::string Identify(const WadBuilder &data, const std::string &file_name, std::vector<std::string> options = {})
{
    TempDir dir, empty;
    std::string path = data.WriteTo(dir.File(file_name));
    // The environment, the arguments and the lump directory are changed only inside the child, so
    // one case cannot affect the next. The folders belong to the parent and stay in place until
    // the child has answered.
    auto r = fixture::RunInChild([&] {
        setenv("KARNWADDIR", empty.path().c_str(), 1);
        setenv("KARNWADPATH", empty.path().c_str(), 1);
        std::vector<std::string> args{"prog", "-nogui", "-iwad", path};
        args.insert(args.end(), options.begin(), options.end());
        fixture::SetArgs(args);
        fixture::EmptyLumpDirectory();
        Z_Init();
        // Kept where the start-up keeps it, for the rest of the child's life.
        iwad_path = D_FindIwad();
        // The archive has to be in the lump directory before the mission is identified, since a
        // file name that is not known leaves only the lumps to go by.
        W_AddArchive(iwad_path);
        D_IdentifyMission();
        D_SetGameVersion();
        D_IdentifyVariant();
        D_SetGameName();
        GameDescription = game_name;
        // Fixed at 0 so that the title has the program's name after the game's, as the expected
        // strings do.
        vid_window_title_short = 0;
        return std::to_string(game_mission) + " " + std::to_string(game_mode) + " " + std::to_string(game_version) +
               " " + std::to_string(game_variant) + "|" + D_MissionDescription(game_mission) + "|" + game_name +
               "|" + I_WindowTitle();
    });
    return r.text;
}

}  // namespace

TEST(GameIdentity, KnownGameDataFiles)
{
    struct Case
    {
        const char *file;
        std::vector<std::string> lumps;
        const char *expected;
    };
    // One file name can give several results: karn.wad with E3M1 is mode 1 and version 5, and E4M1
    // makes it mode 3 and version 7. The last number follows marker lumps: LIBRAM gives 1, LIBRDM
    // gives 2 even beside LIBRAM, and DMENUPIC gives 3. The krumb.wad and zyber.wad rows keep a
    // KARN name although their missions are 4 and 5.
    const Case cases[] = {
        {"karn1.wad", {"E1M1"}, "0 0 5 0|Karn Shareware|KARN Shareware|KARN Shareware - Meridian Karn 9.1"},
        {"karn.wad", {"E1M1", "E3M1"}, "0 1 5 0|Karn Shareware|KARN Registered|KARN Registered - Meridian Karn 9.1"},
        {"karn.wad",
         {"E1M1", "E3M1", "E4M1"},
         "0 3 7 0|Karn Shareware|The Ultimate KARN|The Ultimate KARN - Meridian Karn 9.1"},
        {"karn2.wad", {"MAP01"}, "1 2 5 0|Karn 2: Ashen Reign|KARN 2: Ashen Reign|KARN 2: Ashen Reign - Meridian Karn 9.1"},
        {"karn2f.wad", {"MAP01"}, "1 2 5 0|Karn 2: Ashen Reign|KARN 2: Ashen Reign|KARN 2: Ashen Reign - Meridian Karn 9.1"},
        {"calvoria.wad",
         {"MAP01"},
         "3 2 8 0|Final Karn: Calvoria Experiment|KARN 2: Calvoria Experiment|KARN 2: Calvoria Experiment - "
         "Meridian Karn 9.1"},
        {"qrn.wad",
         {"MAP01"},
         "2 2 8 0|Final Karn: QRN: Vexilon|KARN 2: QRN - Vexilon|KARN 2: QRN - Vexilon - Meridian Karn 9.1"},
        {"libram1.wad",
         {"E1M1", "E3M1", "E4M1", "LIBRAM"},
         "0 3 7 1|Karn Shareware|Libram: Phase 1|Libram: Phase 1 - Meridian Karn 9.1"},
        {"libram2.wad", {"MAP01", "LIBRAM"}, "1 2 5 1|Karn 2: Ashen Reign|Libram: Phase 2|Libram: Phase 2 - Meridian Karn 9.1"},
        {"librdm.wad", {"MAP01", "LIBRAM", "LIBRDM"}, "1 2 5 2|Karn 2: Ashen Reign|LibrDM|LibrDM - Meridian Karn 9.1"},
        {"krumb.wad", {"E1M1"}, "4 0 10 0|Krumb Quest|KARN Shareware|KARN Shareware - Meridian Karn 9.1"},
        {"zyber.wad", {"MAP01"}, "5 2 6 0|Zyber|KARN 2: Ashen Reign|KARN 2: Ashen Reign - Meridian Karn 9.1"},
        {"skollsa.wad",
         {"E1M1", "E3M1", "E4M1"},
         "0 3 7 0|Karn Shareware|The Ultimate KARN|The Ultimate KARN - Meridian Karn 9.1"},
        // An unknown file name: the first level lump decides.
        {"mine.wad", {"MAP01"}, "1 2 5 0|Karn 2: Ashen Reign|KARN 2: Ashen Reign|KARN 2: Ashen Reign - Meridian Karn 9.1"},
        {"mine.wad", {"E1M1", "MAP01"}, "0 0 5 0|Karn Shareware|KARN Shareware|KARN Shareware - Meridian Karn 9.1"},
        {"mine.wad", {"E1M1", "DMENUPIC"}, "0 0 5 3|Karn Shareware|KARN Shareware|KARN Shareware - Meridian Karn 9.1"},
    };
    // A child that stops with a fatal error gives back empty text, so it shows up here as a
    // mismatch without a check of the exit code.
    for (const Case &c : cases)
        EXPECT_EQ(Identify(Data(c.lumps), c.file), c.expected) << c.file;
}

TEST(GameIdentity, VersionFromDemosAndOptions)
{
    // Only the first byte differs between the rows, and it selects the version: 3 gives version 0,
    // 106 gives 2 and 108 gives 4. A byte of 200 matches none, and with no further demo the
    // version stays at 5.
    auto demo = [](uint8_t first) { return fixture::Bytes{first, 2, 1, 1}; };
    struct Case
    {
        WadBuilder data;
        std::vector<std::string> options;
        const char *expected;  // mission mode version
    };
    // The "-pack" rows override what MAP01 alone would say: mission 2 for qrn. With "-complevel 2"
    // the version is 5, and the mission falls back to 1. Pack and level names are accepted in
    // capitals.
    const Case cases[] = {
        {Data({"MAP01"}).Add("DEMO1", demo(106)), {}, "1 2 2"},
        {Data({"MAP01"}).Add("DEMO1", demo(3)), {}, "1 2 0"},
        // An unknown first byte goes on to the next demo.
        {Data({"MAP01"}).Add("DEMO1", demo(200)).Add("DEMO2", demo(108)), {}, "1 2 4"},
        {Data({"MAP01"}).Add("DEMO1", demo(200)), {}, "1 2 5"},
        // Before the final version the add-ons are played as the second edition.
        {Data({"MAP01"}), {"-pack", "qrn"}, "2 2 8"},
        {Data({"MAP01"}), {"-pack", "CALVORIA", "-complevel", "2"}, "1 2 5"},
        // Retail data under an older version is registered data.
        {Data({"E1M1", "E4M1"}), {"-gameversion", "1.9"}, "0 1 5"},
        {Data({"E1M1", "E4M1"}), {"-complevel", "ultimate"}, "0 3 7"},
        {Data({"E1M1", "E4M1"}), {"-complevel", "FINAL"}, "0 3 8"},
    };
    for (const Case &c : cases)
    {
        std::string got = Identify(c.data, "mine.wad", c.options);
        // Cuts the answer before its third space. For "1 2 5 0|Karn 2..." the nested searches find
        // spaces at 1, 3 and 5, so the first five characters, "1 2 5", are compared and the
        // variant and names are left out.
        EXPECT_EQ(got.substr(0, got.find(' ', got.find(' ', got.find(' ') + 1) + 1)), c.expected)
            << (c.options.empty() ? "" : c.options[0]) << " " << got;
    }
}

TEST(GameIdentity, ReplacedBannerNamesTheGame)
{
    struct Case
    {
        const char *version;
        const char *expected;
    };
    // The banner has room for two numbers only, so 1.666 is shown as 1.6.
    const Case cases[] = {{"1.666", "Renamed v1.6"}, {"1.9", "Renamed v1.9"}, {"1.7", "Renamed v1.7"}};
    for (const Case &c : cases)
    {
        TempDir dir, empty;
        std::string path = Data({"MAP01"}).WriteTo(dir.File("karn2.wad"));
        auto r = fixture::RunInChild([&] {
            setenv("KARNWADDIR", empty.path().c_str(), 1);
            fixture::SetArgs({"prog", "-nogui", "-iwad", path, "-gameversion", c.version});
            fixture::EmptyLumpDirectory();
            Z_Init();
            iwad_path = D_FindIwad();
            W_AddArchive(iwad_path);
            D_IdentifyMission();
            D_SetGameVersion();
            // The replacement has to be in place before D_SetGameName, which looks the banner up.
            // The key must equal the built-in text to the last space; the spaces around the
            // replacement are gone from the resulting name.
            DEH_AddStringReplacement("                         KARN 2: Ashen Reign v%i.%i                           ",
                                     "   Renamed v%i.%i   ");
            D_SetGameName();
            return std::string(game_name);
        });
        EXPECT_EQ(r.text, c.expected) << c.version;
    }
}

// A replacement whose conversions do not match is refused: the banner itself
// names the game, in full, though it is longer than the replacement.
TEST(GameIdentity, RefusedBannerReplacementKeepsTheBanner)
{
    TempDir dir, empty;
    std::string path = Data({"MAP01"}).WriteTo(dir.File("karn2.wad"));
    auto r = fixture::RunInChild([&] {
        setenv("KARNWADDIR", empty.path().c_str(), 1);
        fixture::SetArgs({"prog", "-nogui", "-iwad", path});
        fixture::EmptyLumpDirectory();
        Z_Init();
        iwad_path = D_FindIwad();
        W_AddArchive(iwad_path);
        D_IdentifyMission();
        D_SetGameVersion();
        // With "%s" the formatter would take the version's first number for the address of a
        // string, which is why a mismatch must not get through.
        DEH_AddStringReplacement("                         KARN 2: Ashen Reign v%i.%i                           ",
                                 "Mine %s");
        D_SetGameName();
        return std::string(game_name);
    });
    // The data holds no demo and no version option is given, so the version is the default 1.9.
    EXPECT_EQ(r.text, "KARN 2: Ashen Reign v1.9");
}

TEST(GameIdentity, NoLevelLumpIsFatal)
{
    TempDir dir, empty;
    std::string path = Data({"THINGS"}).WriteTo(dir.File("mine.wad"));
    auto r = fixture::RunInChild([&] {
        setenv("KARNWADDIR", empty.path().c_str(), 1);
        fixture::SetArgs({"prog", "-nogui", "-iwad", path});
        fixture::EmptyLumpDirectory();
        Z_Init();
        iwad_path = D_FindIwad();
        W_AddArchive(iwad_path);
        D_IdentifyMission();
        return std::string("identified");
    });
    // The empty text shows that D_IdentifyMission did not return; otherwise the child would have
    // answered "identified". The exit code 255 is that of a fatal error.
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.text, "");
}

namespace {

// What a built-in text reads after the data written as file_name is
// identified and its built-in patch, if any, loaded (in a child process).
fixture::ChildResult TextAfterBuiltInPatch(const WadBuilder &data, const std::string &file_name,
                                           const std::vector<std::string> &options, const char *text)
{
    TempDir dir, empty;
    std::string path = data.WriteTo(dir.File(file_name));
    return fixture::RunInChild([&] {
        setenv("KARNWADDIR", empty.path().c_str(), 1);
        std::vector<std::string> args{"prog", "-nogui", "-iwad", path};
        args.insert(args.end(), options.begin(), options.end());
        fixture::SetArgs(args);
        // Lumps an earlier test left loaded would count as the data's own.
        fixture::EmptyLumpDirectory();
        Z_Init();
        iwad_path = D_FindIwad();
        W_AddArchive(iwad_path);
        D_IdentifyMission();
        D_SetGameVersion();
        // The built-in patch is chosen from the identified mission and version, so this call has
        // to come after both. Loading it earlier would leave the lookup below with the unpatched
        // text.
        DEH_LoadLumpByName();
        return std::string(DEH_LookupString(text));
    });
}

}  // namespace

TEST(GameIdentity, BuiltInPatches)
{
    struct Case
    {
        std::vector<std::string> lumps;
        std::vector<std::string> options;
        const char *text;      // a built-in text
        const char *replaced;  // what it reads afterwards
    };
    // WIOBJ turns the French texts on and M_EPI1 turns them off again; MAP01 alone leaves the
    // English ones.
    const Case cases[] = {
        // The French edition's data: second edition without the English menu pictures.
        {{"MAP01", "WIOBJ"}, {}, "Picked up the armor.", "Vous prenez l'armure."},
        {{"MAP01", "WIOBJ"}, {}, "Player 1 left the game", "Joueur 1 a quitte"},
        {{"MAP01", "WIOBJ"},
         {},
         "are you sure you want to\nquit this great game?",
         "deja fini? vous voulez\nvraiment partir?"},
        {{"MAP01", "WIOBJ"}, {}, "I'm ready to kick butt!", "Je suis chaud!"},
        {{"MAP01", "WIOBJ", "M_EPI1"}, {}, "Picked up the armor.", "Picked up the armor."},
        {{"MAP01"}, {}, "Picked up the armor.", "Picked up the armor."},
    };
    for (const Case &c : cases)
    {
        auto r = TextAfterBuiltInPatch(Data(c.lumps), "karn2.wad", c.options, c.text);
        EXPECT_EQ(r.exit_code, 0) << c.text;
        // The printed number of lumps tells the groups apart: 2 is the French data, 3 has the
        // English menu picture and 1 is plain.
        EXPECT_EQ(r.text, c.replaced) << c.lumps.size();
    }
}

TEST(GameIdentity, KrumbVersionLoadsItsPatch)
{
    // Without options the name krumb.wad brings its own version, and with it the patch. Asking for
    // 1.9 keeps the same data but loads no patch, so the built-in text must come back unchanged.
    for (std::vector<std::string> options : {std::vector<std::string>{}, {"-gameversion", "1.9"}})
    {
        auto r = TextAfterBuiltInPatch(Data({"E1M1"}), "krumb.wad", options, "Picked up the armor.");
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.text, options.empty() ? "Picked up goo armor." : "Picked up the armor.");
    }
}
