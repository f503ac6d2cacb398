// Stand-in for the second game's game ticker until it lands: the
// consistency bytes each command carries, and the ticker values the game
// requests reset; a test may count the rewind resets.
#include "velmora/flow/flow_services.h"
#include "velmora/flow/tic_command.h"

uint8_t consistency_table[MAXPLAYERS][128];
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
