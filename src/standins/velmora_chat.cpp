// Stand-in for the second game's chat until it lands: an empty queue of
// typed characters, its font's glyph widths (every glyph 8 pixels wide, the
// width of the font's widest letters), and it eats an event when a test
// says so.
#include "velmora/flow/chat.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/ticker_services.h"

uint8_t chat_queue[CHAT_QUEUE_SIZE];
int32_t chat_queue_head;
int32_t standin_chat_eats = 0;

int32_t CT_HandleEvent(const InputEvent *)
{
    return standin_chat_eats;
}

int32_t CT_FontWidth(uint8_t)
{
    return 8;
}

// The message and chat start-up, until the chat lands.
void CT_Init()
{
}
