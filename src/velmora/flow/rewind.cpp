// Rewind of the second game: key frames only in single play, outside demos,
// with the menu closed and the game running; a stored command is run again
// as the console player's, with the menu and pause out of the way.
#include "velmora/flow/rewind.h"
#include "velmora/flow/sound_control.h"

#include "config/system_variables.h"
#include "display/game_hooks.h"
#include "display/timer.h"
#include "net/tic_loop.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/ticker_services.h"
#include "velmora/play/pickups.h"

uint64_t (*rewind_clock_us)() = I_GetTimeUS;

static_assert(sizeof(TicCommand) <= RW_MAX_COMMAND_SIZE);

static void *OwnCommand()
{
    return &players[console_player].command;
}

// Rewind's messages are optional ones: only with messages on and no message
// of the ticker's own showing.
static void Message(const char *text)
{
    P_SetPlayerMessage(&players[console_player], text);
}

static uint64_t Clock()
{
    return rewind_clock_us();
}

KeyFrame *(*rewind_take_frame)() = G_TakeKeyFrame;
int32_t (*rewind_restore_frame)(const KeyFrame *frame) = G_RestoreKeyFrame;

static KeyFrame *TakeFrame()
{
    return rewind_take_frame();
}

static int32_t RestoreFrame(KeyFrame *frame)
{
    return rewind_restore_frame(frame);
}

static const RewindGame velmora_rewind = {
    sizeof(TicCommand), OwnCommand, TakeFrame, RestoreFrame, &MenuActive, &paused, P_RunTic,
    S_StopAllChannels, Message, Clock,
};

void G_CaptureKeyFrame()
{
    const SystemVariables &sv = system_variables;
    if (!sv.rewind_enable || rewind_state.disabled || game_state != GS_LEVEL)
        return;
    if (net_game || demo_playback || demo_recording || MenuActive || menu_message_active || paused ||
        rewind_state.replaying)
        return;
    RW_CaptureKeyFrame(velmora_rewind, RW_IntervalSeconds(sv.rewind_interval), RW_Depth(sv.rewind_depth),
                       RW_Timeout(sv.rewind_timeout), gametic, level_time);
}

void G_RewindOneStep()
{
    game_action = GA_NOTHING;
    RW_RewindOneStep(velmora_rewind, RW_IntervalSeconds(system_variables.rewind_interval));
}
