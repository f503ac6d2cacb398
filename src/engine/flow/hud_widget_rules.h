// What the information widgets of both games have in common: the formats of
// the kills, items and secrets values, their colour by progress, the precise
// timer's text and place, the target health's colour, the speed of a move
// and the demo progress bar.
#pragma once
#include <cstddef>
#include <cstdint>

// The level's kills, items and secrets with their totals.
struct WidgetCounts
{
    int32_t kills, total_kills;
    int32_t items, total_items;
    int32_t secrets, total_secrets;
};
// kind 0 kills, 1 items, 2 secrets by widget_kis_format; "N/A" for another
// kind.
void HU_FormatCount(char *buffer, size_t size, const WidgetCounts &counts, int32_t kind);
// The colour of a kind by widget_scheme from a game's table (below), the
// kills, items and secrets values by their progress.
int32_t HU_CountColor(const int8_t table[16][4], const WidgetCounts &counts, int32_t kind);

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
double HU_MoveSpeed(int64_t dx, int64_t dy, int64_t dz);

// The demo progress bar of tic of total over the bottom two rows: black
// over white, as long as the share of the screen's width played.
void HU_DrawDemoBar(int32_t tic, int32_t total);

// The statistics lines, laid out by a game's numbers: widget_location 1 puts
// them in fixed rows from the top, otherwise they stack upwards from the
// bottom row (the level name's room, the automap and each line switched on
// moving them up a step).
struct WidgetLayout
{
    int32_t step;                     // between two lines
    int32_t bottom_row;               // the bottom layout's first line
    int32_t render_row_with_coords;   // the bottom layout's counters...
    int32_t render_row_alone;         // ...without coordinates
    int32_t bottom_coords_row;
    int32_t top_row;                  // kills (or the first player's frags)
    int32_t top_time_row;             // "TIME", its text a step below
    int32_t top_total_row;            // "TOTAL", likewise
    int32_t top_coords_row;
    int32_t top_render_row;
    const char *player_letters[4];    // the frag lines' labels by player
    const char *top_frag_label;       // the top layout's frag label of a letter
};
// What the lines show this frame, and the game's text writers.
struct WidgetLines
{
    void (*draw)(const char *text, int32_t x, int32_t y, int32_t translation);
    int32_t (*width)(const char *text);
    int32_t (*colour)(int32_t kind);  // the 16 kinds of the widget schemes
    WidgetCounts counts;
    bool deathmatch;
    const int32_t *in_game;  // four players
    const int32_t *frags;    // four players
    bool automap;            // open
    int32_t x, y, angle;
    const char *level_time, *total_time;
    int32_t sprites, segs, openings, planes;  // drawn in the last frame
};
// Draws the lines from the left edge x; the bottom layout's lines lower by
// `bottom_shift`.
void HU_DrawWidgetLines(const WidgetLayout &layout, const WidgetLines &lines, int32_t x, int32_t bottom_shift);
