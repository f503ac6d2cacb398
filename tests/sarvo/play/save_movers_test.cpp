// Saved games of maps where things move besides the map objects: every
// kind of sector mover, the light effects, the polyobject movers, scripts
// waiting for them and the sound sequences they play. A game saved in the
// middle of each and loaded again plays on to the same world as the game
// that was saved; a file whose movers, scripts or sequences are damaged is
// refused and the running game goes on unchanged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/play/random.h"
#include "engine/play/rewind_list.h"
#include "sarvo/flow/sound_sequences.h"
#include "sarvo/play/floors.h"
#include "sarvo/play/info.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/lights.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/platforms.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/player.h"
#include "sarvo/play/polyobjects.h"
#include "sarvo/play/save_game.h"
#include "sarvo/play/scripts.h"
#include "world_fixture.h"

namespace {

using fixture::SarvoLevel;
constexpr fixed_t U = FRACUNIT;

// The sequences of the doors and platforms of sequence type 0.
const char *const kSequences =
    ":Platform\n  playtime PlatformStart 3\n  playrepeat StoneMove\n  stopsound PlatformStop\n  end\n"
    ":DoorNormal\n  volume 50\n  playuntildone DoorOpen\n  delay 7\n  delayrand 2 9\n  playrepeat Drip\n"
    "  stopsound DoorCloseLight\n  end\n";

// Script 1 waits for the movers of tag 1, script 2 for polyobject 5; each
// then counts in a map variable.
const char *const kWaitingScripts = "script 1\n tagwaitdirect 1\n incmapvar 0\n terminate\n"
                                    "script 2\n polywaitdirect 5\n incmapvar 1\n terminate\n";

// The two rooms: sector 0 the player's (a phased light), sector 1 tagged 1
// with the floor and ceiling given; a polyobject far east.
SarvoLevel MoverRooms(int16_t floor1, int16_t ceiling1)
{
    SarvoLevel level = fixture::SarvoTwoRooms();
    auto &s = level.geometry.sectors;
    s[0].special = 1;
    s[1].floor = floor1;
    s[1].ceiling = ceiling1;
    s[1].tag = 1;
    fixture::AddSarvoPoly(level, 1024, 64, 96, 32, 5, 0);
    level.behavior = fixture::AssembleScripts(kWaitingScripts);
    return level;
}

void LoadQuietly(const SarvoLevel &level)
{
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    b.Add("SNDSEQ", std::string(kSequences));
    fixture::AddSarvoLevel(b, "MAP01", level);
    memset(WorldVars, 0, sizeof(WorldVars));
    memset(ACSStore, 0, sizeof(ACSStore));
    testing::internal::CaptureStdout();
    fixture::LoadSarvoLevel(b);
    SN_InitSequenceScript();
    testing::internal::GetCapturedStdout();
    // The player out of the polyobject's way.
    MapObject *mo = players[0].mo;
    P_UnsetThingPosition(mo);
    mo->x = 32 * U;
    mo->y = 96 * U;
    P_SetThingPosition(mo);
}

// The play tic and the sequences' step the sound layer gives each tic.
void Play(int n)
{
    for (int i = 0; i < n; ++i)
    {
        P_RunTic();
        SN_UpdateActiveSequences();
    }
}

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

struct SaveFolder
{
    fixture::TempDir dir;
    std::string folder = dir.File("");
    char *kept = savegamedir;
    SaveFolder() { savegamedir = folder.data(); }
    ~SaveFolder() { savegamedir = kept; }
};

// What the map file does not hold and key frames do: the exact heights and
// the sequences as records (their origins by sector or polyobject).
std::string ExactWorld()
{
    std::string text;
    for (int32_t i = 0; i < numsectors; ++i)
        text += std::to_string(sectors[i].floor_height) + "," + std::to_string(sectors[i].ceiling_height) + "," +
                std::to_string(sectors[i].light_level) + ";";
    for (int32_t i = 0; i < po_count; ++i)
        text += std::to_string(polyobjs[i].start_spot.x) + "," + std::to_string(polyobjs[i].start_spot.y) + "," +
                std::to_string(polyobjs[i].angle) + ";";
    std::vector<SequenceRecord> records(size_t(SN_ActiveSequenceRecords(nullptr, 0)));
    SN_ActiveSequenceRecords(records.data(), int32_t(records.size()));
    for (const SequenceRecord &r : records)
    {
        int32_t where = -1;
        for (int32_t i = 0; i < numsectors; ++i)
            if (r.origin == reinterpret_cast<MapObject *>(&sectors[i].sound_origin))
                where = i;
        for (int32_t i = 0; i < po_count; ++i)
            if (r.origin == reinterpret_cast<MapObject *>(&polyobjs[i].start_spot))
                where = 1000 + i;
        text += "seq " + std::to_string(r.sequence) + " at " + std::to_string(where) + " " +
                std::to_string(r.position) + "/" + std::to_string(r.delay) + "/" + std::to_string(r.volume) + "/" +
                std::to_string(r.current_sound) + ";";
    }
    for (int32_t v : MapVars)
        text += std::to_string(v) + ",";
    return text;
}

struct MoverCase
{
    const char *name;
    int16_t floor1, ceiling1;
    std::function<void()> start;
    bool on_tag;  // script 1 waits for it
    bool on_poly;  // script 2 waits for it
};

const uint8_t kNone[5] = {0, 0, 0, 0, 0};

std::vector<MoverCase> MoverCases()
{
    return {
        // 2 units a tic up 64 units.
        {"floor", 0, 128, [] {
             const uint8_t a[5] = {1, 16, 64, 0, 0};
             ASSERT_TRUE(EV_StartFloor(a, FLEV_RAISE_BY_VALUE));
         }, true, false},
        // 2 units a tic, 16-unit steps with a 5-tic pause.
        {"stairs", 0, 128, [] {
             const uint8_t a[5] = {1, 16, 16, 5, 0};
             ASSERT_TRUE(BuildStairs(a, 1, STAIRS_NORMAL));
         }, true, false},
        // A unit a tic each way, meeting at 64.
        {"pillar", 0, 128, [] {
             const uint8_t a[5] = {1, 8, 0, 0, 0};
             ASSERT_TRUE(EV_StartPillar(a, 0));
         }, true, false},
        {"waggle", 0, 128, [] { ASSERT_TRUE(EV_WaggleFloor(1, 64, 16, 0, 2)); }, true, false},
        // A unit a tic down to 8 and back.
        {"ceiling", 0, 128, [] {
             const uint8_t a[5] = {1, 8, 10, 0, 0};
             ASSERT_TRUE(EV_StartCeiling(a, CLEV_CRUSH_AND_RAISE));
         }, true, false},
        {"floor and ceiling", 0, 128, [] {
             const uint8_t a[5] = {1, 8, 40, 0, 0};
             ASSERT_TRUE(EV_FloorAndCeilingByValue(a, true));
         }, true, false},
        // 2 units a tic down 56, a 10-tic wait, back up.
        {"platform", 0, 128, [] {
             const uint8_t a[5] = {1, 16, 10, 0, 0};
             ASSERT_TRUE(EV_StartPlat(a, PLAT_SARVO_UP_WAIT_DOWN_STAY));
         }, true, false},
        // 4 units a tic to 124, a 20-tic wait, closing.
        {"door", 0, 0, [] {
             const uint8_t a[5] = {1, 32, 20, 0, 0};
             ASSERT_TRUE(EV_StartDoor(a, DOOR_NORMAL));
         }, true, false},
        {"glow", 0, 128, [] {
             const uint8_t a[5] = {1, 200, 80, 3, 0};
             ASSERT_TRUE(EV_StartLight(a, LITE_GLOW));
         }, false, false},
        {"strobe", 0, 128, [] {
             const uint8_t a[5] = {1, 200, 10, 7, 3};
             ASSERT_TRUE(EV_StartLight(a, LITE_STROBE));
         }, false, false},
        // A byte angle a tic through a quarter turn.
        {"polyobject turn", 0, 128, [] {
             const uint8_t a[5] = {5, 8, 64, 0, 0};
             ASSERT_TRUE(EV_RotatePoly(a, 1, false));
         }, false, true},
        // A unit a tic north for 40 units.
        {"polyobject slide", 0, 128, [] {
             const uint8_t a[5] = {5, 8, 64, 40, 0};
             ASSERT_TRUE(EV_MovePoly(a, false, false));
         }, false, true},
        // 1 unit a tic east for 24 units, a 10-tic wait, back.
        {"polyobject door", 0, 128, [] {
             const uint8_t a[5] = {5, 8, 0, 24, 10};
             ASSERT_TRUE(EV_OpenPolyDoor(a, PODOOR_SLIDE));
         }, false, true},
    };
}

}  // namespace

// Each mover started, the scripts set waiting, 10 tics played, the game
// saved; 100 more tics played and the map saved again. The saved game
// loaded and played the same 100 tics (the random indexes, which a file
// does not keep, put back) gives the same map file byte for byte and the
// same exact heights, light levels, polyobject places, sequences and map
// variables.
TEST(SarvoSavedMovers, AGameSavedInTheMiddleOfEachMoverPlaysOnTheSame)
{
    for (const MoverCase &c : MoverCases())
    {
        SCOPED_TRACE(c.name);
        SaveFolder saves;
        LoadQuietly(MoverRooms(c.floor1, c.ceiling1));
        c.start();
        ASSERT_TRUE(P_StartACS(1, 0, kNone, nullptr, nullptr, 0));
        ASSERT_TRUE(P_StartACS(2, 0, kNone, nullptr, nullptr, 0));
        Play(10);
        if (c.on_tag)
        {
            ASSERT_EQ(ACSInfo[ACS_FindRequiredScript(1)].state, ASTE_WAITINGFORTAG);
        }
        if (c.on_poly)
        {
            ASSERT_EQ(ACSInfo[ACS_FindRequiredScript(2)].state, ASTE_WAITINGFORPOLY);
        }
        const std::string at_save = ExactWorld();
        (void)at_save;
        ASSERT_TRUE(SV_SaveGame(0, "MOVERS"));
        const int32_t random_index = play_random_index;
        const int32_t cosmetic_index = cosmetic_random_index;
        Play(100);
        SV_SaveMap(true);
        const std::string played = ReadBinary(saves.dir.File("sarv601.sav"));
        const std::string played_world = ExactWorld();
        EXPECT_NE(played_world, at_save);

        testing::internal::CaptureStdout();
        SV_LoadGame(0, false);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(players[0].mo, nullptr);
        // Saved again at once, the map is the one saved.
        const std::string saved = ReadBinary(saves.dir.File("sarv001.sav"));
        SV_SaveMap(true);
        EXPECT_EQ(ReadBinary(saves.dir.File("sarv601.sav")), saved);
        play_random_index = random_index;
        cosmetic_random_index = cosmetic_index;
        Play(100);
        SV_SaveMap(true);
        EXPECT_EQ(ReadBinary(saves.dir.File("sarv601.sav")), played);
        EXPECT_EQ(ExactWorld(), played_world);
    }
}

// Key frames keep the same things exactly (a floor half-way between whole
// units too): restored, the world plays on as it did from the frame.
TEST(SarvoSavedMovers, AKeyFrameInTheMiddleOfEachMoverPlaysOnTheSame)
{
    for (const MoverCase &c : MoverCases())
    {
        SCOPED_TRACE(c.name);
        LoadQuietly(MoverRooms(c.floor1, c.ceiling1));
        c.start();
        ASSERT_TRUE(P_StartACS(1, 0, kNone, nullptr, nullptr, 0));
        ASSERT_TRUE(P_StartACS(2, 0, kNone, nullptr, nullptr, 0));
        Play(7);
        const std::string at_frame = ExactWorld();
        KeyFrame *frame = G_TakeKeyFrame();
        ASSERT_NE(frame, nullptr);
        Play(100);
        const std::string played = ExactWorld();
        const uint64_t digest = fixture::SarvoWorldDigest();
        ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
        EXPECT_EQ(ExactWorld(), at_frame);
        Play(100);
        EXPECT_EQ(ExactWorld(), played);
        // The thinkers run in the order they did: the digest, which walks
        // the ring, is the one played.
        EXPECT_EQ(fixture::SarvoWorldDigest(), digest);
        free(frame->data);
        free(frame);
    }
}

// A floor moving half a unit a tic: the map file keeps its height in whole
// units (rounded down), a key frame exactly.
TEST(SarvoSavedMovers, AFileRoundsAMovingFloorDownAndAKeyFrameKeepsItExactly)
{
    SaveFolder saves;
    LoadQuietly(MoverRooms(0, 128));
    const uint8_t a[5] = {1, 4, 64, 0, 0};
    ASSERT_TRUE(EV_StartFloor(a, FLEV_RAISE_BY_VALUE));
    Play(5);
    ASSERT_EQ(sectors[1].floor_height, 5 * U / 2);
    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(SV_SaveGame(0, "HALF"));
    Play(3);
    ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
    EXPECT_EQ(sectors[1].floor_height, 5 * U / 2);
    testing::internal::CaptureStdout();
    SV_LoadGame(0, false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sectors[1].floor_height, 2 * U);
    // The floor goes on from there to its destination.
    Play(200);
    EXPECT_EQ(sectors[1].floor_height, 64 * U);
    free(frame->data);
    free(frame);
}

namespace {

// Where the first thinker record of segment 106 starts: its marker, then
// the class byte and the three zero longs of its header.
size_t ThinkerRecord(const std::string &file, uint8_t class_id)
{
    std::string pattern("\x6A\0\0\0", 4);
    for (size_t at = file.find(pattern); at != std::string::npos; at = file.find(pattern, at + 1))
    {
        size_t p = at + 4;
        // Skip records until the wanted class shows (the classes in the
        // ring's order are known to the callers).
        if (p + 13 <= file.size() && uint8_t(file[p]) == class_id &&
            file.compare(p + 1, 12, std::string(12, '\0')) == 0)
            return p;
    }
    return std::string::npos;
}

void PutLong(std::string *bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + size_t(i)] = char(uint32_t(value) >> (8 * i));
}

}  // namespace

// Damaged thinkers, scripts and sequences in a map file: each file is
// refused with its message and the running game goes on unchanged.
TEST(SarvoSavedMovers, ADamagedMoverScriptOrSequenceIsRefused)
{
    SaveFolder saves;
    LoadQuietly(MoverRooms(0, 0));
    // The phased light of sector 0 is the ring's first thinker record; a
    // door (class 2) with its sequence and a waiting script (class 5)
    // follow.
    const uint8_t door[5] = {1, 32, 20, 0, 0};
    ASSERT_TRUE(EV_StartDoor(door, DOOR_NORMAL));
    ASSERT_TRUE(P_StartACS(1, 0, kNone, nullptr, nullptr, 0));
    Play(10);
    ASSERT_TRUE(SV_SaveGame(1, "GOOD"));
    const std::string good = ReadBinary(saves.dir.File("sarv101.sav"));
    const size_t phase = ThinkerRecord(good, 8);
    ASSERT_NE(phase, std::string::npos);
    // After the class byte and the header: sector, index, base; then the
    // door: class, header, sector, kind ...
    const size_t door_record = phase + 1 + 12 + 12;
    ASSERT_EQ(uint8_t(good[door_record]), 2);
    const size_t script = door_record + 1 + 12 + 7 * 4;
    ASSERT_EQ(uint8_t(good[script]), 5);
    // The script: activator, line, side, number, table index, delay, 32
    // stack longs, depth, 10 variables, position; then the end byte, the
    // script states (2 words each of 2 scripts), 32 map variables, the
    // sounds' marker, count, and the one record.
    const size_t script_fields = script + 1 + 12;
    const size_t end_byte = script_fields + (6 + 32 + 1 + 10 + 1) * 4;
    ASSERT_EQ(uint8_t(good[end_byte]), 0);
    const size_t sounds = end_byte + 1 + 4 + 2 * 4 + 32 * 4;
    ASSERT_EQ(good.substr(sounds, 4), std::string("\x6D\0\0\0", 4));
    const size_t sequence = sounds + 8;
    ASSERT_EQ(uint8_t(good[sounds + 4]), 1);
    Play(5);
    const uint64_t before = fixture::SarvoWorldDigest();
    const std::string exact = ExactWorld();
    struct Case
    {
        const char *what;
        size_t at;
        int32_t value;
        const char *message;
    };
    const Case cases[] = {
        {"an unknown class", phase, 13, "UnarchiveThinkers: Unknown tClass 13 in savegame"},
        {"a phased light's sector", phase + 13, 7, "Corrupt save game: a mover of sector 7"},
        {"a phased light's step", phase + 17, 64, "Corrupt save game: a phased light at step 64"},
        {"a door's sector", door_record + 13, -1, "Corrupt save game: a mover of sector -1"},
        {"a script's line", script_fields + 4, 99999, "Corrupt save game: a script started by line 99999"},
        {"a script's table entry", script_fields + 16, 2, "Corrupt save game: a running script of table entry 2"},
        {"a script's stack", script_fields + 24 + 32 * 4, 33, "Corrupt save game: a script stack 33 deep"},
        {"a script's position", script_fields + (6 + 32 + 1 + 10) * 4, 1 << 20,
         "Corrupt save game: a script at byte 1048576"},
        {"a sequence count", sounds + 4, 1000, "Corrupt save game: 1000 sound sequences"},
        {"a sequence's number", sequence, 21, "Corrupt save game: sound sequence 21 at a word"},
        {"a sequence's position", sequence + 12, 1, "Corrupt save game: sound sequence 10 at a word"},
        {"a sequence's origin kind", sequence + 20, 2, "origin kind 2"},
        {"a sequence's sector", sequence + 24, 2, "sound sequence on origin 2"},
        {"the sounds' marker", sounds, 108, "Corrupt save game: Segment [109] failed alignment check"},
    };
    for (const Case &c : cases)
    {
        std::string bytes = good;
        if (c.at == phase)
            bytes[c.at] = char(c.value);
        else
            PutLong(&bytes, c.at, c.value);
        WriteBinary(saves.dir.File("sarv2.sav"), ReadBinary(saves.dir.File("sarv1.sav")));
        WriteBinary(saves.dir.File("sarv201.sav"), bytes);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        SV_LoadGame(2, false);
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(fixture::SarvoWorldDigest(), before) << c.what;
        EXPECT_EQ(ExactWorld(), exact) << c.what;
    }
    // The good slot still loads.
    testing::internal::CaptureStdout();
    SV_LoadGame(1, false);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(ExactWorld(), exact);
}

// A hub map left for another is written without the players: coming back,
// it holds no player's object, and a creature that was after the player is
// after the player's new object once the players are spawned.
TEST(SarvoSavedMovers, AHubMapFileHoldsNoPlayerAndItsReferencesFindTheNewOne)
{
    SaveFolder saves;
    SarvoLevel level = MoverRooms(0, 128);
    level.things.push_back({0, 200, 64, 0, 180, 10030, 0x7E7, 0, {0, 0, 0, 0, 0}});
    LoadQuietly(level);
    MapObject *creature = nullptr;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        if (P_IsMapObject(t) && reinterpret_cast<MapObject *>(t)->player == nullptr &&
            reinterpret_cast<MapObject *>(t)->type == P_TypeOfEditorNumber(10030))
            creature = reinterpret_cast<MapObject *>(t);
    ASSERT_NE(creature, nullptr);
    creature->target = players[0].mo;
    SV_SaveMap(false);

    testing::internal::CaptureStdout();
    SV_LoadMap();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(players[0].mo, nullptr);
    MapObject *restored = nullptr;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
    {
        if (!P_IsMapObject(t))
            continue;
        auto *mo = reinterpret_cast<MapObject *>(t);
        EXPECT_EQ(mo->player, nullptr);
        if (mo->type == P_TypeOfEditorNumber(10030))
            restored = mo;
    }
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->target, nullptr);
    P_SpawnPlayer(&player_starts_by_position[0][0]);
    ASSERT_NE(players[0].mo, nullptr);
    SV_ResolveTargetPlayers();
    EXPECT_EQ(restored->target, players[0].mo);
}
