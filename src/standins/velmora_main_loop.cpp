// Stand-in for the second game's main loop, until v-mainloop lands: the
// save picture the next drawn frame captures after the ticker asks for it.
#include <cstdint>

uint8_t save_picture[3240] = {};
// Set by the ticker's save request; cleared by the frame that captures the
// picture, which sets save_picture_valid.
int32_t save_picture_requested = 0;
int32_t save_picture_valid = 0;
