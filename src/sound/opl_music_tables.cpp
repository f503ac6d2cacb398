// The OPL music module's tables: the volume curve as the original driver
// used it, and the frequency table built from its rule.
#include "sound/opl_music_tables.h"

#include <cmath>

// Indexed by volume or velocity; eight entries a line.
const uint8_t opl_volume_curve[128] = {
    0,   1,   3,   5,   6,   8,   10,  11,   //   0
    13,  14,  16,  17,  19,  20,  22,  23,   //   8
    25,  26,  27,  29,  30,  32,  33,  34,   //  16
    36,  37,  39,  41,  43,  45,  47,  49,   //  24
    50,  52,  54,  55,  57,  59,  60,  61,   //  32
    63,  64,  66,  67,  68,  69,  71,  72,   //  40
    73,  74,  75,  76,  77,  79,  80,  81,   //  48
    82,  83,  84,  84,  85,  86,  87,  88,   //  56
    89,  90,  91,  92,  92,  93,  94,  95,   //  64
    96,  96,  97,  98,  99,  99,  100, 101,  //  72
    101, 102, 103, 103, 104, 105, 105, 106,  //  80
    107, 107, 108, 109, 109, 110, 110, 111,  //  88
    112, 112, 113, 113, 114, 114, 115, 115,  //  96
    116, 117, 117, 118, 118, 119, 119, 120,  // 104
    120, 121, 121, 122, 122, 123, 123, 123,  // 112
    124, 124, 125, 125, 126, 126, 127, 127,  // 120
};

uint16_t I_OPL_FrequencyWord(int index)
{
    static const auto table = [] {
        struct Table
        {
            uint16_t f[668];
        } t{};
        for (int i = 0; i < 667; i++)
            t.f[i] = static_cast<uint16_t>(std::floor(307.245 * std::exp2(i / 384.0)));
        // The last entry is not near 1024: kept as the original table had it.
        t.f[667] = 876;
        return t;
    }();
    if (index < 0)
        index = 0;
    if (index > 667)
        index = 667;
    return table.f[index];
}
