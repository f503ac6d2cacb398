// The network game's players: consistency, leave messages, rebirth starts.
#include "engine/flow/net_players.h"

#include "karn/play/level_data.h"
#include <cstring>

#include "core/string_helpers.h"
#include "core/system.h"

uint8_t consistency_table[4][128];

void G_CheckConsistency(int32_t player, int32_t game_tic, int32_t tic_dup, uint8_t received, uint8_t own)
{
    const int32_t slot = (game_tic / tic_dup) % 128;
    if (game_tic > 128 && consistency_table[player][slot] != received)
        I_Error("consistency failure (%i should be %i)", received, consistency_table[player][slot]);
    consistency_table[player][slot] = own;
}

void G_PlayerLeftText(char *buffer, size_t size, const char *text, int32_t player)
{
    M_StringCopy(buffer, text, size);
    // A replacement shorter than eight characters has no digit to raise.
    if (strlen(buffer) >= 8)
        buffer[7] = char(buffer[7] + player);
}

void G_SpawnAtFreeStart(int32_t player, MapThing *starts, bool (*check_spot)(int32_t, const MapThing *),
                        void (*spawn)(const MapThing *))
{
    if (check_spot(player, &starts[player]))
    {
        spawn(&starts[player]);
        return;
    }
    for (int32_t j = 0; j < 4; ++j)
    {
        if (check_spot(player, &starts[j]))
        {
            const int16_t own_type = starts[j].type;
            starts[j].type = int16_t(player + 1);
            spawn(&starts[j]);
            starts[j].type = own_type;
            return;
        }
    }
    spawn(&starts[player]);
}
