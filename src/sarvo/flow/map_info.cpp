// The map-information table and its reader of the MAPINFO script.
#include "sarvo/flow/map_info.h"

#include <cstring>

#include "core/string_helpers.h"
#include "sarvo/flow/script_lexer.h"
#include "sarvo/render/textures.h"
#include "w_wad/lump_directory.h"

// Keeps one record of properties per map, filled from the MAPINFO script and read through the
// P_GetMap queries. Record 0 is no map: it holds the defaults that each MAP statement starts from
// and that queries outside 1 to MapCount return. P_InitMapMusicInfo sets MapCount to the full
// range and P_InitMapInfo then narrows it to the highest map defined, so they must run in that
// order. Song names are kept apart from the script: reading it preserves them.
MapInfo MapInfo_table[kMapInfoRecords];
int32_t MapCount = kMapInfoLastMap;
int32_t NonLevelCdTracks[6];

void P_InitMapMusicInfo()
{
    for (MapInfo &info : MapInfo_table)
        M_StringCopy(info.song_lump, "DEFSONG", sizeof(info.song_lump));
    MapCount = kMapInfoLastMap;
}

/* ---------------------------------------------------------------------------
 * Reading MAPINFO
 * ------------------------------------------------------------------------- */

enum MapInfoKeyword
{
    // The values index the keywords table, so both lists must keep the same order.
    kwSky1,
    kwSky2,
    kwDoubleSky,
    kwLightning,
    kwFadeTable,
    kwCluster,
    kwWarpTrans,
    kwNext,
    kwCdTrack,
    // From here to the end the keywords must stay together and in order, as ReadKeyword turns them
    // into indexes of NonLevelCdTracks.
    kwCdStartTrack,
    kwCdEnd1Track,
    kwCdEnd2Track,
    kwCdEnd3Track,
    kwCdIntermissionTrack,
    kwCdTitleTrack,
};

// The null entry ends the list, since SC_MatchString is given no count.
static const char *const keywords[] = {
    "SKY1",          "SKY2",          "DOUBLESKY",     "LIGHTNING",             "FADETABLE",
    "CLUSTER",       "WARPTRANS",     "NEXT",          "CDTRACK",               "CD_START_TRACK",
    "CD_END1_TRACK", "CD_END2_TRACK", "CD_END3_TRACK", "CD_INTERMISSION_TRACK", "CD_TITLE_TRACK",
    nullptr,
};

// Must run before any MAP statement is read, because each one copies record 0. The song is left
// alone.
static void SetDefaults()
{
    MapInfo &info = MapInfo_table[0];
    info.cluster = 0;
    info.warp_translation = 0;
    info.next_map = 1;
    info.cd_track = 1;
    info.sky1_texture = int16_t(R_TextureNumForName("SKY1"));
    info.sky2_texture = info.sky1_texture;
    info.sky1_scroll_delta = 0;
    info.sky2_scroll_delta = 0;
    info.double_sky = 0;
    info.lightning = 0;
    info.fade_table = W_GetNumForName("COLORMAP");
    M_StringCopy(info.name, "DEVELOPMENT MAP", sizeof(info.name));
}

static int32_t MustGetInteger()
{
    SC_MustGetNumber();
    return sc_Number;
}

// Reads a texture name and then a speed, which is multiplied by 256: 2 becomes 512. The shift is
// done unsigned so that a negative speed also works: -1 becomes -256.
static void ReadSky(int16_t *texture, int32_t *scroll)
{
    SC_MustGetString();
    *texture = int16_t(R_TextureNumForName(sc_String));
    // The speed is kept in the finer unit the sky offset advances by.
    *scroll = int32_t(uint32_t(MustGetInteger()) << 8);
}

static void ReadKeyword(MapInfo &info, int keyword)
{
    // The default case takes the six CD tracks that belong to no map: CD_START_TRACK goes to index
    // 0 and CD_TITLE_TRACK to 14 - 9 = 5. A new keyword for a map needs its own case, or it would
    // index that array wrongly.
    switch (keyword)
    {
    case kwSky1: ReadSky(&info.sky1_texture, &info.sky1_scroll_delta); break;
    case kwSky2: ReadSky(&info.sky2_texture, &info.sky2_scroll_delta); break;
    case kwDoubleSky: info.double_sky = 1; break;
    case kwLightning: info.lightning = 1; break;
    case kwFadeTable:
        SC_MustGetString();
        info.fade_table = W_GetNumForName(sc_String);
        break;
    case kwCluster: info.cluster = int16_t(MustGetInteger()); break;
    case kwWarpTrans: info.warp_translation = int16_t(MustGetInteger()); break;
    case kwNext: info.next_map = int16_t(MustGetInteger()); break;
    case kwCdTrack: info.cd_track = int16_t(MustGetInteger()); break;
    default: NonLevelCdTracks[keyword - kwCdStartTrack] = MustGetInteger(); break;
    }
}

// One MAP statement after its MAP word; returns the map number.
static int32_t ReadMapStatement()
{
    const int32_t map = MustGetInteger();
    // Checked before the number indexes the table; 0 is refused because that record holds the
    // defaults.
    if (map < 1 || map > kMapInfoLastMap)
        SC_ScriptError(nullptr);
    MapInfo &info = MapInfo_table[map];
    // A map defined again starts from the defaults; its song stays.
    char song[sizeof(info.song_lump)];
    memcpy(song, info.song_lump, sizeof(song));
    info = MapInfo_table[0];
    memcpy(info.song_lump, song, sizeof(song));
    // Without a WARPTRANS keyword a map's warp number is its own number, not the 0 of the
    // defaults.
    info.warp_translation = int16_t(map);

    SC_MustGetString();
    M_StringCopy(info.name, sc_String, sizeof(info.name));

    while (SC_GetString())
    {
        if (SC_Compare("MAP"))
        {
            // Puts the MAP word back so that the loop in P_InitMapInfo finds it and starts the
            // next statement.
            SC_UnGet();
            break;
        }
        const int keyword = SC_MatchString(keywords);
        if (keyword < 0)
            SC_ScriptError(nullptr);
        ReadKeyword(info, keyword);
    }
    return map;
}

void P_InitMapInfo()
{
    SetDefaults();
    SC_OpenLump("MAPINFO");
    // Tracks the highest map number, not the number of statements: maps 1, 2 and 41 give 41. An
    // empty script leaves 1.
    int32_t count = 1;
    while (SC_GetString())
    {
        if (!SC_Compare("MAP"))
            SC_ScriptError(nullptr);
        const int32_t map = ReadMapStatement();
        if (map > count)
            count = map;
    }
    SC_Close();
    MapCount = count;
}

/* ---------------------------------------------------------------------------
 * Queries
 * ------------------------------------------------------------------------- */

int32_t P_TranslateMap(int32_t warp)
{
    // Searches the whole table rather than stopping at MapCount. If several maps share a warp
    // number the lowest wins; -1 means none has it.
    for (int32_t map = 1; map <= kMapInfoLastMap; ++map)
    {
        if (MapInfo_table[map].warp_translation == warp)
            return map;
    }
    return -1;
}

// The queries below go through here, so a bad map number yields the defaults, such as cluster 0,
// instead of reading outside the table. A number within MapCount that the script skipped returns
// its own record, not the defaults.
const MapInfo &P_MapInfo(int32_t map)
{
    return map >= 1 && map <= MapCount ? MapInfo_table[map] : MapInfo_table[0];
}

int32_t P_GetMapCluster(int32_t map) { return P_MapInfo(map).cluster; }
int32_t P_GetMapWarpTrans(int32_t map) { return P_MapInfo(map).warp_translation; }
int32_t P_GetMapNextMap(int32_t map) { return P_MapInfo(map).next_map; }
int32_t P_GetMapCDTrack(int32_t map) { return P_MapInfo(map).cd_track; }
const char *P_GetMapName(int32_t map) { return P_MapInfo(map).name; }
int32_t P_GetMapSky1Texture(int32_t map) { return P_MapInfo(map).sky1_texture; }
int32_t P_GetMapSky2Texture(int32_t map) { return P_MapInfo(map).sky2_texture; }
int32_t P_GetMapSky1ScrollDelta(int32_t map) { return P_MapInfo(map).sky1_scroll_delta; }
int32_t P_GetMapSky2ScrollDelta(int32_t map) { return P_MapInfo(map).sky2_scroll_delta; }
int32_t P_GetMapDoubleSky(int32_t map) { return P_MapInfo(map).double_sky; }
int32_t P_GetMapLightning(int32_t map) { return P_MapInfo(map).lightning; }
int32_t P_GetMapFadeTable(int32_t map) { return P_MapInfo(map).fade_table; }
const char *P_GetMapSongLump(int32_t map) { return P_MapInfo(map).song_lump; }

void P_PutMapSongLump(int32_t map, const char *lump)
{
    // Accepts record 0 and maps above MapCount, unlike the queries: a song stored above MapCount
    // is kept, but P_GetMapSongLump returns that of record 0. Other numbers are ignored.
    if (map >= 0 && map < kMapInfoRecords)
        M_StringCopy(MapInfo_table[map].song_lump, lump, sizeof(MapInfo_table[map].song_lump));
}
