// Typed cheat sequences: a record per cheat fed one key at a time, with the
// optional parameter characters that follow the sequence.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int CHEAT_SEQUENCE_ROOM = 25;
constexpr int CHEAT_MAX_PARAMETERS = 5;

struct CheatSequence
{
    // Zero-terminated; a patch file may replace it, keeping the sequence
    // length plus the parameter count below the room.
    char sequence[CHEAT_SEQUENCE_ROOM];
    // Length of the built-in sequence.
    size_t sequence_length;
    int32_t parameter_chars;
    size_t chars_read;
    int32_t parameter_chars_read;
    char parameter_buf[CHEAT_MAX_PARAMETERS];
};

// 1 when the whole sequence and all its parameter characters are typed.
int M_CheatFeedChar(CheatSequence *cheat, char key);
