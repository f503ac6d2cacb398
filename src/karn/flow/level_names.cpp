// The level-name tables of the first game's missions, and the choice of a
// map's title from them.
#include "karn/flow/level_names.h"

#include <cstring>

#include "game_data/iwad_table.h"
#include "karn/flow/game_main.h"
#include "core/string_helpers.h"

const LevelNameRow level_name_rows[] = {
#include "karn/flow/level_names.inc"
};
const int32_t level_name_row_count = int32_t(sizeof(level_name_rows) / sizeof(level_name_rows[0]));

const char *const tendon_level_names[9] = {
#include "karn/flow/tendon_level_names.inc"
};

static const char unknown_level[] = "UNKNOWN LEVEL";

// The row whose mnemonic is the name, or the unknown title: a title left
// out of the table has no row.
static const char *TitleByMnemonic(const char *mnemonic)
{
    for (int32_t i = 0; i < level_name_row_count; ++i)
        if (strcmp(level_name_rows[i].mnemonic, mnemonic) == 0)
            return level_name_rows[i].text;
    return unknown_level;
}

const char *G_LevelName(int32_t mission, int32_t episode, int32_t map)
{
    // Ranges are checked before any name is built, so no episode or map
    // value reaches past a table.
    char mnemonic[24];
    switch (mission)
    {
    case mission_karn:
    case mission_krumb:
        if (episode < 1 || episode > 4 || map < 1 || map > 9)
            return unknown_level;
        M_snprintf(mnemonic, sizeof(mnemonic), "HUSTR_E%dM%d", int(episode), int(map));
        return TitleByMnemonic(mnemonic);
    case mission_karn2:
    case mission_zyber:
    case mission_qrn:
    case mission_calvoria:
        if (map < 1 || map > 32)
            return unknown_level;
        // The Tendon levels replace the second edition's first nine maps.
        if (tendon_loaded && map <= 9 && (mission == mission_karn2 || mission == mission_zyber))
            return tendon_level_names[map - 1];
        M_snprintf(mnemonic, sizeof(mnemonic), "%s_%d",
                   mission == mission_qrn        ? "THUSTR"
                   : mission == mission_calvoria ? "PHUSTR"
                                                 : "HUSTR",
                   int(map));
        return TitleByMnemonic(mnemonic);
    default:
        return unknown_level;
    }
}
