// The network game's players: consistency, leave messages, rebirth starts.
#include "engine/flow/net_players.h"

#include <cstring>

#include "core/string_helpers.h"
#include "core/system.h"

uint8_t consistency_table[8][128];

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

