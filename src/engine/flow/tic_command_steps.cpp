// The tic-command steps the games share: bound input reading, key and axis
// movement, turn rounding, double clicks and the game-speed table.
#include "engine/flow/tic_command_steps.h"

#include <cmath>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "config/game_controls.h"

#include "engine/flow/game_speed_steps.inc"
// Turns the held keys, mouse buttons and gamepad axes into the parts of one tic command. The
// builder picks the speeds first, since the motion steps are handed the turn, forward and side
// speeds, and then lets each step add to or overwrite the amounts passed by pointer. Carried state
// such as held tics, click states and turn fractions belongs to the caller, but the input arrays
// are shared: a control that acts once a press zeroes its entries there, so a later step of the
// same command no longer sees it. The toggles write straight into the global settings.
constexpr int kGameSpeedSteps = sizeof(game_speed_steps) / sizeof(game_speed_steps[0]);

/* ---- Reading the bindings ---- */

bool TC_KeyHeld(const CommandInputs &in, int32_t key)
{
    // A code outside 0..255 counts as not held, so it is never used as an index.
    return key >= 0 && key < 256 && in.keys[key] != 0;
}

bool TC_KeyPairHeld(const CommandInputs &in, int32_t key, int32_t key2)
{
    return TC_KeyHeld(in, key) || TC_KeyHeld(in, key2);
}

void TC_ReleaseKeyPair(const CommandInputs &in, int32_t key, int32_t key2)
{
    // The struct is const but its pointers lead to the responder's own arrays, so this write lasts
    // beyond the command.
    if (key >= 0 && key < 256)
        in.keys[key] = 0;
    if (key2 >= 0 && key2 < 256)
        in.keys[key2] = 0;
}

bool TC_TakeKeyPair(const CommandInputs &in, int32_t key, int32_t key2)
{
    // The test must come before the release, which wipes both keys even if just one was down. The
    // control then stays quiet until the array is set again.
    if (!TC_KeyPairHeld(in, key, key2))
        return false;
    TC_ReleaseKeyPair(in, key, key2);
    return true;
}

bool TC_MouseHeld(const CommandInputs &in, int32_t button)
{
    // The shift by one sends button -1 to the spare slot 0, and anything outside -1..7 is refused
    // before the array is read.
    return button >= -1 && button < 8 && in.mouse_held[button + 1] != 0;
}

bool TC_MouseHeldOrClicked(const CommandInputs &in, int32_t button)
{
    // The clicked array catches a press that was already let go before this command was built; the
    // held array alone would lose it.
    return button >= -1 && button < 8 && (in.mouse_held[button + 1] != 0 || in.mouse_clicked[button + 1] != 0);
}

bool TC_JoyHeld(const CommandInputs &in, int32_t button)
{
    return button >= -1 && button < 20 && in.joy_held[button + 1] != 0;
}

bool TC_StrafeHeld(const CommandInputs &in)
{
    const Controls &c = controls;
    return TC_KeyPairHeld(in, c.key_strafe, c.key_strafe2) || TC_MouseHeldOrClicked(in, c.mouseb_strafe) ||
           TC_MouseHeldOrClicked(in, c.mouseb_strafe2) || TC_JoyHeld(in, c.joybtn_strafe);
}

bool TC_SpeedHeld(const CommandInputs &in)
{
    const Controls &c = controls;
    return TC_KeyPairHeld(in, c.key_speed, c.key_speed2) || TC_MouseHeldOrClicked(in, c.mouseb_speed) ||
           TC_MouseHeldOrClicked(in, c.mouseb_speed2) || TC_JoyHeld(in, c.joybtn_speed);
}

/* ---- Keys and axes ---- */

static int32_t Clamp(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

// An axis times a sensitivity in tenths, limited to one full deflection.
static int64_t ScaledAxis(int32_t axis, int32_t sensitivity)
{
    // The product is taken in 64 bits, then divided and limited: axis 65536 at sensitivity 15
    // gives 98304, cut to 65536. The 64-bit result also keeps the callers' speed times axis from
    // overflowing before their shift by 16.
    return Clamp(int32_t(int64_t(axis) * sensitivity / 10), -65536, 65536);
}

// A digital reading of an axis: a whole speed either way.
static int32_t AxisSign(int32_t axis)
{
    return axis > 0 ? 1 : axis < 0 ? -1 : 0;
}

CommandSpeeds TC_SelectSpeeds(const CommandInputs &in, int32_t turn_axis, int32_t *held_tics,
                              int32_t tic_duplication)
{
    const Controls &c = controls;
    // With always_run on, holding the run key gives 0, a walk. The turn index starts at 2, slow,
    // and is replaced below once the turn has lasted.
    CommandSpeeds speeds = {TC_SpeedHeld(in) ^ (c.always_run != 0), 2};
    const bool turn_keys = TC_KeyPairHeld(in, c.key_left, c.key_left2) || TC_KeyPairHeld(in, c.key_right, c.key_right2);
    if (turn_axis == 0 && !turn_keys)
        *held_tics = 0;
    else
    {
        *held_tics += tic_duplication;
        // With one tic per command the first five commands turn slowly and the sixth takes the run
        // state's speed; with a duplication of 2 the count goes 2, 4, 6 and the third does.
        if (*held_tics > 5)
            speeds.turn_index = speeds.run;
    }
    return speeds;
}

int32_t TC_TakeHalfTurn(const CommandInputs &in)
{
    // A whole circle is 65536 in the 16-bit turn, so 0x8000 is half of it.
    return TC_TakeKeyPair(in, controls.key_180turn, controls.key_180turn2) ? 0x8000 : 0;
}

void TC_AddKeyAndAxisMotion(const CommandInputs &in, const CommandAxes &axes, bool strafe, bool command_turned,
                            int32_t turn_speed, int32_t forward_speed, int32_t side_speed, CommandMotion *motion)
{
    const Controls &c = controls;
    const bool right = TC_KeyPairHeld(in, c.key_right, c.key_right2);
    const bool left = TC_KeyPairHeld(in, c.key_left, c.key_left2);
    if (strafe)
    {
        if (!command_turned)
        {
            if (right)
                motion->side += side_speed;
            if (left)
                motion->side -= side_speed;
        }
        // Side speed 40 with a scaled axis of 32768 adds 20. An axis at zero falls through to the
        // digital branch, where its sign is 0 and nothing is added.
        if (use_analog && axes.turn != 0)
            motion->side += int32_t((side_speed * ScaledAxis(axes.turn, joystick_move_sensitivity)) >> 16);
        else if (joystick_move_sensitivity != 0)
            motion->side += side_speed * AxisSign(axes.turn);
    }
    else
    {
        // Angles grow to the left, so turning right subtracts, while a side move to the right
        // adds.
        if (right)
            motion->key_turn -= turn_speed;
        if (left)
            motion->key_turn += turn_speed;
        if (use_analog && axes.turn != 0)
        {
            // A cubic response: small deflections turn finely, full ones fast.
            int64_t a = axes.turn;
            // Each shift by 16 brings the product back to 16.16, and the odd power keeps the sign.
            // At sensitivity 10 a full 65536 stays 65536 and turns 1280 below, while half, 32768,
            // becomes 8192 and turns just 160. The squares need 64 bits.
            a = ((a * a >> 16) * a >> 16) * joystick_turn_sensitivity / 10;
            motion->key_turn -= int32_t((a * 5) >> 8);
        }
        else if (joystick_turn_sensitivity != 0)
            motion->key_turn -= turn_speed * AxisSign(axes.turn);
    }

    if (TC_KeyPairHeld(in, c.key_up, c.key_up2))
        motion->forward += forward_speed;
    if (TC_KeyPairHeld(in, c.key_down, c.key_down2))
        motion->forward -= forward_speed;
    // A negative move axis means forward, hence the subtraction.
    if (use_analog && axes.move != 0)
        motion->forward -= int32_t((forward_speed * ScaledAxis(axes.move, joystick_move_sensitivity)) >> 16);
    else if (joystick_move_sensitivity != 0)
        motion->forward -= forward_speed * AxisSign(axes.move);

    // These add to whatever the strafe modifier gave above, so side can reach several times
    // side_speed; the caller has to clamp it.
    if (TC_KeyPairHeld(in, c.key_strafeleft, c.key_strafeleft2) || TC_MouseHeldOrClicked(in, c.mouseb_strafeleft) ||
        TC_MouseHeldOrClicked(in, c.mouseb_strafeleft2) || TC_JoyHeld(in, c.joybtn_strafeleft))
        motion->side -= side_speed;
    if (TC_KeyPairHeld(in, c.key_straferight, c.key_straferight2) ||
        TC_MouseHeldOrClicked(in, c.mouseb_straferight) || TC_MouseHeldOrClicked(in, c.mouseb_straferight2) ||
        TC_JoyHeld(in, c.joybtn_straferight))
        motion->side += side_speed;
    if (use_analog && axes.strafe != 0)
        motion->side += int32_t((side_speed * ScaledAxis(axes.strafe, joystick_move_sensitivity)) >> 16);
    else if (joystick_move_sensitivity != 0)
        motion->side += side_speed * AxisSign(axes.strafe);
}

/* ---- Buttons and weapons ---- */

uint8_t TC_AttackAndUseButtons(const CommandInputs &in)
{
    const Controls &c = controls;
    uint8_t buttons = 0;
    if (TC_KeyPairHeld(in, c.key_fire, c.key_fire2) || TC_MouseHeldOrClicked(in, c.mouseb_fire) ||
        TC_MouseHeldOrClicked(in, c.mouseb_fire2) || TC_JoyHeld(in, c.joybtn_fire))
        buttons |= 1;
    if (TC_KeyPairHeld(in, c.key_use, c.key_use2) || TC_JoyHeld(in, c.joybtn_use) ||
        TC_MouseHeldOrClicked(in, c.mouseb_use) || TC_MouseHeldOrClicked(in, c.mouseb_use2))
        buttons |= 2;
    return buttons;
}

int32_t TC_CycleWeaponSlot(const WeaponCycleRow *rows, int count, int32_t current, int direction,
                           const std::function<bool(int32_t weapon)> &usable)
{
    int start = -1;
    for (int i = 0; i < count; ++i)
        if (rows[i].weapon == current)
            start = i;
    // Without a starting row there is nothing to step from, and the weapon number itself is
    // returned as the slot.
    if (start < 0)
        return current;
    int i = start;
    do
    {
        // Adding count keeps the remainder from going negative: from row 0 of 9, a step of -1
        // gives 8. The loop ends on the starting row without asking usable about it.
        i = (i + direction + count) % count;
    } while (i != start && !usable(rows[i].weapon));
    return rows[i].slot;
}

/* ---- Mouse amounts and rounding ---- */

double TC_RoundHalfAway(double v)
{
    // Negative values are rounded as their magnitude, so -2.5 gives -3 just as 2.5 gives 3; a
    // plain floor of v + 0.5 would give -2.
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

int32_t TC_RoundTurn(double value, bool reduced, double *fraction)
{
    // A reduced turn of 100 yields 0 and leaves all 100 in the fraction, so slow motion can add up
    // over commands instead of being lost.
    if (reduced && std::fabs(value) < 128)
    {
        *fraction = value;
        return 0;
    }
    // The fraction may be negative: 10.6 turns 11 and carries -0.4.
    const double r = TC_RoundHalfAway(value);
    *fraction = value - r;
    return static_cast<int32_t>(r);
}

double TC_MouseTurnAmount(int32_t motion)
{
    // Zero has to be caught here, because the added 5 below would still let the mouse turn.
    if (mouse_sensitivity == 0)
        return 0;
    return (mouse_sensitivity + 5) * I_AccelerateMouse(motion) * 8 / 10;
}

double TC_MouseLookAmount(int32_t motion)
{
    if (mouse_sensitivity_y == 0)
        return 0;
    // A quarter of the turn's factor: sensitivity 5 and an accelerated motion of 10 give 20 here
    // and 80 for a turn.
    return (mouse_sensitivity_y + 5) * I_AccelerateMouseY(motion) * 2 / 10;
}

/* ---- Double clicks ---- */

bool TC_DoubleClicked(DoubleClickState *click, int32_t state, int32_t tic_duplication)
{
    // A change seen while time is 0 or 1 is not recorded, but falls through to the counting below;
    // if it lasts, a later call takes it.
    if (state != click->state && click->time > 1)
    {
        click->state = state;
        // Releases are recorded too but only presses count, so press, release, press reaches 2.
        if (state && ++click->count == 2)
        {
            click->count = 0;
            return true;
        }
        click->time = 0;
        return false;
    }
    click->time += tic_duplication;
    // Clearing the state makes a button still held look like a new first press on the next call.
    // The count is cleared with it, so holding alone does not become a double click.
    if (click->time > 20)
    {
        click->count = 0;
        click->state = 0;
    }
    return false;
}

/* ---- Speeds ---- */

bool TC_FullSideMoveChosen(bool demo, bool net_game, bool solo_net)
{
    // A demo without a network game gets false even with the option on.
    return system_variables.compat_auto_sr50 && ((!demo && (!net_game || solo_net)) || (demo && net_game && solo_net));
}


int32_t TC_GameSpeedStep(int32_t speed, int direction)
{
    int32_t next = 100;
    if (direction > 0)
    {
        next = 10000;
        // The first larger entry is the next step only if the table ascends. A speed between two
        // entries moves to the nearer one in the chosen direction, and one past the last entry
        // gets 10000.
        for (int i = 0; i < kGameSpeedSteps; ++i)
            if (game_speed_steps[i] > speed)
            {
                next = game_speed_steps[i];
                break;
            }
    }
    else if (direction < 0)
    {
        next = 3;
        for (int i = kGameSpeedSteps - 1; i >= 0; --i)
            if (game_speed_steps[i] < speed)
            {
                next = game_speed_steps[i];
                break;
            }
    }
    return next > 10000 ? 10000 : next;
}

/* ---- Toggles, look and fly ---- */

bool TC_ToggleKeys(const CommandInputs &in, void (*show)(bool on, const char *on_text, const char *off_text))
{
    const Controls &c = controls;
    bool centre = false;
    if (TC_TakeKeyPair(in, c.key_autorun, c.key_autorun2))
    {
        controls.always_run = !controls.always_run;
        show(controls.always_run, "ALWAYS RUN ON", "ALWAYS RUN OFF");
    }
    if (TC_TakeKeyPair(in, c.key_mouse_look, c.key_mouse_look2))
    {
        system_variables.mouse_look = !system_variables.mouse_look;
        // Only switching off asks for centring, as the view could otherwise stay tilted with no
        // mouse look to level it.
        centre = !system_variables.mouse_look;
        show(system_variables.mouse_look, "MOUSE LOOK ON", "MOUSE LOOK OFF");
    }
    if (TC_TakeKeyPair(in, c.key_novert, c.key_novert2))
    {
        mouse_novert = !mouse_novert;
        // The flag means that vertical motion is suppressed, so its on text says OFF.
        show(mouse_novert, "VERTICAL MOUSE MOVEMENT OFF", "VERTICAL MOUSE MOVEMENT ON");
    }
    return centre;
}

void TC_LookAndFly(const CommandInputs &in, int32_t look_axis, int32_t *look_held, int32_t tic_duplication,
                   int32_t *look, int32_t *fly)
{
    const GameControls &g = game_controls;
    const bool up = TC_KeyPairHeld(in, g.key_lookup, g.key_lookup2);
    const bool down = TC_KeyPairHeld(in, g.key_lookdown, g.key_lookdown2);
    if (up || down)
        *look_held += tic_duplication;
    else
        *look_held = 0;
    // Only the look keys feed this count, so a digital axis used without them steps by 1.
    const int32_t step = *look_held > 5 ? 2 : 1;
    if (up)
        *look = step;
    // Tested after up, so down wins when both are held.
    if (down)
        *look = -step;
    // A deflected analog axis replaces what the keys chose; full deflection gives two steps.
    if (use_analog && look_axis != 0)
        *look = -int32_t((ScaledAxis(look_axis, joystick_look_sensitivity) * 2) >> 16);
    else if (joystick_look_sensitivity != 0)
    {
        if (look_axis < 0)
            *look = step;
        if (look_axis > 0)
            *look = -step;
    }
    // Comes after keys and axis so that centring overrides them. -8 lies outside the ordinary
    // steps of -2..2 and still fits in four signed bits.
    if (TC_KeyPairHeld(in, g.key_lookcenter, g.key_lookcenter2))
        *look = -8;

    if (TC_KeyPairHeld(in, g.key_flyup, g.key_flyup2) || TC_JoyHeld(in, g.joybtn_flyup))
        *fly = 5;
    if (TC_KeyPairHeld(in, g.key_flydown, g.key_flydown2) || TC_JoyHeld(in, g.joybtn_flydown))
        *fly = -5;
    if (TC_KeyPairHeld(in, g.key_flycenter, g.key_flycenter2) || TC_JoyHeld(in, g.joybtn_flycenter))
    {
        *fly = -8;
        *look = -8;
    }
}

static uint8_t Nibble(int32_t v)
{
    // -2 becomes 14 and -8 becomes 8; values in -8..7 survive the four bits.
    return static_cast<uint8_t>((v < 0 ? v + 16 : v) & 15);
}

uint8_t TC_LookFlyByte(int32_t look, int32_t fly, bool alive)
{
    // Fly 5 with look -2 packs to 0x5E. For a dead player the low half stays 0 while the fly step
    // is still sent.
    uint8_t byte = uint8_t(Nibble(fly) << 4);
    if (alive)
        byte |= Nibble(look);
    return byte;
}

/* ---- Artifacts and mouse buttons ---- */

void TC_ReleaseMouseButton(const CommandInputs &in, int32_t button)
{
    if (button >= -1 && button < 8)
        in.mouse_held[button + 1] = in.mouse_clicked[button + 1] = 0;
}

int32_t TC_TakeArtifactHotKey(const CommandInputs &in, const ArtifactHotKey *rows, int count,
                              const std::function<bool(int32_t artifact)> &wanted)
{
    // Row order is priority, and one artifact at most is taken per call.
    for (int i = 0; i < count; ++i)
    {
        const ArtifactHotKey &a = rows[i];
        const bool down = TC_KeyPairHeld(in, *a.key, *a.key2) || TC_MouseHeldOrClicked(in, *a.button) ||
                          TC_MouseHeldOrClicked(in, *a.button2);
        // A row that wanted refuses keeps its bindings pressed, so it is asked again on the next
        // command and later rows still get their turn.
        if (!down || !wanted(a.artifact))
            continue;
        TC_ReleaseKeyPair(in, *a.key, *a.key2);
        TC_ReleaseMouseButton(in, *a.button);
        TC_ReleaseMouseButton(in, *a.button2);
        return a.artifact;
    }
    return 0;
}

bool TC_MouseButtonMotion(const CommandInputs &in, int32_t forward_speed, DoubleClickState *forward_click,
                          DoubleClickState *strafe_click, int32_t tic_duplication, int32_t *forward)
{
    const Controls &c = controls;
    if (TC_MouseHeldOrClicked(in, c.mouseb_forward) || TC_MouseHeldOrClicked(in, c.mouseb_forward2))
        *forward += forward_speed;
    if (TC_MouseHeldOrClicked(in, c.mouseb_backward) || TC_MouseHeldOrClicked(in, c.mouseb_backward2))
        *forward -= forward_speed;
    // With the option off, neither click state advances.
    if (!c.mouse_dclick_use)
        return false;
    bool used = false;
    const int32_t forward_state = TC_MouseHeld(in, c.mouseb_forward) || TC_MouseHeld(in, c.mouseb_forward2);
    if (TC_DoubleClicked(forward_click, forward_state, tic_duplication))
        used = true;
    const int32_t strafe_state =
        TC_MouseHeld(in, c.mouseb_strafe) || TC_MouseHeld(in, c.mouseb_strafe2) || TC_JoyHeld(in, c.joybtn_strafe);
    // Both inputs are checked even if the first already fired, because each call also advances
    // that input's timer.
    if (TC_DoubleClicked(strafe_click, strafe_state, tic_duplication))
        used = true;
    return used;
}

/* ---- Mouse turn and look ---- */

bool TC_TakeMouseTurn(int32_t *mouse_x, bool strafe, bool reduced, double *frame_turn, double committed,
                      double *pending, int16_t *angle_turn)
{
    // Motion under strafe is left in *mouse_x for the caller to use. Otherwise the turn is set
    // from the running frame sum rather than added to, so the whole sum is rounded anew.
    if (*mouse_x == 0 || strafe)
        return false;
    *frame_turn -= TC_MouseTurnAmount(*mouse_x);
    *angle_turn = static_cast<int16_t>(TC_RoundTurn(committed + *frame_turn, reduced, pending));
    *mouse_x = 0;
    return true;
}

bool TC_TakeMouseLook(int32_t *mouse_y, double committed, double *pending, int16_t *steps)
{
    // With mouse look off the motion is not consumed and remains available to the caller.
    if (*mouse_y == 0 || !system_variables.mouse_look)
        return false;
    const double amount = TC_MouseLookAmount(*mouse_y);
    const double value = mouse_y_invert ? committed - amount : committed + amount;
    *steps = static_cast<int16_t>(TC_RoundHalfAway(value));
    *pending = value - *steps;
    *mouse_y = 0;
    return true;
}

bool TC_CoarseLook(int32_t *command_look, int32_t *look, bool coarse)
{
    const int32_t v = *command_look;
    if (v == 0)
        return false;
    // Coarse division drops small looks: 40 adds 2 steps, but 15 adds none. A centre request of -8
    // is left alone, since clamping would turn it into -2. The fine branch keeps any nonzero look
    // alive: 1 gives 1, 8 gives 1 and 9 gives 2.
    if (coarse)
    {
        if (*look != -8)
            *look = Clamp(*look + v / 16, -2, 2);
        *command_look = 0;
    }
    else
        *command_look = v > 0 ? (v + 7) / 8 : (v - 7) / 8;
    return true;
}

void TC_MoveCamera(const int32_t *fine_sine, uint32_t *angle, int32_t *x, int32_t *y, int16_t turn, int32_t forward,
                   int32_t side)
{
    const int32_t *fine_cosine = fine_sine + 2048;  // a quarter of the 8192 fine angles
    *angle += static_cast<uint32_t>(turn) << 16;
    // The shift keeps the top 13 bits, an index of 0..8191. The angle has already been turned, so
    // the move follows the new direction.
    const uint32_t ahead = *angle >> 19;
    // Unsigned wrap-around makes the quarter turn right work at any angle: from 0 it gives index
    // 6144. A cosine index can reach 8191 + 2048, which is why the table must run past the full
    // circle.
    const uint32_t right = (*angle - 0x40000000u) >> 19;
    *x += int32_t((int64_t(forward) * fine_cosine[ahead] + int64_t(side) * fine_cosine[right]) / 2);
    *y += int32_t((int64_t(forward) * fine_sine[ahead] + int64_t(side) * fine_sine[right]) / 2);
}
