// Until the second game's chat lands: its font's glyph widths (every glyph
// 8 pixels wide, the width of the font's widest letters).
#include <cstdint>

#include "velmora/flow/ticker_services.h"

int32_t CT_FontWidth(uint8_t)
{
    return 8;
}
