// Names of mouse and gamepad buttons on the binding pages, and the gamepad
// settings' reset.
#include "display/binding_rules.h"

#include "display/gamepad.h"
#include "core/string_helpers.h"

// Turns stored button numbers into the text a binding row shows, and puts the shared gamepad
// variables back to fixed values. A named button comes back as a constant string and leaves the
// buffer untouched; other numbers are formatted into the caller's buffer, so that result lasts
// only as long as the buffer's contents. Any kind but 1 is read as a gamepad.
const char *M_ButtonName(int32_t value, int32_t kind, char *buffer, size_t size)
{
    if (value == -1)
        return "---";
    if (kind == 1)
    {
        static const char *const names[5] = {"LEFT", "RIGHT", "MIDDLE", "WHLUP", "WHLDN"};
        if (value >= 0 && value < 5)
            return names[value];
        // Widened before one is added, so the largest int32 cannot overflow; button 5 gives BTN6.
        M_snprintf(buffer, size, "BTN%lld", (long long)value + 1);
        return buffer;
    }
    static const char *const pad_names[15] = {"A",        "B",       "X",       "Y",       "BACK",
                                              "GUIDE",    "START",   "LSTICK",  "RSTICK",  "LSHOULDR",
                                              "RSHOULDR", "DPAD_UP", "DPAD_DN", "DPAD_LT", "DPAD_RT"};
    if (value >= 0 && value < 15)
        return pad_names[value];
    if (value == 21)
        return "LTRIGGER";
    if (value == 22)
        return "RTRIGGER";
    M_snprintf(buffer, size, "PAD%lld", (long long)value + 1);
    return buffer;
}

void M_ResetGamepadSettings()
{
    use_analog = 1;
    joystick_turn_sensitivity = joystick_move_sensitivity = joystick_look_sensitivity = 10;
    joystick_x_axis = 2;
    joystick_y_axis = 1;
    joystick_strafe_axis = 0;
    joystick_look_axis = 3;
    joystick_x_invert = joystick_y_invert = joystick_strafe_invert = joystick_look_invert = 0;
    joystick_x_dead_zone = joystick_y_dead_zone = joystick_strafe_dead_zone = joystick_look_dead_zone = 33;
}
