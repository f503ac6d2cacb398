// Stand-in for the second game's chat: an empty queue of typed characters,
// until the chat lands.
#include "velmora/flow/chat.h"

uint8_t chat_queue[CHAT_QUEUE_SIZE];
int32_t chat_queue_head;
