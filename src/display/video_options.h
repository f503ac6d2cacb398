// The command-line options and configuration settings that steer the window
// and its presentation, with their defaults, and the clamps that keep values
// read from the configuration file inside the ranges the display code uses.
#pragma once
#include <cstdint>

// Window settings (bound by I_BindVideoSettings).
extern int32_t vid_startup_delay;
extern int32_t vid_resize_delay;
extern int32_t vid_fullscreen;
extern int32_t vid_fullscreen_exclusive;
extern int32_t vid_video_display;
extern int32_t vid_aspect_ratio_correct;
extern int32_t vid_integer_scaling;
extern int32_t vid_vga_porch_flash;
extern int32_t vid_fullscreen_width;
extern int32_t vid_fullscreen_height;
extern int32_t vid_window_title_short;
extern int32_t vid_force_software_renderer;
extern int32_t vid_max_scaling_buffer_pixels;
extern int32_t vid_window_width;
extern int32_t vid_window_height;
extern char *vid_video_driver;
extern char *vid_screen_scaler_api;
extern int32_t vid_window_position_x;
extern int32_t vid_window_position_y;
extern int32_t mouse_enable;
extern int32_t mouse_grab;

// Display settings of the system-wide list that the window code reads; the
// storage is here, the system binder records it.
extern int32_t vid_resolution;
extern int32_t vid_widescreen;
extern int32_t vid_uncapped_fps;
extern int32_t vid_fpslimit;
extern int32_t vid_vsync;
extern int32_t vid_showfps;
extern int32_t vid_smooth_scaling;
extern int32_t vid_diskicon;

// Command-line switches: "-noblit", "-nograbmouse", "-nomouse".
extern int32_t NoBlit;
extern int32_t NoGrabMouse;
extern int32_t NoMouse;

// Ranges that configuration values are clamped to at start-up.
constexpr int32_t kMinResolution = 1;
constexpr int32_t kMaxResolution = 6;
constexpr int32_t kMaxWindowSide = 16384;
constexpr int32_t kMaxStartupDelay = 10000;

void I_CheckVideoOptions();
// Brings settings read from the configuration file (or given on the command
// line) into the ranges the geometry, window and timing code can use.
void I_ClampVideoSettings();
