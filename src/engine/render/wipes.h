// Screen wipes between an old frame (the start screen) and a new one (the
// end screen): melt, cross-fade and dissolve, each an init and a step.
#pragma once
#include <cstdint>

// W x H column-major pixels each, filled by the main loop before an init.
extern uint32_t *wipe_start_screen;
extern uint32_t *wipe_end_screen;
// Where the steps draw: the frame buffer, set by the main loop.
extern uint32_t *wipe_destination;

// Melt state: heights in the 200-row virtual screen per melt column (a
// negative height is a delay) and the heights of the tic before.
extern int32_t wipe_melt_columns;
extern int32_t *wipe_melt_heights;
extern int32_t *wipe_melt_previous;

// Grows the buffers to the current frame-buffer size (never shrinks them).
void wipe_ReserveBuffers();
void wipe_InitMelt();
void wipe_InitCrossfade();
void wipe_InitDissolve();
// Each returns 1 when the transition is over.
int32_t wipe_StepMelt(int32_t tics);
int32_t wipe_StepCrossfade();
int32_t wipe_StepDissolve();
// Releases the buffers (tests and shut-down).
void wipe_FreeBuffers();

// Set from a wipe's first step until its step reports the end.
extern int32_t wipe_running;
// The previous frame, still in the frame buffer, becomes the start screen.
void wipe_CaptureStartScreen();
// The new frame in the frame buffer becomes the end screen and the start
// screen goes back on show; then `step` runs once per tic (with
// `step_each_frame` as often as frames can be presented, with the tics
// passed), `draw_over` draws what stays above the wipe, and the frame is
// presented, until the step reports the end. No tic runs meanwhile.
void wipe_RunToEnd(void (*start)(), int32_t (*step)(int32_t tics), bool step_each_frame, void (*draw_over)());
// wipe_RunToEnd with the cross-fade, one step a tic: the second and third
// games' only wipe.
void wipe_RunCrossfadeToEnd(void (*draw_over)());
