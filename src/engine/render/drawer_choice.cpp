// The drawer set of the second and third games for each detail level (the
// drawers are the shared ones of engine/render/drawers.cpp with the
// program's blend weights). The first game's set, with its fuzz drawers, is
// karn/render/renderer_start.cpp's.
#if !defined(MERID_GAME_KARN)
#include "engine/render/drawer_choice.h"

#include "engine/render/drawers.h"

ColumnDrawer column_drawer = R_DrawColumn;
ColumnDrawer base_column_drawer = R_DrawColumn;
ColumnDrawer span_drawer = R_DrawSpan;
ColumnDrawer translucent_column_drawer = R_DrawTranslucentColumn;
ColumnDrawer translucent_translated_column_drawer = R_DrawTranslucentTranslatedColumn;
ColumnDrawer additive_column_drawer = R_DrawAdditiveColumn;
ColumnDrawer blend_column_drawer = R_DrawBlendColumn;
ColumnDrawer translated_column_drawer = R_DrawTranslatedColumn;
ColumnDrawer shadow_column_drawer = R_DrawShadowColumn;

void R_ChooseDrawers(bool low)
{
    column_drawer = base_column_drawer = low ? R_DrawColumnLow : R_DrawColumn;
    span_drawer = low ? R_DrawSpanLow : R_DrawSpan;
    translucent_column_drawer = low ? R_DrawTranslucentColumnLow : R_DrawTranslucentColumn;
    translucent_translated_column_drawer =
        low ? R_DrawTranslucentTranslatedColumnLow : R_DrawTranslucentTranslatedColumn;
    additive_column_drawer = low ? R_DrawAdditiveColumnLow : R_DrawAdditiveColumn;
    blend_column_drawer = low ? R_DrawBlendColumnLow : R_DrawBlendColumn;
    translated_column_drawer = low ? R_DrawTranslatedColumnLow : R_DrawTranslatedColumn;
    shadow_column_drawer = low ? R_DrawShadowColumnLow : R_DrawShadowColumn;
}
#endif
