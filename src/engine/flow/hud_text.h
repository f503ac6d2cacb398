// The widget text of the second and third games: the DIG font (the data's
// glyphs where it has them, the program's own elsewhere) and the three text
// writers that the widgets, the messages and the chat call, switched by
// widget_font between the menus' small font (0) and the DIG font.
#pragma once
#include <cstdint>

void HU_DrawDigText(const char *text, int32_t x, int32_t y, int32_t translation);
void HU_DrawDigTextCentred(const char *text, int32_t y, int32_t translation);
int32_t HU_DigTextWidth(const char *text);

// The widget text writers: text at (x, y), text centred at y, its width.
extern void (*hud_draw_text)(const char *text, int32_t x, int32_t y, int32_t translation);
extern void (*hud_draw_text_centred)(const char *text, int32_t y, int32_t translation);
extern int32_t (*hud_text_width)(const char *text);

// Loads the DIG glyphs (once the data is loaded).
void HU_LoadDigFont();
// Points the widget writers at the font widget_font names.
void HU_SelectWidgetFont();
