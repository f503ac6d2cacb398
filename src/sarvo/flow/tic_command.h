// The third game's tic-command builder and the input state it reads, which
// the game responder writes.
#pragma once
#include <cstdint>

// Mouse buttons 0-7 and gamepad buttons 0-19.
constexpr int kSarvoMouseButtons = 8;
constexpr int kSarvoGamepadButtons = 20;

// Nonzero while the key of that code is held.
extern int32_t gamekeydown[256];
// One leading spare slot: button b (-1 unbound) is at b + 1. Held buttons,
// the click latch of presses since the last command, held gamepad buttons.
extern int32_t mousebuttons[kSarvoMouseButtons + 1];
extern int32_t mouse_clicked[kSarvoMouseButtons + 1];
extern int32_t joybuttons[kSarvoGamepadButtons + 1];
// Mouse counts since their last use; the last gamepad event's axes.
extern int32_t mousex, mousey;
extern int32_t joyturn, joymove, joystrafe, joylook;
// Requests for the next command: the pause, a weapon step (-1, +1, 0
// none), and whether the use-artifact key may use one again.
extern int32_t sendpause;
extern int32_t next_weapon;
extern int32_t usearti;
// Turns rounded to whole steps of 256 with their error carried, and turns
// sent at 1/256 resolution.
extern int32_t shorttics;
extern int32_t lowres_turn;
// The last command's speed was running.
extern int32_t last_speed_running;

// Direction 0 resets the game speed, positive steps up, negative down.
void G_StepGameSpeed(int32_t direction);
