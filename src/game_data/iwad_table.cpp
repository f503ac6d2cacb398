// The known game-data files: file name, mission, edition, description, rank.
#include "game_data/iwad_table.h"

#include <strings.h>

// Rows that the folder search, mission names and dropped-file sorting scan from the top. Order
// matters: D_MissionDescription returns a mission's first row, so 0 gives "Karn Shareware", and on
// equal ranks D_FindIwad keeps the earlier row.
const IwadInfo iwads[NUM_IWADS] = {
    {"karn1.wad", 0, 0, "Karn Shareware", 7},
    {"karn.wad", 0, 3, "Karn", 2},
    {"karn2.wad", 1, 2, "Karn 2: Ashen Reign", 0},
    {"karn2f.wad", 1, 2, "Karn 2: Le Regne de Cendre", 1},
    {"calvoria.wad", 3, 2, "Final Karn: Calvoria Experiment", 3},
    {"qrn.wad", 2, 2, "Final Karn: QRN: Vexilon", 4},
    {"libram1.wad", 0, 3, "Libram: Phase 1", 6},
    {"libram2.wad", 1, 2, "Libram: Phase 2", 5},
    {"librdm.wad", 1, 2, "LibrDM", 50},
    {"krumb.wad", 4, 3, "Krumb Quest", 60},
    {"zyber.wad", 5, 2, "Zyber", 61},
    {"skollsa.wad", 0, 3, "Skoll", 62},
    {"skollsl.wad", 0, 3, "Skoll: Drowned Realm", 63},
    {"velmora1.wad", 6, 0, "Velmora Shareware", 2},
    {"velmora.wad", 6, 3, "Velmora", 0},
    {"apostr.wad", 6, 3, "Apostar", 1},
    {"sarvo.wad", 7, 2, "Sarvo: Beyond Velmora", 0},
};

// Stands outside iwads, so D_IsIwadName rejects it and a dropped sarvxp.wad goes after "-merge",
// not "-iwad".
const IwadInfo sarvo_addon_iwad = {"sarvxp.wad", 7, 2, "Sarvo: Lords of the Hollow Keep", 0};

int D_IsIwadName(const char *name)
{
    for (const IwadInfo &row : iwads)
    {
        // Compares the whole string, so a name with its folder still attached never matches.
        if (strcasecmp(row.name, name) == 0)
            return 1;
    }
    return 0;
}
