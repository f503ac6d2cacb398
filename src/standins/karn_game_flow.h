// Stand-in for the first game's game-flow values until they land: the
// network and demo flags the play simulation reads (defined in
// karn_game_flow.cpp).
#pragma once
#include <cstdint>

struct NetGameFlagsRecord
{
    int32_t deathmatch;
    int32_t netgame;
    int32_t netdemo;
    int32_t demorecording;
    int32_t demoplayback;
    int32_t paused;
    int32_t usergame;
};
extern NetGameFlagsRecord NetGameFlags;
