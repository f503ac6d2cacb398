// The map-information table as MAPINFO fills it: each field with and
// without its keyword, the defaults of record 0, redefined maps, clusters,
// warp numbers, the map count and every syntax error.
#include "sarvo/flow/map_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "sarvo/flow/script_lexer.h"
#include "script_fixture.h"
#include "support/level_snapshot.h"
#include "engine/render/textures.h"
#include "support/wad_builder.h"
#include "w_wad/lump_directory.h"

namespace {

// Texture numbers of the archive below: AADUMMY 0, WALL 1, SKY1 2, SKY2 3, SKY3 4.
constexpr int kSky1 = 2;
constexpr int kSky2 = 3;
constexpr int kSky3 = 4;

// Builds a fresh archive around the given MAPINFO text and fills the table from it, so a test may
// call this again and again without one case leaking into the next.
void ReadMapInfo(const std::string &text)
{
    fixture::WadBuilder wad(false);
    // The three lumps have the same contents, so only their lump numbers tell them apart; the fade
    // table checks compare those numbers.
    wad.Add("COLORMAP", fixture::Colormap()).Add("FOGMAP", fixture::Colormap()).Add("OTHERMAP", fixture::Colormap());
    // The order of the names here gives the texture numbers. AADUMMY takes number 0, which is also
    // what a sky with an unknown name gets.
    wad.Add("PNAMES", fixture::PatchNamesLump())
        .Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1", "SKY2", "SKY3"}))
        .Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    wad.Add("MAPINFO", text);
    fixture::AddSarvoArchive(wad);
    // The level information names its skies through the texture tables.
    R_InitTextures();
    // As at the program's start: no map defined yet.
    memset(MapInfo_table, 0, sizeof(MapInfo_table));
    // The songs go in after the clearing, which would wipe them, and before MAPINFO is read, which
    // leaves a song already named alone.
    P_InitMapMusicInfo();
    P_InitMapInfo();
}

// The record expected from a bare map line with no keywords after it. Call it only after
// ReadMapInfo, since the fade table is looked up by name in the archive that is loaded then.
MapInfo Defaults(int map, const char *name)
{
    // Fields not set below stay zero: both scroll speeds, the double sky and the lightning.
    MapInfo m = {};
    m.cluster = 0;
    m.warp_translation = int16_t(map);
    m.next_map = 1;
    m.cd_track = 1;
    strcpy(m.name, name);
    m.sky1_texture = kSky1;
    // The second sky has its own default, SKY1, and does not follow a sky1 keyword: "sky1 SKY3 2"
    // still leaves SKY1 here.
    m.sky2_texture = kSky1;
    m.fade_table = W_GetNumForName("COLORMAP");
    // This default comes from P_InitMapMusicInfo, not from MAPINFO.
    strcpy(m.song_lump, "DEFSONG");
    return m;
}

// Compares field by field, so that a failure names the field and bytes after the end of a title or
// song name do not count.
void ExpectRecord(const MapInfo &got, const MapInfo &want, const std::string &what)
{
    EXPECT_EQ(got.cluster, want.cluster) << what;
    EXPECT_EQ(got.warp_translation, want.warp_translation) << what;
    EXPECT_EQ(got.next_map, want.next_map) << what;
    EXPECT_EQ(got.cd_track, want.cd_track) << what;
    EXPECT_STREQ(got.name, want.name) << what;
    EXPECT_EQ(got.sky1_texture, want.sky1_texture) << what;
    EXPECT_EQ(got.sky2_texture, want.sky2_texture) << what;
    EXPECT_EQ(got.sky1_scroll_delta, want.sky1_scroll_delta) << what;
    EXPECT_EQ(got.sky2_scroll_delta, want.sky2_scroll_delta) << what;
    EXPECT_EQ(got.double_sky, want.double_sky) << what;
    EXPECT_EQ(got.lightning, want.lightning) << what;
    EXPECT_EQ(got.fade_table, want.fade_table) << what;
    EXPECT_STREQ(got.song_lump, want.song_lump) << what;
}

struct FieldCase
{
    const char *keywords;  // after: map 7 "SEVENTH"
    // A function rather than a ready record: the table below is built before an archive is loaded,
    // when a fade table's lump number cannot be looked up yet.
    std::function<void(MapInfo &)> change;
};

// Keywords and names are read in either case, and numbers in C's notation: 0x10 is 16 and 012 is
// 10. A sky's speed is stored times 256, so 2 becomes 512 and -3 becomes -768. An unknown sky
// gives texture 0, while an unknown fade table ends the program, as the last syntax error case
// shows.
const FieldCase field_cases[] = {
    {"", [](MapInfo &) {}},
    {"sky1 SKY3 2", [](MapInfo &m) { m.sky1_texture = kSky3; m.sky1_scroll_delta = 2 << 8; }},
    {"SKY2 sky2 -3", [](MapInfo &m) { m.sky2_texture = kSky2; m.sky2_scroll_delta = -3 * 256; }},
    {"sky1 NOSUCH 0", [](MapInfo &m) { m.sky1_texture = 0; }},
    {"Doublesky", [](MapInfo &m) { m.double_sky = 1; }},
    {"lightning", [](MapInfo &m) { m.lightning = 1; }},
    {"fadetable FOGMAP", [](MapInfo &m) { m.fade_table = W_GetNumForName("FOGMAP"); }},
    {"cluster 4", [](MapInfo &m) { m.cluster = 4; }},
    {"warptrans 0x10", [](MapInfo &m) { m.warp_translation = 16; }},
    {"next 012", [](MapInfo &m) { m.next_map = 10; }},
    {"cdtrack 9", [](MapInfo &m) { m.cd_track = 9; }},
    {"cluster 2 next 8 lightning doublesky sky2 SKY2 5 fadetable OTHERMAP warptrans 11 cdtrack 3",
     [](MapInfo &m) {
         m.cluster = 2;
         m.next_map = 8;
         m.lightning = 1;
         m.double_sky = 1;
         m.sky2_texture = kSky2;
         m.sky2_scroll_delta = 5 << 8;
         m.fade_table = W_GetNumForName("OTHERMAP");
         m.warp_translation = 11;
         m.cd_track = 3;
     }},
};

}  // namespace

TEST(SarvoMapInfo, EveryFieldWithAndWithoutItsKeyword)
{
    for (const FieldCase &c : field_cases)
    {
        ReadMapInfo(std::string("map 7 \"SEVENTH\"\n") + c.keywords + "\n");
        MapInfo want = Defaults(7, "SEVENTH");
        c.change(want);
        ExpectRecord(MapInfo_table[7], want, c.keywords);
        ExpectRecord(P_MapInfo(7), want, c.keywords);
        // The count is the highest map number defined, not how many maps there are: one map,
        // number 7, gives 7.
        EXPECT_EQ(MapCount, 7) << c.keywords;
    }
}

TEST(SarvoMapInfo, RecordZeroAnswersOutsideTheMaps)
{
    // Map 1 is given another sky than the default, so an answer taken from map 1 instead of record
    // 0 would show up below.
    ReadMapInfo("MAP 1 \"ONE\" sky1 SKY2 1\nMAP 40 \"FORTY\" next 2\n");
    EXPECT_EQ(MapCount, 40);
    const MapInfo want = Defaults(0, "DEVELOPMENT MAP");
    // 41 is the first number past the count of 40; 0 and -3 lie below the first map.
    for (int map : {41, 0, -3, 98, 1000})
    {
        MapInfo zero = want;
        zero.warp_translation = 0;
        ExpectRecord(P_MapInfo(map), zero, "map " + std::to_string(map));
        EXPECT_STREQ(P_GetMapName(map), "DEVELOPMENT MAP");
        EXPECT_EQ(P_GetMapSky1Texture(map), kSky1);
        EXPECT_EQ(P_GetMapNextMap(map), 1);
    }
    // Maps inside the count that MAPINFO left alone keep zero fields.
    EXPECT_EQ(P_GetMapWarpTrans(20), 0);
    EXPECT_STREQ(P_GetMapName(20), "");
    EXPECT_EQ(P_GetMapNextMap(20), 0);
    // The song is the exception among the zero fields, as P_InitMapMusicInfo names one for every
    // record.
    EXPECT_STREQ(P_GetMapSongLump(20), "DEFSONG");
    EXPECT_EQ(P_GetMapNextMap(40), 2);
}

TEST(SarvoMapInfo, ARedefinedMapStartsAgainButKeepsItsSong)
{
    // The second definition goes back to the defaults first: cluster 5 and the lightning of the
    // first are gone, and only "next 4" differs from a bare map.
    ReadMapInfo("map 3 \"FIRST\" cluster 5 lightning\nmap 3 \"AGAIN\" next 4\n");
    MapInfo want = Defaults(3, "AGAIN");
    want.next_map = 4;
    ExpectRecord(MapInfo_table[3], want, "redefined");

    // A song named before MAPINFO is read survives both definitions.
    P_InitMapMusicInfo();
    // Put between the two calls because P_InitMapMusicInfo would set the song back to DEFSONG.
    // P_InitMapInfo then reads the same MAPINFO again, over a table that is not cleared this time.
    P_PutMapSongLump(3, "SONG3");
    P_InitMapInfo();
    EXPECT_STREQ(P_GetMapSongLump(3), "SONG3");
    EXPECT_EQ(P_GetMapNextMap(3), 4);
}

TEST(SarvoMapInfo, TitlesAndCases)
{
    ReadMapInfo("Map 2 SKY1 sky1 SKY2 0\nmAp 4 \"" + std::string(40, 'T') + "\"\n");
    // A keyword-like title is the title; the next word is the keyword.
    EXPECT_STREQ(P_GetMapName(2), "SKY1");
    EXPECT_EQ(P_GetMapSky1Texture(2), kSky2);
    // Titles keep 31 characters.
    EXPECT_EQ(std::string(P_GetMapName(4)), std::string(31, 'T'));
    EXPECT_EQ(MapCount, 4);
}

TEST(SarvoMapInfo, ClustersAndWarpNumbers)
{
    // Maps 3 and 4 are left out on purpose. Warp number 3 is given to both map 2 and map 5, and
    // map 6 has none of its own.
    ReadMapInfo("map 1 \"A\" cluster 1 warptrans 1\n"
                "map 2 \"B\" cluster 1 warptrans 3\n"
                "map 5 \"C\" cluster 2 warptrans 3\n"
                "map 6 \"D\" cluster 2\n"
                "CD_START_TRACK 11 CD_END1_TRACK 12 CD_END2_TRACK 13 CD_END3_TRACK 14\n"
                "CD_INTERMISSION_TRACK 15 CD_TITLE_TRACK 16\n");
    EXPECT_EQ(P_GetMapCluster(1), 1);
    EXPECT_EQ(P_GetMapCluster(2), 1);
    EXPECT_EQ(P_GetMapCluster(5), 2);
    EXPECT_EQ(P_GetMapCluster(6), 2);
    // The lowest map with the number wins; a map's own number is its default.
    EXPECT_EQ(P_TranslateMap(3), 2);
    EXPECT_EQ(P_TranslateMap(1), 1);
    EXPECT_EQ(P_TranslateMap(6), 6);
    // No map carries 99, and -1 says so.
    EXPECT_EQ(P_TranslateMap(99), -1);
    // Warp number 0 is the lowest map MAPINFO did not define.
    EXPECT_EQ(P_TranslateMap(0), 3);
    // The non-level tracks are kept; the keywords change no map record.
    const int32_t tracks[6] = {11, 12, 13, 14, 15, 16};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(NonLevelCdTracks[i], tracks[i]) << i;
    // The CD keywords stand after map 6's line, so a track taken for that map's own would show
    // here instead of the default 1.
    EXPECT_EQ(P_GetMapCDTrack(6), 1);
}

TEST(SarvoMapInfo, StartUpSongsAndCount)
{
    // Called without ReadMapInfo, to see the state before MAPINFO has been read: the count starts
    // at 98 and is replaced once it is.
    P_InitMapMusicInfo();
    EXPECT_EQ(MapCount, 98);
    for (int map = 0; map < kMapInfoRecords; ++map)
        EXPECT_STREQ(MapInfo_table[map].song_lump, "DEFSONG") << map;
    // An empty MAPINFO defines no map: the count becomes 1.
    ReadMapInfo("; nothing\n");
    EXPECT_EQ(MapCount, 1);
}

// EXPECT_EXIT runs the reading in a child process, so the exit does not end the test and the
// parent's table stays as it was.
TEST(SarvoMapInfoDeathTest, SyntaxErrors)
{
    struct Case
    {
        const char *text;
        std::string message;
    } cases[] = {
        // An error at the end of the text names the line the reading reached.
        {"cluster 1\n", "Script error, \"MAPINFO\" line 1: Bad syntax."},
        {"map 99 \"X\"\n", "Script error, \"MAPINFO\" line 1: Bad syntax."},
        {"map 0 \"X\"\n", "Script error, \"MAPINFO\" line 1: Bad syntax."},
        {"map -1 \"X\"\n", "Script error, \"MAPINFO\" line 1: Bad syntax."},
        {"map 1 \"X\"\nskyline 3\n", "Script error, \"MAPINFO\" line 2: Bad syntax."},
        {"map 1\n", "Script error, \"MAPINFO\" line 2: Missing string."},
        {"map\n", "Script error, \"MAPINFO\" line 2: Missing integer."},
        {"map 1 \"X\"\nsky1\n", "Script error, \"MAPINFO\" line 3: Missing string."},
        {"map 1 \"X\"\n\nsky1 SKY2\n", "Script error, \"MAPINFO\" line 4: Missing integer."},
        {"map 1 \"X\" cluster", "Script error, \"MAPINFO\" line 1: Missing integer."},
        {"map 1 \"X\" fadetable", "Script error, \"MAPINFO\" line 1: Missing string."},
        {"map x1 \"X\"\n", "SC_GetNumber: Bad numeric constant \"x1\".\nScript MAPINFO, Line 1"},
        {"map 1 \"X\"\n next 2b\n", "SC_GetNumber: Bad numeric constant \"2b\".\nScript MAPINFO, Line 2"},
        {"map 1 \"X\" fadetable NOFADE\n", "W_GetNumForName: NOFADE not found!"},
    };
    for (const Case &c : cases)
        EXPECT_EXIT(ReadMapInfo(c.text), testing::ExitedWithCode(255), fixture::Literal(c.message)) << c.text;
}
