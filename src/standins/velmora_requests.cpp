// Stand-in for the second game's game requests, until v-responder's
// G_StartNewGame lands: a new game on a level resets what a saved game does
// not carry (the random indexes, the players' states, the total time, the
// automap) and loads the level.
#include <cstdint>

#include "karn/play/random.h"
#include "velmora/play/level_setup.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"

void G_StartNewGame(int32_t skill, int32_t episode, int32_t map)
{
    M_ClearRandom();
    game_skill = skill < 0 ? 0 : skill > 4 ? 4 : skill;
    game_episode = episode < 1 ? 1 : episode > 9 ? 9 : episode;
    game_map = map < 1 ? 1 : map > 9 ? 9 : map;
    for (Player &p : players)
    {
        p.state = PST_REBORN;
        p.visited_secret = 0;
    }
    user_game = 1;
    paused = 0;
    total_level_time = 0;
    P_SetupLevel();
}
