// The text writers of the first game: the small menu font and the digit
// font with their glyph caches, and the three widget text writers that
// follow widget_font.
#pragma once
#include <cstdint>

#include "engine/menus/digit_font.h"
#include "karn/render/render_services.h"  // small_font

struct PatchHeader;

// Colour translations are passed by number (0..37), or none.
constexpr int32_t kNoTranslation = -1;

// Glow level 0..5 to highlight opacity.
extern const int32_t glow_opacity[6];

// Glyph cache of the small font (small_font, declared in render_services.h,
// as the automap writes in it too); the digit font is digit_font.h's.
void M_CacheSmallFont();

void M_DrawText(int32_t x, int32_t y, const char *text, int32_t translation);
void M_DrawTextAlpha(int32_t x, int32_t y, const char *text, int32_t translation, int32_t opacity);
void M_DrawTextStatusLine(int32_t x, const char *text, int32_t translation);
void M_DrawTextCentered(int32_t y, const char *text, int32_t translation);
void M_DrawTextCenteredAlpha(int32_t y, const char *text, int32_t translation, int32_t opacity);
void M_DrawTextGlow(int32_t x, int32_t y, const char *text, int32_t base, int32_t overlay, int32_t opacity);
int32_t M_TextWidth(const char *text);

// The widget text writers: text at (x, y), text centred at y, text width.
extern void (*widget_draw_text)(int32_t x, int32_t y, const char *text, int32_t translation);
extern void (*widget_draw_text_centered)(int32_t y, const char *text, int32_t translation);
extern int32_t (*widget_text_width)(const char *text);
// Points the widget writers at the small font (0) or the digit font (1).
void M_SelectWidgetFont(int32_t font);
