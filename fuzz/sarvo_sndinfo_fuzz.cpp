// Fuzzes the third game's sound information on any SNDINFO text: every
// sound row keeps a terminated, non-empty lump name of at most eight
// characters, every map's song name stays terminated within nine, and a refusal is a
// script error or a bad number.
#include <cstring>

#include "sarvo/flow/map_info.h"
#include "sarvo/flow/script_lexer.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/play/sound_table.h"
#include "sarvo_scripts.h"

static int32_t sndinfo_lump = -1;

static bool Known(const char *m)
{
    return strncmp(m, "Script error, \"SNDINFO\" line ", 29) == 0 ||
           strncmp(m, "SC_GetNumber: Bad numeric constant \"", 36) == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (sndinfo_lump < 0)
    {
        sndinfo_lump = sarvo_fuzz::SetUp("SNDINFO");
        // Every map number the map information can hold takes a song.
        MapCount = kMapInfoLastMap;
    }
    sarvo_fuzz::TakeInput(sndinfo_lump, data, size);
    for (SfxInfo &row : S_sfx)
        row.name[0] = '\0';
    P_InitMapMusicInfo();
    try
    {
        S_InitScript();
    }
    catch (const sarvo_fuzz::Refusal &refusal)
    {
        if (!Known(refusal.what()))
            abort();
        SC_Close();
        return 0;
    }
    for (const SfxInfo &row : S_sfx)
    {
        const void *end = memchr(row.name, 0, sizeof(row.name));
        if (end == nullptr || row.name[0] == '\0' || static_cast<const char *>(end) - row.name > 8)
            abort();
    }
    for (int32_t map = 0; map <= kMapInfoLastMap; ++map)
    {
        const char *song = P_GetMapSongLump(map);
        if (song == nullptr || strnlen(song, 16) > 9)
            abort();
    }
    return 0;
}
