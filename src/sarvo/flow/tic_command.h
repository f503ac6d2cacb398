// The third game's tic-command builder: the input state the responder keeps
// becomes the console player's TicCommand once a tic (by class: move, turn,
// look, fly, jump, artifacts, weapons), the mouse turns and tilts the view
// once a frame, and the speed keys step the game speed.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "sarvo/play/flow_services.h"  // the spectator camera
#include "sarvo/play/tic_command.h"

constexpr int kSarvoMouseButtons = 8;
constexpr int kSarvoGamepadButtons = 20;

// The input state, written by the responder and read here. The button
// arrays have one leading spare slot, so that an unbound button (-1) reads
// as not pressed: mouse button b is at b + 1, gamepad button b at b + 1.
extern int32_t game_key_down[256];
extern int32_t mouse_button_down[kSarvoMouseButtons + 1];
extern int32_t mouse_button_clicked[kSarvoMouseButtons + 1];  // went down since the last command
extern int32_t joy_button_down[kSarvoGamepadButtons + 1];
// The last gamepad event's axes (16.16, -65536..65536) and the mouse motion
// not yet used.
extern int32_t joy_turn, joy_move, joy_strafe, joy_look;
extern int32_t mouse_x, mouse_y;
// Requests for the next command: pause, a save of a slot within the page,
// a weapon step (-1, +1; 0 none), the use of an artifact (set again when
// the use key goes up) and the suicide of the menu's prompt.
extern int32_t send_pause;
extern int32_t send_save, send_save_slot;
extern int32_t next_weapon;
extern int32_t use_artifact_allowed;
extern int32_t suicide_request;
// Turns travel in steps of 256 (short-tic demos, the short-tics key), and
// are then rounded to the nearest step with the error carried rather than cut.
extern int32_t coarse_turning;
extern int32_t short_tic_rounding;

// Walk and run speeds by class (0 Fighter, 1 Cleric, 2 Mage, 3 morphed).
extern const int32_t forward_move_speeds[4][2];
extern const int32_t normal_side_move_speeds[4][2];
extern const int32_t move_limits[4];
// The side speeds in use: the normal ones or, under the auto-strafe rule,
// the forward ones.
extern const int32_t (*side_move_speeds)[2];
extern const int32_t turn_speeds[3];  // walk, run, slow

// What the frame display uses between tics: the turn the mouse made since
// the last command as an angle, the local pitch (eighth steps, -880..720)
// with its value before mouse look went off, and the spectator camera.
extern uint32_t local_view_offset;
extern int32_t local_pitch, previous_local_pitch;
// The last command's run state and the keyboard part of its turn (the play
// simulation takes and clears it for view interpolation).
extern int32_t last_run_state;
extern int16_t keyboard_turn;

void G_BuildTicCommand(TicCommand *command, int tic);
void G_ApplyMouseMotion();
void G_StepGameSpeed(int direction);
int G_SpeedKeyDown();
void G_SelectSideMoveSpeeds();
int G_MouseBindingDown(int32_t binding, int32_t binding2);
// What the level load clears: the input state, the requests, the carries
// and the carried command.
void G_ResetTicCommandBuilder();
