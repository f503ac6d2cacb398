// The game window and its SDL renderer. The frame buffer is column-major, so
// the frame surface is the screen turned on its side (ScreenHeight wide,
// ScreenWidth tall); the GPU turns it back with one rotated, flipped copy and
// the processor never transposes a pixel. On SDL's software renderer that
// copy would be the processor's work anyway, done by a general rotation that
// costs a hundred milliseconds a frame at 1920 x 1200; there the upload
// transposes the buffer in cache-sized tiles instead and the copy is plain.
#include "display/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "display/events.h"
#include "display/frame_workers.h"
#include "display/game_hooks.h"
#include "display/neighbour_services.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "string_helpers.h"
#include "system.h"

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
    if (vid_vsync && ((!UnthrottledTics && mode.refresh_rate > 0) || DemoWarpTarget))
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

void I_RenderRotated(int32_t width, int32_t height)
{
    if (upright_texture)
    {
        SDL_Rect rect = {0, 0, width, height};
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
// one by one.
static inline void TransposeBlock4(const uint32_t *column, size_t column_pitch, uint32_t *row, size_t row_pitch)
{
#if defined(__SSE2__)
    __m128 c0 = _mm_loadu_ps(reinterpret_cast<const float *>(column));
    __m128 c1 = _mm_loadu_ps(reinterpret_cast<const float *>(column + column_pitch));
    __m128 c2 = _mm_loadu_ps(reinterpret_cast<const float *>(column + 2 * column_pitch));
    __m128 c3 = _mm_loadu_ps(reinterpret_cast<const float *>(column + 3 * column_pitch));
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    _mm_storeu_ps(reinterpret_cast<float *>(row), c0);
    _mm_storeu_ps(reinterpret_cast<float *>(row + row_pitch), c1);
    _mm_storeu_ps(reinterpret_cast<float *>(row + 2 * row_pitch), c2);
    _mm_storeu_ps(reinterpret_cast<float *>(row + 3 * row_pitch), c3);
#else
    for (size_t y = 0; y < 4; ++y)
        for (size_t x = 0; x < 4; ++x)
            row[y * row_pitch + x] = column[x * column_pitch + y];
#endif
}

void I_TransposeFrameRows(const uint32_t *source, int32_t width, int32_t height, uint32_t *dest,
                          size_t dest_pitch_pixels, int32_t first_row, int32_t end_row)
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
                uint32_t *row = dest + size_t(y) * dest_pitch_pixels;
                int32_t x = x0;
                for (; x < x4; x += 4)
                    TransposeBlock4(source + size_t(x) * h + size_t(y), h, row + x, dest_pitch_pixels);
                for (; x < x1; ++x)
                    for (int32_t k = 0; k < 4; ++k)
                        row[size_t(k) * dest_pitch_pixels + size_t(x)] = source[size_t(x) * h + size_t(y + k)];
            }
            for (int32_t y = y4; y < y1; ++y)
            {
                uint32_t *row = dest + size_t(y) * dest_pitch_pixels;
                for (int32_t x = x0; x < x1; ++x)
                    row[x] = source[size_t(x) * h + size_t(y)];
            }
        }
    }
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

void I_UploadFrameBuffer()
{
    if (!upright_texture)
    {
        SDL_UpdateTexture(screen_texture, nullptr, FrameSurface->pixels, FrameSurface->pitch);
        return;
    }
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

static bool SoftwareRenderer()
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(ScreenRenderer, &info) != 0)
        return vid_force_software_renderer != 0;
    return (info.flags & SDL_RENDERER_SOFTWARE) != 0 || vid_force_software_renderer;
}

static void CapFrameRate()
{
    if (!vid_uncapped_fps || UnthrottledTics || vid_fpslimit < 35)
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
    SDL_RenderClear(ScreenRenderer);
    if (!vid_smooth_scaling || SoftwareRenderer() || upscaled_texture == nullptr)
    {
        // Without a logical size the renderer draws in window pixels; the
        // picture is then stretched over the whole output.
        int w = 0;
        int h = 0;
        SDL_RenderGetLogicalSize(ScreenRenderer, &w, &h);
        if (w == 0 || h == 0)
        {
            if (SDL_GetRendererOutputSize(ScreenRenderer, &w, &h) != 0)
            {
                w = ScreenWidth;
                h = ActualHeight;
            }
        }
        else
        {
            w = ScreenWidth;
            h = ActualHeight;
        }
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
