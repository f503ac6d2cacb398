// The settled state of a state chain: where a thing that only decorates
// starts, so that it shows its lasting frames without running the chain's
// actions. Shared source, compiled against each program's state table.
#pragma once
#include <cstdint>

// The first state of the final run of action-less states of the chain that
// starts at state; 0 leads to 0.
int32_t P_SettledState(int32_t state);
