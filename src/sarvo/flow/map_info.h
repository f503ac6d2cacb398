// The level information of every map: title, cluster, next map, warp
// number, skies, lightning, fade table and music, read from the MAPINFO
// script at start-up. Record 0 holds the defaults and answers every map
// number outside 1 to the map count.
#pragma once
#include <cstdint>

constexpr int kMapInfoRecords = 99;
constexpr int kMapInfoLastMap = 98;

struct MapInfo
{
    int16_t cluster;
    int16_t warp_translation;
    int16_t next_map;
    int16_t cd_track;
    char name[32];
    int16_t sky1_texture;
    int16_t sky2_texture;
    int32_t sky1_scroll_delta;  // the script's speed shifted left 8
    int32_t sky2_scroll_delta;
    int32_t double_sky;
    int32_t lightning;
    int32_t fade_table;  // lump number of the light-fade table
    char song_lump[10];
};

extern MapInfo MapInfo_table[kMapInfoRecords];
// 98 until MAPINFO is read, then the highest map it defines (at least 1).
extern int32_t MapCount;
// The non-level CD tracks: start, end 1 to 3, intermission, title.
extern int32_t NonLevelCdTracks[6];

// Start-up: every record's song becomes "DEFSONG" and the map count 98.
void P_InitMapMusicInfo();
// Reads MAPINFO (a file with "-scripts") into the table.
void P_InitMapInfo();
// The lowest map 1-98 whose warp number is `warp`, or -1.
int32_t P_TranslateMap(int32_t warp);

// The record that answers for map `map`.
const MapInfo &P_MapInfo(int32_t map);
int32_t P_GetMapCluster(int32_t map);
int32_t P_GetMapWarpTrans(int32_t map);
int32_t P_GetMapNextMap(int32_t map);
int32_t P_GetMapCDTrack(int32_t map);
const char *P_GetMapName(int32_t map);
int32_t P_GetMapSky1Texture(int32_t map);
int32_t P_GetMapSky2Texture(int32_t map);
int32_t P_GetMapSky1ScrollDelta(int32_t map);
int32_t P_GetMapSky2ScrollDelta(int32_t map);
int32_t P_GetMapDoubleSky(int32_t map);
int32_t P_GetMapLightning(int32_t map);
int32_t P_GetMapFadeTable(int32_t map);
const char *P_GetMapSongLump(int32_t map);
// Sets a map's song (the sound information names them before MAPINFO).
void P_PutMapSongLump(int32_t map, const char *lump);
