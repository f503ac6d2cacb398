// Stand-in for the second game's chat until it lands: an empty queue of
// typed characters, and it eats an event when a test says so.
#include "velmora/flow/chat.h"
#include "velmora/flow/flow_services.h"

uint8_t chat_queue[CHAT_QUEUE_SIZE];
int32_t chat_queue_head;
int32_t standin_chat_eats = 0;

int32_t CT_HandleEvent(const InputEvent *)
{
    return standin_chat_eats;
}
