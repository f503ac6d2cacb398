// Screen wipes. The buffers are plain heap memory that grows with the frame
// buffer and is kept for the run; the random pattern comes from the shared
// cosmetic generator, so it never touches the simulation.
#include "engine/render/wipes.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/frame_workers.h"
#include "display/timer.h"
#include "display/window.h"
#include "engine/play/random.h"
#include "engine/render/light_tables.h"
#include "render_variant.h"
#include "core/system.h"

// The screens and the work array grow together under one capacity. wipe_melt_heights is not an
// allocation of its own but a view of the work array, so it must not be freed separately.
uint32_t *wipe_start_screen = nullptr;
uint32_t *wipe_end_screen = nullptr;
uint32_t *wipe_destination = nullptr;
int32_t wipe_melt_columns = 0;
int32_t *wipe_melt_heights = nullptr;
int32_t *wipe_melt_previous = nullptr;

// The work array holds W x H values: melt heights use its first entries,
// the dissolve one threshold per pixel.
static uint32_t *work = nullptr;
static size_t screen_capacity = 0;    // entries of start, end and work
static size_t previous_capacity = 0;  // entries of the previous heights
static int32_t step_counter = 0;

constexpr int32_t kMeltRows = 200;
// The blend weight is eight times the remaining steps, so it runs from 248 down to 8 and stays
// within a byte.
constexpr int32_t kCrossfadeSteps = 32;

void wipe_ReserveBuffers()
{
    // An empty screen counts as one pixel, so the buffers are never requested with size zero.
    const size_t area = size_t(ScreenWidth > 0 ? ScreenWidth : 1) * size_t(ScreenHeight > 0 ? ScreenHeight : 1);
    if (screen_capacity < area)
    {
        wipe_start_screen = static_cast<uint32_t *>(I_Realloc(wipe_start_screen, area * 4));
        wipe_end_screen = static_cast<uint32_t *>(I_Realloc(wipe_end_screen, area * 4));
        if (kWipesMeltAndDissolve)
            work = static_cast<uint32_t *>(I_Realloc(work, area * 4));
        screen_capacity = area;
    }
    const size_t width = size_t(ScreenWidth > 0 ? ScreenWidth : 1);
    if (kWipesMeltAndDissolve && previous_capacity < width)
    {
        wipe_melt_previous = static_cast<int32_t *>(I_Realloc(wipe_melt_previous, width * 4));
        previous_capacity = width;
    }
    // Set on each call because the reallocation may have moved the work array. It stays null in a
    // program without the melt, and wipe_StepMelt then reports the end at once.
    wipe_melt_heights = reinterpret_cast<int32_t *>(work);
}

void wipe_FreeBuffers()
{
    free(wipe_start_screen);
    free(wipe_end_screen);
    free(work);
    free(wipe_melt_previous);
    wipe_start_screen = wipe_end_screen = work = nullptr;
    wipe_melt_heights = wipe_melt_previous = nullptr;
    // Zero capacities make the next wipe_ReserveBuffers allocate again instead of trusting the
    // freed sizes.
    screen_capacity = previous_capacity = 0;
    wipe_melt_columns = 0;
}

static size_t Area()
{
    return size_t(ScreenWidth) * size_t(ScreenHeight);
}

static int32_t Multiplier()
{
    // Whole screen pixels per row of the 200-row virtual screen: 400 rows give 2, 1080 give 5, and
    // anything shorter than 200 still gives 1.
    const int32_t m = ScreenHeight / 200;
    return m < 1 ? 1 : m;
}

// ----------------------------------------------------------------------
// Melt
// ----------------------------------------------------------------------

void wipe_InitMelt()
{
    wipe_ReserveBuffers();
    // A melt column is two virtual pixels wide: 640 x 400 gives 640 / 4 = 160 columns.
    const int32_t n = ScreenWidth / (2 * Multiplier());
    wipe_melt_columns = n < 1 ? 1 : n;
    memcpy(wipe_destination, wipe_start_screen, Area() * 4);
    int32_t *y = wipe_melt_heights;
    // The first column waits 0 to 15 tics. Each later one differs from its left neighbour by at
    // most one and is held within -15 to 0, which gives the ragged edge.
    y[0] = -int32_t((M_StepEffectSeed() >> 17) & 15);
    for (int32_t i = 1; i < wipe_melt_columns; ++i)
    {
        const uint32_t seed = M_StepEffectSeed();
        int32_t v = y[i - 1] + int32_t((seed >> 17) % 3) - 1;
        if (v > 0)
            v = 0;
        else if (v == -16)
            v = -15;
        y[i] = v;
    }
    // Equal heights in both arrays make interpolation stand still until the first tic has moved
    // them.
    memcpy(wipe_melt_previous, y, size_t(wipe_melt_columns) * 4);
}

// One tic of movement. A negative height counts up to 0, then the fall speeds up through 1, 3, 7,
// 15 and 31, and from there moves by 8 times the setting until it stops at 200.
static int32_t NextHeight(int32_t y)
{
    if (y < 0)
        return y + 1;
    if (y > kMeltRows - 1)
        return kMeltRows;
    if (y <= 15)
        return 2 * y < kMeltRows - 1 ? 2 * y + 1 : kMeltRows;
    const int32_t next = y + 8 * system_variables.vid_screenwipe;
    return next < kMeltRows ? next : kMeltRows;
}

// The height each screen column is drawn with this step.
static std::vector<int32_t> melt_column_heights;

// Each pixel is written once: rows above the melting start screen's top come
// from the end screen, the rest from the start screen moved down.
static void DrawMeltColumn(int32_t x, int32_t h)
{
    const int32_t H = ScreenHeight;
    uint32_t *dest = wipe_destination + size_t(x) * H;
    const uint32_t *start = wipe_start_screen + size_t(x) * H;
    const uint32_t *end = wipe_end_screen + size_t(x) * H;
    int32_t s = H;  // rows of the end screen shown
    if (h < 0)
        s = 0;
    else if (h < kMeltRows)
        s = (H * 100 / kMeltRows) * h / 100;
    if (s > H)
        s = H;
    // A column is contiguous in memory, so two copies do it. The second takes the start screen
    // from its top row, which makes the old picture slide down rather than be uncovered in place.
    memcpy(dest, end, size_t(s) * 4);
    memcpy(dest + s, start, size_t(H - s) * 4);
}

// Work function for I_RunInParts: draws columns begin up to but not including end. It only reads
// the shared heights, which must be complete before the parts start.
static void DrawMeltColumns(int32_t begin, int32_t end, int32_t, void *)
{
    for (int32_t x = begin; x < end; ++x)
        DrawMeltColumn(x, melt_column_heights[size_t(x)]);
}

int32_t wipe_StepMelt(int32_t tics)
{
    const int32_t n = wipe_melt_columns;
    int32_t *y = wipe_melt_heights;
    int32_t *prev = wipe_melt_previous;
    if (n < 1 || y == nullptr)
        return 1;

    // Tested before the heights move, so the call in which the last column lands still draws and
    // returns 0; the next call copies the end screen and returns 1.
    bool over = true;
    for (int32_t i = 0; i < n && over; ++i)
        over = y[i] > kMeltRows - 1;
    // Heights beyond the last row stay there, so every later tic of this
    // call finds them over as well.
    for (int32_t t = 0; t < tics && !over; ++t)
    {
        // Saved on every tic, so after several tics the previous heights are exactly one tic
        // behind, as the interpolation expects.
        memcpy(prev, y, size_t(n) * 4);
        for (int32_t i = 0; i < n; ++i)
            y[i] = NextHeight(y[i]);
    }
    if (over)
    {
        memcpy(prev, y, size_t(n) * 4);
        memcpy(wipe_destination, wipe_end_screen, Area() * 4);
        return 1;
    }

    // Width of a melt column in hundredths of a pixel. At 854 x 480 there are 213 columns of 4.00
    // pixels, covering 852; the loop after this one gives the last two pixels the final column's
    // height.
    const int64_t c = int64_t(ScreenWidth) * 100 / n;
    const bool interpolate = system_variables.vid_uncapped_fps != 0;
    melt_column_heights.resize(size_t(ScreenWidth > 0 ? ScreenWidth : 0));
    int32_t h = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        h = y[i];
        // Part of the way from the previous height to the current one: from 7 to 15 with
        // FractionalTic at 32768, half a tic, the column is drawn at 11.
        if (interpolate)
            h = prev[i] + int32_t((double(y[i]) - prev[i]) * FractionalTic / 65536.0);
        const int32_t first = int32_t(c * i / 100);
        const int32_t end = int32_t(c * (i + 1) / 100);
        for (int32_t x = first; x < end && x < ScreenWidth; ++x)
            melt_column_heights[size_t(x)] = h;
    }
    for (int32_t x = int32_t(c * n / 100); x < ScreenWidth; ++x)
        melt_column_heights[size_t(x)] = h;
    // Columns are independent, so the parts draw the same picture.
    I_RunInParts(ScreenWidth, 64, DrawMeltColumns, nullptr);
    return 0;
}

// ----------------------------------------------------------------------
// Cross-fade
// ----------------------------------------------------------------------

void wipe_InitCrossfade()
{
    wipe_ReserveBuffers();
    memcpy(wipe_destination, wipe_start_screen, Area() * 4);
    step_counter = kCrossfadeSteps;
}

int32_t wipe_StepCrossfade()
{
    // Counted down before use, so there are at most 31 blended steps, and the 32nd call ends the
    // fade without drawing.
    if (--step_counter <= 0)
        return 1;
    const size_t area = Area();
    uint32_t *dest = wipe_destination;
    // Each step blends from the untouched start screen, not from the last result, so rounding does
    // not build up.
    memcpy(dest, wipe_start_screen, area * 4);
    const uint32_t f = uint32_t(8 * step_counter);
    const bool palette_look = system_variables.vid_truecolor == 0 && palette_colors != nullptr &&
                              palette_tables.rgb555 != nullptr;
    bool differed = false;
    for (size_t i = 0; i < area; ++i)
    {
        const uint32_t end = wipe_end_screen[i];
        const uint32_t start = dest[i];
        // Equal pixels are already right in the destination. If no pixel differs, the fade has
        // nothing to show and ends at once.
        if (end == start)
            continue;
        differed = true;
        // The weights add up to 255. With f = 248, start 200 and end 100 give (49600 + 700) >> 8 =
        // 196.
        const uint32_t r = (f * ((start >> 16) & 0xFF) + (255 - f) * ((end >> 16) & 0xFF)) >> 8;
        const uint32_t g = (f * ((start >> 8) & 0xFF) + (255 - f) * ((end >> 8) & 0xFF)) >> 8;
        const uint32_t b = (f * (start & 0xFF) + (255 - f) * (end & 0xFF)) >> 8;
        // Without true colour the blend is snapped to the nearest palette entry, so the fade shows
        // only palette colours.
        if (palette_look)
            dest[i] = palette_colors[I_NearestIndex555(palette_tables, r, g, b)];
        else
            dest[i] = 0xFF000000u | r << 16 | g << 8 | b;
    }
    return differed ? 0 : 1;
}

// ----------------------------------------------------------------------
// Dissolve
// ----------------------------------------------------------------------

void wipe_InitDissolve()
{
    wipe_ReserveBuffers();
    memcpy(wipe_destination, wipe_start_screen, Area() * 4);
    const int32_t W = ScreenWidth;
    const int32_t H = ScreenHeight;
    const int32_t m = Multiplier();
    for (int32_t by = 0; by < H; by += m)
        for (int32_t bx = 0; bx < W; bx += m)
        {
            // One threshold from 0 to 255 serves a whole m x m block, so the grain keeps its
            // virtual size at higher resolutions. The inner loops cut blocks off at the right and
            // bottom edges. This writes to the work array, which exists only where
            // kWipesMeltAndDissolve is set.
            const uint32_t threshold = (M_StepEffectSeed() >> 17) & 255;
            for (int32_t x = bx; x < bx + m && x < W; ++x)
                for (int32_t y = by; y < by + m && y < H; ++y)
                    work[size_t(x) * H + y] = threshold;
        }
    step_counter = 0;
}

int32_t wipe_StepDissolve()
{
    // The limit rises by 8 a call. On the 32nd call old is 248 and the limit 256, above every
    // threshold, so the whole end screen is in place when 1 is returned.
    const int32_t old = step_counter;
    step_counter = old + 8;
    const size_t area = Area();
    for (size_t i = 0; i < area; ++i)
        if (work[i] <= uint32_t(step_counter))
            wipe_destination[i] = wipe_end_screen[i];
    return old >= 248 ? 1 : 0;
}

// ----------------------------------------------------------------------
// Driving a wipe from the main loop
// ----------------------------------------------------------------------

int32_t wipe_running = 0;

static size_t ScreenBytes()
{
    return ScreenWidth > 0 && ScreenHeight > 0 ? size_t(ScreenWidth) * size_t(ScreenHeight) * 4 : 0;
}

void wipe_CaptureStartScreen()
{
    // Has to be called before the new frame is drawn over the old one.
    wipe_ReserveBuffers();
    if (FrameBuffer != nullptr)
        memcpy(wipe_start_screen, FrameBuffer, ScreenBytes());
}

void wipe_RunToEnd(void (*start)(), int32_t (*step)(int32_t tics), bool step_each_frame, void (*draw_over)())
{
    wipe_ReserveBuffers();
    const size_t bytes = ScreenBytes();
    // With nothing to blend, the frame is presented once and neither callback runs.
    if (FrameBuffer == nullptr || bytes == 0)
    {
        I_PresentFrame();
        return;
    }
    memcpy(wipe_end_screen, FrameBuffer, bytes);
    memcpy(FrameBuffer, wipe_start_screen, bytes);

    // One tic in the past, so the first pass has a tic to run and does not wait.
    int32_t last = I_GetTime() - 1;
    do
    {
        int32_t now;
        int32_t tics;
        if (step_each_frame)
        {
            now = I_GetTime();
            // May be 0 when frames come faster than tics; the melt then moves no heights but
            // redraws with the new fraction.
            tics = now - last;
            I_UpdateFracTic();
        }
        else
        {
            for (;;)
            {
                now = I_GetTime();
                tics = now - last;
                // The tic count wraps after many hours: a jump back would
                // otherwise be waited out for weeks.
                if (tics != 0)
                    break;
                I_Sleep(1);
            }
        }
        last = now;
        if (tics < 0)
            tics = 1;
        if (!wipe_running)
        {
            wipe_running = 1;
            // Set before start(), because the init functions copy the start screen to the
            // destination.
            wipe_destination = FrameBuffer;
            start();
        }
        // The last step's picture still gets its overlay and is presented before the loop ends.
        if (step(tics))
            wipe_running = 0;
        draw_over();
        I_PresentFrame();
    } while (wipe_running);
}

static void StartCrossfade()
{
    wipe_InitCrossfade();
}

// The tic count is dropped: after a delay the fade goes on with its next step instead of skipping
// ahead.
static int32_t StepCrossfade(int32_t)
{
    return wipe_StepCrossfade();
}

void wipe_RunCrossfadeToEnd(void (*draw_over)())
{
    wipe_RunToEnd(StartCrossfade, StepCrossfade, false, draw_over);
}
