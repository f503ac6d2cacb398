// The settled state of a state chain, read from the program's own state
// table. The last question and its answer are kept: a burst of puffs asks
// for the same chain over and over.
#include "engine/play/settled_state.h"

#include "game_records.h"

int32_t P_SettledState(int32_t state)
{
    static int32_t cached_question = -1;
    static int32_t cached_answer = 0;
    if (state == cached_question)
        return cached_answer;
    int32_t answer = 0;
    int32_t current = state;
    // A chain without an end mark still ends: no chain is longer than the table.
    for (int32_t steps = 0; steps < NUMSTATES && current > 0 && current < NUMSTATES; ++steps)
    {
        const MobjState &row = states[current];
        if (row.action != nullptr)
            answer = 0;
        else if (answer == 0)
            answer = current;
        if (row.tics == -1 || row.next_state == current || row.next_state == 0)
            break;
        current = row.next_state;
    }
    cached_question = state;
    cached_answer = answer;
    return answer;
}
