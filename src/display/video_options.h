// The command-line options and configuration settings that steer the window
// and its presentation, with their defaults, and the clamps that keep values
// read from the configuration file inside the ranges the display code uses.
#pragma once
#include <cstdint>

#include "config/system_variables.h"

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
extern const char *vid_video_driver;
extern const char *vid_screen_scaler_api;
extern int32_t vid_window_position_x;
extern int32_t vid_window_position_y;
extern int32_t mouse_enable;
extern int32_t mouse_grab;

// Display settings of the system-wide list that the window code reads. Their
// storage is the system binder's record; these names refer to it.
inline int32_t &vid_resolution = system_variables.vid_resolution;
inline int32_t &vid_widescreen = system_variables.vid_widescreen;
inline int32_t &vid_uncapped_fps = system_variables.vid_uncapped_fps;
inline int32_t &vid_fpslimit = system_variables.vid_fpslimit;
inline int32_t &vid_vsync = system_variables.vid_vsync;
inline int32_t &vid_showfps = system_variables.vid_showfps;
inline int32_t &vid_smooth_scaling = system_variables.vid_smooth_scaling;
inline int32_t &vid_diskicon = system_variables.vid_diskicon;

// Command-line switches: "-noblit", "-nograbmouse", "-nomouse".
extern int32_t NoBlit;
extern int32_t NoGrabMouse;
extern int32_t NoMouse;

// Ranges that configuration values are clamped to at start-up.
constexpr int32_t kMinResolution = 1;
// The largest scale whose widest frame (kMaxScreenWidth columns of 200 N rows)
// still fits the default scaling buffer of 16 000 000 pixels. The menu steps
// 1..6; a larger stored value shows as "CUSTOM".
constexpr int32_t kMaxResolution = 15;
constexpr int32_t kMaxWindowSide = 16384;
constexpr int32_t kMaxStartupDelay = 10000;

void I_CheckVideoOptions();
// Binds the window settings above (the first block) to their storage.
void I_BindVideoSettings();
// Brings settings read from the configuration file (or given on the command
// line) into the ranges the geometry, window and timing code can use.
void I_ClampVideoSettings();
