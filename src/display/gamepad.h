// One game controller, opened as an SDL gamepad or else as a raw joystick,
// chosen by its stored GUID and index, kept across unplugging, and read into
// one joystick event per tic.
#pragma once
#include <cstdint>

extern int32_t gamepad_enable;
extern int32_t gamepad_type;
extern const char *joystick_guid;
extern int32_t joystick_index;
extern int32_t joystick_x_axis;
extern int32_t joystick_y_axis;
extern int32_t joystick_strafe_axis;
extern int32_t joystick_x_invert;
extern int32_t joystick_y_invert;
extern int32_t joystick_strafe_invert;
extern int32_t joystick_look_axis;
extern int32_t joystick_look_invert;
extern int32_t joystick_x_dead_zone;
extern int32_t joystick_y_dead_zone;
extern int32_t joystick_strafe_dead_zone;
extern int32_t joystick_look_dead_zone;
extern int32_t use_analog;
extern int32_t joystick_turn_sensitivity;
extern int32_t joystick_move_sensitivity;
extern int32_t joystick_look_sensitivity;
extern int32_t joystick_physical_buttons[11];

constexpr int32_t kAxisButtonPair = 0x10000;
constexpr int32_t kAxisHat = 0x20000;
constexpr int kEventButtons = 20;
// Device button numbers that stand for the gamepad's triggers.
constexpr int32_t kLeftTriggerButton = 21;
constexpr int32_t kRightTriggerButton = 22;
constexpr int32_t kTriggerThreshold = 3854;

// The name the options menu shows; "NOT CONNECTED" without a device.
extern char ControllerName[128];

void I_InitGamepad();
void I_InitJoystick();
void I_CloseGamepad();
void I_CloseJoystick();
void I_UpdateControllerName();
void I_CheckControllerConnection();
int32_t I_GetGamepadAxis(int32_t axis, int32_t invert, int32_t dead_zone);
int32_t I_GetJoystickAxis(int32_t code, int32_t invert, int32_t dead_zone);
bool I_IsJoystickAxisValid(int32_t code);
void I_PollJoystick();
// A configuration with the old single-stick axis layout gets the two-stick
// one (the menus' start-up of each game calls it).
void I_MigrateOldAxisLayout();
// Binds the gamepad and joystick settings above to their storage.
void I_BindJoystickSettings();

// The dead-zone rule both axis readers share: readings strictly inside
// +-(p x 32768 / 100) count as 0.
int32_t I_ApplyDeadZone(int32_t value, int32_t dead_zone_percent);

// Whether a game controller or a raw joystick is open.
int32_t I_ControllerOpen();
