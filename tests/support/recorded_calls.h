// The log of the tests' recording sound and music modules: each sound they
// are asked to start adds "sound N", each song "song N L" (music number,
// looping flag), one line each, in order.
#pragma once

inline char recorded_calls[4096];
inline void ClearRecordedCalls()
{
    recorded_calls[0] = '\0';
}
