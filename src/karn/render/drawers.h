// The twenty column and span drawers of the 3D view and the drawing state
// their callers fill: each drawer takes no arguments, reads the column or
// span state and writes 32-bit pixels into the column-major frame buffer.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/play_services.h"  // fuzz_position, which play advances

struct ColumnDrawState
{
    int32_t x;          // view column in drawn columns (low detail: 2x, 2x + 1)
    int32_t first_row;  // rows first_row .. last_row; nothing when last < first
    int32_t last_row;
    fixed_t texture_mid;  // texture row at center_y
    fixed_t step;         // texture rows per screen row
    const uint8_t *texels;
    int32_t texture_height;     // rows for wrapping; 0 = no wrapping
    const uint32_t *colormap0;  // lit row
    const uint32_t *colormap1;  // row for brightmap texels
    const uint8_t *brightmap;   // non-zero entry: that index uses colormap1
    const uint8_t *translation;
};

struct SpanDrawState
{
    int32_t y;
    int32_t x1, x2;  // drawn columns, inclusive
    fixed_t x_position, y_position;
    fixed_t x_step, y_step;
    const uint8_t *flat;  // 4096 texels
    const uint8_t *brightmap;
    const uint32_t *colormap0;
    const uint32_t *colormap1;
};

// A span of a list drawn together: the span state without its flat.
struct SpanRecord
{
    int32_t y;
    int32_t x1, x2;  // drawn columns, inclusive
    fixed_t x_position, y_position;
    fixed_t x_step, y_step;
    const uint32_t *colormap0;
    const uint32_t *colormap1;
};

// Rows of a band of a span list: one frame-buffer column of a band is a few
// cache lines written together.
constexpr int32_t kSpanBandRows = 16;

// One per thread (plain TLS, no wrapper calls): the frame's drawing phase
// runs in parts on several threads.
extern __thread ColumnDrawState column_state;
extern __thread SpanDrawState span_state;

// The brightmap of a texture or flat without one.
extern const uint8_t brightmap_none[256];

// The fuzz drawers' row offsets and position (kept across columns and
// frames; the play simulation advances it at the end of a quiet tic).
extern const int32_t fuzz_offsets[50];
// Set by the frame sequence: a fixed colour map is in use, and the level
// time advances in this frame (not paused).
extern int32_t fixed_colormap_active;
extern int32_t level_time_advancing;

// The fuzz darkening rule.
uint32_t R_DarkenPixel(uint32_t colour, int32_t factor, int32_t truecolor, int32_t fixed_map);

void R_DrawColumn();
void R_DrawColumnLow();
void R_DrawFuzzColumn();
void R_DrawFuzzColumnLow();
void R_DrawGrayFuzzColumn();
void R_DrawGrayFuzzColumnLow();
void R_DrawTranslatedColumn();
void R_DrawTranslatedColumnLow();
void R_DrawSpan();
void R_DrawSpanLow();
// Draws `count` spans of one flat, pixel for pixel as R_DrawSpan (low: as
// R_DrawSpanLow) on each in turn would, but band by band of rows and a few
// columns at a time across the band, since a row of the column-major frame
// buffer has one pixel per cache line. `scratch` holds `count` records.
void R_DrawSpanList(const SpanRecord *spans, int32_t count, SpanRecord *scratch, const uint8_t *flat,
                    const uint8_t *brightmap, int32_t low);
void R_DrawTranslucentColumn();
void R_DrawTranslucentColumnLow();
void R_DrawAdditiveColumn();
void R_DrawAdditiveColumnLow();
void R_DrawGhostColumn();
void R_DrawGhostColumnLow();
void R_DrawGhostTranslatedColumn();
void R_DrawGhostTranslatedColumnLow();
// The second game's: translucent through the translation (no brightmap), and
// the 9/16 blend.
void R_DrawTranslucentTranslatedColumn();
void R_DrawTranslucentTranslatedColumnLow();
void R_DrawBlendColumn();
void R_DrawBlendColumnLow();
void R_DrawShadowColumn();
void R_DrawShadowColumnLow();
