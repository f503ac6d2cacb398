// Keyboard and mouse input turned into input events, the 64-event queue every
// game drains, the game key codes, typed characters, text entry, and the
// horizontal mouse acceleration.
#pragma once
#include <cstdint>

#include <SDL.h>

enum InputEventType : int32_t
{
    ev_keydown = 0,
    ev_keyup = 1,
    ev_mouse = 2,
    ev_joystick = 3,
    ev_quit = 4,
};

struct InputEvent
{
    int32_t type;
    int32_t data1;
    int32_t data2;
    int32_t data3;
    int32_t data4;
    int32_t data5;
};
static_assert(sizeof(InputEvent) == 24, "an input event is six 32-bit values");

constexpr int kEventQueueSize = 64;

// Settings bound by I_BindInputSettings.
extern int32_t mouse_sensitivity;
extern int32_t mouse_sensitivity_y;
extern float mouse_acceleration;
extern int32_t mouse_threshold;
extern int32_t vanilla_keyboard_mapping;
extern int32_t mouse_novert;
extern int32_t mouse_y_invert;

// Mouse buttons held, one bit per button (wheel bits 3 and 4 only in the
// press the pump posts), and the bit number of the button last pressed or
// released.
extern int32_t MouseButtonMask;
extern int32_t LastMouseButton;
extern int32_t TextEntryActive;  // starts 1

int32_t I_TranslateKey(const SDL_Keysym *sym);
void I_PostKeyEvent(const SDL_Event *event);
void I_HandleMouseButtons(int32_t button, int32_t pressed);
void I_AccumulateMouseMotion(int32_t dx, int32_t dy);
double I_AccelerateMouse(int32_t motion);
double I_AccelerateMouseY(int32_t motion);
// Binds the mouse and keyboard settings above to their storage.
void I_BindInputSettings();
void I_BeginTextEntry();
void I_EndTextEntry();

// Copies the event into the queue. A full queue (63 waiting) keeps what
// waits and drops this newest event.
void I_QueueEvent(const InputEvent *event);
// The oldest waiting event, or nullptr when none waits.
InputEvent *I_NextEvent();
// Empties the queue and resets the mouse state, as at start.
void I_ResetInput();
