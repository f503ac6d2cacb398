// Reading the second game's levels. Everything but its own line records is
// the first game's map reading (karn/play/map_records.cpp), compiled into
// this program against the same records, so both games refuse or repair bad
// lumps alike.
#include "velmora/play/level_loader.h"

#include <cstdio>
#include <cstring>

#include "karn/play/map_lumps.h"
#include "karn/play/play_maths.h"
#include "patch/patch_strings.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"

char level_map_name[9] = "";
int32_t level_map_lump = -1;

// Set for the load in progress; the line reader repairs one line of it.
static bool repair_fifth_episode_line = false;

void R_CurrentMapName(char *out, size_t size)
{
    snprintf(out, size, "%s", level_map_name);
}

// Lines of the second game's format: 14 bytes, flags, special and tag
// copied. Differs from the first game's reader: no warnings about unknown or
// untagged specials (the second game's table differs), and the one repair.
void P_LoadLineDefs(int32_t lump)
{
    const LumpBytes data = P_ReadMapLump(lump);
    numlines = int32_t(data.size() / 14);
    lines = static_cast<Line *>(P_AllocLevelArrayAligned(numlines, sizeof(Line), "P_LoadLineDefs"));
    for (int32_t i = 0; i < numlines; ++i)
    {
        const uint8_t *p = &data[size_t(i) * 14];
        Line *line = &lines[i];
        line->flags = LumpU16(p + 4);
        line->special = LumpS16(p + 6);
        line->tag = LumpS16(p + 8);
        // The replacement fifth episode's seventh level has a stair line
        // that would never finish; the released data was fixed this way.
        if (repair_fifth_episode_line && line->special == 102 && line->tag == 14)
            line->special = 23;
        P_SetUpLine(line, i, LumpU16(p), LumpU16(p + 2), LumpU16(p + 10), LumpU16(p + 12), lump);
        P_SetLineSoundOrigin(line);
    }
}

void P_LoadLevelMap(int32_t episode, int32_t map, bool replacement_episode_data)
{
    char name[9];
    DEH_Snprintf(name, sizeof(name), "E%dM%d", episode, map);
    const int32_t marker = W_CheckNumForName(name);
    if (marker < 0)
        I_Error("W_GetNumForName: %s not found!", name);
    memcpy(level_map_name, name, sizeof(level_map_name));
    level_map_lump = marker;
    repair_fifth_episode_line = replacement_episode_data && episode == 5 && map == 7;
    P_LoadMapRecords(marker, name);
    repair_fifth_episode_line = false;
}
