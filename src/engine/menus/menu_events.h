// The steps of the menu's event intake that the second and third games take
// alike: the controls test's way out, turning an event into a menu key, and
// letting a binding row's waiting capture have it before anything else.
#pragma once
#include <cstdint>

struct InputEvent;

// While the controls are tested every event goes on to the game, but the
// window's close and the menu or quit keys end the program.
int32_t MN_TestControlsEvent(const InputEvent *event);

// The menu key of a key press (its typed character in *character; the
// pointer gives way to the keyboard), of a pad or a mouse event; *key is 0
// for an event that gives none. True when a pad or mouse event is used up
// without giving a key.
bool MN_TakeMenuKey(const InputEvent *event, int32_t *key, int32_t *character);

// A waiting capture's share of an event with its menu key: a keyboard wait
// takes the next key, Escape cancelling it and going on to the game (mouse
// events pass it by); a key press ends a mouse wait and goes on; Escape
// ends a pad wait, and every key press goes on while the pad waits.
// 1 the event is used, 0 it goes on to the game, -1 no capture has it.
int32_t MN_CaptureEvent(const InputEvent *event, int32_t key);
