// Stand-in for the second game's chat until it lands: it eats an event when
// a test says so.
#include "velmora/flow/flow_services.h"

int32_t standin_chat_eats = 0;

int32_t CT_HandleEvent(const InputEvent *)
{
    return standin_chat_eats;
}
