// Checks of the state table's sequences for the creature tests: each named
// sequence runs its states for the tics given and then goes on as said.
#pragma once
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "sarvo/play/info.h"

namespace sarvo_states {

// `after`: the state the last one leads to; kLoops, the last state repeats
// itself; kUnchecked, whatever follows is not checked.
constexpr int32_t kLoops = -1;
constexpr int32_t kUnchecked = -2;

struct Sequence
{
    const char *name;
    int32_t first;
    std::vector<int32_t> tics;
    int32_t after;
};

template <size_t N> void ExpectSequences(const Sequence (&sequences)[N])
{
    for (const Sequence &q : sequences)
    {
        SCOPED_TRACE(q.name);
        int32_t n = q.first;
        for (size_t i = 0; i < q.tics.size(); ++i)
        {
            EXPECT_EQ(states[n].tics, q.tics[i]) << i;
            if (i + 1 < q.tics.size())
                n = states[n].next_state;
        }
        if (q.after != kUnchecked)
        {
            EXPECT_EQ(states[n].next_state, q.after == kLoops ? n : q.after);
        }
    }
}

}  // namespace sarvo_states
