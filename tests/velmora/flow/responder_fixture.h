// The game responder and the game requests in the test process: the watch
// values of the stand-ins they call, and a guard that saves the controls,
// settings, players and game-flow values they change, starts every test
// from cleared input and puts everything back when it ends.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "net/tic_loop.h"
#include "velmora/flow/chat.h"
#include "velmora/flow/cheats.h"
#include "velmora/flow/sound_control.h"
#include "velmora/flow/flow_services.h"
#include "config/game_controls.h"
#include "velmora/flow/game_input.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_requests.h"
#include "velmora/flow/game_responder.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/status_bar.h"
#include "velmora/flow/tic_command.h"
#include "velmora/play/player.h"
#include "velmora/render/automap.h"


namespace fixture {

// Keeps tests that share one process from leaking global state into each other. The constructor
// copies the live globals into members and then resets many of them; the destructor copies the
// members back. Plain int32_t globals go through one pointer table, while structs, arrays and
// other types have a member each. The free functions below build single input events and hand them
// to the game's responder, so a test creates the guard first, sends events and then looks at the
// globals.
class ResponderGuard
{
public:
    ResponderGuard()
        : controls_(controls), game_controls_(game_controls), system_variables_(system_variables),
          sensitivity_(mouse_sensitivity), sensitivity_y_(mouse_sensitivity_y), acceleration_(mouse_acceleration),
          invert_(mouse_y_invert), first_demo_name_(first_demo_name), level_select_(level_select),
          frame_command_(frame_command)
    {
        // The copies must be taken before the resets further down, or the destructor would put
        // back cleared values.
        memcpy(players_, players, sizeof(players));
        memcpy(in_game_, player_in_game, sizeof(player_in_game));
        memcpy(last_save_, last_save_name, sizeof(last_save_name));
        for (size_t i = 0; i < kValues; ++i)
            saved_[i] = *values_[i];
        G_ClearInputState();
        // Zeroing the table also makes console_player and display_player 0, which fits player 0
        // being the one player left in the game below.
        for (size_t i = 0; i < kValues; ++i)
            *values_[i] = 0;
        for (Player &p : players)
            p = Player{};
        for (int i = 0; i < MAXPLAYERS; ++i)
            player_in_game[i] = i == 0;
        frame_command = {};
        G_ResetTicCommandBuilder();
        mouse_acceleration = 1.0f;  // no acceleration: the motion as it came
        chat_mode = chat_alt_held = 0;
        chat_queue_head = chat_queue_tail = 0;
        G_ResetCheats();
        flash_palette = 0;
        // Saved but not reset, so a test starts with the values it finds here.
        automap_follow_ = automap_follow;
        automap_grid_ = automap_grid;
        // Both are in the table, so this has to follow the zeroing loop; the destructor's loop
        // restores them.
        game_episode = game_map = 1;
    }
    // Runs on an early return from a failed ASSERT too, so a failing test still restores the
    // globals.
    ~ResponderGuard()
    {
        controls = controls_;
        game_controls = game_controls_;
        system_variables = system_variables_;
        mouse_sensitivity = sensitivity_;
        mouse_sensitivity_y = sensitivity_y_;
        mouse_acceleration = acceleration_;
        mouse_y_invert = invert_;
        first_demo_name = first_demo_name_;
        level_select = level_select_;
        frame_command = frame_command_;
        G_ResetTicCommandBuilder();
        memcpy(players, players_, sizeof(players));
        memcpy(player_in_game, in_game_, sizeof(player_in_game));
        memcpy(last_save_name, last_save_, sizeof(last_save_name));
        // Comes before the loop so that the saved values have the last word over whatever the call
        // clears.
        G_ClearInputState();
        for (size_t i = 0; i < kValues; ++i)
            *values_[i] = saved_[i];
        // Chat has no saved copy; it goes back to the zeros the constructor set.
        chat_mode = chat_alt_held = 0;
        chat_queue_head = chat_queue_tail = 0;
        G_ResetCheats();
        automap_follow = automap_follow_;
        automap_grid = automap_grid_;
    }
    // A copy would write the saved values back a second time when it was destroyed.
    ResponderGuard(const ResponderGuard &) = delete;
    ResponderGuard &operator=(const ResponderGuard &) = delete;

private:
    // Must equal the number of entries in the table: with fewer entries the rest would be null
    // pointers that the loops dereference, and more would not compile.
    static constexpr size_t kValues = 40;
    int32_t *const values_[kValues] = {
        &game_action,       &game_state,        &paused,          &demo_playback,      &demo_recording,
        &net_game,          &single_demo,       &console_player,  &display_player,     &deathmatch_mode,
        &MenuActive,        &menu_message_active, &inventory_bar_open, &inventory_time, &inventory_cursor,
        &inventory_bar_pos, &use_artifact_request,      &send_pause,      &short_tics,         &low_res_turning,
        &spectator_mode,    &spectator_camera_z, &freeze_mode,    &single_tic_mode,    &remix_music_present,
        &classic_music_present, &message_lock,  &automap_active,  &last_run_state,     &frame_view_turn,
        &local_pitch, &game_skill,        &game_episode,    &game_map,           &fast_option,
        &respawn_option,    &coop_spawns,       &user_game,       &net_demo,           &control_test_mouse_speed,
    };
    // Matched to the table by index: saved_[i] belongs to *values_[i].
    int32_t saved_[kValues];
    int32_t automap_follow_ = 1, automap_grid_ = 0;
    Controls controls_;
    GameControls game_controls_;
    SystemVariables system_variables_;
    int32_t sensitivity_, sensitivity_y_;
    float acceleration_;
    int32_t invert_;
    // Only the pointer is kept, not the text it points to.
    const char *first_demo_name_;
    LevelSelectValues level_select_;
    TicCommand frame_command_;
    Player players_[MAXPLAYERS];
    int32_t in_game_[MAXPLAYERS];
    // Must be no smaller than last_save_name, whose size sets the length of both copies.
    char last_save_[256];
};

inline InputEvent KeyDown(int32_t key)
{
    return InputEvent{ev_keydown, key, 0, 0, 0, 0};
}
inline InputEvent KeyUp(int32_t key)
{
    return InputEvent{ev_keyup, key, 0, 0, 0, 0};
}
// The motion may be left out: Mouse(1) is button value 1 with no movement, Mouse(0, 10) a move of
// 10 in x alone.
inline InputEvent Mouse(int32_t buttons, int32_t dx = 0, int32_t dy = 0)
{
    return InputEvent{ev_mouse, buttons, dx, dy, 0, 0};
}
inline InputEvent Gamepad(int32_t buttons)
{
    return InputEvent{ev_joystick, buttons, 0, 0, 0, 0};
}
// Handled before it returns, with the responder's own result passed on for the test to check.
inline int32_t Send(const InputEvent &event)
{
    return G_HandleEvent(&event);
}

}  // namespace fixture
