// Fuzzes the PC-speaker lump check: a lump it accepts must hold every tone
// its count promises, and every tone number must give a frequency.
#include <cstdint>
#include <cstdlib>

#include "sound/pcsound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int tones = 0;
    if (size > INT32_MAX || !I_PCS_LumpValid(data, int32_t(size), &tones))
        return 0;
    if (tones < 0 || size_t(tones) + 4 > size)
        abort();
    int64_t sum = 0;
    for (int i = 0; i < tones; ++i)
        sum += I_PCS_ToneFrequency(data[4 + i]);
    if (sum < 0)
        abort();
    return 0;
}
