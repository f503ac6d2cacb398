// The fixture room pair loaded for the combat tests, with the first player
// standing in the west room facing east toward the two-sided line, and the
// helpers that place creatures and set the next random numbers.
#pragma once
#include "engine/play/random.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"
#include "world_fixture.h"

namespace combat {

constexpr fixed_t U = FRACUNIT;

inline Player *LoadRooms(int32_t player_class = PCLASS_FIGHTER, int32_t skill = 2)
{
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, "MAP01", fixture::SarvoTwoRooms());
    testing::internal::CaptureStdout();
    // The pig is no class a game starts with: a fighter's body stands in.
    fixture::LoadSarvoLevel(b, 1, skill, player_class == PCLASS_PIG ? PCLASS_FIGHTER : player_class);
    testing::internal::GetCapturedStdout();
    Player *p = &players[0];
    p->mo->angle = 0;
    p->player_class = player_class;
    p->health = p->mo->health = 100;
    p->pending_weapon = WP_NOCHANGE;
    return p;
}

inline MapObject *Spawn(int32_t type, int32_t x, int32_t y, fixed_t z = ONFLOORZ)
{
    return P_SpawnMobj(x * U, y * U, z, type);
}

// The play random index from which the next draw gives a value with the
// wanted parity (bit 0).
inline void NextRandomParity(int parity)
{
    for (int32_t i = 0; i < 256; ++i)
    {
        if ((random_table[(i + 1) & 0xFF] & 1) == parity)
        {
            play_random_index = i;
            return;
        }
    }
}

// The value of the n-th next play draw (1 the next).
inline int Upcoming(int n)
{
    return random_table[(play_random_index + n) & 0xFF];
}

}  // namespace combat
