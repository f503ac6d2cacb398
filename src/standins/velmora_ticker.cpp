// Stand-in for the second game's game ticker, until v-ticker lands: the
// total time of the finished levels that saved games carry.
#include <cstdint>

int32_t total_level_time = 0;
