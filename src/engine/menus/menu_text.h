// The menu fonts of the second and third games and their text writers: the
// small and big fonts, and the third game's yellow small font. Status bars,
// widgets, automaps, intermissions and main loops write in them too.
// Translations are the text colour numbers 0..37, or none.
#pragma once
#include <cstdint>

constexpr int32_t kMenuNoTranslation = -1;

// Highlight opacity of a glow level 0..5.
extern const int32_t menu_glow_alpha[6];

// Looks up the two fonts' first lumps ("FONTA_S" and "FONTB_S"); a missing
// one is fatal. The menus' start-up calls it before anything writes.
void MN_InitTextFonts();
// Looks up the yellow small font's first lump ("FONTAY_S"; a missing one is
// fatal); the third game's start-up calls it after MN_InitTextFonts.
void MN_InitYellowFont();

void MN_DrawSmallText(const char *text, int32_t x, int32_t y, int32_t translation);
void MN_DrawSmallTextAlpha(const char *text, int32_t x, int32_t y, int32_t translation, int32_t alpha);
void MN_DrawSmallTextCentred(const char *text, int32_t y, int32_t translation);
void MN_DrawSmallTextGlow(const char *text, int32_t x, int32_t y, int32_t translation, int32_t overlay_translation,
                          int32_t alpha);
int32_t MN_SmallTextWidth(const char *text);
// The small-font rules in the yellow font (the message line's writer).
void MN_DrawYellowText(const char *text, int32_t x, int32_t y);
void MN_DrawBigText(const char *text, int32_t x, int32_t y);
// The big font drawn untranslated, then again in the overlay translation at
// that alpha: the captions of the big-font pages.
void MN_DrawBigTextGlow(const char *text, int32_t x, int32_t y, int32_t overlay_translation, int32_t alpha);
int32_t MN_BigTextWidth(const char *text);
