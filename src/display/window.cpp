// The game window and its SDL renderer. The frame buffer is column-major, so
// the frame surface is the screen turned on its side (ScreenHeight wide,
// ScreenWidth tall); the GPU turns it back with one rotated, flipped copy and
// the processor never transposes a pixel. On SDL's software renderer that
// copy would be the processor's work anyway, done by a general rotation that
// costs a hundred milliseconds a frame at 1920 x 1200; there the upload
// transposes the buffer in cache-sized tiles instead and the copy is plain.
// When that plain copy would also scale the picture (a 320 x 200 frame on a
// 1024 x 768 window), SDL's scaling blitter costs several times the drawing;
// the upload then writes the picture at its shown size, pixel for pixel as
// SDL's nearest-neighbour scaling would place it, and SDL only copies it.
// That picture (at any size, the frame's own too when it covers the window)
// is written straight into the window surface the software renderer draws
// into, with the black bars around it, and SDL copies and clears nothing.
#include "display/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "display/events.h"
#include "display/frame_workers.h"
#include "display/game_hooks.h"
#include "display/neighbour_services.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "net/tic_loop.h"
#include "core/string_helpers.h"
#include "core/system.h"

static const char *const kProgramTitle = "Meridian Karn 9.1";

int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int32_t NonWideWidth = 0;
int32_t ScreenArea = 0;
int32_t WidescreenDelta = 0;
int32_t ActualHeight = 0;

SDL_Window *ScreenWindow = nullptr;
SDL_Renderer *ScreenRenderer = nullptr;
SDL_Surface *FrameSurface = nullptr;
SDL_Texture *ScreenshotTarget = nullptr;

int32_t ScreensaverMode = 0;
int32_t FramesPerSecond = 0;
int32_t PendingResize = 0;
uint32_t LastResizeTime = 0;
int32_t GraphicsInitialised = 0;

// Module state. The screen texture has the frame surface's shape; the
// upscaled texture is (width factor x ScreenWidth) by (height factor x
// ScreenHeight) and exists only while its factors are the remembered ones.
static SDL_Texture *screen_texture = nullptr;
// Set with the software renderer: the screen texture is upright (ScreenWidth
// wide) and filled by a transposing upload.
static bool upright_texture = false;
static SDL_Texture *upscaled_texture = nullptr;
// The software renderer's picture at its shown size (see the top of the
// file): made for one geometry, found by showing pictures of coordinates
// through the plain copy and reading back where each pixel landed.
struct PrescaleGeometry
{
    SDL_Renderer *renderer;
    int output_w, output_h, logical_w, logical_h, area_w, area_h;
    int32_t screen_w, screen_h;
    SDL_bool integer_scale;
    uint32_t format;
    bool operator==(const PrescaleGeometry &) const = default;
};
static SDL_Texture *prescaled_texture = nullptr;
static PrescaleGeometry prescale_geometry = {};
static bool prescale_measured = false;  // for prescale_geometry, usable or not
static bool prescale_usable = false;
static SDL_Rect prescale_rect = {};     // where the picture lands, output pixels
// Per shown column, its source column; per shown row, its source row.
static std::vector<int32_t> prescale_columns;
static std::vector<int32_t> prescale_rows;
// Per shown column, where its source column starts in the frame.
static std::vector<size_t> prescale_column_starts;
// Every source row is shown, in order, once or more: bands of source rows
// are turned straight into their first shown rows, whatever the columns.
static bool prescale_whole_rows = false;
// The shown columns are the frame's own.
static bool prescale_own_columns = false;
static uint32_t prescale_mask = 0xFFFFFFFFu;
// The picture is written straight into the window surface the software
// renderer draws into, with no copy by SDL: at its place, the bars around
// it black.
static bool prescale_direct = false;
// The last upload went to the pre-scaled texture (or, with prescale_direct,
// the window surface), not the screen texture.
static bool prescaled_current = false;
// The last upload wrote straight into the window surface.
static bool direct_current = false;
static int32_t upscale_width_factor = 0;
static int32_t upscale_height_factor = 0;
// Geometry recorded by the last I_AdjustWindowSize.
static int32_t previous_width = 0;
static int32_t previous_actual_height = 0;
// Frame counter and frame cap clocks.
static int32_t fps_frames = 0;
static uint64_t fps_last_sample_ms = 0;
static uint64_t last_capped_frame_us = 0;
static char window_title[256];

// ------------------------------------------------------------------------
// Geometry
// ------------------------------------------------------------------------

static int32_t ComputeActualHeight()
{
    return vid_aspect_ratio_correct == 1 ? ScreenHeight * 6 / 5 : ScreenHeight;
}

void I_GetScreenDimensions()
{
    const int32_t n = vid_resolution;
    ScreenWidth = NonWideWidth = 320 * n;
    ScreenHeight = 200 * n;
    const int32_t aspect_height = vid_aspect_ratio_correct == 1 ? n * 1200 / 5 : 200 * n;

    int64_t display_w = 16;
    int64_t display_h = 9;
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentDisplayMode(vid_video_display, &mode) == 0 && mode.w > 0 &&
        mode.h > 0)
    {
        display_w = mode.w;
        display_h = mode.h;
        if (aspect_height * display_w < int64_t(ScreenWidth) * display_h)
        {
            display_w = 16;
            display_h = 9;
        }
    }

    if (vid_widescreen != 0 && vid_aspect_ratio_correct == 1)
    {
        int64_t a = display_w;
        int64_t b = display_h;
        switch (vid_widescreen)
        {
        case 2: a = 16, b = 10; break;
        case 3: a = 16, b = 9; break;
        case 4: a = 21, b = 9; break;
        case 5: a = 32, b = 9; break;
        default: break;
        }
        int64_t width = aspect_height * a / b;
        if (n > 1)
            width = ((n * width) & ~int64_t(3)) / n;
        width = (width + 3) & ~int64_t(3);
        if (width > kMaxScreenWidth)
            width = kMaxScreenWidth;
        ScreenWidth = int32_t(width);
    }

    ScreenArea = ScreenWidth * ScreenHeight;
    WidescreenDelta = (ScreenWidth - NonWideWidth) / n / 2;
}

void I_AdjustWindowSize()
{
    if (!vid_aspect_ratio_correct && !vid_integer_scaling)
        return;
    if (previous_width > 0 && previous_actual_height > 0)
    {
        int64_t h = vid_window_height;
        if (int64_t(previous_width) * h > int64_t(previous_actual_height) * vid_window_width)
            h = (previous_width - 1 + int64_t(previous_actual_height) * vid_window_width) / previous_width;
        int64_t w = h * ScreenWidth / ActualHeight;
        vid_window_width = int32_t(w < 1 ? 1 : w > kMaxWindowSide ? kMaxWindowSide : w);
    }
    previous_width = ScreenWidth;
    previous_actual_height = ActualHeight;
}

// ------------------------------------------------------------------------
// Surfaces and textures
// ------------------------------------------------------------------------

void I_CreateFrameSurface()
{
    if (FrameSurface != nullptr)
        SDL_FreeSurface(FrameSurface);
    FrameSurface = SDL_CreateRGBSurfaceWithFormat(0, ScreenHeight, ScreenWidth, 32, SDL_PIXELFORMAT_ARGB8888);
    if (FrameSurface == nullptr)
        I_Error("I_CreateFrameSurface: Failed to create the frame surface: %s", SDL_GetError());
    FrameBuffer = static_cast<uint32_t *>(FrameSurface->pixels);
    DrawTarget = FrameBuffer;
}

static bool SoftwareRenderer();

static void CreateScreenTexture()
{
    if (screen_texture != nullptr)
        SDL_DestroyTexture(screen_texture);
    upright_texture = SoftwareRenderer();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (upright_texture)
        screen_texture = SDL_CreateTexture(ScreenRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           ScreenWidth, ScreenHeight);
    else
        screen_texture = SDL_CreateTexture(ScreenRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           ScreenHeight, ScreenWidth);
    if (screen_texture == nullptr)
        I_Error("I_SetVideoMode: Failed to create the screen texture: %s", SDL_GetError());
}

void CreateUpscaledTexture(int32_t force)
{
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(ScreenRenderer, &w, &h) != 0)
        I_Error("Failed to get renderer output size: %s", SDL_GetError());

    if (int64_t(ActualHeight) * w < int64_t(h) * ScreenWidth)
        h = int(int64_t(ActualHeight) * w / ScreenWidth);
    else
        w = int(int64_t(h) * ScreenWidth / ActualHeight);

    const int32_t wanted_w = (w + ScreenWidth - 1) / ScreenWidth;
    const int32_t wanted_h = (h + ScreenHeight - 1) / ScreenHeight;
    int32_t wf = wanted_w < 1 ? 1 : wanted_w;
    int32_t hf = wanted_h < 1 ? 1 : wanted_h;
    const int32_t first_wf = wf;
    const int32_t first_hf = hf;

    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(ScreenRenderer, &info) != 0)
        I_Error("CreateUpscaledTexture: SDL_GetRendererInfo() call failed: %s", SDL_GetError());
    while (info.max_texture_width > 0 && info.max_texture_width < ScreenWidth * wf && wf > 0)
        --wf;
    while (info.max_texture_height > 0 && info.max_texture_height < ScreenHeight * hf && hf > 0)
        --hf;
    if (wf < 1 || hf < 1)
        I_Error("CreateUpscaledTexture: Can't create a texture big enough for the whole screen! Maximum texture "
                "size %dx%d",
                info.max_texture_width, info.max_texture_height);

    const int64_t limit = vid_max_scaling_buffer_pixels;
    if (limit < ScreenArea)
        I_Error("CreateUpscaledTexture: vid_max_scaling_buffer_pixels too small to create a texture buffer: %d < %d",
                vid_max_scaling_buffer_pixels, ScreenArea);
    while (int64_t(ScreenArea) * hf * wf > limit)
    {
        if (wf > hf)
            --wf;
        else
            --hf;
    }

    if (wf != first_wf || hf != first_hf)
        printf("CreateUpscaledTexture: Limited texture size to %dx%d (max %d pixels, max texture size %dx%d)\n",
               wf * ScreenWidth, hf * ScreenHeight, vid_max_scaling_buffer_pixels, info.max_texture_width,
               info.max_texture_height);

    if (wf == upscale_width_factor && hf == upscale_height_factor && !force && upscaled_texture != nullptr)
        return;
    upscale_width_factor = wf;
    upscale_height_factor = hf;

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Texture *fresh = SDL_CreateTexture(ScreenRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           wf * ScreenWidth, hf * ScreenHeight);
    if (upscaled_texture != nullptr)
        SDL_DestroyTexture(upscaled_texture);
    upscaled_texture = fresh;
}

// ------------------------------------------------------------------------
// Window and renderer
// ------------------------------------------------------------------------

const char *I_WindowTitle()
{
    const char *description = GameDescription != nullptr ? GameDescription : "";
    if (vid_window_title_short)
        M_StringCopy(window_title, description, sizeof(window_title));
    else
        M_snprintf(window_title, sizeof(window_title), "%s - %s", description, kProgramTitle);
    return window_title;
}

void I_SetWindowIcon()
{
    // No icon image is built in: the window keeps the platform's icon.
}

static void ForgetRendererObjects()
{
    screen_texture = nullptr;
    prescaled_texture = nullptr;
    prescale_measured = prescale_usable = prescaled_current = prescale_direct = direct_current = false;
    upscaled_texture = nullptr;
    upscale_width_factor = upscale_height_factor = 0;
    ScreenshotTarget = nullptr;
    CurrentColorPane = nullptr;
    for (SDL_Texture *&pane : ColorPaneTextures)
        pane = nullptr;
}

static SDL_Renderer *CreateRenderer(uint32_t flags)
{
    return SDL_CreateRenderer(ScreenWindow, -1, flags);
}

void I_SetVideoMode()
{
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, vid_screen_scaler_api);

    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(vid_video_display, &mode) != 0)
        I_Error("Could not get display mode for video display #%d: %s", vid_video_display, SDL_GetError());

    int w = vid_window_width;
    int h = vid_window_height;
    uint32_t window_flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (vid_fullscreen)
    {
        if (vid_fullscreen_exclusive)
        {
            window_flags |= SDL_WINDOW_FULLSCREEN;
            w = mode.w;
            h = mode.h;
        }
        else
        {
            window_flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
    }

    // With no saved position the window is centred on its display, in a
    // window as in fullscreen; one larger than the display starts at its
    // top-left corner, so that none of it lies off the screen.
    if (vid_window_position_x == 0 || vid_window_position_y == 0)
    {
        int origin_x = 0;
        int origin_y = 0;
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(vid_video_display, &bounds) == 0)
        {
            origin_x = bounds.x + SDL_max((bounds.w - w) / 2, 0);
            origin_y = bounds.y + SDL_max((bounds.h - h) / 2, 0);
        }
        else
        {
            fprintf(stderr, "CenterWindow: Failed to read display bounds for display #%d!\n", vid_video_display);
        }
        vid_window_position_x = origin_x;
        vid_window_position_y = origin_y;
    }

    if (ScreenWindow == nullptr)
    {
        ScreenWindow =
            SDL_CreateWindow(nullptr, vid_window_position_x, vid_window_position_y, w, h, window_flags);
        if (ScreenWindow == nullptr)
            I_Error("Error creating window for video startup: %s", SDL_GetError());
        SDL_SetWindowMinimumSize(ScreenWindow, ScreenWidth / vid_resolution, ActualHeight / vid_resolution);
        SDL_SetWindowTitle(ScreenWindow, I_WindowTitle());
        I_SetWindowIcon();
    }

    uint32_t renderer_flags = SDL_RENDERER_TARGETTEXTURE;
    if (vid_vsync && ((!single_tic_mode && mode.refresh_rate > 0) || DemoWarpTarget))
        renderer_flags |= SDL_RENDERER_PRESENTVSYNC;
    if (vid_force_software_renderer)
    {
        vid_vsync = 0;
        renderer_flags = SDL_RENDERER_SOFTWARE;
    }

    if (ScreenRenderer != nullptr)
    {
        SDL_DestroyRenderer(ScreenRenderer);
        ForgetRendererObjects();
    }

    ScreenRenderer = CreateRenderer(renderer_flags);
    if (ScreenRenderer == nullptr && !vid_force_software_renderer)
    {
        ScreenRenderer = CreateRenderer(SDL_RENDERER_SOFTWARE);
        if (ScreenRenderer != nullptr)
            vid_force_software_renderer = 1;
    }
    if (ScreenRenderer == nullptr)
        I_Error("Error creating renderer for screen window: %s", SDL_GetError());

    if (vid_aspect_ratio_correct || vid_integer_scaling)
        SDL_RenderSetLogicalSize(ScreenRenderer, ScreenWidth, ActualHeight);
    SDL_RenderSetIntegerScale(ScreenRenderer, vid_integer_scaling ? SDL_TRUE : SDL_FALSE);

    SDL_SetRenderDrawColor(ScreenRenderer, 0, 0, 0, 255);
    SDL_RenderClear(ScreenRenderer);
    SDL_RenderPresent(ScreenRenderer);

    if (FrameSurface != nullptr)
    {
        SDL_FreeSurface(FrameSurface);
        FrameSurface = nullptr;
    }
    I_SetColorPanes(1);
    CreateScreenTexture();

    SDL_SetHintWithPriority(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1", SDL_HINT_OVERRIDE);
    CreateUpscaledTexture(1);

    int window_w = 0;
    int window_h = 0;
    SDL_GetWindowSize(ScreenWindow, &window_w, &window_h);
    MouseWarpX = int32_t(window_w / 1.3);
    MouseWarpY = int32_t(window_h / 1.3);
}

void I_InitGraphics()
{
    I_ClampVideoSettings();

    const char *saver = getenv("XSCREENSAVER_WINDOW");
    if (saver != nullptr)
    {
        unsigned int window_id = 0;
        sscanf(saver, "0x%x", &window_id);
        char text[30];
        M_snprintf(text, sizeof(text), "SDL_WINDOWID=%u", window_id);
        putenv(M_StringDuplicate(text));
        ScreensaverMode = 1;
    }
    if (vid_video_driver[0] != '\0')
        putenv(M_StringJoin("SDL_VIDEODRIVER=", vid_video_driver, nullptr));

    SDL_AddEventWatch(I_ResizeEventWatch, nullptr);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        I_Error("Failed to initialize video: %s", SDL_GetError());
    // Without a display SDL falls back to a driver that shows nothing: the
    // game would run on a window nobody sees (a network game waiting on a
    // player who is not there).
    if (I_VideoFellBackToNoDisplay())
        I_Error("Failed to initialize video: no display to show the game on (DISPLAY unset or unreachable)");

    // A display index from the configuration file that no longer exists
    // (a monitor unplugged) falls back to the first display.
    if (vid_video_display >= SDL_GetNumVideoDisplays())
        vid_video_display = 0;

    if (ScreensaverMode)
        vid_fullscreen = 1;

    I_GetScreenDimensions();
    V_UpdateScaleFactors();
    ActualHeight = ComputeActualHeight();
    I_AdjustWindowSize();
    I_SetVideoMode();
    I_UpdateMouseGrab();

    if (vid_fullscreen && !ScreensaverMode)
        SDL_Delay(uint32_t(vid_startup_delay));

    FrameBuffer = static_cast<uint32_t *>(FrameSurface->pixels);
    DrawTarget = FrameBuffer;
    memset(FrameBuffer, 0, size_t(ScreenArea) * 4);

    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    GraphicsInitialised = 1;
}

void I_ReInitGraphics()
{
    I_ClampVideoSettings();
    I_GetScreenDimensions();
    if (NonWideWidth != 0 && ScreenHeight != 0)
        V_UpdateScaleFactors();
    I_CreateFrameSurface();
    CreateScreenTexture();
    ActualHeight = ComputeActualHeight();
    CreateUpscaledTexture(1);

    if (vid_aspect_ratio_correct == 1)
        SDL_RenderSetLogicalSize(ScreenRenderer, ScreenWidth, ActualHeight);
    else if (vid_aspect_ratio_correct != 0 || vid_integer_scaling)
        SDL_RenderSetLogicalSize(ScreenRenderer, ScreenWidth, ScreenHeight);
    else
        SDL_RenderSetLogicalSize(ScreenRenderer, 0, 0);
    SDL_RenderSetIntegerScale(ScreenRenderer, vid_integer_scaling ? SDL_TRUE : SDL_FALSE);
    PendingResize = 1;
}

void I_ShutdownGraphics()
{
    // Nothing may still be drawing into the frame about to be freed.
    I_FinishBackgroundChunks();
    if (!GraphicsInitialised)
        return;
    if (!ScreensaverMode)
    {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_GetRelativeMouseState(nullptr, nullptr);
    }
    SDL_FreeSurface(FrameSurface);
    FrameSurface = nullptr;
    FrameBuffer = DrawTarget = nullptr;
    if (upscaled_texture != nullptr)
        SDL_DestroyTexture(upscaled_texture);
    if (screen_texture != nullptr)
        SDL_DestroyTexture(screen_texture);
    if (prescaled_texture != nullptr)
        SDL_DestroyTexture(prescaled_texture);
    SDL_DestroyRenderer(ScreenRenderer);
    ForgetRendererObjects();
    ScreenRenderer = nullptr;
    SDL_DestroyWindow(ScreenWindow);
    ScreenWindow = nullptr;
    SDL_DelEventWatch(I_ResizeEventWatch, nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    previous_width = previous_actual_height = 0;
    PendingResize = 0;
    GraphicsInitialised = 0;
}

// ------------------------------------------------------------------------
// Presentation
// ------------------------------------------------------------------------

static bool PrescaleMatches(int32_t width, int32_t height);
static void UploadUpright();

void I_RenderRotated(int32_t width, int32_t height)
{
    if (upright_texture)
    {
        SDL_Rect rect = {0, 0, width, height};
        if (prescaled_current)
        {
            if (SDL_GetRenderTarget(ScreenRenderer) == nullptr && PrescaleMatches(width, height))
            {
                // A picture written into the window surface is in place.
                if (!direct_current)
                    SDL_RenderCopy(ScreenRenderer, prescaled_texture, nullptr, &rect);
                return;
            }
            // Another copy of the frame (a screenshot's) needs the plain one.
            UploadUpright();
        }
        SDL_RenderCopy(ScreenRenderer, screen_texture, nullptr, &rect);
        return;
    }
    // The texture is the screen on its side; turning it a quarter clockwise
    // and flipping it puts frame pixel (x, y) at (x, y) of width x height.
    SDL_Rect rect = {(width - height) / 2, (height - width) / 2, height, width};
    SDL_RenderCopyEx(ScreenRenderer, screen_texture, nullptr, &rect, 90.0, nullptr, SDL_FLIP_VERTICAL);
}

// Column-major frame buffer to an upright texture, in tiles of 16 x 16
// pixels: a tile's 16 source columns are 16 cache lines of 64 bytes, and each
// of its 16 destination rows is written as one whole line, so neither side
// is fetched twice. Inside a tile, blocks of 4 x 4 pixels are turned in
// registers; the pixels of partial blocks at the right and bottom edges go
// one by one. `row_at(y)` is where source row y goes, so that a pre-scaled
// picture can take its source rows straight into its shown ones; `mask`
// clears the bits its pixel format leaves unused.
static inline void TransposeBlock4(const uint32_t *column, size_t column_pitch, uint32_t *const rows[4], int32_t x,
                                   uint32_t mask)
{
#if defined(__SSE2__)
    const __m128 m = _mm_castsi128_ps(_mm_set1_epi32(int32_t(mask)));
    __m128 c0 = _mm_loadu_ps(reinterpret_cast<const float *>(column));
    __m128 c1 = _mm_loadu_ps(reinterpret_cast<const float *>(column + column_pitch));
    __m128 c2 = _mm_loadu_ps(reinterpret_cast<const float *>(column + 2 * column_pitch));
    __m128 c3 = _mm_loadu_ps(reinterpret_cast<const float *>(column + 3 * column_pitch));
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    _mm_storeu_ps(reinterpret_cast<float *>(rows[0] + x), _mm_and_ps(c0, m));
    _mm_storeu_ps(reinterpret_cast<float *>(rows[1] + x), _mm_and_ps(c1, m));
    _mm_storeu_ps(reinterpret_cast<float *>(rows[2] + x), _mm_and_ps(c2, m));
    _mm_storeu_ps(reinterpret_cast<float *>(rows[3] + x), _mm_and_ps(c3, m));
#else
    for (size_t y = 0; y < 4; ++y)
        for (size_t k = 0; k < 4; ++k)
            rows[y][size_t(x) + k] = column[k * column_pitch + y] & mask;
#endif
}

template <class RowAt>
static inline void TransposeRowsInto(const uint32_t *source, int32_t width, int32_t height, RowAt row_at,
                                     int32_t first_row, int32_t end_row, uint32_t mask)
{
    constexpr int32_t kTile = kTransposeTile;
    const size_t h = size_t(height);
    for (int32_t y0 = first_row; y0 < end_row; y0 += kTile)
    {
        const int32_t y1 = y0 + kTile < end_row ? y0 + kTile : end_row;
        const int32_t y4 = y0 + ((y1 - y0) & ~3);
        for (int32_t x0 = 0; x0 < width; x0 += kTile)
        {
            const int32_t x1 = x0 + kTile < width ? x0 + kTile : width;
            const int32_t x4 = x0 + ((x1 - x0) & ~3);
            for (int32_t y = y0; y < y4; y += 4)
            {
                uint32_t *const rows[4] = {row_at(y), row_at(y + 1), row_at(y + 2), row_at(y + 3)};
                int32_t x = x0;
                for (; x < x4; x += 4)
                    TransposeBlock4(source + size_t(x) * h + size_t(y), h, rows, x, mask);
                for (; x < x1; ++x)
                    for (int32_t k = 0; k < 4; ++k)
                        rows[k][x] = source[size_t(x) * h + size_t(y + k)] & mask;
            }
            for (int32_t y = y4; y < y1; ++y)
            {
                uint32_t *row = row_at(y);
                for (int32_t x = x0; x < x1; ++x)
                    row[x] = source[size_t(x) * h + size_t(y)] & mask;
            }
        }
    }
}

void I_TransposeFrameRows(const uint32_t *source, int32_t width, int32_t height, uint32_t *dest,
                          size_t dest_pitch_pixels, int32_t first_row, int32_t end_row)
{
    TransposeRowsInto(
        source, width, height, [dest, dest_pitch_pixels](int32_t y) { return dest + size_t(y) * dest_pitch_pixels; },
        first_row, end_row, 0xFFFFFFFFu);
}

struct TransposeJob
{
    uint32_t *dest;
    size_t dest_pitch_pixels;
};

// One part of the upload: the rows of tile bands [first_band, end_band).
static void TransposeBands(int32_t first_band, int32_t end_band, int32_t, void *context)
{
    const TransposeJob *job = static_cast<const TransposeJob *>(context);
    const int32_t end_row = end_band * kTransposeTile < ScreenHeight ? end_band * kTransposeTile : ScreenHeight;
    I_TransposeFrameRows(static_cast<const uint32_t *>(FrameSurface->pixels), ScreenWidth, ScreenHeight, job->dest,
                         job->dest_pitch_pixels, first_band * kTransposeTile, end_row);
}

static void UploadUpright()
{
    prescaled_current = direct_current = false;
    void *pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(screen_texture, nullptr, &pixels, &pitch) != 0)
        return;
    TransposeJob job = {static_cast<uint32_t *>(pixels), size_t(pitch) / 4};
    // A frame of the original resolution (200 rows) is turned on this
    // thread alone, as waking the workers would cost more than they save; a
    // larger one goes in chunks of 64 rows to whichever threads are free.
    const int32_t bands = (ScreenHeight + kTransposeTile - 1) / kTransposeTile;
    I_RunInChunks(bands, bands < 24 ? bands : 4, TransposeBands, &job);
    SDL_UnlockTexture(screen_texture);
}

// ------------------------------------------------------------------------
// The pre-scaled picture of the software renderer
// ------------------------------------------------------------------------

// The area the frame is copied into, in the renderer's coordinates: the
// logical size, or without one the whole output.
static void PresentArea(int *w, int *h)
{
    SDL_RenderGetLogicalSize(ScreenRenderer, w, h);
    if (*w == 0 || *h == 0)
    {
        if (SDL_GetRendererOutputSize(ScreenRenderer, w, h) != 0)
        {
            *w = ScreenWidth;
            *h = ActualHeight;
        }
    }
    else
    {
        *w = ScreenWidth;
        *h = ActualHeight;
    }
}

static PrescaleGeometry CurrentGeometry(int area_w, int area_h)
{
    PrescaleGeometry g = {};
    g.renderer = ScreenRenderer;
    SDL_GetRendererOutputSize(ScreenRenderer, &g.output_w, &g.output_h);
    SDL_RenderGetLogicalSize(ScreenRenderer, &g.logical_w, &g.logical_h);
    g.area_w = area_w;
    g.area_h = area_h;
    g.screen_w = ScreenWidth;
    g.screen_h = ScreenHeight;
    g.integer_scale = SDL_RenderGetIntegerScale(ScreenRenderer);
    g.format = ScreenWindow != nullptr ? SDL_GetWindowPixelFormat(ScreenWindow) : 0;
    return g;
}

// The whole output as 0xAARRGGBB, read in output pixels.
static bool ReadOutput(std::vector<uint32_t> &pixels, int w, int h)
{
    int logical_w = 0, logical_h = 0;
    SDL_RenderGetLogicalSize(ScreenRenderer, &logical_w, &logical_h);
    SDL_RenderSetLogicalSize(ScreenRenderer, 0, 0);
    // Every pixel is read over, so a buffer reused between reads is not cleared.
    pixels.resize(size_t(w) * size_t(h));
    const bool read = SDL_RenderReadPixels(ScreenRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
    SDL_RenderSetLogicalSize(ScreenRenderer, logical_w, logical_h);
    return read;
}

// Shows `texture` through the plain copy into the area and reads the output.
static bool ShowAndRead(SDL_Texture *texture, const PrescaleGeometry &g, std::vector<uint32_t> &pixels)
{
    SDL_SetRenderDrawColor(ScreenRenderer, 0, 0, 0, 255);
    SDL_RenderClear(ScreenRenderer);
    const SDL_Rect rect = {0, 0, g.area_w, g.area_h};
    if (SDL_RenderCopy(ScreenRenderer, texture, nullptr, &rect) != 0)
        return false;
    return ReadOutput(pixels, g.output_w, g.output_h);
}

// Fills a streaming texture of w x h with f(x, y).
template <class F>
static bool FillTexture(SDL_Texture *texture, int w, int h, F f)
{
    void *pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0)
        return false;
    for (int y = 0; y < h; ++y)
    {
        uint32_t *row = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(pixels) + size_t(y) * size_t(pitch));
        for (int x = 0; x < w; ++x)
            row[x] = f(x, y);
    }
    SDL_UnlockTexture(texture);
    return true;
}

// What a copy into a window of this format keeps of a pixel: one without
// alpha drops the top byte.
static uint32_t FormatMask(uint32_t format)
{
    return format == SDL_PIXELFORMAT_RGB888 ? 0x00FFFFFFu : 0xFFFFFFFFu;
}

// The window surface the software renderer draws into, when the picture
// lies inside it and it is of the window's format and size.
static SDL_Surface *DirectWindowSurface(const PrescaleGeometry &g)
{
    if (prescale_rect.x < 0 || prescale_rect.y < 0 || prescale_rect.x + prescale_rect.w > g.output_w ||
        prescale_rect.y + prescale_rect.h > g.output_h)
        return nullptr;
    SDL_Surface *surface = SDL_GetWindowSurface(ScreenWindow);
    if (surface == nullptr || surface->w != g.output_w || surface->h != g.output_h || surface->format == nullptr ||
        surface->format->format != g.format || surface->pitch % 4 != 0)
        return nullptr;
    return surface;
}

// Whether a picture written into the window surface is what the renderer
// then shows and reads back, pixel for pixel.
static bool MeasureDirect(const PrescaleGeometry &g)
{
    SDL_Surface *surface = DirectWindowSurface(g);
    if (surface == nullptr || SDL_RenderFlush(ScreenRenderer) != 0 || SDL_LockSurface(surface) != 0)
        return false;
    const auto pattern = [](int x, int y) { return 0xFF000000u | uint32_t(x + 1) | uint32_t(y + 1) << 12; };
    for (int y = 0; y < g.output_h; ++y)
    {
        uint32_t *row = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(surface->pixels) + size_t(y) * size_t(surface->pitch));
        for (int x = 0; x < g.output_w; ++x)
            row[x] = pattern(x, y) & FormatMask(g.format);
    }
    SDL_UnlockSurface(surface);
    std::vector<uint32_t> shown;
    if (!ReadOutput(shown, g.output_w, g.output_h))
        return false;
    for (int y = 0; y < g.output_h; ++y)
        for (int x = 0; x < g.output_w; ++x)
            if ((shown[size_t(y) * g.output_w + x] & 0xFFFFFFu) != (pattern(x, y) & 0xFFFFFFu))
                return false;
    return true;
}

// Whether a shown row, read as colours (the top byte dropped), is `base`
// with `high` added to each of its non-zero pixels: four pixels at a time,
// since the measure reads every pixel of the output more than once.
static bool RowMatches(const uint32_t *line, const uint32_t *base, int32_t n, uint32_t high)
{
    typedef uint32_t Lanes __attribute__((vector_size(16)));
    const Lanes colour = {0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu};
    const Lanes zero = {0, 0, 0, 0};
    const Lanes added = {high, high, high, high};
    Lanes wrong = zero;
    int32_t x = 0;
    for (; x + 4 <= n; x += 4)
    {
        Lanes shown, want;
        memcpy(&shown, line + x, sizeof(shown));
        memcpy(&want, base + x, sizeof(want));
        want |= added & reinterpret_cast<Lanes>(want != zero);
        wrong |= (shown & colour) ^ want;
    }
    uint32_t any = wrong[0] | wrong[1] | wrong[2] | wrong[3];
    for (; x < n; ++x)
        any |= (line[x] & 0xFFFFFFu) ^ (base[x] != 0 ? base[x] | high : 0u);
    return any == 0;
}

// Whether a shown row has any colour at all.
static bool RowHasColour(const uint32_t *line, int32_t n)
{
    typedef uint32_t Lanes __attribute__((vector_size(16)));
    const Lanes colour = {0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu};
    Lanes seen = {0, 0, 0, 0};
    int32_t x = 0;
    for (; x + 4 <= n; x += 4)
    {
        Lanes shown;
        memcpy(&shown, line + x, sizeof(shown));
        seen |= shown & colour;
    }
    uint32_t any = seen[0] | seen[1] | seen[2] | seen[3];
    for (; x < n; ++x)
        any |= line[x] & 0xFFFFFFu;
    return any != 0;
}

// Finds, for the geometry, where SDL's scaled copy of the screen texture puts
// each frame pixel: a picture of column numbers and one of row numbers
// (plus one, so that the black around them stays apart) are shown through
// the same copy and read back. The result is used only when the copy proves
// to be a nearest-neighbour scaling, one source column per shown column and
// one source row per shown row, and when the pre-scaled texture then shows
// each of its pixels where it was written.
static bool MeasurePrescale(const PrescaleGeometry &g)
{
    if (g.format != SDL_PIXELFORMAT_RGB888 && g.format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    if (g.output_w < 1 || g.output_h < 1 || g.output_w >= 4096 || g.output_h >= 4096)
        return false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Texture *probe = SDL_CreateTexture(ScreenRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           ScreenWidth, ScreenHeight);
    if (probe == nullptr)
        return false;
    // Both numbers in one picture when each fits 12 bits (column in the low
    // bits, row above), which saves a showing and a reading; else one
    // picture of each.
    const bool together = ScreenWidth < 4096 && ScreenHeight < 4096;
    std::vector<uint32_t> shown;
    bool ok = FillTexture(probe, ScreenWidth, ScreenHeight,
                          [together](int x, int y) {
                              return 0xFF000000u | uint32_t(x + 1) | (together ? uint32_t(y + 1) << 12 : 0u);
                          }) &&
              ShowAndRead(probe, g, shown);
    // The picture's extent: the rows with any colour, and in each the first
    // and last pixel with colour.
    int x0 = g.output_w, y0 = g.output_h, x1 = -1, y1 = -1;
    if (ok)
        for (int y = 0; y < g.output_h; ++y)
        {
            const uint32_t *line = shown.data() + size_t(y) * g.output_w;
            if (!RowHasColour(line, g.output_w))
                continue;
            y0 = y < y0 ? y : y0;
            y1 = y;
            int first = 0, last = g.output_w - 1;
            while (!(line[first] & 0xFFFFFFu))
                ++first;
            while (!(line[last] & 0xFFFFFFu))
                --last;
            x0 = first < x0 ? first : x0;
            x1 = last > x1 ? last : x1;
        }
    ok = ok && x1 >= x0 && y1 >= y0;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    const uint32_t column_mask = together ? 0xFFFu : 0xFFFFFFu;
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
    if (ok)
    {
        columns.resize(size_t(w));
        for (int x = 0; x < w && ok; ++x)
        {
            const uint32_t v = shown[size_t(y0) * g.output_w + x0 + x] & column_mask;
            ok = v >= 1 && v <= uint32_t(ScreenWidth);
            columns[size_t(x)] = int32_t(v) - 1;
        }
        if (together)
        {
            rows.resize(size_t(h));
            for (int y = 0; y < h && ok; ++y)
            {
                const uint32_t v = (shown[size_t(y0 + y) * g.output_w + x0] & 0xFFFFFFu) >> 12;
                ok = v >= 1 && v <= uint32_t(ScreenHeight);
                rows[size_t(y)] = int32_t(v) - 1;
            }
        }
        // Every shown pixel comes from its column's source column (and its
        // row's source row); nothing outside the extent.
        std::vector<uint32_t> inside_row(size_t(g.output_w), 0u);
        const std::vector<uint32_t> outside_row(size_t(g.output_w), 0u);
        for (int x = 0; x < w && ok; ++x)
            inside_row[size_t(x0 + x)] = uint32_t(columns[size_t(x)] + 1);
        for (int y = 0; y < g.output_h && ok; ++y)
        {
            const bool inside = y >= y0 && y <= y1;
            const uint32_t row_bits = together && inside ? uint32_t(rows[size_t(y - y0)] + 1) << 12 : 0u;
            ok = RowMatches(shown.data() + size_t(y) * g.output_w, inside ? inside_row.data() : outside_row.data(),
                            g.output_w, row_bits);
        }
    }
    if (!together)
    {
        ok = ok &&
             FillTexture(probe, ScreenWidth, ScreenHeight, [](int, int y) { return 0xFF000000u | uint32_t(y + 1); }) &&
             ShowAndRead(probe, g, shown);
        if (ok)
        {
            rows.resize(size_t(h));
            for (int y = 0; y < h && ok; ++y)
            {
                const uint32_t v = shown[size_t(y0 + y) * g.output_w + x0] & 0xFFFFFFu;
                ok = v >= 1 && v <= uint32_t(ScreenHeight);
                rows[size_t(y)] = int32_t(v) - 1;
            }
            for (int y = 0; y < g.output_h && ok; ++y)
                for (int x = 0; x < g.output_w && ok; ++x)
                {
                    const uint32_t v = shown[size_t(y) * g.output_w + x] & 0xFFFFFFu;
                    const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                    ok = inside ? int32_t(v) - 1 == rows[size_t(y - y0)] : v == 0;
                }
        }
    }
    SDL_DestroyTexture(probe);
    if (!ok)
        return false;

    // The pre-scaled texture, in the window's own format so that the copy
    // is a plain one, and a last check that it lands pixel for pixel.
    SDL_Texture *fresh = SDL_CreateTexture(ScreenRenderer, g.format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (fresh == nullptr)
        return false;
    SDL_SetTextureBlendMode(fresh, SDL_BLENDMODE_NONE);
    ok = FillTexture(fresh, w, h, [](int x, int y) { return 0xFF000000u | uint32_t(x + 1) | uint32_t(y + 1) << 12; }) &&
         ShowAndRead(fresh, g, shown);
    std::vector<uint32_t> ramp(size_t(g.output_w), 0u);
    const std::vector<uint32_t> empty(size_t(g.output_w), 0u);
    for (int x = x0; x <= x1; ++x)
        ramp[size_t(x)] = uint32_t(x - x0 + 1);
    for (int y = 0; y < g.output_h && ok; ++y)
    {
        const bool inside = y >= y0 && y <= y1;
        ok = RowMatches(shown.data() + size_t(y) * g.output_w, inside ? ramp.data() : empty.data(), g.output_w,
                        inside ? uint32_t(y - y0 + 1) << 12 : 0u);
    }
    if (!ok)
    {
        SDL_DestroyTexture(fresh);
        return false;
    }
    if (prescaled_texture != nullptr)
        SDL_DestroyTexture(prescaled_texture);
    prescaled_texture = fresh;
    prescale_rect = {x0, y0, w, h};
    prescale_direct = MeasureDirect(g);
    prescale_columns = std::move(columns);
    prescale_rows = std::move(rows);
    prescale_column_starts.resize(prescale_columns.size());
    bool own_columns = w == ScreenWidth;
    for (size_t x = 0; x < prescale_columns.size(); ++x)
    {
        prescale_column_starts[x] = size_t(prescale_columns[x]) * size_t(ScreenHeight);
        own_columns = own_columns && prescale_columns[x] == int32_t(x);
    }
    bool every_row = prescale_rows.front() == 0 && prescale_rows.back() == ScreenHeight - 1;
    for (size_t y = 1; y < prescale_rows.size(); ++y)
        every_row = every_row && (prescale_rows[y] == prescale_rows[y - 1] || prescale_rows[y] == prescale_rows[y - 1] + 1);
    prescale_whole_rows = every_row;
    prescale_own_columns = own_columns;
    // The scaled copy into a window without alpha dropped the top byte.
    prescale_mask = FormatMask(g.format);
    return true;
}

// Whether a copy of the frame into the area of width x height is shown
// through the pre-scaled texture, measuring the geometry when it is new.
static bool PrescaleFits(int32_t width, int32_t height)
{
    const PrescaleGeometry g = CurrentGeometry(width, height);
    if (!prescale_measured || !(g == prescale_geometry))
    {
        prescale_geometry = g;
        prescale_measured = true;
        prescale_usable = MeasurePrescale(g);
    }
    return prescale_usable;
}

// Whether the pre-scaled texture was made for a copy into this area now.
static bool PrescaleMatches(int32_t width, int32_t height)
{
    return prescale_measured && prescale_usable && CurrentGeometry(width, height) == prescale_geometry;
}

struct PrescaleJob
{
    uint32_t *dest;  // the picture's top-left pixel
    size_t dest_pitch_pixels;
    // Written into the window surface: the bars left and right of each row,
    // in pixels, and their black.
    int32_t left_bar, right_bar;
    uint32_t black;
};

// Source rows [first_row, end_row) into their shown rows (`row_at`), for
// shown columns whose source columns start at starts[x], in tiles as
// TransposeRowsInto: 4 x 4 blocks are four source columns' runs of four
// rows, turned in registers. Repeated or skipped source columns cost
// nothing more than the loads of the columns shown.
template <class RowAt>
static inline void PickRowsInto(const uint32_t *source, const size_t *starts, int32_t width, RowAt row_at,
                                int32_t first_row, int32_t end_row, uint32_t mask)
{
    constexpr int32_t kTile = kTransposeTile;
    for (int32_t y0 = first_row; y0 < end_row; y0 += kTile)
    {
        const int32_t y1 = y0 + kTile < end_row ? y0 + kTile : end_row;
        const int32_t y4 = y0 + ((y1 - y0) & ~3);
        for (int32_t x0 = 0; x0 < width; x0 += kTile)
        {
            const int32_t x1 = x0 + kTile < width ? x0 + kTile : width;
            const int32_t x4 = x0 + ((x1 - x0) & ~3);
            for (int32_t y = y0; y < y4; y += 4)
            {
                uint32_t *const rows[4] = {row_at(y), row_at(y + 1), row_at(y + 2), row_at(y + 3)};
                int32_t x = x0;
                for (; x < x4; x += 4)
                {
#if defined(__SSE2__)
                    const __m128 m = _mm_castsi128_ps(_mm_set1_epi32(int32_t(mask)));
                    __m128 c0 = _mm_loadu_ps(reinterpret_cast<const float *>(source + starts[x] + y));
                    __m128 c1 = _mm_loadu_ps(reinterpret_cast<const float *>(source + starts[x + 1] + y));
                    __m128 c2 = _mm_loadu_ps(reinterpret_cast<const float *>(source + starts[x + 2] + y));
                    __m128 c3 = _mm_loadu_ps(reinterpret_cast<const float *>(source + starts[x + 3] + y));
                    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
                    _mm_storeu_ps(reinterpret_cast<float *>(rows[0] + x), _mm_and_ps(c0, m));
                    _mm_storeu_ps(reinterpret_cast<float *>(rows[1] + x), _mm_and_ps(c1, m));
                    _mm_storeu_ps(reinterpret_cast<float *>(rows[2] + x), _mm_and_ps(c2, m));
                    _mm_storeu_ps(reinterpret_cast<float *>(rows[3] + x), _mm_and_ps(c3, m));
#else
                    for (int32_t k = 0; k < 4; ++k)
                        for (int32_t j = 0; j < 4; ++j)
                            rows[j][x + k] = source[starts[x + k] + size_t(y + j)] & mask;
#endif
                }
                for (; x < x1; ++x)
                    for (int32_t k = 0; k < 4; ++k)
                        rows[k][x] = source[starts[x] + size_t(y + k)] & mask;
            }
            for (int32_t y = y4; y < y1; ++y)
            {
                uint32_t *row = row_at(y);
                for (int32_t x = x0; x < x1; ++x)
                    row[x] = source[starts[x] + size_t(y)] & mask;
            }
        }
    }
}

// The bars beside shown rows [first, end) of a picture `w` wide.
static void FillBars(const PrescaleJob *job, int32_t first, int32_t end, int32_t w)
{
    if (job->left_bar == 0 && job->right_bar == 0)
        return;
    for (int32_t y = first; y < end; ++y)
    {
        uint32_t *row = job->dest + size_t(y) * job->dest_pitch_pixels;
        std::fill(row - job->left_bar, row, job->black);
        std::fill(row + w, row + w + job->right_bar, job->black);
    }
}

// Shown rows [first, end). A shown row whose source row is the one above's
// is a copy of that row, made right after the rows of its band are written
// (they are still in the cache). The others are read straight from the
// frame: when every source row is shown, bands of source rows are turned in
// registers into their first shown rows; else the pixels are picked one by
// one in tiles of 16 shown columns by 16 shown rows, so that each source
// column's few cache lines serve the whole tile. Into the window surface,
// the bars beside the rows are written black too.
static void PrescaleRows(int32_t first, int32_t end, int32_t, void *context)
{
    const PrescaleJob *job = static_cast<const PrescaleJob *>(context);
    const uint32_t *source = static_cast<const uint32_t *>(FrameSurface->pixels);
    const int32_t *rows = prescale_rows.data();
    const int32_t w = prescale_rect.w;
    const uint32_t mask = prescale_mask;
    const size_t pitch = job->dest_pitch_pixels;
    const auto shown_row = [job, pitch](int32_t y) { return job->dest + size_t(y) * pitch; };
    // The chunk's first row is written whatever the row above it shows: that
    // row may be another thread's.
    const auto copies_above = [rows, first](int32_t y) { return y > first && rows[y - 1] == rows[y]; };
    const auto copy_rows = [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y)
            if (copies_above(y))
                memcpy(shown_row(y), shown_row(y - 1), size_t(w) * 4);
    };
    if (prescale_whole_rows)
    {
        int32_t y = first;
        const int32_t r_end = rows[end - 1] + 1;
        for (int32_t r0 = rows[first]; r0 < r_end; r0 += kTransposeTile)
        {
            const int32_t r1 = r_end - r0 < kTransposeTile ? r_end : r0 + kTransposeTile;
            uint32_t *lead[kTransposeTile];
            const int32_t y0 = y;
            for (; y < end && rows[y] < r1; ++y)
                if (!copies_above(y))
                    lead[rows[y] - r0] = shown_row(y);
            const auto lead_row = [&lead, r0](int32_t r) { return lead[r - r0]; };
            if (prescale_own_columns)
                TransposeRowsInto(source, ScreenWidth, ScreenHeight, lead_row, r0, r1, mask);
            else
                PickRowsInto(source, prescale_column_starts.data(), w, lead_row, r0, r1, mask);
            copy_rows(y0, y);
        }
        FillBars(job, first, end, w);
        return;
    }
    const size_t *starts = prescale_column_starts.data();
    for (int32_t y0 = first; y0 < end; y0 += 16)
    {
        const int32_t y1 = end - y0 < 16 ? end : y0 + 16;
        for (int32_t x0 = 0; x0 < w; x0 += 16)
        {
            const int32_t x1 = w - x0 < 16 ? w : x0 + 16;
            for (int32_t y = y0; y < y1; ++y)
            {
                if (copies_above(y))
                    continue;
                uint32_t *row = shown_row(y);
                const uint32_t *from = source + rows[y];
                for (int32_t x = x0; x < x1; ++x)
                    row[x] = from[starts[x]] & mask;
            }
        }
        copy_rows(y0, y1);
    }
    FillBars(job, first, end, w);
}

static void UploadPrescaled()
{
    SDL_Surface *surface = prescale_direct ? DirectWindowSurface(prescale_geometry) : nullptr;
    // Whatever the renderer still has queued would land on the picture.
    if (surface != nullptr && SDL_RenderFlush(ScreenRenderer) == 0 && SDL_LockSurface(surface) == 0)
    {
        // The black of the renderer's clear, which the bars stand for.
        const uint32_t black = SDL_MapRGBA(surface->format, 0, 0, 0, 255);
        const SDL_Rect &r = prescale_rect;
        const size_t pitch = size_t(surface->pitch) / 4;
        uint32_t *pixels = static_cast<uint32_t *>(surface->pixels);
        PrescaleJob job = {pixels + size_t(r.y) * pitch + size_t(r.x), pitch, r.x, surface->w - r.x - r.w, black};
        for (int32_t y = 0; y < surface->h; ++y)
            if (y < r.y || y >= r.y + r.h)
                std::fill(pixels + size_t(y) * pitch, pixels + size_t(y) * pitch + size_t(surface->w), black);
        I_RunInChunks(prescale_rect.h, 64, PrescaleRows, &job);
        SDL_UnlockSurface(surface);
        prescaled_current = direct_current = true;
        return;
    }
    direct_current = false;
    void *pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(prescaled_texture, nullptr, &pixels, &pitch) != 0)
    {
        UploadUpright();
        return;
    }
    PrescaleJob job = {static_cast<uint32_t *>(pixels), size_t(pitch) / 4, 0, 0, 0};
    I_RunInChunks(prescale_rect.h, 64, PrescaleRows, &job);
    SDL_UnlockTexture(prescaled_texture);
    prescaled_current = true;
}

bool I_FramePrescaled()
{
    return prescaled_current;
}

void I_ShownPictureSize(int32_t *width, int32_t *height)
{
    *width = prescaled_current ? prescale_rect.w : ScreenWidth;
    *height = prescaled_current ? prescale_rect.h : ScreenHeight;
}

void I_UploadFrameBuffer()
{
    if (!upright_texture)
    {
        SDL_UpdateTexture(screen_texture, nullptr, FrameSurface->pixels, FrameSurface->pitch);
        return;
    }
    // A clean screenshot copies the frame elsewhere. A picture shown at the
    // frame's own size needs no scaling, but when it covers the window it
    // too is written straight into the window surface, sparing SDL's copy.
    int w = 0, h = 0;
    PresentArea(&w, &h);
    if (!CleanScreenshot && w > 0 && h > 0 && vid_max_scaling_buffer_pixels / w >= h && PrescaleFits(w, h) &&
        (prescale_direct || prescale_rect.w != ScreenWidth || prescale_rect.h != ScreenHeight))
        UploadPrescaled();
    else
        UploadUpright();
}

static bool SoftwareRenderer()
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(ScreenRenderer, &info) != 0)
        return vid_force_software_renderer != 0;
    return (info.flags & SDL_RENDERER_SOFTWARE) != 0 || vid_force_software_renderer;
}

static void CapFrameRate()
{
    if (!vid_uncapped_fps || single_tic_mode || vid_fpslimit < 35)
        return;
    const uint64_t target = 1000000 / uint64_t(vid_fpslimit);
    uint64_t now;
    for (;;)
    {
        now = I_GetTimeUS();
        const uint64_t elapsed = now - last_capped_frame_us;
        if (elapsed >= target)
            break;
        const uint64_t remaining = target - elapsed;
        if (remaining > 1000)
            I_Sleep(uint32_t((remaining - 1000) / 1000));
    }
    last_capped_frame_us = now;
}

void I_PresentFrame()
{
    if (!GraphicsInitialised || NoBlit)
        return;

    if (PendingResize)
    {
        if (SDL_GetTicks() - LastResizeTime <= uint32_t(vid_resize_delay))
            return;
        if (!(SDL_GetWindowFlags(ScreenWindow) & SDL_WINDOW_FULLSCREEN))
        {
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(ScreenWindow, &w, &h);
            vid_window_width = w;
            vid_window_height = h;
            I_AdjustWindowSize();
            SDL_SetWindowSize(ScreenWindow, vid_window_width, vid_window_height);
        }
        CreateUpscaledTexture(0);
        PendingResize = 0;
    }

    I_UpdateMouseGrab();

    if (vid_showfps)
    {
        ++fps_frames;
        const uint64_t now = I_GetTimeMS();
        const uint64_t elapsed = now - fps_last_sample_ms;
        if (elapsed > 249)
        {
            FramesPerSecond = int32_t(uint64_t(fps_frames) * 1000 / elapsed);
            fps_frames = 0;
            fps_last_sample_ms = now;
        }
    }

    if (vid_diskicon && StartupDone && !DemoWarpTarget)
    {
        if (lump_bytes_read > 20480 && DiskIconPicture != nullptr)
            V_DrawPatch(DiskIconX, DiskIconY, DiskIconPicture);
        lump_bytes_read = 0;
    }

    I_UploadFrameBuffer();

    if (CleanScreenshot)
        return;

    SDL_SetRenderDrawColor(ScreenRenderer, 0, 0, 0, 255);
    // A pre-scaled picture that covers the whole output leaves nothing of
    // the cleared target to be seen; one written into the window surface
    // came with its bars.
    if (!direct_current && (!prescaled_current || prescale_rect.x != 0 || prescale_rect.y != 0 ||
                            prescale_rect.w != prescale_geometry.output_w || prescale_rect.h != prescale_geometry.output_h))
        SDL_RenderClear(ScreenRenderer);
    if (!vid_smooth_scaling || SoftwareRenderer() || upscaled_texture == nullptr)
    {
        // Without a logical size the renderer draws in window pixels; the
        // picture is then stretched over the whole output.
        int w = 0;
        int h = 0;
        PresentArea(&w, &h);
        I_RenderRotated(w, h);
    }
    else
    {
        SDL_SetRenderTarget(ScreenRenderer, upscaled_texture);
        int w = ScreenWidth;
        int h = ScreenHeight;
        if (SDL_QueryTexture(upscaled_texture, nullptr, nullptr, &w, &h) != 0)
        {
            w = ScreenWidth;
            h = ScreenHeight;
        }
        I_RenderRotated(w, h);
        SDL_SetRenderTarget(ScreenRenderer, nullptr);
        SDL_RenderCopy(ScreenRenderer, upscaled_texture, nullptr, nullptr);
    }

    if (CurrentColorPane != nullptr)
    {
        SDL_SetTextureAlphaMod(CurrentColorPane, uint8_t(CurrentPaneAlpha));
        SDL_RenderCopy(ScreenRenderer, CurrentColorPane, nullptr, nullptr);
    }

    SDL_RenderPresent(ScreenRenderer);
    CapFrameRate();
}
