// Stand-in for the second game's ticker values the game requests reset,
// until the ticker lands; a test may count the rewind resets.
#include "velmora/flow/flow_services.h"

int32_t total_level_time = 0;
int32_t episode_finished = 0;
int32_t standin_rewind_resets = 0;
int32_t standin_key_frame_discards = 0;

void G_ResetRewindCounters()
{
    ++standin_rewind_resets;
}

void G_DiscardKeyFrames()
{
    ++standin_key_frame_discards;
}
