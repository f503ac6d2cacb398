// Rewind of the first game: when its ticker takes key frames, and how a
// stored command runs again (the list itself is rewind_list's).
#include "karn/flow/rewind.h"

#include "config/system_variables.h"
#include "display/timer.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/flow/key_frames.h"
#include "karn/flow/sound_control.h"
#include "karn/menus/menu_engine.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "karn/flow/messages.h"
#include "karn/play/tic_command.h"
#include "net/tic_loop.h"

// Joins the engine's rewind list to this game. The karn_rewind table gives the list the command
// size, the functions that take and restore a key frame and run a tic, and pointers to the menu
// and pause flags; the two public functions pass it on with the player's settings.
uint64_t (*rewind_clock_us)() = I_GetTimeUS;

static_assert(sizeof(TicCommand) <= RW_MAX_COMMAND_SIZE);

static void *OwnCommand()
{
    return &players[console_player].command;
}

static void Message(const char *text)
{
    show_message(text);
}

// Looks up the pointer at each call, so a clock put in rewind_clock_us later is used although the
// table is constant.
static uint64_t Clock()
{
    return rewind_clock_us();
}

static const RewindGame karn_rewind = {
    sizeof(TicCommand), OwnCommand, G_TakeKeyFrame, G_RestoreKeyFrame, &menu_open, &NetGameFlags.paused, P_RunTic,
    S_StopAllChannels, Message, Clock,
};

void G_CaptureKeyFrame()
{
    const SystemVariables &sv = system_variables;
    if (!sv.rewind_enable || rewind_state.disabled || game_state != gs_level)
        return;
    if (net_game || NetGameFlags.demoplayback || NetGameFlags.demorecording || menu_open || NetGameFlags.paused ||
        rewind_state.replaying)
        return;
    RW_CaptureKeyFrame(karn_rewind, RW_IntervalSeconds(sv.rewind_interval), RW_Depth(sv.rewind_depth),
                       RW_Timeout(sv.rewind_timeout), gametic, level_time);
}

void G_RewindOneStep()
{
    // Cleared before the step, so an action that the step itself requests is not wiped.
    game_action = ga_nothing;
    RW_RewindOneStep(karn_rewind, RW_IntervalSeconds(system_variables.rewind_interval));
}
