// One controller at a time: an SDL gamepad when one can be opened, else a raw
// joystick. Every open rewrites the stored GUID, index and type, so the
// configuration file remembers the device. Problems are printed, never fatal.
#include "display/gamepad.h"

#include <cstdio>

#include <SDL.h>

#include "config/config_table.h"
#include "display/input.h"
#include "core/string_helpers.h"
#include "core/system.h"

// Device choice, reading and reconnection all turn on two static handles, where null means not
// open. I_InitJoystick runs I_InitGamepad first and opens a raw joystick only if that left no
// gamepad. I_CheckControllerConnection closes a device that has gone and starts the same search
// again, steered by the stored GUID and index. I_PollJoystick reads whichever handle is set,
// applies the button table, dead zones and inversion, and queues one event. The stored choice
// counts only if the settings are bound and loaded before the first open.
int32_t gamepad_enable = 0;
int32_t gamepad_type = 0;
const char *joystick_guid = "";
int32_t joystick_index = -1;
// An axis setting is a code: negative means no axis and a plain number is a device axis. On a raw
// joystick kAxisButtonPair or kAxisHat can be added, and the low two bytes then name two buttons,
// or a hat and its direction.
int32_t joystick_x_axis = 0;
int32_t joystick_y_axis = 1;
int32_t joystick_strafe_axis = -1;
int32_t joystick_x_invert = 0;
int32_t joystick_y_invert = 0;
int32_t joystick_strafe_invert = 0;
int32_t joystick_look_axis = -1;
int32_t joystick_look_invert = 0;
// Dead zones are percentages of 32768, so 33 gives 33 x 32768 / 100 = 10813.
int32_t joystick_x_dead_zone = 33;
int32_t joystick_y_dead_zone = 33;
int32_t joystick_strafe_dead_zone = 33;
int32_t joystick_look_dead_zone = 33;
int32_t use_analog = 0;
int32_t joystick_turn_sensitivity = 10;
int32_t joystick_move_sensitivity = 10;
int32_t joystick_look_sensitivity = 10;
// Device button behind each of the event bits 0 to 10; the higher bits have no entry here and use
// their own number.
int32_t joystick_physical_buttons[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

char ControllerName[128] = "NOT CONNECTED";

// At most one of the two is open after start-up.
static SDL_GameController *gamepad = nullptr;
static SDL_Joystick *joystick = nullptr;
static bool gamepad_close_registered = false;
static bool joystick_close_registered = false;

// ------------------------------------------------------------------------
// Names and GUIDs
// ------------------------------------------------------------------------

void I_UpdateControllerName()
{
    const char *name = nullptr;
    if (gamepad != nullptr)
        name = SDL_GameControllerName(gamepad);
    else if (joystick != nullptr)
        name = SDL_JoystickName(joystick);
    // SDL may return null for a device without a name, so an open device can also read as not
    // connected here.
    if (name == nullptr || name[0] == '\0')
        name = "NOT CONNECTED";
    M_StringCopy(ControllerName, name, sizeof(ControllerName));
    ControllerName[sizeof(ControllerName) - 1] = '\0';
}

static bool SameGuid(SDL_JoystickGUID a, SDL_JoystickGUID b)
{
    return SDL_memcmp(a.data, b.data, sizeof(a.data)) == 0;
}

// The text this module last stored; the one before it is freed, since the
// variable no longer holds it. Texts read from the configuration file belong
// to the file reader and are never freed here.
static char *stored_guid = nullptr;

static void StoreGuid(SDL_JoystickGUID guid)
{
    // A GUID is 16 bytes, written as 32 hexadecimal digits and a terminator.
    char text[33];
    SDL_JoystickGetGUIDString(guid, text, sizeof(text));
    char *previous = stored_guid;
    stored_guid = M_StringDuplicate(text);
    // The setting is moved to the new text before the old one is freed, so joystick_guid does not
    // point at freed memory.
    joystick_guid = stored_guid;
    free(previous);
}

static bool IndexInRange(int index)
{
    // Device indexes shift as devices come and go, so a remembered index must be checked before
    // SDL is asked about it.
    return index >= 0 && index < SDL_NumJoysticks();
}

// The first index from 0 whose device has the GUID, or -1.
static int FindGuid(SDL_JoystickGUID guid)
{
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i)
        if (SameGuid(SDL_JoystickGetDeviceGUID(i), guid))
            return i;
    return -1;
}

// ------------------------------------------------------------------------
// Opening and closing
// ------------------------------------------------------------------------

void I_CloseGamepad()
{
    if (gamepad != nullptr)
    {
        SDL_GameControllerClose(gamepad);
        // Null is what lets the exit routine run after an earlier close, and what tells the
        // connection check to search again.
        gamepad = nullptr;
    }
    I_UpdateControllerName();
}

void I_CloseJoystick()
{
    if (joystick != nullptr)
    {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    I_UpdateControllerName();
}

void I_InitGamepad()
{
    // Every early return leaves the handle null, which I_InitJoystick takes as the sign to try a
    // raw joystick. Call this with no device open, since a successful open overwrites the handle.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) < 0)
        return;
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_GameControllerEventState(SDL_ENABLE);

    int chosen = -1;
    if (joystick_guid != nullptr && joystick_guid[0] != '\0')
    {
        const SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString(joystick_guid);
        // The remembered index is tried before the search because two controllers of one model can
        // share a GUID. With such a pair at 0 and 1 and a stored index of 1, device 1 is kept,
        // where FindGuid alone would give 0.
        if (IndexInRange(joystick_index) && SameGuid(SDL_JoystickGetDeviceGUID(joystick_index), guid))
            chosen = joystick_index;
        else
            chosen = FindGuid(guid);
    }
    // Nothing is remembered, or the remembered device is absent: take the first device that SDL
    // has a gamepad mapping for.
    if (chosen < 0)
    {
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count && chosen < 0; ++i)
            if (SDL_IsGameController(i))
                chosen = i;
        if (chosen < 0)
            return;
    }

    // A device found by its GUID may have no gamepad mapping. The open then fails and no other
    // gamepad is tried, so I_InitJoystick can pick the same device as a raw joystick.
    gamepad = SDL_GameControllerOpen(chosen);
    if (gamepad == nullptr)
    {
        printf("I_InitGamepad: Failed to open gamepad: %s\n", SDL_GetError());
        return;
    }
    joystick_index = chosen;
    gamepad_type = SDL_GameControllerTypeForIndex(chosen);
    StoreGuid(SDL_JoystickGetDeviceGUID(chosen));
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_GameControllerEventState(SDL_ENABLE);
    I_UpdateControllerName();
    printf("I_InitGamepad: %s\n", SDL_GameControllerName(gamepad));
    // Registered once: a later open of another device needs no second entry,
    // since the close acts on whatever is open then.
    if (!gamepad_close_registered)
    {
        I_AtExit(I_CloseGamepad, 1);
        gamepad_close_registered = true;
    }
}

// Unlike the gamepad search, this settles for device 0 when the stored GUID matches nothing, and
// without a GUID it trusts a stored index that is in range. The result is -1 only when SDL reports
// no devices.
static int ChooseJoystickIndex()
{
    const int count = SDL_NumJoysticks();
    if (joystick_guid == nullptr || joystick_guid[0] == '\0')
    {
        if (IndexInRange(joystick_index))
            return joystick_index;
        return count > 0 ? 0 : -1;
    }
    const SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString(joystick_guid);
    if (IndexInRange(joystick_index) && SameGuid(SDL_JoystickGetDeviceGUID(joystick_index), guid))
        return joystick_index;
    const int found = FindGuid(guid);
    if (found >= 0)
    {
        printf("I_InitJoystick: Joystick moved to index %d.\n", found);
        return found;
    }
    return count > 0 ? 0 : -1;
}

void I_InitJoystick()
{
    I_InitGamepad();
    if (gamepad != nullptr)
        return;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0)
        return;
    SDL_JoystickEventState(SDL_ENABLE);

    const int index = ChooseJoystickIndex();
    if (index < 0)
        return;
    joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr)
    {
        printf("I_InitJoystick: Failed to open joystick #%i: %s\n", index, SDL_GetError());
        return;
    }
    // The check has to follow the open because it asks the device for its axis and hat counts. A
    // strafe axis of 2 on a stick with two axes (0 and 1) is refused; the stored index, type and
    // GUID then stay as they were.
    if (!I_IsJoystickAxisValid(joystick_x_axis) || !I_IsJoystickAxisValid(joystick_y_axis) ||
        !I_IsJoystickAxisValid(joystick_strafe_axis) || !I_IsJoystickAxisValid(joystick_look_axis))
    {
        printf("I_InitJoystick: Invalid joystick axis for configured joystick (run joystick setup again)\n");
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        I_UpdateControllerName();
        return;
    }
    SDL_JoystickEventState(SDL_ENABLE);
    joystick_index = index;
    gamepad_type = 0;
    StoreGuid(SDL_JoystickGetDeviceGUID(index));
    I_UpdateControllerName();
    printf("I_InitJoystick: %s\n", SDL_JoystickName(joystick));
    if (!joystick_close_registered)
    {
        I_AtExit(I_CloseJoystick, 1);
        joystick_close_registered = true;
    }
}

void I_CheckControllerConnection()
{
    // Detached devices are closed first, so their null handles let the search below run in the
    // same call. While nothing is open, each call searches again.
    if (gamepad != nullptr && !SDL_GameControllerGetAttached(gamepad))
        I_CloseGamepad();
    if (joystick != nullptr && !SDL_JoystickGetAttached(joystick))
        I_CloseJoystick();
    if (gamepad == nullptr && joystick == nullptr)
        I_InitJoystick();
    I_UpdateControllerName();
}

// ------------------------------------------------------------------------
// Reading
// ------------------------------------------------------------------------

int32_t I_ApplyDeadZone(int32_t value, int32_t dead_zone_percent)
{
    // In 64 bits: the percentage comes from the configuration file.
    const int64_t d = int64_t(dead_zone_percent) * 32768 / 100;
    // A reading outside the zone is returned unchanged, not rescaled from the edge: at 33 percent
    // 10812 gives 0 and 10813 gives 10813. With 0 percent nothing is filtered.
    if (-d < value && value < d)
        return 0;
    return value;
}

static int32_t Finish(int32_t value, int32_t invert)
{
    // SDL readings are 16-bit but are negated in 32 bits, so -32768 becomes 32768 without
    // overflow. After doubling, results lie within -65536 .. 65536.
    if (invert)
        value = -value;
    return 2 * value;
}

int32_t I_GetGamepadAxis(int32_t axis, int32_t invert, int32_t dead_zone)
{
    if (axis < 0 || gamepad == nullptr)
        return 0;
    const int32_t v = SDL_GameControllerGetAxis(gamepad, SDL_GameControllerAxis(axis));
    return Finish(I_ApplyDeadZone(v, dead_zone), invert);
}

int32_t I_GetJoystickAxis(int32_t code, int32_t invert, int32_t dead_zone)
{
    if (code < 0 || joystick == nullptr)
        return 0;
    int32_t v = 0;
    if (code & kAxisButtonPair)
    {
        // The low byte is the button for the negative direction and the next byte the one for the
        // positive. Code 0x10302 makes button 2 give -32767 and button 3 give 32767; both held
        // together cancel to 0.
        const bool negative = SDL_JoystickGetButton(joystick, code & 0xFF) != 0;
        const bool positive = SDL_JoystickGetButton(joystick, (code >> 8) & 0xFF) != 0;
        v = negative == positive ? 0 : negative ? -32767 : 32767;
    }
    else if (code & kAxisHat)
    {
        const uint8_t hat = SDL_JoystickGetHat(joystick, code & 0xFF);
        // Direction 1 reads the hat left and right, 2 reads it up and down, and other values leave
        // 0. Code 0x20200 is hat 0 read vertically, with up negative as on a stick.
        const int direction = (code >> 8) & 0xFF;
        if (direction == 1)
            v = (hat & SDL_HAT_LEFT) ? -32767 : (hat & SDL_HAT_RIGHT) ? 32767 : 0;
        else if (direction == 2)
            v = (hat & SDL_HAT_UP) ? -32767 : (hat & SDL_HAT_DOWN) ? 32767 : 0;
    }
    else
    {
        // The dead zone matters only here, since pairs and hats give either zero or full
        // deflection.
        v = I_ApplyDeadZone(SDL_JoystickGetAxis(joystick, code), dead_zone);
    }
    return Finish(v, invert);
}

bool I_IsJoystickAxisValid(int32_t code)
{
    // No axis is a valid choice, and button pairs pass without a look at the device: SDL reports a
    // button the joystick lacks as not pressed.
    if (code < 0 || (code & kAxisButtonPair))
        return true;
    if (joystick == nullptr)
        return false;
    if (code & kAxisHat)
        return (code & 0xFF) < SDL_JoystickNumHats(joystick);
    return code < SDL_JoystickNumAxes(joystick);
}

static int32_t DeviceButtonFor(int event_button)
{
    // Expects a number from 0 up. The polling loops stop at 19, so the trigger numbers 21 and 22
    // can be reached only through the table.
    return event_button <= 10 ? joystick_physical_buttons[event_button] : event_button;
}

static bool GamepadButtonHeld(int32_t button)
{
    // Triggers are axes in SDL, so they count as held from a reading of 3855 up.
    if (button == kLeftTriggerButton)
        return SDL_GameControllerGetAxis(gamepad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerThreshold;
    if (button == kRightTriggerButton)
        return SDL_GameControllerGetAxis(gamepad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerThreshold;
    return SDL_GameControllerGetButton(gamepad, SDL_GameControllerButton(button)) != 0;
}

// A button that one of the four axes uses as half of a button pair.
static bool IsPairButton(int32_t button)
{
    const int32_t axes[] = {joystick_x_axis, joystick_y_axis, joystick_strafe_axis, joystick_look_axis};
    for (int32_t code : axes)
    {
        // The sign test comes first because -1 has every bit set and would otherwise pass for a
        // pair that uses button 255.
        if (code >= 0 && (code & kAxisButtonPair) && ((code & 0xFF) == button || ((code >> 8) & 0xFF) == button))
            return true;
    }
    return false;
}

void I_PollJoystick()
{
    if (!gamepad_enable || (gamepad == nullptr && joystick == nullptr))
        return;
    // The event is queued even when nothing is held, so a released button shows up as a cleared
    // bit in data1 and a centred stick as 0.
    InputEvent ev = {ev_joystick, 0, 0, 0, 0, 0};
    if (gamepad != nullptr)
    {
        for (int i = 0; i < kEventButtons; ++i)
            if (GamepadButtonHeld(DeviceButtonFor(i)))
                ev.data1 |= 1 << i;
        ev.data2 = I_GetGamepadAxis(joystick_x_axis, joystick_x_invert, joystick_x_dead_zone);
        ev.data3 = I_GetGamepadAxis(joystick_y_axis, joystick_y_invert, joystick_y_dead_zone);
        ev.data4 = I_GetGamepadAxis(joystick_strafe_axis, joystick_strafe_invert, joystick_strafe_dead_zone);
        ev.data5 = I_GetGamepadAxis(joystick_look_axis, joystick_look_invert, joystick_look_dead_zone);
    }
    else
    {
        for (int i = 0; i < kEventButtons; ++i)
        {
            const int32_t button = DeviceButtonFor(i);
            // A button that drives an axis must not also act as a button in the same event.
            if (IsPairButton(button))
                continue;
            // SDL indexes its button array with any number below the count,
            // a negative one from the configuration file included.
            if (button >= 0 && SDL_JoystickGetButton(joystick, button))
                ev.data1 |= 1 << i;
        }
        ev.data2 = I_GetJoystickAxis(joystick_x_axis, joystick_x_invert, joystick_x_dead_zone);
        ev.data3 = I_GetJoystickAxis(joystick_y_axis, joystick_y_invert, joystick_y_dead_zone);
        ev.data4 = I_GetJoystickAxis(joystick_strafe_axis, joystick_strafe_invert, joystick_strafe_dead_zone);
        ev.data5 = I_GetJoystickAxis(joystick_look_axis, joystick_look_invert, joystick_look_dead_zone);
    }
    I_QueueEvent(&ev);
}

void I_BindJoystickSettings()
{
    M_BindConfigVariable("gamepad_enable", &gamepad_enable);
    M_BindConfigVariable("gamepad_type", &gamepad_type);
    M_BindConfigVariable("joystick_guid", &joystick_guid);
    M_BindConfigVariable("joystick_index", &joystick_index);
    M_BindConfigVariable("joystick_x_axis", &joystick_x_axis);
    M_BindConfigVariable("joystick_y_axis", &joystick_y_axis);
    M_BindConfigVariable("joystick_strafe_axis", &joystick_strafe_axis);
    M_BindConfigVariable("joystick_x_invert", &joystick_x_invert);
    M_BindConfigVariable("joystick_y_invert", &joystick_y_invert);
    M_BindConfigVariable("joystick_strafe_invert", &joystick_strafe_invert);
    M_BindConfigVariable("joystick_look_axis", &joystick_look_axis);
    M_BindConfigVariable("joystick_look_invert", &joystick_look_invert);
    M_BindConfigVariable("joystick_x_dead_zone", &joystick_x_dead_zone);
    M_BindConfigVariable("joystick_y_dead_zone", &joystick_y_dead_zone);
    M_BindConfigVariable("joystick_strafe_dead_zone", &joystick_strafe_dead_zone);
    M_BindConfigVariable("joystick_look_dead_zone", &joystick_look_dead_zone);
    M_BindConfigVariable("use_analog", &use_analog);
    M_BindConfigVariable("joystick_turn_sensitivity", &joystick_turn_sensitivity);
    M_BindConfigVariable("joystick_move_sensitivity", &joystick_move_sensitivity);
    M_BindConfigVariable("joystick_look_sensitivity", &joystick_look_sensitivity);
    for (int i = 0; i < 11; ++i)
    {
        // The buffer lasts for one pass of the loop, so the binding must not rely on this pointer
        // afterwards.
        char name[32];
        M_snprintf(name, sizeof(name), "joystick_physical_button%i", i);
        M_BindConfigVariable(name, &joystick_physical_buttons[i]);
    }
}

int32_t I_ControllerOpen()
{
    return gamepad != nullptr || joystick != nullptr;
}

void I_MigrateOldAxisLayout()
{
    // Only a configuration with all five values at their defaults is changed, a new one included;
    // a single altered axis keeps the player's layout. In SDL's gamepad numbering the result puts
    // movement on the left stick (0 and 1) and x and look on the right (2 and 3). Setting
    // use_analog makes a second call do nothing.
    if (use_analog == 0 && joystick_x_axis == 0 && joystick_y_axis == 1 && joystick_strafe_axis == -1 &&
        joystick_look_axis == -1)
    {
        use_analog = 1;
        joystick_x_axis = 2;
        joystick_y_axis = 1;
        joystick_strafe_axis = 0;
        joystick_look_axis = 3;
    }
}
