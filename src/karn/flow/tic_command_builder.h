// The first game's tic-command builder: key, mouse and gamepad state turned
// into the console player's TicCommand each tic, the per-frame mouse step,
// the spectator camera, the game-speed step and the side-move speeds.
#pragma once
#include <cstdint>

#include "karn/play/tic_command.h"
#include "karn/play/play_services.h"  // the input state play reads and clears
#include "karn/render/render_services.h"  // the turn and pitch the view shows

// Input state written by the game responder. The button arrays have one
// leading spare slot so that an unbound button (-1) reads as not pressed.
extern int32_t game_keys[256];
extern int32_t mouse_buttons[9];
extern int32_t mouse_clicks[9];
extern int32_t joy_buttons[21];
extern int32_t mouse_x, mouse_y;
extern int32_t joy_turn, joy_move, joy_strafe;
extern int32_t next_weapon;  // -1, 0 or +1
// Set by the pause key; the next command carries the pause.
extern int32_t pause_request;
// The save the next command carries: the slot the menus chose, and nonzero
// flags while it waits. The description goes to the ticker's
// save_description.
struct SaveRequest
{
    int32_t slot;
    int32_t flags;
};
extern SaveRequest save_request;

// Walk and run speeds: forward {25, 50}, side {24, 40} or {25, 50}.
extern int32_t forward_move_speeds[2];
extern int32_t side_move_speeds[2];
// The normal side pair {24, 40}, which the turbo scale also scales.
extern int32_t normal_side_move_speeds[2];

// Mouse turns under half a step are carried; turns are whole multiples of 256.
extern int32_t short_tics;

// Mouse motion taken frame by frame. The between-tic state that the play
// simulation and the view set-up read (the local view, the pending and the
// shown turn, the local pitch, the spectator camera) is declared in their
// rooms' services headers.
extern TicCommand base_command;

// The last command's run state (run key exclusive-or always_run).
extern int32_t last_run_state;
// Absolute horizontal motion of the last mouse event with -testcontrols.
extern int32_t test_controls_readout;

void G_BuildTicCommand(TicCommand *cmd, int tic);
void G_ApplyMouseMotion();
void G_SelectSideMoveSpeeds();
void G_StepGameSpeed(int direction);
int G_RoundMouseTurn(double amount);
int G_RoundMouseLook(double amount);
double G_MouseLookAmount();
// The next command carries a pause (the ticker's pause of a recorded save).
void G_SendPauseCommand();
// The next command carries the save of save_slot again (its picture was not ready).
void G_RequestSaveAgain();
void G_SetMouseButtons(int32_t mask);
void G_SetJoystickButtons(int32_t mask);
// Forgets every carry and the between-tic state (tests and new games).
void G_ResetTicCommandBuilder();
