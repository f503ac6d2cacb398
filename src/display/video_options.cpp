// Options and settings of the window and presentation. The configuration
// file is outside input: everything the window code divides by, allocates
// from or sleeps for is clamped here before use.
#include "display/video_options.h"

#include <cstdio>
#include <cstdlib>

#include "core/arguments.h"
#include "config/config_table.h"

int32_t vid_startup_delay = 35;
int32_t vid_resize_delay = 35;
int32_t vid_fullscreen = 1;
int32_t vid_fullscreen_exclusive = 0;
int32_t vid_video_display = 0;
int32_t vid_aspect_ratio_correct = 1;
int32_t vid_integer_scaling = 0;
int32_t vid_vga_porch_flash = 0;
int32_t vid_fullscreen_width = 0;
int32_t vid_fullscreen_height = 0;
int32_t vid_window_title_short = 1;
int32_t vid_force_software_renderer = 0;
int32_t vid_max_scaling_buffer_pixels = 16000000;
int32_t vid_window_width = 640;
int32_t vid_window_height = 480;
const char *vid_video_driver = "";
const char *vid_screen_scaler_api = "direct3d11";
int32_t vid_window_position_x = 0;
int32_t vid_window_position_y = 0;
int32_t mouse_enable = 1;
int32_t mouse_grab = 1;

int32_t NoBlit = 0;
int32_t NoGrabMouse = 0;
int32_t NoMouse = 0;

static int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

void I_ClampVideoSettings()
{
    // The frame buffer is 320 N x 200 N and every geometry step divides by N.
    vid_resolution = Clamp(vid_resolution, kMinResolution, kMaxResolution);
    // Window sides feed products in the aspect fit; a side of 0 or below
    // cannot make a window.
    vid_window_width = Clamp(vid_window_width, 1, kMaxWindowSide);
    vid_window_height = Clamp(vid_window_height, 1, kMaxWindowSide);
    // A negative delay would be a sleep of 49 days.
    vid_startup_delay = Clamp(vid_startup_delay, 0, kMaxStartupDelay);
    vid_resize_delay = Clamp(vid_resize_delay, 0, kMaxStartupDelay);
    if (vid_video_display < 0)
        vid_video_display = 0;
    if (vid_video_driver == nullptr)
        vid_video_driver = "";
    if (vid_screen_scaler_api == nullptr)
        vid_screen_scaler_api = "";
}

// The window proportions of the 320-wide screen before any widescreen width:
// 320 x 240 with aspect correction, else 320 x 200.
static int32_t BaseHeightFor(int32_t width)
{
    return int32_t(int64_t(width) * (vid_aspect_ratio_correct ? 240 : 200) / 320);
}
static int32_t BaseWidthFor(int32_t height)
{
    return int32_t(int64_t(height) * 320 / (vid_aspect_ratio_correct ? 240 : 200));
}

void I_CheckVideoOptions()
{
    if (M_CheckParm("-noblit"))
        NoBlit = 1;
    if (M_CheckParm("-nograbmouse"))
        NoGrabMouse = 1;
    if (M_CheckParm("-window"))
        vid_fullscreen = 0;
    else if (M_CheckParm("-nofullscreen"))
        vid_fullscreen = 0;
    if (M_CheckParm("-fullscreen"))
        vid_fullscreen = 1;
    if (M_CheckParm("-nomouse"))
        NoMouse = 1;

    // "-width" and "-height" give the other side from the screen's
    // proportions, so the window fits the picture without bars.
    int i = M_CheckParmArgs("-width", 1);
    if (i > 0)
    {
        vid_window_width = atoi(argument_vector.values[i + 1]);
        vid_window_height = BaseHeightFor(vid_window_width);
        vid_fullscreen = 0;
    }
    i = M_CheckParmArgs("-height", 1);
    if (i > 0)
    {
        vid_window_height = atoi(argument_vector.values[i + 1]);
        vid_window_width = BaseWidthFor(vid_window_height);
        vid_fullscreen = 0;
    }
    i = M_CheckParmArgs("-geometry", 1);
    if (i > 0)
    {
        int w = 0;
        int h = 0;
        if (sscanf(argument_vector.values[i + 1], "%ix%i", &w, &h) == 2)
        {
            vid_window_width = w;
            vid_window_height = h;
            vid_fullscreen = 0;
        }
    }
    i = M_CheckParmArgs("-display", 1);
    if (i > 0)
    {
        int display = atoi(argument_vector.values[i + 1]);
        if (display >= 0)
            vid_video_display = display;
    }

    static const char *const size_options[] = {"-1", "-2", "-3", "-4", "-5", "-6"};
    for (int n = 1; n <= 6; ++n)
    {
        if (M_CheckParm(size_options[n - 1]))
        {
            vid_window_width = 320 * n;
            vid_window_height = (vid_aspect_ratio_correct ? 240 : 200) * n;
            vid_fullscreen = 0;
            break;
        }
    }

    I_ClampVideoSettings();
}

void I_BindVideoSettings()
{
    M_BindConfigVariable("vid_startup_delay", &vid_startup_delay);
    M_BindConfigVariable("vid_resize_delay", &vid_resize_delay);
    M_BindConfigVariable("vid_fullscreen", &vid_fullscreen);
    M_BindConfigVariable("vid_fullscreen_exclusive", &vid_fullscreen_exclusive);
    M_BindConfigVariable("vid_video_display", &vid_video_display);
    M_BindConfigVariable("vid_aspect_ratio_correct", &vid_aspect_ratio_correct);
    M_BindConfigVariable("vid_integer_scaling", &vid_integer_scaling);
    M_BindConfigVariable("vid_vga_porch_flash", &vid_vga_porch_flash);
    M_BindConfigVariable("vid_fullscreen_width", &vid_fullscreen_width);
    M_BindConfigVariable("vid_fullscreen_height", &vid_fullscreen_height);
    M_BindConfigVariable("vid_window_title_short", &vid_window_title_short);
    M_BindConfigVariable("vid_force_software_renderer", &vid_force_software_renderer);
    M_BindConfigVariable("vid_max_scaling_buffer_pixels", &vid_max_scaling_buffer_pixels);
    M_BindConfigVariable("vid_window_width", &vid_window_width);
    M_BindConfigVariable("vid_window_height", &vid_window_height);
    M_BindConfigVariable("vid_video_driver", &vid_video_driver);
    M_BindConfigVariable("vid_screen_scaler_api", &vid_screen_scaler_api);
    M_BindConfigVariable("vid_window_position_x", &vid_window_position_x);
    M_BindConfigVariable("vid_window_position_y", &vid_window_position_y);
    M_BindConfigVariable("mouse_enable", &mouse_enable);
    M_BindConfigVariable("mouse_grab", &mouse_grab);
}
