// The game window, its renderer and the presentation of the column-major
// frame buffer: geometry, upscaling, aspect correction, frame cap.
#pragma once
#include <cstddef>
#include <cstdint>

#include <SDL.h>

// Screen geometry, recomputed by I_GetScreenDimensions and I_ReInitGraphics.
extern int32_t ScreenWidth;      // frame-buffer columns, widescreen included
extern int32_t ScreenHeight;     // frame-buffer rows: 200 x vid_resolution
extern int32_t NonWideWidth;     // 320 x vid_resolution
extern int32_t ScreenArea;       // ScreenWidth x ScreenHeight
extern int32_t WidescreenDelta;  // extra columns each side, in 320-wide units
extern int32_t ActualHeight;     // height the picture is shown at

// Widest frame buffer any widescreen setting may produce.
constexpr int32_t kMaxScreenWidth = 5136;

// Presentation objects; created and destroyed only by the window code.
extern SDL_Window *ScreenWindow;
extern SDL_Renderer *ScreenRenderer;
extern SDL_Surface *FrameSurface;      // ScreenHeight wide, ScreenWidth tall
extern SDL_Texture *ScreenshotTarget;  // forgotten with the renderer

extern int32_t ScreensaverMode;
extern int32_t FramesPerSecond;  // measured while vid_showfps is on
// Set by the window events: a resize is waiting to be refitted.
extern int32_t PendingResize;
extern uint32_t LastResizeTime;
extern int32_t GraphicsInitialised;

void I_GetScreenDimensions();
void I_InitGraphics();
void I_SetVideoMode();
void CreateUpscaledTexture(int32_t force);
void I_RenderRotated(int32_t width, int32_t height);
void I_PresentFrame();
void I_ReInitGraphics();
void I_ShutdownGraphics();
void I_AdjustWindowSize();
void I_SetWindowIcon();

// Frees the frame surface and makes a new one of the current geometry, then
// publishes its pixels as the frame buffer and the drawers' target.
void I_CreateFrameSurface();
// The buffer-to-texture step of a presentation: uploads the frame surface
// into the screen texture.
void I_UploadFrameBuffer();
// Whether the last upload wrote the picture at its shown size (the software
// renderer, scaling the frame) rather than the frame's own.
bool I_FramePrescaled();
// The size of the picture the last upload wrote: its shown size when it was
// pre-scaled, else the frame's.
void I_ShownPictureSize(int32_t *width, int32_t *height);
// Writes rows first_row .. end_row - 1 of a column-major picture of
// width x height (pixel (x, y) at source[x * height + y]) into row-major
// dest, whose rows are dest_pitch_pixels apart. Any size; the upload splits
// a frame into bands of kTransposeTile rows, so parts start on tile edges.
constexpr int32_t kTransposeTile = 16;
void I_TransposeFrameRows(const uint32_t *source, int32_t width, int32_t height, uint32_t *dest,
                          size_t dest_pitch_pixels, int32_t first_row, int32_t end_row);
// The window title: the game's description, and the program name unless
// vid_window_title_short is on.
const char *I_WindowTitle();
