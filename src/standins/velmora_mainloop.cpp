// Until v-mainloop lands: the save picture the next drawn frame captures,
// and the menus' message box.
#include <cstdint>

#include "velmora/flow/ticker_services.h"

int32_t save_picture_wanted = 0;
int32_t save_picture_taken = 0;
int32_t message_box_open = 0;
