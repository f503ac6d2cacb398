// The third game's key frames: a frame taken in a level and restored later
// brings back the world it was taken from, which then plays on exactly as
// it did; a damaged frame is refused and leaves the running world as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <initializer_list>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/play/rewind_list.h"
#include "engine/render/automap_window.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/player.h"
#include "sarvo/play/polyobjects.h"
#include "sarvo/play/save_game.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/thing_types.h"
#include "sarvo/play/weapons.h"
#include "sarvo/play/world_hazards.h"
#include "sarvo/render/automap.h"
#include "world_fixture.h"

namespace {

using fixture::SarvoLevel;

// Two rooms with player 1's start and two creatures of editor number 10030
// awake in the second room.
fixture::WadBuilder Rooms()
{
    SarvoLevel level = fixture::SarvoTwoRooms();
    level.things.push_back({0, 200, 64, 0, 180, 10030, 0x7E7, 0, {0, 0, 0, 0, 0}});
    level.things.push_back({0, 220, 96, 0, 90, 10030, 0x7E7, 0, {0, 0, 0, 0, 0}});
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, "MAP01", level);
    return b;
}

void LoadQuietly(const fixture::WadBuilder &wad)
{
    testing::internal::CaptureStdout();
    fixture::LoadSarvoLevel(wad);
    testing::internal::GetCapturedStdout();
}

bool FileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void FreeFrame(KeyFrame *frame)
{
    if (frame != nullptr)
        free(frame->data);
    free(frame);
}

// The player walking: a push east and north every tic.
void Walk(int n)
{
    for (int i = 0; i < n; ++i)
    {
        players[0].cmd.forward_move = 25;
        players[0].cmd.side_move = 10;
        players[0].cmd.angle_turn = 512;
        P_RunTic();
    }
}

}  // namespace

TEST(SarvoKeyFrames, ARestoredFramePlaysOnAsTheGameDidFromIt)
{
    LoadQuietly(Rooms());
    Walk(10);
    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    Walk(100);
    const uint64_t played = fixture::SarvoWorldDigest();
    const fixed_t x = players[0].mo->x;

    ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
    EXPECT_NE(players[0].mo->x, x);
    Walk(100);
    EXPECT_EQ(fixture::SarvoWorldDigest(), played);
    EXPECT_EQ(players[0].mo->x, x);
    ASSERT_NE(players[0].mo, nullptr);
    EXPECT_EQ(players[0].mo->player, &players[0]);
    FreeFrame(frame);
}

// Frames cut short or with a segment's marker, its map or an object's
// type or state broken are refused with nothing changed.
TEST(SarvoKeyFrames, ADamagedFrameIsRefusedAndChangesNothing)
{
    LoadQuietly(Rooms());
    Walk(5);
    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    Walk(20);
    const uint64_t before = fixture::SarvoWorldDigest();
    const std::vector<uint8_t> good(static_cast<uint8_t *>(frame->data),
                                    static_cast<uint8_t *>(frame->data) + frame->size);
    // A frame begins as a game file does (description "REWIND", version,
    // marker 101, map, skill, "PWAD", archive name, world variables and
    // deferred starts); the map header's marker follows the players'
    // segment (its marker, 8 in-game bytes, the one player's class byte and
    // record).
    const size_t player_record = 4 + 4 + 2 + 2 + 2 + 2 + 2 + 9 * 4 + 4 * 4 + 33 * 8 + 3 * 4 + 9 * 4 + 2 * 4 +
                                 8 * 4 + 2 * 4 + 4 * 4 + 2 * 4 + 7 * 4 + 80 + 4 + 2 * 2 + 8 * 4 + 8 * 4 + 3 * 4;
    const size_t game_head = 24 + 16 + 4 + 1 + 1 + 4 + 260 + 64 * 4 + 21 * 12;
    const size_t map_header = game_head + 4 + 8 + 1 + player_record;
    EXPECT_EQ(std::string(static_cast<const char *>(frame->data), 7), std::string("REWIND\0", 7));
    ASSERT_LT(map_header + 12, good.size());
    struct Case
    {
        const char *what;
        size_t at;  // where a byte is changed (SIZE_MAX: none)
        uint8_t value;
        size_t length;  // the frame's bytes kept
    };
    const Case cases[] = {
        {"empty", SIZE_MAX, 0, 0},
        {"the map only", SIZE_MAX, 0, 4},
        {"cut in the players", SIZE_MAX, 0, 100},
        {"cut in the world", SIZE_MAX, 0, map_header + 20},
        {"cut at the end", SIZE_MAX, 0, good.size() - 1},
        {"another map", 44, 7, good.size()},
        {"another version", 24 + 4, 'X', good.size()},
        {"the map header's marker", map_header, 99, good.size()},
        {"the world's marker", map_header + 8, 99, good.size()},
    };
    for (const Case &c : cases)
    {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + ptrdiff_t(c.length));
        if (c.at != SIZE_MAX)
            bytes[c.at] = c.value;
        KeyFrame damaged = *frame;
        damaged.data = bytes.empty() ? nullptr : bytes.data();
        damaged.size = int64_t(bytes.size());
        testing::internal::CaptureStderr();
        EXPECT_EQ(G_RestoreKeyFrame(&damaged), 0) << c.what;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(fixture::SarvoWorldDigest(), before) << c.what;
    }
    // The same frame whole is still taken back.
    EXPECT_EQ(G_RestoreKeyFrame(frame), 1);
    FreeFrame(frame);
}

// A weapon sprite in a thing's state (a pot's, or the lightning's, whose
// action reads the body's specials as links) would run that thing's action
// on the player's body: such a frame is refused and changes nothing. The
// states the weapons' rows lead to are all the view's; a thing's is not.
TEST(SarvoKeyFrames, AWeaponSpriteInAThingsStateIsRefused)
{
    for (const auto &by_class : weapon_info)
        for (const WeaponInfo &w : by_class)
            for (int32_t first : {w.raise_state, w.lower_state, w.ready_state, w.attack_state, w.hold_attack_state,
                                  w.flash_state})
                for (int32_t n = first, steps = 0; n > 0 && steps < 64; n = states[n].next_state, ++steps)
                    ASSERT_TRUE(P_IsWeaponViewState(n)) << "state " << n;
    EXPECT_FALSE(P_IsWeaponViewState(0));
    EXPECT_FALSE(P_IsWeaponViewState(3480));  // a pot standing
    EXPECT_FALSE(P_IsWeaponViewState(NUMSTATES));

    LoadQuietly(Rooms());
    Walk(5);
    PlayerSprite &weapon = players[0].psprites[0];
    MobjState *const held = weapon.state;
    const int32_t tics = weapon.tics;
    weapon.state = &states[3480];
    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    weapon.state = held;
    weapon.tics = tics;
    Walk(20);
    const uint64_t before = fixture::SarvoWorldDigest();
    testing::internal::CaptureStderr();
    EXPECT_EQ(G_RestoreKeyFrame(frame), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Corrupt save game: weapon sprite in state 3480 of a thing"), std::string::npos) << err;
    EXPECT_EQ(fixture::SarvoWorldDigest(), before);
    FreeFrame(frame);
}

// A thing in no state (state 0) has left the world and is never kept; a
// frame holding one, which the next tic would step from nowhere, is refused.
TEST(SarvoKeyFrames, AThingInNoStateIsRefused)
{
    LoadQuietly(Rooms());
    Walk(5);
    MapObject *body = players[0].mo;
    MobjState *const held = body->state;
    body->state = nullptr;
    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    body->state = held;
    Walk(20);
    const uint64_t before = fixture::SarvoWorldDigest();
    testing::internal::CaptureStderr();
    EXPECT_EQ(G_RestoreKeyFrame(frame), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Corrupt save game: map object in unknown state 0"), std::string::npos) << err;
    EXPECT_EQ(fixture::SarvoWorldDigest(), before);
    FreeFrame(frame);
}

// A player's body whose frames run into no state would be removed while its
// player still moves it (and linked again as it is freed): refused, but for
// the skull or head of a player being reborn, which ends so by right.
TEST(SarvoKeyFrames, APlayersBodyInAStateThatEndsItIsRefusedUnlessReborn)
{
    struct Case
    {
        int32_t state;
        int32_t player_state;
        bool taken;
    };
    const Case cases[] = {
        {S_BLOODYSKULL_LANDED + 1, PST_LIVE, false},
        {S_ICECHUNK_HEAD + 1, PST_DEAD, false},
        {S_BURNT_BODY_GONE, PST_LIVE, false},
        {S_BLOODYSKULL_LANDED + 1, PST_REBORN, true},
        {S_BLOODYSKULL_LANDED, PST_DEAD, true},  // waits on itself
        {S_ICECHUNK_HEAD, PST_DEAD, true},
    };
    for (const Case &c : cases)
    {
        LoadQuietly(Rooms());
        Walk(5);
        MapObject *body = players[0].mo;
        MobjState *const held = body->state;
        const int32_t held_player_state = players[0].player_state;
        body->state = &states[c.state];
        players[0].player_state = c.player_state;
        KeyFrame *frame = G_TakeKeyFrame();
        ASSERT_NE(frame, nullptr);
        body->state = held;
        players[0].player_state = held_player_state;
        Walk(20);
        const uint64_t before = fixture::SarvoWorldDigest();
        testing::internal::CaptureStderr();
        EXPECT_EQ(G_RestoreKeyFrame(frame), c.taken ? 1 : 0) << "state " << c.state;
        const std::string err = testing::internal::GetCapturedStderr();
        if (!c.taken)
        {
            const std::string message =
                "Corrupt save game: a player's body in state " + std::to_string(c.state) + ", whose frames end it";
            EXPECT_NE(err.find(message), std::string::npos) << err;
            EXPECT_EQ(fixture::SarvoWorldDigest(), before);
        }
        FreeFrame(frame);
    }
}

// A frame may put a thing in another kind's state: a body in a spike's
// rise, whose action once took the body's special, a number, for the dirt
// clump to remove. Only the kinds that keep objects in their specials give
// one; the body rises through the spike's states and plays on.
TEST(SarvoKeyFrames, AThingInAnotherKindsStateTakesNoNumberForAnObject)
{
    LoadQuietly(Rooms());
    Walk(5);
    MapObject *body = players[0].mo;
    MobjState *const held = body->state;
    const int64_t held_special = body->special1;
    body->state = &states[201];  // a spike rising
    body->tics = 1;
    body->special1 = 0x00B600A4;
    body->floor_clip = 40 * FRACUNIT;
    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    body->state = held;
    body->special1 = held_special;
    body->floor_clip = 0;
    ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
    Walk(3);
    EXPECT_EQ(players[0].mo->special1, 0);  // the rise let go of its "clump"
    FreeFrame(frame);

    // The kinds that keep an object there give it back.
    MapObject *spike = P_SpawnMobj(body->x, body->y, 0, MT_SPIKE_UP);
    MapObject *clump = P_SpawnMobj(body->x, body->y, 0, MT_DIRT_CLUMP);
    spike->special1 = reinterpret_cast<intptr_t>(clump);
    EXPECT_EQ(P_SpecialObject(spike, 1), clump);
    EXPECT_EQ(P_SpecialObject(players[0].mo, 1), nullptr);
}

namespace {

// How many times the thing is in its cell's chain and in its sector's list.
std::pair<int, int> TimesLinked(const MapObject *mo)
{
    int in_cell = 0, in_sector = 0;
    for (int32_t cell = 0; cell < blockmap_cells; ++cell)
        for (const MapObject *m = block_links[cell]; m != nullptr; m = m->block_next)
            in_cell += m == mo;
    for (int32_t i = 0; i < numsectors; ++i)
        for (const MapObject *m = sectors[i].thing_list; m != nullptr; m = m->sector_next)
            in_sector += m == mo;
    return {in_cell, in_sector};
}

}  // namespace

// A saved body of any kind may be given flags by its state's action (a
// spike's start sets them whole): the lists it is in follow its flags.
TEST(SarvoKeyFrames, FlagsThatNameTheListsMoveTheThingBetweenThem)
{
    LoadQuietly(Rooms());
    Walk(2);
    MapObject *body = players[0].mo;
    EXPECT_EQ(TimesLinked(body), std::make_pair(1, 1));
    P_ChangeThingFlags(body, body->flags | MF_NOBLOCKMAP | MF_NOSECTOR);
    EXPECT_EQ(TimesLinked(body), std::make_pair(0, 0));
    SpikeInitUp(body, nullptr, nullptr);  // a spike's start sets its flags whole
    EXPECT_EQ(body->flags, MF_SOLID);
    EXPECT_EQ(TimesLinked(body), std::make_pair(1, 1));
    P_ChangeThingFlags(body, MF_SOLID | MF_SHOOTABLE);
    EXPECT_EQ(TimesLinked(body), std::make_pair(1, 1));
}

// A player's own body whose frames end (a saved game gave it another kind
// and state) stays where it is in its last state: its player still moves it.
TEST(SarvoKeyFrames, APlayersBodyIsNotTakenOutOfTheWorldByItsFrames)
{
    LoadQuietly(Rooms());
    Walk(2);
    MapObject *body = players[0].mo;
    MobjState *const last = body->state;
    EXPECT_FALSE(P_SetMobjState(body, 0));
    EXPECT_EQ(body->state, last);
    EXPECT_EQ(body->tics, -1);
    Walk(5);
    EXPECT_EQ(players[0].mo, body);
    EXPECT_EQ(TimesLinked(body), std::make_pair(1, 1));
    // Nor by a missile's meeting the sky, or any other removal.
    P_RemoveMobj(body);
    EXPECT_FALSE(P_ThinkerIsRemoved(&body->thinker));
    EXPECT_EQ(TimesLinked(body), std::make_pair(1, 1));
}

// The light of a phased sector is a thinker the frame keeps: restored, the
// light goes on from the frame's step.
TEST(SarvoKeyFrames, AFrameKeepsThePhasedLightOfASector)
{
    SarvoLevel level = fixture::SarvoTwoRooms();
    level.geometry.sectors[0].special = 1;
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, "MAP01", level);
    LoadQuietly(b);
    Walk(3);
    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    Walk(10);
    const int16_t light = sectors[0].light_level;
    const uint64_t played = fixture::SarvoWorldDigest();
    Walk(7);
    ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
    Walk(10);
    EXPECT_EQ(sectors[0].light_level, light);
    EXPECT_EQ(fixture::SarvoWorldDigest(), played);
    FreeFrame(frame);
}

// The map file of a hub map: written while the player walks, read back
// over the level started afresh, the world is the one saved (the random
// index, which a file does not keep, put back by the test) and plays on as
// the saved game did. The file is written through a temporary name that
// does not stay behind.
TEST(SarvoMapFiles, ALoadedMapFilePlaysOnAsTheSavedGameDid)
{
    fixture::TempDir dir;
    std::string folder = dir.File("");
    char *kept_folder = savegamedir;
    savegamedir = folder.data();
    LoadQuietly(Rooms());
    Walk(30);
    SV_SaveMap(true);
    const int32_t random_index = play_random_index;
    const int32_t cosmetic_index = cosmetic_random_index;
    Walk(100);
    const uint64_t played = fixture::SarvoWorldDigest();
    EXPECT_TRUE(FileExists(dir.File("sarv601.sav")));
    EXPECT_FALSE(FileExists(dir.File("sarv601.sav.tmp")));

    testing::internal::CaptureStdout();
    SV_LoadMap();
    testing::internal::GetCapturedStdout();
    play_random_index = random_index;
    cosmetic_random_index = cosmetic_index;
    ASSERT_NE(players[0].mo, nullptr);
    Walk(100);
    EXPECT_EQ(fixture::SarvoWorldDigest(), played);

    // A file cut short is refused with its message: the level stays as
    // started afresh and plays.
    const std::string text = fixture::ReadTextFile(dir.File("sarv601.sav"));
    {
        FILE *f = fopen(dir.File("sarv601.sav").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size() / 2, f);
        fclose(f);
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SV_LoadMap();
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("sarv601.sav: "), std::string::npos) << err;
    ASSERT_NE(players[0].mo, nullptr);
    Walk(5);
    savegamedir = kept_folder;
}

namespace {

std::string ReadBinary(const std::string &path)
{
    return fixture::ReadTextFile(path);
}

void WriteBinary(const std::string &path, const std::string &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// The save folder of a test, put back when it ends.
struct SaveFolder
{
    fixture::TempDir dir;
    std::string folder = dir.File("");
    char *kept = savegamedir;
    SaveFolder() { savegamedir = folder.data(); }
    ~SaveFolder() { savegamedir = kept; }
};

}  // namespace

// Clearing a slot removes its game file and its map files, 00 to 98, and
// nothing of another slot's or beyond.
TEST(SarvoSavedGames, ClearingASlotRemovesItsFilesAndNoOthers)
{
    SaveFolder saves;
    struct Case
    {
        const char *name;
        bool removed;
    };
    const Case cases[] = {
        {"sarv1.sav", true},     {"sarv100.sav", true},  {"sarv105.sav", true},  {"sarv198.sav", true},
        {"sarv199.sav", false},  {"sarv11.sav", false},  {"sarv1100.sav", false}, {"sarv2.sav", false},
        {"sarv15.sav", false},   {"sarv1x5.sav", false}, {"notes.txt", false},
    };
    for (const Case &c : cases)
    {
        FILE *f = fopen((saves.folder + c.name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    SV_ClearSaveSlot(1);
    for (const Case &c : cases)
    {
        struct stat st;
        EXPECT_EQ(stat((saves.folder + c.name).c_str(), &st) != 0, c.removed) << c.name;
    }
}

// A game saved in slot 0 and loaded again: the game file holds the
// description, "SQV Ver 2.37", the map and skill and the archive holding
// the map; the world after loading plays on as the saved game did.
TEST(SarvoSavedGames, ALoadedGamePlaysOnAsTheSavedGameDid)
{
    SaveFolder saves;
    LoadQuietly(Rooms());
    Walk(20);
    SV_SaveGame(0, "HALL OF TESTS");
    const int32_t random_index = play_random_index;
    const int32_t cosmetic_index = cosmetic_random_index;
    const int32_t health = players[0].health;
    Walk(100);
    const uint64_t played = fixture::SarvoWorldDigest();

    const std::string game = ReadBinary(saves.dir.File("sarv0.sav"));
    ASSERT_GT(game.size(), 24u + 16 + 4 + 2 + 4 + 260);
    EXPECT_EQ(game.substr(0, 14), std::string("HALL OF TESTS\0", 14));
    EXPECT_EQ(game.substr(24, 13), std::string("SQV Ver 2.37\0", 13));
    EXPECT_EQ(uint8_t(game[44]), 1);  // MAP01
    EXPECT_EQ(uint8_t(game[45]), 2);  // the skill
    EXPECT_EQ(game.substr(46, 4), "PWAD");
    // The preview's trailer ends the file.
    EXPECT_EQ(game.substr(game.size() - 12, 4), "ISVP");
    EXPECT_TRUE(FileExists(saves.dir.File("sarv001.sav")));

    char description[9] = {}, wad[9] = {}, map[9] = {};
    EXPECT_EQ(SV_CheckSaveGameWAD(0, description, wad, map, sizeof(map)), 0);
    EXPECT_STREQ(map, "MAP01");

    players[0].health = 1;
    testing::internal::CaptureStdout();
    SV_LoadGame(0, false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(players[0].health, health);
    play_random_index = random_index;
    cosmetic_random_index = cosmetic_index;
    Walk(100);
    EXPECT_EQ(fixture::SarvoWorldDigest(), played);
}

// Damaged game files: another version, the header's marker, a cut body;
// each loads nothing and the running game goes on unchanged. The check
// answers 3 for the unreadable ones and 1 for a save naming another
// archive.
TEST(SarvoSavedGames, ADamagedGameFileLoadsNothing)
{
    SaveFolder saves;
    LoadQuietly(Rooms());
    Walk(10);
    SV_SaveGame(1, "GOOD");
    const std::string good = ReadBinary(saves.dir.File("sarv1.sav"));
    Walk(10);
    const uint64_t before = fixture::SarvoWorldDigest();
    struct Case
    {
        const char *what;
        size_t at;
        char value;
        size_t length;
        int32_t check;
    };
    const Case cases[] = {
        {"another version", 24 + 11, '9', good.size(), 3},
        {"the header's marker", 40, 0x55, good.size(), 3},
        {"no PWAD", 46, 'X', good.size(), 3},
        {"another archive", 50, 'Q', good.size(), 1},
        {"cut in the header", SIZE_MAX, 0, 30, 3},
        {"cut in the players", SIZE_MAX, 0, good.size() - 3400, 0},
        {"the players' marker", 310 + 64 * 4 + 21 * 12, 0x33, good.size(), 0},
    };
    for (const Case &c : cases)
    {
        std::string bytes = good.substr(0, c.length);
        if (c.at != SIZE_MAX)
            bytes[c.at] = c.value;
        WriteBinary(saves.dir.File("sarv2.sav"), bytes);
        char description[9] = {}, wad[9] = {}, map[9] = {};
        EXPECT_EQ(SV_CheckSaveGameWAD(2, description, wad, map, sizeof(map)), c.check) << c.what;
        testing::internal::CaptureStderr();
        SV_LoadGame(2, false);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(fixture::SarvoWorldDigest(), before) << c.what;
        EXPECT_EQ(gamemap, 1) << c.what;
    }
    EXPECT_EQ(SV_CheckSaveGameWAD(5, nullptr, nullptr, nullptr, 0), 3);
}

// A polyobject moved and turned comes back where the frame and the map
// file saw it, from wherever it has gone since.
TEST(SarvoKeyFrames, APolyobjectComesBackWhereItWas)
{
    SaveFolder saves;
    SarvoLevel level = fixture::SarvoTwoRooms();
    fixture::AddSarvoPoly(level, 1024, 64, 96, 32, 5, 0);
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, "MAP01", level);
    LoadQuietly(b);
    // The player out of the polyobject's way.
    MapObject *mo = players[0].mo;
    P_UnsetThingPosition(mo);
    mo->x = 32 * FRACUNIT;
    mo->y = 96 * FRACUNIT;
    P_SetThingPosition(mo);
    ASSERT_TRUE(PO_MovePolyobj(5, 8 * FRACUNIT, 4 * FRACUNIT, false));
    ASSERT_TRUE(PO_RotatePolyobj(5, 0x10000000u, false));
    const uint64_t saved = fixture::SarvoWorldDigest();
    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    SV_SaveMap(true);
    const int32_t random_index = play_random_index;
    ASSERT_TRUE(PO_MovePolyobj(5, -4 * FRACUNIT, 0, false));
    ASSERT_TRUE(PO_RotatePolyobj(5, 0x08000000u, false));
    EXPECT_NE(fixture::SarvoWorldDigest(), saved);

    ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
    EXPECT_EQ(fixture::SarvoWorldDigest(), saved);
    EXPECT_EQ(polyobjs[0].angle, 0x10000000u);

    ASSERT_TRUE(PO_MovePolyobj(5, 0, 12 * FRACUNIT, false));
    testing::internal::CaptureStdout();
    SV_LoadMap();
    testing::internal::GetCapturedStdout();
    play_random_index = random_index;
    EXPECT_EQ(polyobjs[0].angle, 0x10000000u);
    EXPECT_EQ(polyobjs[0].start_spot.x, (96 + 8) * FRACUNIT);
    EXPECT_EQ(polyobjs[0].start_spot.y, (32 + 4) * FRACUNIT);
    FreeFrame(frame);
}

// A frame holds what a game file holds before the map: the world variables
// and the deferred script starts come back with it too.
TEST(SarvoKeyFrames, AFrameBringsBackTheWorldVariablesAndDeferredStarts)
{
    LoadQuietly(Rooms());
    memset(WorldVars, 0, sizeof(WorldVars));
    memset(ACSStore, 0, sizeof(ACSStore));
    WorldVars[3] = 11;
    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    WorldVars[3] = 7;
    const uint8_t args[4] = {1, 2, 3, 0};
    ASSERT_TRUE(AddToACSStore(5, 2, args));
    ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
    EXPECT_EQ(WorldVars[3], 11);
    EXPECT_EQ(ACSStore[0].map, 0);
    FreeFrame(frame);
}

// A scrolling wall's drawn offset runs ahead of its world offset between
// tics (with frames uncapped); a game saved then holds the world offset,
// and the wall scrolls on from it after loading, one step a tic.
TEST(SarvoSavedGames, AScrollingWallIsSavedAtItsWorldOffset)
{
    SaveFolder saves;
    SarvoLevel level = fixture::SarvoTwoRooms();
    level.lines[0].special = 100;
    level.lines[0].args = {64, 0, 0, 0, 0};  // 1 unit a tic
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, "MAP01", level);
    LoadQuietly(b);
    Side &side = sides[lines[0].side_num[0]];
    for (int i = 0; i < 10; ++i)
        P_RunTic();
    const fixed_t world = side.base_texture_offset;
    EXPECT_EQ(world, 10 * FRACUNIT);
    side.texture_offset = world + FRACUNIT / 2;  // a frame halfway to the next tic
    SV_SaveGame(0, "SCROLL");
    side.texture_offset = side.base_texture_offset = 0;
    testing::internal::CaptureStdout();
    SV_LoadGame(0, false);
    testing::internal::GetCapturedStdout();
    Side &loaded = sides[lines[0].side_num[0]];
    EXPECT_EQ(loaded.base_texture_offset, world);
    EXPECT_EQ(loaded.texture_offset, world);
    P_RunTic();
    EXPECT_EQ(loaded.base_texture_offset, world + FRACUNIT);
    EXPECT_EQ(loaded.texture_offset, world + FRACUNIT);
}

namespace {

// The automap closed, panned freely, with a scale, a rotation, two marks and
// the grid on.
void SetAutomap()
{
    automap_active = 0;
    automap_follow = 0;
    automap.m_x = 0x0102030405;
    automap.m_y = -5;
    automap.scale_mtof = 0x12345;
    automap.rotation_angle = 0x40000000;
    automap.mark_count = 0;
    AM_AppendMark() = {7, -8};
    AM_AppendMark() = {int64_t(1) << 32, 9};
    automap_grid = 1;
    automap.pending_scale_set = 0;
}

// Another automap state, which a refused file leaves as it is.
void OtherAutomap()
{
    automap_follow = 1;
    automap.m_x = 0;
    automap.mark_count = 0;
    automap_grid = 0;
    automap.pending_scale_set = 0;
}

void ExpectOtherAutomap(const char *what)
{
    EXPECT_EQ(automap_follow, 1) << what;
    EXPECT_EQ(automap.m_x, 0) << what;
    EXPECT_EQ(automap.mark_count, 0) << what;
    EXPECT_EQ(automap_grid, 0) << what;
    EXPECT_EQ(automap.pending_scale_set, 0) << what;
}

// Open as a word, follow, the window's corner as two long longs, the scale,
// the rotation, the mark count, each mark's x and y, the grid.
const uint8_t kAutomapBlock[] = {
    0x00, 0x00,                                      // closed
    0x00, 0x00, 0x00, 0x00,                          // not following
    0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00,  // x
    0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // y -5
    0x45, 0x23, 0x01, 0x00,                          // scale
    0x00, 0x00, 0x00, 0x40,                          // rotation
    0x02, 0x00, 0x00, 0x00,                          // two marks
    0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 7
    0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // -8
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // 2^32
    0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 9
    0x01, 0x00, 0x00, 0x00,                          // the grid on
};

}  // namespace

// The map file holds the automap after the quake intensities of segment 110
// and before the end marker; loading it, and taking back a key frame, bring
// the automap's window, scale (kept for the next opening), marks and grid
// back.
TEST(SarvoMapFiles, TheAutomapIsKeptBeforeTheEndMarker)
{
    SaveFolder saves;
    LoadQuietly(Rooms());
    SetAutomap();
    SV_SaveMap(true);
    const std::string file = ReadBinary(saves.dir.File("sarv601.sav"));
    const size_t block = sizeof(kAutomapBlock);
    ASSERT_GT(file.size(), 4 + block + 36);
    EXPECT_EQ(file.substr(file.size() - 4), std::string("\x6F\0\0\0", 4));
    EXPECT_EQ(file.substr(file.size() - 4 - block, block), std::string(reinterpret_cast<const char *>(kAutomapBlock), block));
    EXPECT_EQ(file.substr(file.size() - 4 - block - 36, 4), std::string("\x6E\0\0\0", 4));

    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    for (const bool from_frame : {false, true})
    {
        OtherAutomap();
        testing::internal::CaptureStdout();
        if (from_frame)
            EXPECT_EQ(G_RestoreKeyFrame(frame), 1);
        else
            SV_LoadMap();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(automap_active, 0) << from_frame;
        EXPECT_EQ(automap_follow, 0) << from_frame;
        EXPECT_EQ(automap.m_x, 0x0102030405) << from_frame;
        EXPECT_EQ(automap.m_y, -5) << from_frame;
        EXPECT_EQ(automap.pending_scale_set, 1) << from_frame;
        EXPECT_EQ(automap.pending_scale, 0x12345) << from_frame;
        EXPECT_EQ(automap.rotation_angle, 0x40000000u) << from_frame;
        ASSERT_EQ(automap.mark_count, 2) << from_frame;
        EXPECT_EQ(automap.marks[0].x, 7);
        EXPECT_EQ(automap.marks[0].y, -8);
        EXPECT_EQ(automap.marks[1].x, int64_t(1) << 32);
        EXPECT_EQ(automap.marks[1].y, 9);
        EXPECT_EQ(automap_grid, 1);
    }
    FreeFrame(frame);
    OtherAutomap();
    automap_follow = 1;
}

// A map file whose automap says it is open with a value other than 0 and
// 1, or counts more marks than it holds, or a negative count, is refused
// with its message and changes nothing of the automap.
TEST(SarvoMapFiles, ADamagedAutomapIsRefused)
{
    SaveFolder saves;
    LoadQuietly(Rooms());
    SetAutomap();
    SV_SaveMap(true);
    const std::string good = ReadBinary(saves.dir.File("sarv601.sav"));
    const size_t at = good.size() - 4 - sizeof(kAutomapBlock);
    struct Case
    {
        const char *what;
        size_t offset;  // in the block
        uint32_t value;
        size_t bytes;
        const char *message;
    };
    const Case cases[] = {
        {"open 2", 0, 2, 2, "automap open flag 2"},
        {"a mark more", 30, 3, 4, "3 automap marks"},
        {"a count of millions", 30, 0x7FFFFFFF, 4, "2147483647 automap marks"},
        {"a negative count", 30, 0xFFFFFFFF, 4, "-1 automap marks"},
    };
    for (const Case &c : cases)
    {
        std::string bytes = good;
        for (size_t i = 0; i < c.bytes; ++i)
            bytes[at + c.offset + i] = char(c.value >> (8 * i) & 0xFF);
        WriteBinary(saves.dir.File("sarv601.sav"), bytes);
        OtherAutomap();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        SV_LoadMap();
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string("Corrupt save game: ") + c.message), std::string::npos) << c.what << ": " << err;
        ExpectOtherAutomap(c.what);
    }
    automap_follow = 1;
}
