// The second game's save and load actions: a game saved at tic 3,000 of a
// scripted run and loaded goes on to tic 6,000 as the run without them; the
// file's layout; the slot written through a temporary file; the data-file
// check; and damaged saves refused with the game going on.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/stat.h>

#include "core/string_helpers.h"
#include "velmora/flow/tic_command.h"
#include "velmora/play/save_archive.h"
#include "velmora/play/save_fixture.h"


namespace {

using vsaves::SaveTest;
using vsaves::U;

class VelmoraSaveGame : public SaveTest
{
};

std::string SlotPath(const std::string &folder, int slot)
{
    return folder + "vlmrsav" + std::to_string(slot) + ".sav";
}

// Saves to slot 0 through the ticker's action; the file's bytes.
std::vector<uint8_t> SaveNow(const std::string &folder, const char *description = "SCRIPT")
{
    M_StringCopy(save_description, description, sizeof(save_description));
    save_slot = 0;
    G_SaveGame();
    return vsaves::ReadBytes(SlotPath(folder, 0));
}

void LoadNow(const std::string &path)
{
    G_RequestLoadGame(path.c_str());
    G_LoadGame();
}

TEST_F(VelmoraSaveGame, SavedAtTic3000AndLoadedGoesOnAsTheRunWithout)
{
    vsaves::StartScriptGame();
    vsaves::RunScript(0, 3000);
    const uint64_t at_save = fixture::VelmoraWorldDigest();
    ASSERT_FALSE(SaveNow(folder_).empty());
    LoadNow(SlotPath(folder_, 0));
    ASSERT_EQ(last_save_name, SlotPath(folder_, 0));
    const vsaves::RandomStreams after_load = vsaves::RandomStreams::Now();
    vsaves::RunScript(3000, 6000);
    const uint64_t loaded = fixture::VelmoraWorldDigest();

    vsaves::StartScriptGame();
    vsaves::RunScript(0, 3000);
    EXPECT_EQ(fixture::VelmoraWorldDigest(), at_save);
    after_load.Apply();
    vsaves::RunScript(3000, 6000);
    const uint64_t unbroken = fixture::VelmoraWorldDigest();
    EXPECT_EQ(loaded, unbroken);
    // The script did move the world.
    EXPECT_NE(loaded, at_save);
}

// The offsets of the blocks in a file of the scripted game saved now, found
// by writing them again into the memory buffer.
struct Layout
{
    size_t players_end, world_end, thinkers_end, size;
};

Layout LayoutOfSave(size_t file_size)
{
    saveg_open_memory_write(0);
    saveg_full_values = 0;
    P_ArchivePlayer(&players[0]);
    const size_t player = saveg_position();
    P_ArchiveWorld();
    const size_t world = saveg_position() - player;
    P_ArchiveThinkers();
    const size_t thinkers = saveg_position() - player - world;
    saveg_close();
    return {SV_HEADER_SIZE + player, SV_HEADER_SIZE + player + world, SV_HEADER_SIZE + player + world + thinkers,
            file_size};
}

TEST_F(VelmoraSaveGame, TheFileHoldsTheHeaderBlocksPictureAndTrailerInOrder)
{
    vsaves::StartScriptGame();
    vsaves::RunScript(0, 300);
    level_time = 0x123456;
    total_level_time = 0x0A0B0C;
    music_override = -1;
    const std::vector<uint8_t> file = SaveNow(folder_, "A DESCRIPTION OF 24 CHAR");
    ASSERT_GT(file.size(), size_t(SV_HEADER_SIZE + SV_PICTURE_SIZE + SV_TRAILER_SIZE));
    EXPECT_EQ(std::string(file.begin(), file.begin() + 24), "A DESCRIPTION OF 24 CHAR");  // no zero
    EXPECT_EQ(std::string(file.begin() + 24, file.begin() + 40), std::string("version 130\0\0\0\0\0", 16));
    const std::vector<uint8_t> place(file.begin() + 40, file.begin() + 52);
    EXPECT_EQ(place, (std::vector<uint8_t>{2, 1, 1, 255, 1, 0, 0, 0, 'P', 'W', 'A', 'D'}));
    const std::string archive(reinterpret_cast<const char *>(&file[52]));
    EXPECT_EQ(archive, P_LevelArchiveName(1, 1));
    EXPECT_EQ(archive.find('/'), std::string::npos);
    EXPECT_EQ(file[52 + 259], 0);
    const std::vector<uint8_t> times(file.begin() + 312, file.begin() + 318);
    EXPECT_EQ(times, (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x0A, 0x0B, 0x0C}));

    // From the end: the trailer, the blank picture, the terminator, the
    // three options, the sector words and the byte 0 before them.
    const size_t n = file.size();
    const std::vector<uint8_t> trailer(file.end() - 12, file.end());
    EXPECT_EQ(trailer, (std::vector<uint8_t>{'I', 'S', 'V', 'P', 1, 72, 45, 0, 0xA8, 0x0C, 0, 0}));
    for (size_t i = n - 12 - SV_PICTURE_SIZE; i < n - 12; ++i)
        ASSERT_EQ(file[i], 0) << i;
    const size_t terminator = n - 12 - SV_PICTURE_SIZE - 1;
    EXPECT_EQ(file[terminator], 29);
    EXPECT_EQ(file[terminator - 3], 0);  // no fast monsters
    const size_t extras = terminator - 3 - 2 * size_t(numsectors) - 1;
    EXPECT_EQ(file[extras], 0);
    // The automap block ends with its grid flag, after the two marks.
    const size_t automap = extras - (2 + 4 + 8 + 8 + 4 + 4 + 4 + 2 * 16 + 4);
    EXPECT_EQ(file[automap + 30], 2);  // the mark count
    const Layout layout = LayoutOfSave(n);
    EXPECT_EQ(file[layout.world_end], 1);  // the first map object's class byte

    // What the save action leaves: the message, its lock, the description
    // cleared, the path remembered, no temporary file.
    EXPECT_STREQ(players[0].message, "GAME SAVED");
    EXPECT_EQ(players[0].message_tics, 140);
    EXPECT_EQ(message_lock, 1);
    EXPECT_EQ(save_description[0], '\0');
    EXPECT_EQ(last_save_name, SlotPath(folder_, 0));
    struct stat st;
    EXPECT_NE(stat((SlotPath(folder_, 0) + ".tmp").c_str(), &st), 0);
}

TEST_F(VelmoraSaveGame, TheCapturedPictureIsWrittenAndASaveWaitsForIt)
{
    vsaves::StartScriptGame();
    save_picture_requested = 1;
    save_slot = 4;
    G_SaveGame();
    TicCommand next = {};
    G_BuildTicCommand(&next, 0);
    EXPECT_EQ(next.buttons, 0x82 | (4 << 2)) << "the next command asks for the save again";
    G_ResetTicCommandBuilder();
    EXPECT_EQ(game_action, 0);
    struct stat st;
    EXPECT_NE(stat(SlotPath(folder_, 4).c_str(), &st), 0);

    save_picture_requested = 0;
    save_picture_valid = 1;
    for (int i = 0; i < SV_PICTURE_SIZE; ++i)
        save_picture[i] = uint8_t(i * 7);
    G_SaveGame();
    const std::vector<uint8_t> file = vsaves::ReadBytes(SlotPath(folder_, 4));
    ASSERT_GT(file.size(), size_t(SV_PICTURE_SIZE + 12));
    const size_t start = file.size() - 12 - SV_PICTURE_SIZE;
    for (int i = 0; i < SV_PICTURE_SIZE; ++i)
        ASSERT_EQ(file[start + size_t(i)], uint8_t(i * 7)) << i;
}

TEST_F(VelmoraSaveGame, SlotThreeOnPageTwoIsFileFifteen)
{
    save_page = 2;
    char *path = P_SaveGameName(3);
    EXPECT_EQ(std::string(path), folder_ + "vlmrsav15.sav");
    free(path);
}

// A slot that cannot be written keeps the save it had; nothing is left
// beside it.
TEST_F(VelmoraSaveGame, ASlotThatCannotBeWrittenKeepsItsSave)
{
    vsaves::StartScriptGame();
    const std::vector<uint8_t> first = SaveNow(folder_);
    ASSERT_FALSE(first.empty());
    vsaves::RunScript(0, 50);
    // The temporary file's place is taken by a folder, then by a FIFO (which
    // must not block the save).
    const std::string temporary = SlotPath(folder_, 0) + ".tmp";
    for (int kind = 0; kind < 2; ++kind)
    {
        SCOPED_TRACE(kind);
        ASSERT_EQ(kind == 0 ? mkdir(temporary.c_str(), 0755) : mkfifo(temporary.c_str(), 0644), 0);
        players[0].message = nullptr;
        testing::internal::CaptureStderr();
        M_StringCopy(save_description, "SECOND", sizeof(save_description));
        G_SaveGame();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("G_SaveGame: " + temporary), std::string::npos) << errors;
        EXPECT_STREQ(players[0].message, "GAME NOT SAVED");
        EXPECT_EQ(vsaves::ReadBytes(SlotPath(folder_, 0)), first);
        EXPECT_STREQ(save_description, "SECOND");  // kept for another try
        ASSERT_EQ(kind == 0 ? rmdir(temporary.c_str()) : unlink(temporary.c_str()), 0);
    }
    // A folder that does not exist: no file anywhere.
    std::string missing = folder_ + "gone/";
    save_dir = missing.data();
    testing::internal::CaptureStderr();
    G_SaveGame();
    testing::internal::GetCapturedStderr();
    struct stat st;
    EXPECT_NE(stat(missing.c_str(), &st), 0);
    EXPECT_STREQ(players[0].message, "GAME NOT SAVED");
}

TEST_F(VelmoraSaveGame, AtTwelveAndAHalfUnitsAFileGivesTwelve)
{
    vsaves::StartScriptGame();
    sectors[1].floor_height = 12 * U + U / 2;
    sides[0].texture_offset = 3 * U + U / 4;
    SaveNow(folder_);
    LoadNow(SlotPath(folder_, 0));
    EXPECT_EQ(sectors[1].floor_height, 12 * U);
    EXPECT_EQ(sides[0].texture_offset, 3 * U);
}

// A file cannot carry a map object: a thing that a damaged save puts in a
// seeker's state keeps no scratch value that the seeking would follow as an
// address, and the game plays on. An ordinary counter of a thing whose
// states never read it as a map object comes back as stored.
TEST_F(VelmoraSaveGame, AThingInASeekersStateKeepsNoAddressFromTheFile)
{
    vsaves::StartScriptGame();
    MapObject *seeker = nullptr;
    MapObject *other = nullptr;
    for (MapObject *mo : fixture::MapObjects())
    {
        if (mo->player != nullptr)
            continue;
        if (seeker == nullptr)
            seeker = mo;
        else if (other == nullptr)
            other = mo;
    }
    ASSERT_NE(seeker, nullptr);
    ASSERT_NE(other, nullptr);
    const fixed_t seeker_x = seeker->x;
    const fixed_t other_x = other->x;
    seeker->state = &states[S_POWERED_HELLSTAFF_MISSILE2];
    seeker->tics = 1;
    seeker->scratch1 = 0x27;
    other->scratch1 = 0x27;
    SaveNow(folder_);
    LoadNow(SlotPath(folder_, 0));
    MapObject *loaded_seeker = nullptr;
    MapObject *loaded_other = nullptr;
    for (MapObject *mo : fixture::MapObjects())
    {
        if (mo->x == seeker_x && mo->state == &states[S_POWERED_HELLSTAFF_MISSILE2])
            loaded_seeker = mo;
        else if (mo->x == other_x && mo->player == nullptr)
            loaded_other = mo;
    }
    ASSERT_NE(loaded_seeker, nullptr);
    EXPECT_EQ(loaded_seeker->scratch1, 0);
    ASSERT_NE(loaded_other, nullptr);
    EXPECT_EQ(loaded_other->scratch1, 0x27) << "type " << loaded_other->type;
    for (int tic = 3000; tic < 3010; ++tic)
        vsaves::ScriptTic(tic);
}

TEST_F(VelmoraSaveGame, MusicOverrideAndOptionsComeBack)
{
    vsaves::StartScriptGame();
    music_override = -1;
    fast_option = 1;
    coop_spawns = 1;
    SaveNow(folder_);
    music_override = 9;
    fast_option = 0;
    coop_spawns = 0;
    LoadNow(SlotPath(folder_, 0));
    EXPECT_EQ(music_override, -1);
    EXPECT_EQ(fast_option, 1);
    EXPECT_EQ(respawn_monsters, 0);
    EXPECT_EQ(coop_spawns, 1);
}

TEST_F(VelmoraSaveGame, TheInventoryCursorFindsTheReadyArtifact)
{
    vsaves::StartScriptGame();
    Player &p = players[0];
    p.inventory[0] = {arti_health, 2};
    p.inventory[1] = {arti_fly, 1};
    p.inventory[2] = {arti_torch, 3};
    p.inventory_slots = 3;
    p.artifact_count = 6;
    p.ready_artifact = arti_torch;
    SaveNow(folder_);
    inventory_cursor = 0;
    LoadNow(SlotPath(folder_, 0));
    EXPECT_EQ(inventory_cursor, 2);
    EXPECT_EQ(inventory_bar_pos, 2);
    EXPECT_EQ(players[0].ready_artifact, arti_torch);
}

// The archive name: none stored loads; one differing only in case loads;
// another file asks the player and loads nothing, unless confirmed.
TEST_F(VelmoraSaveGame, TheStoredArchiveNameIsCheckedIgnoringCase)
{
    vsaves::StartScriptGame();
    vsaves::RunScript(0, 100);
    std::vector<uint8_t> file = SaveNow(folder_);
    const std::string current = P_LevelArchiveName(1, 1);
    const std::string path = SlotPath(folder_, 0);
    struct Case
    {
        const char *what;
        std::string name;
        bool anyway;
        bool loads;
    };
    std::string upper = current;
    for (char &ch : upper)
        ch = char(toupper(ch));
    const Case cases[] = {
        {"none stored", "", false, true},
        {"another case", upper, false, true},
        {"another file", "OTHER.WAD", false, false},
        {"another file, confirmed", "OTHER.WAD", true, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> edited = file;
        std::fill(edited.begin() + 52, edited.begin() + 312, 0);
        std::copy(c.name.begin(), c.name.end(), edited.begin() + 52);
        vsaves::WriteBytes(path, edited);
        vsaves::RunScript(100, 110);  // the world moves on from the save
        const uint64_t before = fixture::VelmoraWorldDigest();
        menu_message_active = 0;
        menu_message_kind = 0;
        required_file = {};
        paused = 0;
        load_anyway = c.anyway ? 1 : 0;
        LoadNow(path);
        EXPECT_EQ(load_anyway, 0);
        EXPECT_EQ(fixture::VelmoraWorldDigest() != before, c.loads);
        // The question box about the data file, with the stored file, the
        // level and the file that holds the level now.
        EXPECT_EQ(menu_message_active != 0, !c.loads);
        if (!c.loads)
        {
            EXPECT_EQ(menu_message_kind, 9);
            EXPECT_STREQ(required_file.file, "OTHER.WAD");
            EXPECT_STREQ(required_file.level, "E1M1");
            EXPECT_EQ(required_file.current, current);
            EXPECT_EQ(required_file.can_continue, 1);
            EXPECT_EQ(paused, 1);
        }
    }
}

/* ---------------------------------------------------------------------------
 * Damaged saves
 * ------------------------------------------------------------------------- */

void Put32(std::vector<uint8_t> &bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Every damaged save is refused with its message: the game that ran is the
// same world afterwards, in the same state, and plays on.
TEST_F(VelmoraSaveGame, DamagedSavesAreRefusedAndTheGameGoesOn)
{
    vsaves::StartScriptGame();
    vsaves::RunScript(0, 1200);
    const std::vector<uint8_t> good = SaveNow(folder_);
    const Layout layout = LayoutOfSave(good.size());
    const size_t n = good.size();
    const size_t terminator = n - 12 - SV_PICTURE_SIZE - 1;
    const size_t automap = terminator - 3 - 2 * size_t(numsectors) - 1 - (2 + 4 + 8 + 8 + 4 + 4 + 4 + 2 * 16 + 4);
    const std::string path = folder_ + "damaged.sav";
    vsaves::RunScript(1200, 1300);

    struct Case
    {
        const char *what;
        std::function<std::vector<uint8_t>(std::vector<uint8_t>)> damage;
        const char *message;  // null: passed over without a word
    };
    auto cut = [](size_t at) { return [at](std::vector<uint8_t> b) { b.resize(at); return b; }; };
    const std::vector<uint8_t> first_game = [] {
        std::vector<uint8_t> b(400, 0);
        memcpy(&b[24], "version 109", 11);
        return b;
    }();
    const Case cases[] = {
        {"empty", cut(0), "Incomplete read in SV_Read: Expected 24, got 0 bytes"},
        {"cut in the description", cut(10), "Incomplete read in SV_Read: Expected 24, got 10 bytes"},
        {"cut in the version", cut(30), "Incomplete read in SV_Read: Expected 16, got 6 bytes"},
        {"cut in the archive name", cut(100), "Incomplete read in SV_Read: Expected 260, got 48 bytes"},
        {"cut in the times", cut(314), "Incomplete read in SV_Read: Expected 3, got 2 bytes"},
        {"cut in the player", cut(SV_HEADER_SIZE + 6), "Incomplete read in SV_Read: Expected 4, got 2 bytes"},
        {"cut in the world", cut(layout.players_end + 3), "Incomplete read in SV_Read: Expected 2, got 1 bytes"},
        {"cut in the map objects", cut(layout.world_end + 101), "Incomplete read in SV_Read: Expected 4, got 0 bytes"},
        {"cut in the automap", cut(automap + 10), "Incomplete read in SV_Read: Expected 8, got 4 bytes"},
        {"cut before the terminator", cut(terminator), "Incomplete read in SV_Read: Expected 1, got 0 bytes"},
        {"another version", [](std::vector<uint8_t> b) { b[24 + 10] = '9'; return b; }, nullptr},
        {"the first game's save", [&](std::vector<uint8_t>) { return first_game; }, nullptr},
        {"no PWAD mark", [](std::vector<uint8_t> b) { b[49] = 'X'; return b; }, nullptr},
        {"skill 7", [](std::vector<uint8_t> b) { b[40] = 7; return b; }, "Bad savegame"},
        {"the console player absent", [](std::vector<uint8_t> b) { b[44] = 0; return b; }, "Bad savegame"},
        {"a level no file holds", [](std::vector<uint8_t> b) { b[42] = 5; std::fill(b.begin() + 52, b.begin() + 312, 0); return b; },
         "W_GetNumForName: E1M5 not found!"},
        {"another player present", [](std::vector<uint8_t> b) { b[45] = 1; return b; }, "Bad savegame"},
        {"a bad class byte", [&](std::vector<uint8_t> b) { b[layout.world_end] = 5; return b; },
         "Unknown tclass 5 in savegame"},
        {"a bad state", [&](std::vector<uint8_t> b) { Put32(b, layout.world_end + 1 + 4 * 25, 9999); return b; },
         "Bad savegame"},
        {"a bad special class", [&](std::vector<uint8_t> b) { b[layout.thinkers_end] = 9; return b; },
         "P_UnarchiveSpecials:Unknown tclass 9 in savegame"},
        {"a special in no sector", [&](std::vector<uint8_t> b) { Put32(b, layout.thinkers_end + 13, 600); return b; },
         "Bad savegame"},
        {"a body of an absent player", [&](std::vector<uint8_t> b) { Put32(b, layout.world_end + 1 + 4 * 37, 3); return b; },
         "Bad savegame"},
        {"a thing type past the table", [&](std::vector<uint8_t> b) { Put32(b, layout.world_end + 1 + 4 * 22, 500); return b; },
         "Bad savegame"},
        {"a huge mark count", [&](std::vector<uint8_t> b) { Put32(b, automap + 30, 0x7FFFFFFF); return b; },
         "Bad savegame"},
        {"a negative mark count", [&](std::vector<uint8_t> b) { Put32(b, automap + 30, 0xFFFFFFFF); return b; },
         "Bad savegame"},
        {"a bad terminator", [&](std::vector<uint8_t> b) { b[terminator] = 30; return b; }, "Bad savegame"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        vsaves::WriteBytes(path, c.damage(good));
        const std::vector<uint8_t> before = vsaves::Snapshot();
        const vsaves::RandomStreams streams = vsaves::RandomStreams::Now();
        const int32_t time = level_time;
        players[0].message = nullptr;
        testing::internal::CaptureStderr();
        LoadNow(path);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(vsaves::Snapshot(), before);
        EXPECT_EQ(vsaves::RandomStreams::Now(), streams);
        EXPECT_EQ(level_time, time);
        EXPECT_EQ(game_state, 0);
        if (c.message == nullptr)
        {
            EXPECT_EQ(players[0].message, nullptr);
            EXPECT_EQ(errors, "");
        }
        else
        {
            ASSERT_NE(players[0].message, nullptr);
            EXPECT_STREQ(players[0].message, c.message);
            EXPECT_EQ(errors, "G_LoadGame: " + path + ": " + c.message + "\n");
        }
        vsaves::RunScript(1300, 1310);  // plays on
    }
    // The good save still loads after all of them.
    vsaves::WriteBytes(path, good);
    players[0].message = nullptr;
    LoadNow(path);
    EXPECT_EQ(players[0].message, nullptr);
    EXPECT_EQ(level_time, 1200);
}

TEST_F(VelmoraSaveGame, AMissingFileOrAFolderIsNoSave)
{
    vsaves::StartScriptGame();
    vsaves::RunScript(0, 20);
    const uint64_t before = fixture::VelmoraWorldDigest();
    for (const std::string &path : {folder_ + "none.sav", folder_})
    {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        LoadNow(path);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(players[0].message, ("Could not load savegame " + path).c_str());
        EXPECT_EQ(fixture::VelmoraWorldDigest(), before);
    }
}

}  // namespace
