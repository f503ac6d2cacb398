// The cheat-sequence matcher.
#include "engine/flow/cheat.h"

#include <cstring>

int M_CheatFeedChar(CheatSequence *cheat, char key)
{
    // A parameter cheat whose sequence a patch shortened can never trigger:
    // its parameters would otherwise start in the middle of the old text.
    if (cheat->parameter_chars > 0 && strlen(cheat->sequence) < cheat->sequence_length)
        return 0;
    // A sequence a patch emptied would otherwise match every key.
    if (cheat->sequence[0] == '\0')
        return 0;

    if (cheat->chars_read < strlen(cheat->sequence))
    {
        if (key == cheat->sequence[cheat->chars_read])
            ++cheat->chars_read;
        else
            cheat->chars_read = 0;  // the mismatching key does not start a new match
        cheat->parameter_chars_read = 0;
    }
    else if (cheat->parameter_chars_read < cheat->parameter_chars)
    {
        if (cheat->parameter_chars_read < CHEAT_MAX_PARAMETERS)
            cheat->parameter_buf[cheat->parameter_chars_read] = key;
        ++cheat->parameter_chars_read;
    }

    if (cheat->chars_read >= strlen(cheat->sequence) &&
        cheat->parameter_chars_read >= cheat->parameter_chars)
    {
        cheat->chars_read = 0;
        cheat->parameter_chars_read = 0;
        return 1;
    }
    return 0;
}
