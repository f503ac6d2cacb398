// Saving to slots and loading them back: the same world, references by
// place, the exact layout, the version and WAD checks, safe replacement of
// the slot file and refusals of damaged saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_helpers.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "karn/play/save_fixture.h"
#include "support/fuzz_seeds.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "karn/flow/messages.h"
#include "support/recorded_calls.h"

namespace {

// The save folder of the test: a fresh folder ending with "/".
std::string UseSaveFolder(const fixture::TempDir &dir)
{
    const std::string folder = dir.path() + "/";
    // save_dir holds a bare pointer, so it gets its own copy of the text; the local string's
    // buffer is gone once this function returns.
    save_dir = M_StringDuplicate(folder.c_str());
    return folder;
}

// Runs a save directly instead of waiting for a tic: it fills in the slot and description that
// G_SaveGame works from, then returns the bytes now in the slot file. After a failed save that is
// the slot's previous content, so a caller cannot take a non-empty result as success.
std::string SaveSlot(int slot, const char *description = "slot text")
{
    save_slot = slot;
    // The copy is bounded by the size of save_description, so a longer text is cut rather than
    // written past its end.
    M_StringCopy(save_description, description, sizeof(save_description));
    save_preview_valid = 0;
    G_SaveGame();
    return fixture::ReadTextFile(P_SaveGameName(slot));
}

// Takes both halves of a load in one call: the request must leave ga_loadgame pending, and
// G_LoadGame then carries it out at once. A load that is refused also returns here, so each test
// checks for itself what became of the world.
void LoadFile(const std::string &path)
{
    G_RequestLoadGame(path.c_str());
    EXPECT_EQ(game_action, ga_loadgame);
    G_LoadGame();
}

// Replaces the whole file in binary mode, so the bytes land unchanged. A failed ASSERT_NE leaves
// just this function: the test is marked as failed, but its caller carries on.
void WriteFile(const std::string &path, const std::string &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Loads the world, clears the random indexes first and returns the play
// index the level load leaves (a load of the save ends with the same).
int32_t LoadWorld(int players = 1, const fixture::LevelData &level = saves::World())
{
    // The level is loaded twice so that the second load starts from cleared random indexes,
    // whatever ran before. The skill is set between the two, so the world that stays is the one
    // loaded at skill 2.
    saves::Load(level, players);
    M_ClearRandom();
    game_skill = 2;
    saves::Load(level, players);
    return play_random_index;
}

// A type of its own lets the damaged-save loop catch just the errors raised through Throw; another
// kind of exception would still escape and fail the test.
struct Refusal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Meant for I_ErrorHook: throwing carries control out of the loader back to the test, where the
// message can be compared. The runtime_error keeps its own copy of the text, so the caller's
// buffer need not outlive the call.
void Throw(const char *message)
{
    throw Refusal(message);
}

}  // namespace

// Plays the same 1000 tics twice, once straight on from the save and once after loading it. Equal
// digests right after the load show that the state came back; equal digests after the second run
// show that nothing which steers later play was lost.
TEST(SaveGame, LoadedWorldMatchesTheSavedOneAndRunsOnTheSame)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        UseSaveFolder(dir);
        const int32_t after_load = LoadWorld();
        saves::Busy();
        level_time = 1234;
        finished_levels_time = 35 * 60;
        players[0].health = 77;
        players[0].ammo[AM_SHELL] = 9;
        players[0].cards[2] = 1;
        sectors[3].prior_special = 9;
        automap_follow = 0;
        // The value does not fit in 32 bits, so a save that narrowed the automap position would
        // bring back another number.
        automap.m_x = -5000000000LL;
        // A load leaves the play random index where the level load put it. Setting the same index
        // before the save makes both runs draw the same random numbers; otherwise they could drift
        // apart although the save was right.
        play_random_index = after_load;
        const std::string before = saves::Digest();
        SaveSlot(0);
        movers::Tics(1000);
        const std::string later = saves::Digest();

        LoadFile(P_SaveGameName(0));
        EXPECT_EQ(saves::Digest(), before);
        movers::Tics(1000);
        EXPECT_EQ(saves::Digest(), later);
    });
}

// The door's thinker comes before the imp in the list; objects are counted
// on their own, so every reference comes back to its object.
TEST(SaveGame, ReferencesSurviveASpecialBeforeTheObjects)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        UseSaveFolder(dir);
        LoadWorld();
        EV_StartDoor(movers::Trigger(1), DOOR_NORMAL);
        MapObject *imp = saves::Spawn(MT_IMP, 5 * 128 + 64, 64);
        MapObject *zombie = saves::Spawn(MT_ZOMBIE, 6 * 128 + 64, 64);
        imp->target = zombie;
        // The links cover several shapes: two objects that target each other, one that refers to
        // itself, and references to and from the player's body. Some point forward in the list, so
        // they can be resolved only once the later objects exist.
        imp->tracer = players[0].mo;
        zombie->target = imp;
        zombie->tracer = zombie;
        players[0].mo->target = zombie;
        std::vector<std::pair<int, int>> expected;
        std::vector<MapObject *> objects = saves::Objects();
        // References are noted as places in the object list, not as addresses, because the load
        // builds new objects and the old pointers say nothing about them.
        for (MapObject *m : objects)
            expected.push_back({saves::ObjectIndex(objects, m->target), saves::ObjectIndex(objects, m->tracer)});
        SaveSlot(1);
        // Standard output is caught during the load to show that P_RestoreTargets had nothing to
        // report about a reference it could not place.
        testing::internal::CaptureStdout();
        LoadFile(P_SaveGameName(1));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("P_RestoreTargets"), std::string::npos) << out;
        objects = saves::Objects();
        ASSERT_EQ(objects.size(), expected.size());
        for (size_t i = 0; i < objects.size(); ++i)
        {
            EXPECT_EQ(saves::ObjectIndex(objects, objects[i]->target), expected[i].first) << i;
            EXPECT_EQ(saves::ObjectIndex(objects, objects[i]->tracer), expected[i].second) << i;
        }
        // The player must point at the newly loaded body, which is again the first object in the
        // list.
        EXPECT_EQ(objects[0], players[0].mo);
    });
}

// The header, the first player record, one object record and the trailer.
TEST(SaveGame, BytesOfASmallSave)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        UseSaveFolder(dir);
        LoadWorld(1, saves::Flicker());
        MapObject *imp = saves::Spawn(MT_IMP, 128 + 64, 64);
        players[0].mo->target = imp;
        imp->target = players[0].mo;
        game_skill = 3;
        // Stored in a single byte, -1 becomes 255, which is the value expected at offset 43.
        music_override = -1;
        // Three different bytes make their order visible: 0x12, 0x34 and 0x56 at offsets 48 to 50,
        // highest first, unlike the words elsewhere in the save, which have their lowest byte
        // first.
        level_time = 0x123456;
        fast_option = 1;
        respawn_option = 0;
        coop_spawns = 1;
        const std::string b = SaveSlot(2, "a description longer than 23");
        // 3252 is the 3240 bytes before the trailer plus the trailer's 12. The check must stop the
        // test, since the unsigned subtractions from the size further down would wrap round on a
        // shorter file.
        ASSERT_GT(b.size(), 3252u);
        // The text is cut to 23 characters, leaving the last of the 24 bytes for the terminator.
        EXPECT_EQ(b.substr(0, 24), std::string("a description longer th") + '\0');
        EXPECT_EQ(b.substr(24, 16), std::string("version 109") + std::string(5, '\0'));
        const struct
        {
            size_t offset;
            int value;
        } cases[] = {
            {40, 3}, {41, 1}, {42, 1}, {43, 255}, {44, 1}, {45, 0}, {46, 0}, {47, 0}, {48, 0x12}, {49, 0x34},
            {50, 0x56}, {51, 'P'}, {52, 'W'}, {53, 'A'}, {54, 'D'}, {315, 1}, {316, 0}, {317, 1}, {318, 0},
            {319, 0},
        };
        // The cast to uint8_t matters where char is signed: byte 43 would otherwise read as -1 and
        // not match 255.
        for (const auto &c : cases)
            EXPECT_EQ(uint8_t(b[c.offset]), c.value) << "offset " << c.offset;
        const std::string wad = W_WadNameOfLump(W_CheckNumForName("E1M1"));
        // The name and its terminator, then zeros to the end of the 260-byte field, which runs
        // from offset 55 to 314. The option bytes follow directly at 315.
        EXPECT_EQ(b.substr(55, wad.size() + 1), wad + '\0');
        EXPECT_EQ(b.substr(55 + wad.size(), 260 - wad.size()), std::string(260 - wad.size(), '\0'));

        // Walk finds where the records start, so the checks below add field offsets to its results
        // instead of repeating the sizes of everything before them.
        const saves::Layout layout = saves::Walk(b, 1, false);
        ASSERT_EQ(layout.player_records.size(), 1u);
        EXPECT_EQ(layout.player_records[0], 320u);
        EXPECT_EQ(saves::Word(b, 320 + 32), players[0].health);
        ASSERT_EQ(layout.mobj_records.size(), 2u);
        const size_t player_body = layout.mobj_records[0];
        const size_t imp_record = layout.mobj_records[1];
        EXPECT_EQ(player_body % 4, 0u);
        EXPECT_EQ(saves::Word(b, player_body + 88), MT_PLAYER);
        EXPECT_EQ(saves::Word(b, player_body + 100), saves::StateIndex(players[0].mo->state));
        // Objects are numbered from 1 in list order: the player's body is 1 and the imp 2. The
        // player's target is therefore stored as 2, and the imp's, further down, as 1.
        EXPECT_EQ(saves::Word(b, player_body + 120), 2);
        // The owning player is also counted from 1: player 0's body stores 1, while 0 marks an
        // object that belongs to no player, as the imp's record shows.
        EXPECT_EQ(saves::Word(b, player_body + 132), 1);
        EXPECT_EQ(saves::Word(b, imp_record + 88), MT_IMP);
        EXPECT_EQ(saves::Word(b, imp_record + 100), S_IMP_STAND1);
        EXPECT_EQ(saves::Word(b, imp_record + 120), 1);
        EXPECT_EQ(saves::Word(b, imp_record + 132), 0);
        EXPECT_EQ(saves::Word(b, imp_record + 12), (128 + 64) * FRACUNIT);

        // One fire flicker: class 7, padding, 16 bytes, then the end of the
        // specials, the end mark and the total time.
        ASSERT_EQ(layout.specials.size(), 1u);
        EXPECT_EQ(layout.specials[0].first, 7);
        EXPECT_EQ(saves::Word(b, layout.specials[0].second), 1);
        EXPECT_EQ(uint8_t(b[layout.specials[0].second + 16]), 9);
        EXPECT_EQ(uint8_t(b[layout.end_mark]), 0x1D);

        const size_t n = b.size();
        // The file ends in 12 bytes: an eight-byte mark, whose last byte is zero, and one word
        // with the length of the picture before it. The explicit length 7 and the added zero spell
        // out all eight bytes.
        EXPECT_EQ(b.substr(n - 12, 8), std::string("ISVP\x01\x48\x2D", 7) + '\0');
        EXPECT_EQ(saves::Word(b, n - 4), 3240);
        // Automap (37 bytes without marks) and sector extras (2 per sector)
        // lie between the total time and the picture.
        EXPECT_EQ(n - 12 - 3240, layout.end_mark + 1 + 3 + 37 + 2 * size_t(numsectors));
    });
}

TEST(SaveGame, CasesOfTheFormat)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        UseSaveFolder(dir);

        // A level time of 2^24 or more is kept modulo 2^24.
        LoadWorld();
        // 2^24 + 5 is 16777221; its low three bytes are 0, 0 and 5, so the level time loads as 5.
        level_time = (1 << 24) + 5;
        std::string b = SaveSlot(0);
        EXPECT_EQ(uint8_t(b[48]), 0);
        EXPECT_EQ(uint8_t(b[49]), 0);
        EXPECT_EQ(uint8_t(b[50]), 5);
        LoadFile(P_SaveGameName(0));
        EXPECT_EQ(level_time, 5);

        // A 1.9 save is refused under 1.8: the game goes on untouched.
        level_time = 99;
        game_version = version_1_8;
        LoadFile(P_SaveGameName(0));
        EXPECT_EQ(level_time, 99);
        game_version = version_1_9;

        // Floor picture 30000 keeps the level's floor picture.
        const int16_t level_floor = sectors[0].floor_pic;
        b = SaveSlot(0);
        const saves::Layout layout = saves::Walk(b, 1, false);
        // 30000 is 0x7530, stored low byte first as 0x30, 0x75. The floor picture is at byte 4 of
        // the first sector's 14.
        b[layout.world + 4] = char(30000 & 0xFF);
        b[layout.world + 5] = char(30000 >> 8);
        WriteFile(P_SaveGameName(3), b);
        // Moves the live picture away from the level's own, so the check after the load cannot
        // pass merely because nothing was changed.
        sectors[0].floor_pic = int16_t(level_floor + 1);
        LoadFile(P_SaveGameName(3));
        EXPECT_EQ(sectors[0].floor_pic, level_floor);

        // Two players store the kill total twice; the second one wins.
        LoadWorld(2, saves::World(2));
        ASSERT_NE(players[1].mo, nullptr);
        b = SaveSlot(0);
        const saves::Layout two = saves::Walk(b, 2, false);
        ASSERT_EQ(two.player_records.size(), 2u);
        // The two records get different totals, 55 and 77, so the result tells which of them was
        // used.
        saves::PutWord(b, two.player_records[0] + 208, 55);
        saves::PutWord(b, two.player_records[1] + 208, 77);
        WriteFile(P_SaveGameName(4), b);
        LoadFile(P_SaveGameName(4));
        EXPECT_EQ(level_totals.kill_count, 77);
        ASSERT_NE(players[1].mo, nullptr);
        // The link must hold in both directions: the player has a body, and that body names the
        // same player.
        EXPECT_EQ(players[1].mo->player, &players[1]);
    });
}

// A save whose map lump now comes from another WAD asks first; without the
// map at all it says so; with -loadgame it loads nothing and asks nothing.
TEST(SaveGame, WadNameQuestion)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        UseSaveFolder(dir);
        LoadWorld();
        players[0].health = 60;
        std::string b = SaveSlot(0);
        // The whole field is cleared first, so no tail of the real WAD name remains and the nine
        // characters copied in are followed by a zero.
        memset(&b[55], 0, 260);
        memcpy(&b[55], "other.wad", 9);
        WriteFile(P_SaveGameName(5), b);
        // The header's values are taken before the question; the world is not.
        players[0].health = 42;
        load_anyway = 0;
        LoadFile(P_SaveGameName(5));
        EXPECT_EQ(players[0].health, 42);
        ASSERT_NE(restore_file_names[0], nullptr);
        EXPECT_STREQ(restore_file_names[0], "other.wad");
        ASSERT_NE(restore_file_names[1], nullptr);
        EXPECT_STREQ(restore_map_name, "E1M1");
        // The recorded calls show that the question was really raised, with its sound, and not
        // just that the load was dropped.
        EXPECT_NE(std::string(recorded_calls).find("sound 23"), std::string::npos) << recorded_calls;
        // Agreed: the same save loads.
        load_anyway = 1;
        LoadFile(P_SaveGameName(5));
        EXPECT_EQ(players[0].health, 60);
        // The agreement counts for one load: it is cleared again, so the next save of other data
        // would ask anew. It also means that the upper-case name below has to pass by itself.
        EXPECT_EQ(load_anyway, 0);
        // A name that differs only in case passes.
        const std::string wad = W_WadNameOfLump(W_CheckNumForName("E1M1"));
        std::string upper = wad;
        for (char &c : upper)
            c = char(toupper(c));
        // Only the name's characters are copied, without a terminator; the cleared field supplies
        // it.
        memset(&b[55], 0, 260);
        memcpy(&b[55], upper.data(), upper.size());
        WriteFile(P_SaveGameName(6), b);
        players[0].health = 42;
        LoadFile(P_SaveGameName(6));
        EXPECT_EQ(players[0].health, 60);
    });
}

// Started with "-loadgame" on a save of other data: nothing loads, no
// question is asked, the player reads why, and the title pages start.
TEST(SaveGame, CommandLineSaveOfOtherDataSaysWhyAndShowsTheTitle)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        UseSaveFolder(dir);
        LoadWorld();
        players[0].health = 60;
        std::string b = SaveSlot(0);
        memset(&b[55], 0, 260);
        memcpy(&b[55], "other.wad", 9);
        WriteFile(P_SaveGameName(5), b);
        players[0].health = 42;
        load_anyway = 0;
        // A load_slot other than -1 stands for a start with "-loadgame"; it is put back to -1
        // after the load.
        load_slot = 5;
        // Both values start out different from the ones expected below, -1 and 1, so the checks
        // prove that this load started the title pages.
        demo_sequence = 3;
        advance_demo = 0;
        // Clears out earlier calls, so finding no "sound 23" below speaks for this load alone.
        ClearRecordedCalls();
        testing::internal::CaptureStderr();
        LoadFile(P_SaveGameName(5));
        const std::string err = testing::internal::GetCapturedStderr();
        load_slot = -1;
        EXPECT_EQ(players[0].health, 42);
        EXPECT_EQ(err, "G_LoadGame: " + std::string(P_SaveGameName(5)) + " needs the file other.wad, which is not loaded\n");
        EXPECT_EQ(std::string(recorded_calls).find("sound 23"), std::string::npos) << recorded_calls;
        EXPECT_EQ(demo_sequence, -1);
        EXPECT_EQ(advance_demo, 1);
        EXPECT_EQ(game_action, ga_nothing);
    });
}

// temp.sav leading to a device: the old slot stays byte for byte and the
// player reads "game not saved.".
TEST(SaveGame, FailedSaveKeepsTheOldSlot)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        const std::string folder = UseSaveFolder(dir);
        LoadWorld();
        const std::string old = SaveSlot(0, "old");
        ASSERT_FALSE(old.empty());
        // A changed level time and the description "new" make sure that a save which did reach the
        // slot would differ from the old bytes.
        level_time = 777;
        // The link can be opened for writing, but /dev/full answers each write with a full-disk
        // error. The failure thus comes while the save is being written, not when temp.sav is
        // opened.
        ASSERT_EQ(symlink("/dev/full", (folder + "temp.sav").c_str()), 0);
        // Messages are switched on, unlocked and emptied, so the text read back can only come from
        // the failed save.
        system_variables.msg_show = 1;
        message_lock = 0;
        players[console_player].message = nullptr;
        testing::internal::CaptureStderr();
        SaveSlot(0, "new");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fixture::ReadTextFile(P_SaveGameName(0)), old);
        const char *said = players[console_player].message;
        EXPECT_STREQ(said != nullptr ? said : "", "game not saved.");
        EXPECT_NE(err.find(folder + "temp.sav"), std::string::npos) << err;
        EXPECT_STREQ(save_description, "new");

        // A file that cannot be written (the disk fills) takes the same way.
        unlink((folder + "temp.sav").c_str());
        FILE *full = fopen("/dev/full", "wb");
        ASSERT_NE(full, nullptr);
        saveg_open_file_write(full);
        testing::internal::CaptureStderr();
        // 70000 words are 280000 bytes, far more than a usual stream buffer, so writes reach the
        // full device while the loop is still running. The single line expected below shows that
        // the error is reported once and not for each word that fails.
        for (int i = 0; i < 70000; ++i)
            saveg_write32(i);
        fflush(full);
        const std::string messages = testing::internal::GetCapturedStderr();
        saveg_close();
        fclose(full);
        EXPECT_EQ(messages, "saveg_write_data: Error while writing save game\n");
    });
}

// The folders of the recovery case: made by the test process, whose copies
// (the death tests run new copies of the program) find them through the
// environment they inherit.
TEST(SaveGame, TemporaryFolderSavesToRecovery)
{
    // The variable tells the first process from its copies. A copy that built the folders again
    // would first remove them, and with them the recovery.sav that the last step has to load.
    const char *inherited = getenv("MERID_TEST_SAVE_RECOVERY");
    const std::string base = inherited != nullptr ? inherited : "/tmp/merid-save-recovery-" + std::to_string(getpid());
    if (inherited == nullptr)
    {
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base + "/temp");
        // temp.sav is made as a folder, so opening it for writing fails at once. That is what
        // sends the save to the temporary folder, unlike the full-disk case, which fails after the
        // file is open.
        std::filesystem::create_directories(base + "/saves/temp.sav");
        setenv("MERID_TEST_SAVE_RECOVERY", base.c_str(), 1);
    }
    const std::string recovery = base + "/temp/recovery.sav";
    fixture::FreshDeathTests fresh;
    // The block runs in a separate process, which has to end with code 255 and this message. The
    // level time set in it reaches the rest of the test through the recovery file alone.
    EXPECT_EXIT(
        {
            setenv("TEMP", (base + "/temp").c_str(), 1);
            save_dir = M_StringDuplicate((base + "/saves/").c_str());
            LoadWorld();
            level_time = 4321;
            SaveSlot(0);
        },
        testing::ExitedWithCode(255),
        fixture::Literal("Failed to open savegame file '" + base + "/saves/temp.sav' for writing.\nBut your game "
                         "has been saved to '" + recovery + "' for recovery."));
    struct stat st;
    ASSERT_EQ(stat(recovery.c_str(), &st), 0);
    ASSERT_TRUE(S_ISREG(st.st_mode));
    // The recovery file must be a whole save, not just exist: a fresh world loads it and has to
    // get back the level time 4321.
    fixture::InFreshLevelProcess([recovery] {
        fixture::TempDir d;
        UseSaveFolder(d);
        LoadWorld();
        LoadFile(recovery);
        EXPECT_EQ(level_time, 4321);
    });
    std::filesystem::remove_all(base);
    unsetenv("MERID_TEST_SAVE_RECOVERY");
}

// Damaged saves end with a message, never a fault; each case changes one
// number of a good save.
TEST(SaveGame, DamagedSavesAreRefused)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        UseSaveFolder(dir);
        LoadWorld(1, saves::World());
        saves::Busy();
        const std::string good = SaveSlot(0);
        const saves::Layout l = saves::Walk(good, 1, false);
        ASSERT_GE(l.mobj_records.size(), 2u);
        ASSERT_GE(l.specials.size(), 5u);
        // Zero stands for "not found": it is no possible place for a special, because the file
        // starts with the description. If several specials share a class, the last one is used.
        size_t button = 0, door = 0, floor = 0;
        for (const auto &s : l.specials)
        {
            if (s.first == 8)
                button = s.second;
            if (s.first == 1)
                door = s.second;
            if (s.first == 2)
                floor = s.second;
        }
        ASSERT_NE(button, 0u);
        const size_t p = l.player_records[0];
        // Takes the second object, because the first is the player's body. Giving this one an
        // owner therefore makes a second body for player 1, or a body for a player who is not in
        // the game.
        const size_t m = l.mobj_records[1];
        // The first side's top texture: after 10 sectors of 14 bytes, the
        // first line's 6 bytes and its side's two offsets.
        const size_t side_top = l.world + 14 * size_t(numsectors) + 6 + 4;
        // Offsets are taken from the walked layout where they depend on the level, and are plain
        // numbers in the header. An object's record is 154 bytes, so the byte at 154 is the class
        // of the next thinker. After the last object that byte ends the list, and the one at 155
        // is the class of the first special.
        struct Case
        {
            const char *name;
            size_t offset;
            int32_t value;
            int size;  // 1, 2 or 4 bytes; 0 cuts the file there
            const char *message;
        } cases[] = {
            {"skill 5", 40, 5, 1, "Bad savegame"},
            {"episode 10", 41, 10, 1, "Bad savegame"},
            {"map 0", 42, 0, 1, "Bad savegame"},
            {"map 10", 42, 10, 1, "Bad savegame"},
            {"console player absent", 44, 0, 1, "Bad savegame"},
            {"present byte 2", 45, 2, 1, "Bad savegame"},
            {"player state 3", p + 4, 3, 4, "Bad savegame"},
            {"fixed colour map 33", p + 240, 33, 4, "Bad savegame"},
            {"ready weapon 9", p + 112, 9, 4, "Bad savegame"},
            {"pending weapon -1", p + 116, -1, 4, "Bad savegame"},
            {"weapon sprite state 4000", p + 248, 4000, 4, "Bad savegame"},
            {"side texture -1", side_top, -1, 2, "Bad savegame"},
            {"side texture 30000", side_top, 30000, 2, "Bad savegame"},
            {"object sprite 245", m + 36, 245, 4, "Bad savegame"},
            {"object type 250", m + 88, 250, 4, "Bad savegame"},
            {"object state 4000", m + 100, 4000, 4, "Bad savegame"},
            {"object state -1", m + 100, -1, 4, "Bad savegame"},
            {"movedir 9", m + 112, 9, 4, "Bad savegame"},
            {"object player 5", m + 132, 5, 4, "Bad savegame"},
            {"second body of player 1", m + 132, 1, 4, "Bad savegame"},
            {"body of an absent player", m + 132, 2, 4, "Bad savegame"},
            {"player without a body", l.mobj_records[0] + 132, 0, 4, "Bad savegame"},
            {"thinker class 2", l.mobj_records[0] + 154, 2, 1, "Unknown tclass 2 in savegame"},
            {"door sector -1", door + 16, -1, 4, "Bad savegame"},
            {"door sector 10", door + 16, 10, 4, "Bad savegame"},
            {"floor texture 99", floor + 32, 99, 2, "Bad savegame"},
            {"button line", button, 100000, 4, "Bad savegame"},
            {"button position 3", button + 4, 3, 4, "Bad savegame"},
            {"special class 10", l.mobj_records.back() + 155, 10, 1,
             "P_UnarchiveSpecials:Unknown tclass 10 in savegame"},
            {"end mark", l.end_mark, 0x1C, 1, "Bad savegame"},
            {"automap marks", l.end_mark + 1 + 3 + 29, 1000, 4, "Bad savegame"},
            {"automap marks -1", l.end_mark + 1 + 3 + 29, -1, 4, "Bad savegame"},
            {"ends after the header", 318, 0, 0, "Bad savegame"},
        };
        // With the hook set, an error comes back as an exception, so one process can go through
        // the whole table.
        I_ErrorHook = Throw;
        for (const Case &c : cases)
        {
            // Each case starts from a new copy of the good save, so damage never adds up from one
            // case to the next.
            std::string b = good;
            if (c.size == 0)
                b.resize(c.offset);
            // Writes the value low byte first: 4000, which is 0xFA0, becomes A0 0F 00 00, and -1
            // becomes all FF bytes. The loop does nothing for size 0, where the file was cut
            // instead.
            for (int i = 0; i < c.size; ++i)
                b[c.offset + size_t(i)] = char(uint32_t(c.value) >> (8 * i));
            WriteFile(P_SaveGameName(7), b);
            // If the load accepts the damaged file, this text stays and the comparison fails under
            // the case's name.
            std::string message = "(none)";
            try
            {
                LoadFile(P_SaveGameName(7));
            }
            catch (const Refusal &e)
            {
                message = e.what();
            }
            EXPECT_EQ(message, c.message) << c.name;
        }
        I_ErrorHook = nullptr;
    });
}

// The hand-built saves the save-reader fuzz target starts from load whole.
TEST(SaveGame, FuzzSeedsLoad)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        UseSaveFolder(dir);
        const std::vector<fixture::Bytes> seeds = fixture::FuzzSeeds()["save_reader"];
        ASSERT_EQ(seeds.size(), 2u);
        for (size_t i = 0; i < seeds.size(); ++i)
        {
            // The level the seeds were built for is loaded afresh for each one, so the second does
            // not start from what the first left behind.
            saves::Load(fixture::SaveFuzzLevel());
            WriteFile(P_SaveGameName(0), std::string(seeds[i].begin(), seeds[i].end()));
            // Cleared first, so the 300 checked below must have come from the seed.
            level_time = 0;
            LoadFile(P_SaveGameName(0));
            EXPECT_EQ(level_time, 300) << i;
            const std::vector<MapObject *> objects = saves::Objects();
            // The first seed holds one object, the player's body; the second holds two.
            ASSERT_EQ(objects.size(), i + 1);
            EXPECT_EQ(players[0].mo, objects[0]);
            // The second seed also has two objects that target each other and a special at work in
            // sector 1, so it covers reference restoring and the specials as well.
            if (i == 1)
            {
                EXPECT_EQ(objects[0]->target, objects[1]);
                EXPECT_EQ(objects[1]->target, objects[0]);
                EXPECT_NE(sectors[1].special_data, nullptr);
            }
        }
    });
}
