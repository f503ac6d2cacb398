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

// The toggle keys, each acting once a press (its keys are released):
// always run, mouse look and vertical mouse motion, each shown by the
// game's show (the new state and the texts for on and off). True when
// mouse look was switched off: the view is centred again.
bool TC_ToggleKeys(const CommandInputs &in, void (*show)(bool on, const char *on_text, const char *off_text));

// The look and fly keys of the command: look up and down step 1 (2 once
// held for six tics, counted in *look_held), the look axis, the centre key
// (-8); fly up 5, down -5, the fly-centre key -8 for fly and look. *look and
// *fly keep their value where no input speaks.
void TC_LookAndFly(const CommandInputs &in, int32_t look_axis, int32_t *look_held, int32_t tic_duplication,
                   int32_t *look, int32_t *fly);

// The look/fly byte: the look step in the low four bits (two's complement,
// only while the player lives), the fly step in the high four.
uint8_t TC_LookFlyByte(int32_t look, int32_t fly, bool alive);

// One row of artifact hot keys: two keys, two mouse buttons, the artifact.
struct ArtifactHotKey
{
    const int32_t *key, *key2, *button, *button2;
    int32_t artifact;
};
// The first row whose bindings are held and that wanted allows: its
// bindings are released and its artifact returned; 0 when none.
int32_t TC_TakeArtifactHotKey(const CommandInputs &in, const ArtifactHotKey *rows, int count,
                              const std::function<bool(int32_t artifact)> &wanted);
// Releases a mouse button, held and clicked.
void TC_ReleaseMouseButton(const CommandInputs &in, int32_t button);

// The mouse buttons that move (forward and backward add and take the
// forward speed) and, with mouse_dclick_use, the double clicks of the
// forward and strafe buttons that use: true when one did.
bool TC_MouseButtonMotion(const CommandInputs &in, int32_t forward_speed, DoubleClickState *forward_click,
                          DoubleClickState *strafe_click, int32_t tic_duplication, int32_t *forward);

// The horizontal mouse motion turned into the command's turn: the frame
// turning falls by the motion's amount; the turn is it plus the committed
// carry, rounded (the rest in *pending). Nothing under strafe or without
// motion: false. The motion is used up.
bool TC_TakeMouseTurn(int32_t *mouse_x, bool strafe, bool reduced, double *frame_turn, double committed,
                      double *pending, int16_t *angle_turn);
// The vertical mouse motion as whole look steps (with mouse look on): the
// committed carry plus the amount (minus it when inverted), rounded, the
// rest in *pending. False without motion or mouse look; the motion is used
// up when it is read.
bool TC_TakeMouseLook(int32_t *mouse_y, double committed, double *pending, int16_t *steps);
// The command's mouse look as it travels: in look steps (eighths rounded
// away from zero), or with coarse look (demo recording, short tics) folded
// into the look step within -2..2 and the command's look cleared. False
// when the command carried no mouse look.
bool TC_CoarseLook(int32_t *command_look, int32_t *look, bool coarse);

// The free camera of spectating: turned, then moved by half the forward
// and side moves along its angle and the angle a quarter turn right. The
// game hands in its fine sine table (a quarter turn longer than a circle).
void TC_MoveCamera(const int32_t *fine_sine, uint32_t *angle, int32_t *x, int32_t *y, int16_t turn, int32_t forward,
                   int32_t side);

// The game speed one step up (+1), down (-1) or back to 100 (0) from speed,
// limited to 3..10000.
int32_t TC_GameSpeedStep(int32_t speed, int direction);
