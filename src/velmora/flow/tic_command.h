// The second game's tic command builder: the input state the responder
// keeps becomes the console player's TicCommand once a local tic, with the
// fractions of mouse and key turning carried between commands; the run-key
// test, the game-speed step and the side-move speeds.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/flow/net_players.h"  // consistency_table, filled by the game ticker
#include "velmora/play/play_services.h"  // G_SpeedKeyDown, the local view angle
#include "velmora/play/player.h"


// Walk and run speeds: forward {25, 50}, side {24, 40} or the forward pair.
extern int32_t forward_move_speeds[2];
extern int32_t side_move_speeds[2];

// The mouse turn and look taken frame by frame since the last command.
extern TicCommand frame_command;
// The last command's run state (run key exclusive-or always_run).
extern int32_t last_run_state;
// The look pitch the view shows at once (-880..720), and its value before
// mouse look was switched off, which the HUD keeps.
extern int32_t local_pitch;
extern int32_t hud_old_pitch;

// The free camera of spectator mode: its angle and where it stands. The
// responder moves it up and down.
struct FreeCamera
{
    uint32_t angle;
    fixed_t x, y;
};
extern FreeCamera free_camera;

void G_BuildTicCommand(TicCommand *cmd, int tic);
// The mouse motion since the last step turned into the frame command's turn
// and look (the per-frame mouse step and each command's first step).
void G_TakeMouseMotion();
// Either mouse button held, or pressed since the last command.
bool G_MouseButtonsDown(int32_t button, int32_t button2);
void G_StepGameSpeed(int direction);
void G_SelectSideMoveSpeeds();
// The next command carries a pause again (the ticker's re-pause after a
// load), or the save of that slot.
void G_RequestRepause();
void G_RequestSaveCommand(int32_t slot);
// The next built command re-centres the view (the menu's mouse-look switch):
// through the command, so that demos and the other nodes see it too.
void G_RequestLookCentre();
// Forgets every fraction, counter, request and the frame command (new games
// and tests).
void G_ResetTicCommandBuilder();
