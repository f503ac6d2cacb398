// The steps of building a tic command that every game takes alike: reading
// the bound keys and buttons, the movement from turn, move and strafe keys
// and the gamepad axes, the rounding of turns with their carried fraction,
// the double-click use and the game-speed steps. Each game's builder keeps
// its own state and calls these with it.
#pragma once
#include <cstdint>
#include <functional>

// Where a game's responder keeps the input state. The button arrays have one
// leading spare slot, so that an unbound button (-1) reads as not pressed:
// mouse button b (-1..7) is at b + 1 of nine, gamepad button b (-1..19) at
// b + 1 of twenty-one.
struct CommandInputs
{
    int32_t *keys;           // 256 key codes, nonzero while held
    int32_t *mouse_held;     // 9
    int32_t *mouse_clicked;  // 9: went down since the last command
    int32_t *joy_held;       // 21
};

bool TC_KeyHeld(const CommandInputs &in, int32_t key);
// Either of a control's two keys.
bool TC_KeyPairHeld(const CommandInputs &in, int32_t key, int32_t key2);
// Keys that act once per press are released when used.
void TC_ReleaseKeyPair(const CommandInputs &in, int32_t key, int32_t key2);
// Whether either key is held, releasing both: the control acts once a press.
bool TC_TakeKeyPair(const CommandInputs &in, int32_t key, int32_t key2);
bool TC_MouseHeld(const CommandInputs &in, int32_t button);
bool TC_MouseHeldOrClicked(const CommandInputs &in, int32_t button);
bool TC_JoyHeld(const CommandInputs &in, int32_t button);
// The strafe modifier and the run key: keys, mouse buttons (held or clicked)
// and the gamepad button of the common controls.
bool TC_StrafeHeld(const CommandInputs &in);
bool TC_SpeedHeld(const CommandInputs &in);

// The gamepad's turn, forward and strafe axes (16.16, -65536..65536).
struct CommandAxes
{
    int32_t turn, move, strafe;
};

// What the keys and axes of one command add up to before the movement is
// clamped: the key turn (the run index chosen by the caller gives its
// speed), the forward and the side movement.
struct CommandMotion
{
    int32_t key_turn;
    int32_t forward;
    int32_t side;
};

// The run state (the run key exclusive-or always_run) and the index of the
// turn speed (0 walk, 1 run, 2 slow): a turn key or the turn axis held for a
// few commands starts slow, then turns at the run state's speed. held_tics
// counts the tics they have been held.
struct CommandSpeeds
{
    int run;
    int turn_index;
};
CommandSpeeds TC_SelectSpeeds(const CommandInputs &in, int32_t turn_axis, int32_t *held_tics,
                              int32_t tic_duplication);
// The half-turn key's turn (half a circle), once a press; 0 otherwise.
int32_t TC_TakeHalfTurn(const CommandInputs &in);

// Turning (or strafing with the turn keys and the turn axis while the strafe
// modifier is held; the turn keys strafe only when the command has no mouse
// turn yet), forward and backward, and the strafe keys and axis.
// The axes are scaled into locals: a held axis value is kept between events
// and must not be scaled again by every command.
void TC_AddKeyAndAxisMotion(const CommandInputs &in, const CommandAxes &axes, bool strafe, bool command_turned,
                            int32_t turn_speed, int32_t forward_speed, int32_t side_speed, CommandMotion *motion);

// The button bits of the attack (1) and use (2) inputs of the common
// controls, as both games' commands carry them.
uint8_t TC_AttackAndUseButtons(const CommandInputs &in);

// One row of the order the next- and previous-weapon requests step
// through: the weapon and the slot the change-weapon bits carry for it.
struct WeaponCycleRow
{
    int32_t weapon;
    int32_t slot;
};
// The slot of the first row after the current weapon's, stepping in the
// direction with wrap-around, whose weapon is usable (the current row's
// when none is); a weapon missing from the order is its own slot.
int32_t TC_CycleWeaponSlot(const WeaponCycleRow *rows, int count, int32_t current, int direction,
                           const std::function<bool(int32_t weapon)> &usable);

// Rounding half away from zero.
double TC_RoundHalfAway(double v);
// A turn value made whole. With reduced turning a value under half a 256
// step stays whole in the fraction and nothing turns; otherwise the turn is
// the nearest whole and the fraction keeps the rest.
int32_t TC_RoundTurn(double value, bool reduced, double *fraction);
// Mouse motion scaled by the sensitivities and the acceleration: the turn
// amount of horizontal motion, the look (or move) amount of vertical motion.
double TC_MouseTurnAmount(int32_t motion);
double TC_MouseLookAmount(int32_t motion);

// Remembered state of one double-click input.
struct DoubleClickState
{
    int32_t state;
    int32_t time;
    int32_t count;
};
// One command's look at the input: true on the second press of a double
// click. Changes closer than two tics are ignored; a pause past 20 tics
// forgets the first press.
bool TC_DoubleClicked(DoubleClickState *click, int32_t state, int32_t tic_duplication);

// The side-move speeds are the forward pair ("compat_auto_sr50") in a game
// of one's own, or in the playback of a demo of a lone network game.
bool TC_FullSideMoveChosen(bool demo, bool net_game, bool solo_net);

// The game speed one step up (+1), down (-1) or back to 100 (0) from speed,
// limited to 3..10000.
int32_t TC_GameSpeedStep(int32_t speed, int direction);
