/*
 * Holds the menus' glow ramp, six alpha levels rising from 0 to 255 in steps of 50 and a last one
 * of 55; the text routines draw nothing here and both width routines return 0.
 */
#include "velmora/menus/menu_text.h"

const int32_t menu_glow_alpha[6] = {0, 50, 100, 150, 200, 255};

void MN_InitTextFonts()
{
}

void MN_DrawSmallText(const char *, int32_t, int32_t, int32_t)
{
}
void MN_DrawSmallTextAlpha(const char *, int32_t, int32_t, int32_t, int32_t)
{
}
void MN_DrawSmallTextCentred(const char *, int32_t, int32_t)
{
}
void MN_DrawSmallTextGlow(const char *, int32_t, int32_t, int32_t, int32_t, int32_t)
{
}
int32_t MN_SmallTextWidth(const char *)
{
    return 0;
}
void MN_DrawBigText(const char *, int32_t, int32_t)
{
}
void MN_DrawBigTextGlow(const char *, int32_t, int32_t, int32_t, int32_t)
{
}
int32_t MN_BigTextWidth(const char *)
{
    return 0;
}
