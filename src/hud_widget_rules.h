// What the information widgets of both games have in common: the formats of
// the kills, items and secrets values, their colour by progress, the precise
// timer's text and place, the target health's colour, the speed of a move
// and the demo progress bar.
#pragma once
#include <cstddef>
#include <cstdint>

// A count of a total by widget_kis_format: 0 "%d/%d", 1 what remains
// ("%d", never below 0), 2 "%d%%" (0 of a total of 0), 3 the count.
void HU_FormatStatValue(char *buffer, size_t size, int32_t count, int32_t total, int32_t format);
// The colour translation of a kills, items or secrets value under scheme
// 1..4: scheme 1 by how far the count is (12 with nothing to count, 9 at
// none, 23 on the way, 12 when done), 2 always 29, 3 29 on the way and 20
// otherwise, 4 23 on the way and 20 otherwise.
int32_t HU_ProgressColor(int32_t scheme, int32_t count, int32_t total);
// Value marking a progress colour in a game's scheme table.
constexpr int8_t kProgressColor = -2;
// A widget colour from a game's table of 16 kinds by schemes 1..4: -1 (the
// font's own colours) for scheme 0 or a kind or scheme out of range; the
// progress colour of count and total where the table says so.
int32_t HU_SchemeColor(const int8_t table[16][4], int32_t scheme, int32_t kind, int32_t count, int32_t total);

// The precise timer's text of tics, "%02i:%05.02f" (minutes, seconds with
// hundredths), with hours "%02i:%02i:%05.02f".
void HU_FormatPreciseTime(char *buffer, size_t size, int32_t tics);
// The same, kept between calls and made again only when the tics change
// (once a game tic at most).
const char *HU_PreciseTimeText(int32_t tics);
// Its left edge: 252 past the widescreen offset, 20 further without hours,
// 15 back in the menus' small font (widget_font 0).
int32_t HU_PreciseTimeX(int32_t tics);

// The target health's colour by health of the maximum: 9 up to a quarter,
// 23 up to a half, 12 above.
int32_t HU_TargetHealthColor(int32_t health, int32_t maximum);

// Map units a second of a move of (dx, dy, dz) fixed-point units in a tic.
double HU_MoveSpeed(int32_t dx, int32_t dy, int32_t dz);

// The demo progress bar of tic of total over the bottom two rows: black
// over white, as long as the share of the screen's width played.
void HU_DrawDemoBar(int32_t tic, int32_t total);
