// What a network game does with its players, the same in both games: the
// consistency bytes each tic's commands are checked against, the message
// when a player leaves, and the start a reborn player takes.
#pragma once
#include <cstddef>
#include <cstdint>


// The last consistency byte of each player (eight in the third game) by
// tic-set index (the tic command builder sends the console player's own).
extern uint8_t consistency_table[8][128];

// On a tic that is a multiple of the tic duplication: the command's byte
// must be the one stored for that tic set once the game tic is above 128
// (else "consistency failure (%i should be %i)"); then this program's byte
// for the player is stored.
void G_CheckConsistency(int32_t player, int32_t game_tic, int32_t tic_dup, uint8_t received, uint8_t own);

// The leave message of player (0-3) from its text with "1" at the eighth
// character, raised by the player number; a text shorter than that is left
// as it is.
void G_PlayerLeftText(char *buffer, size_t size, const char *text, int32_t player);

// A reborn player of a co-operative network game: at its own start when
// the spot check allows, else at the first of the count starts that allows
// (spawned as this player, the start's number restored after), else at its
// own start anyway. Each game's start record names its player by its type.
template <typename Start>
void G_SpawnAtFreeStart(int32_t player, Start *starts, bool (*check_spot)(int32_t, const Start *),
                        void (*spawn)(const Start *), int32_t count = 4)
{
    if (check_spot(player, &starts[player]))
    {
        spawn(&starts[player]);
        return;
    }
    for (int32_t j = 0; j < count; ++j)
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
