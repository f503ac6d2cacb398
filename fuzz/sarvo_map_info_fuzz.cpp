// Fuzzes the third game's map-information reader on any MAPINFO text: the
// map count stays within the table, every title and song is terminated, the
// texture and fade-table numbers name lumps and textures that exist, and a
// refusal is a script error, a bad number or a missing fade table.
#include <cstring>

#include "sarvo/flow/map_info.h"
#include "sarvo/flow/script_lexer.h"
#include "sarvo_scripts.h"

static int32_t mapinfo_lump = -1;

static bool Known(const char *m)
{
    return strncmp(m, "Script error, \"MAPINFO\" line ", 29) == 0 ||
           strncmp(m, "SC_GetNumber: Bad numeric constant \"", 36) == 0 || strncmp(m, "W_GetNumForName: ", 17) == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (mapinfo_lump < 0)
        mapinfo_lump = sarvo_fuzz::SetUp("MAPINFO");
    sarvo_fuzz::TakeInput(mapinfo_lump, data, size);
    memset(MapInfo_table, 0, sizeof(MapInfo_table));
    P_InitMapMusicInfo();
    try
    {
        P_InitMapInfo();
        if (MapCount < 1 || MapCount > kMapInfoLastMap)
            abort();
    }
    catch (const sarvo_fuzz::Refusal &refusal)
    {
        if (!Known(refusal.what()))
            abort();
        SC_Close();
    }
    for (const MapInfo &info : MapInfo_table)
    {
        if (memchr(info.name, 0, sizeof(info.name)) == nullptr || memchr(info.song_lump, 0, sizeof(info.song_lump)) == nullptr)
            abort();
        if (info.sky1_texture < 0 || info.sky1_texture > 4 || info.sky2_texture < 0 || info.sky2_texture > 4)
            abort();
        if (info.fade_table != 0 && (info.fade_table < 0 || info.fade_table >= numlumps))
            abort();
    }
    for (int32_t map = -2; map <= kMapInfoRecords + 1; ++map)
        if (P_GetMapName(map) == nullptr)
            abort();
    return 0;
}
