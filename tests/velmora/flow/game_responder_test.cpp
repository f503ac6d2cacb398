// The second game's responder: the pause during demos and intermissions,
// the title-loop menu, spying, rewind, the cheat hold, the hot keys with
// their refusals, the soundtrack cycle, the inventory cursor, the mouse and
// gamepad buttons, the per-frame mouse step and the free-spot test.
#include <gtest/gtest.h>

#include <string>

#include "display/timer.h"
#include "engine/play/play_maths.h"
#include "velmora/flow/responder_fixture.h"
#include "velmora/play/map_object.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/spawn_fixture.h"
#include "velmora/play/standin_hooks.h"

namespace {

using fixture::Gamepad;
using fixture::KeyDown;
using fixture::KeyUp;
using fixture::Mouse;
using fixture::Send;

// Tests point a binding in controls at this code and then send the same code. Both constants are
// plain character codes, so they also index game_key_down directly when a test asks whether the
// key was kept as held.
constexpr int32_t kKey = 'k';
constexpr int32_t kOtherKey = 'o';

// Turns a null message into an empty string, so a test can compare with "" to say that nothing was
// announced, whether the pointer is unset or the text is empty.
std::string Message()
{
    const char *m = players[console_player].message;
    return m == nullptr ? "" : m;
}

// ----------------------------------------------------------------------
// Pause, demo speed, the title loop
// ----------------------------------------------------------------------

struct PauseCase
{
    const char *what;
    int32_t game_state, demo_playback, game_action;
    // 2 means the responder paused at once. 0 means it left the pause alone and raised send_pause
    // instead, so one of the two last columns is nonzero in each row.
    int32_t paused_after;  // the pause state after one press
    int32_t send_pause;
};

// The last two rows differ in game_action alone. An intermission pauses at once, but with an
// action pending the same press goes the way of a press in a level and becomes a request.
const PauseCase pause_cases[] = {
    {"in a level the next command asks for it", 0, 0, 0, 0, 1},
    {"during demo playback at once", 0, 1, 0, 2, 0},
    {"in an intermission at once", 1, 0, 0, 2, 0},
    {"with a game action pending, asked for", 1, 0, 2, 0, 1},
};

TEST(VelmoraResponder, PauseKeyInALevelAndDuringDemosAndIntermissions)
{
    for (const PauseCase &c : pause_cases)
    {
        SCOPED_TRACE(c.what);
        // The guard lives inside the loop, so it is built and destroyed for each row and not once
        // for the whole table.
        fixture::ResponderGuard guard;
        controls.key_pause = kKey;
        game_state = c.game_state;
        demo_playback = c.demo_playback;
        game_action = c.game_action;
        // Music has to be running when the row starts, or the check for music_paused being 1 could
        // pass on a pause left from earlier.
        S_ResumeMusic();

        EXPECT_EQ(Send(KeyDown(kKey)), 1);
        EXPECT_EQ(paused, c.paused_after);
        EXPECT_EQ(send_pause, c.send_pause);
        // A press taken as a pause is not stored as a held key, whichever way the pause goes.
        EXPECT_EQ(game_key_down[kKey], 0);
        // A row that merely raised the request has no pause to take back here, so the second press
        // applies to the rows that paused at once.
        if (c.paused_after == 0)
            continue;
        EXPECT_EQ(music_paused, 1);
        // The second press takes the pause back and the music resumes.
        EXPECT_EQ(Send(KeyDown(kKey)), 1);
        EXPECT_EQ(paused, 0);
        EXPECT_EQ(music_paused, 0);
    }
}

// With the menu open the pause key loses its special meaning and falls through to the ordinary key
// handling. It is still eaten, but game_key_down keeps it as held, where a real pause press leaves
// 0.
TEST(VelmoraResponder, PauseKeyWithTheMenuOpenIsNotSent)
{
    fixture::ResponderGuard guard;
    controls.key_pause = kKey;
    MenuActive = 1;
    EXPECT_EQ(Send(KeyDown(kKey)), 1);
    EXPECT_EQ(send_pause, 0);
    EXPECT_EQ(game_key_down[kKey], 1);
}

TEST(VelmoraResponder, DemoSpeedKeyFlipsFastForwardDuringDemosOnly)
{
    fixture::ResponderGuard guard;
    controls.key_demospeed = kKey;
    demo_playback = 1;
    EXPECT_EQ(Send(KeyDown(kKey)), 1);
    EXPECT_EQ(single_tic_mode, 1);
    EXPECT_EQ(Send(KeyDown(kKey)), 1);
    EXPECT_EQ(single_tic_mode, 0);
    // The second press left single_tic_mode at 0, so if this third press still toggled it outside
    // a demo, the check would see 1.
    demo_playback = 0;
    Send(KeyDown(kKey));
    EXPECT_EQ(single_tic_mode, 0) << "not in a level";
}

struct TitleCase
{
    const char *what;
    InputEvent event;
    // Serves for two checks: the value the responder returns and the value of MenuActive
    // afterwards. An event is eaten exactly when it opens the menu.
    int32_t eaten;
};

// A mouse button counts as a press when both motion values are 0. Motion on either axis, of either
// sign, makes the event count as movement, and so do an empty gamepad mask and a key release.
const TitleCase title_cases[] = {
    {"a key", KeyDown(kKey), 1},
    {"a mouse button without motion", Mouse(1), 1},
    {"a mouse button with motion", Mouse(1, 3, 0), 0},
    {"a mouse button with vertical motion", Mouse(1, 0, -2), 0},
    {"motion alone", Mouse(0, 5, 5), 0},
    {"a gamepad button", Gamepad(4), 1},
    {"a gamepad without buttons", Gamepad(0), 0},
    {"a key going up", KeyUp(kKey), 0},
};

TEST(VelmoraResponder, TitleLoopOpensTheMenuForPressesOnly)
{
    for (const TitleCase &c : title_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::ResponderGuard guard;
        game_state = 3;
        MenuActive = 0;
        EXPECT_EQ(Send(c.event), c.eaten);
        EXPECT_EQ(MenuActive, c.eaten) << "the main menu is open";
        // This matters for the rows that carry motion: Mouse(1, 3, 0) is not eaten, yet its 3 must
        // not turn up in mouse_x either.
        EXPECT_EQ(mouse_x, 0) << "nothing reaches the game's input state";
    }
}

// Each pass sets exactly one of the two reasons to keep the menu closed. Pass 0 has single_demo 1
// and no question; pass 1 has single_demo 0 and menu_message_active 1. A missing test for either
// reason fails its own pass.
TEST(VelmoraResponder, TitleLoopLeavesTheMenuClosedForASingleDemoOrAQuestion)
{
    for (int question = 0; question < 2; ++question)
    {
        fixture::ResponderGuard guard;
        demo_playback = 1;
        single_demo = !question;
        menu_message_active = question;
        MenuActive = 0;
        Send(KeyDown(kKey));
        EXPECT_EQ(MenuActive, 0);
    }
}

// ----------------------------------------------------------------------
// Spying, rewind, chat, cheats, automap
// ----------------------------------------------------------------------

TEST(VelmoraResponder, SpyStepsThroughThePlayersInGame)
{
    fixture::ResponderGuard guard;
    controls.key_spy = kKey;
    // Player 1 is not added, so stepping from player 0 has to skip a gap: 0 goes to 2, then 3,
    // then wraps to 0 and skips to 2 again.
    player_in_game[2] = player_in_game[3] = 1;
    MapObject bodies[4] = {};
    // Each body gets its own place, so the map's centre tells which player it moved to. Body 2,
    // for example, stands at x 100 + 128 = 228 and y -50 - 64 = -114.
    for (int i = 0; i < 4; ++i)
    {
        players[i].object = &bodies[i];
        bodies[i].x = (100 + 64 * i) * FRACUNIT;
        bodies[i].y = (-50 - 32 * i) * FRACUNIT;
    }
    automap_active = 1;
    // A level wide enough for every body: the map's pan keeps its centre inside.
    automap.min_x = automap.min_y = -(int64_t(1) << 30);
    automap.max_x = automap.max_y = int64_t(1) << 30;
    const int32_t expected[] = {2, 3, 0, 2};
    for (int32_t next : expected)
    {
        // Put back to 0 before each press, so the -1 below has to come from this press and not
        // from the one before.
        status_bar.state = 0;
        EXPECT_EQ(Send(KeyDown(kKey)), 1);
        EXPECT_EQ(display_player, next);
        // The sounds are heard from the body of the player shown, so the listener has to change
        // together with display_player.
        EXPECT_EQ(S_GetListener(), &bodies[next]);
        EXPECT_EQ(status_bar.state, -1) << "the bar is drawn whole for the new player";
        // The open map moves onto the player now shown.
        EXPECT_EQ(automap.m_x + automap.m_w / 2, bodies[next].x >> 4);
        EXPECT_EQ(automap.m_y + automap.m_h / 2, bodies[next].y >> 4);
    }

    // The last press left player 2 on view and player 3 would be next, so an unchanged 2 shows
    // that the key did nothing.
    deathmatch_mode = 1;
    Send(KeyDown(kKey));
    EXPECT_EQ(display_player, 2) << "no spying in deathmatch";
}

struct RewindCase
{
    const char *what;
    int32_t enable, net, playback, recording, state;
    // Decides both checks of a row: an allowed press leaves a game action and no message, a
    // refused one leaves a message and no action.
    bool allowed;
};

// The finale is allowed as well as a level, so the rule is not simply game_state 0. The refused
// rows each change one condition from the first row, so each tests its own reason.
const RewindCase rewind_cases[] = {
    {"in a level", 1, 0, 0, 0, 0, true},
    {"in the finale", 1, 0, 0, 0, 2, true},
    {"switched off", 0, 0, 0, 0, 0, false},
    {"in a network game", 1, 1, 0, 0, 0, false},
    {"while recording", 1, 0, 0, 1, 0, false},
    {"on the title pages", 1, 0, 0, 0, 3, false},
};

TEST(VelmoraResponder, RewindKeyAsksTheTickerOrSaysWhyNot)
{
    for (const RewindCase &c : rewind_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::ResponderGuard guard;
        controls.key_rewind = kKey;
        system_variables.rewind_enable = c.enable;
        net_game = c.net;
        demo_recording = c.recording;
        game_state = c.state;
        single_demo = 1;  // a lone demo: the title-loop rule keeps out of the way
        EXPECT_EQ(Send(KeyDown(kKey)), 1);
        // The responder does not rewind by itself. It leaves action 10 in game_action for later,
        // and a refusal leaves 0. The key is eaten in both cases.
        EXPECT_EQ(game_action, c.allowed ? 10 : 0);
        EXPECT_EQ(Message(), c.allowed ? "" : "REWIND NOT AVAILABLE");
    }
}

TEST(VelmoraResponder, ChatCheatsAndAutomapComeBeforeTheGameKeys)
{
    fixture::ResponderGuard guard;
    net_game = 1;
    player_in_game[1] = 1;
    controls.key_multi_msg = kKey;
    EXPECT_EQ(Send(KeyDown(kKey)), 1);
    EXPECT_EQ(game_key_down[kKey], 0) << "the chat took it";
    EXPECT_EQ(chat_mode, 1);
    // The chat is closed and the network game ended by hand, so that the keys below are read as
    // cheat and map keys and not as part of a chat.
    chat_mode = 0;
    net_game = 0;
    player_in_game[1] = 0;
    // The open map takes its grid key after the cheats saw it: the prefix
    // row completes with that key.
    automap_active = 1;
    const int32_t grid_key = controls.key_map_grid;
    // Bound to 'z' because that letter also ends the cheat typed below. One key press must then
    // reach both the cheat matcher and the map.
    controls.key_map_grid = 'z';
    const int32_t grid = automap_grid;
    Send(KeyDown('q'));
    EXPECT_EQ(Send(KeyDown('z')), 1);
    EXPECT_EQ(automap_grid, !grid);
    EXPECT_EQ(game_key_down['z'], 0) << "the automap took it";
    EXPECT_EQ(players[0].cheat_notice_tics, 70);
    controls.key_map_grid = grid_key;
    automap_active = 0;
    // Cleared because a running notice swallows keys, and because a 70 left from the first time
    // would satisfy the last check by itself.
    players[0].cheat_notice_tics = 0;
    // 0x100 + 'q' is 0x171, whose low byte is 0x71, the code of 'q'. The two large codes therefore
    // spell the same cheat as before.
    Send(KeyDown(0x100 + 'q'));
    Send(KeyDown(0x100 + 'z'));
    EXPECT_EQ(players[0].cheat_notice_tics, 70) << "the cheats see the low byte";
}

TEST(VelmoraResponder, CheatHoldSwallowsKeysUntilTheMouseMoves)
{
    fixture::ResponderGuard guard;
    players[0].cheat_notice_tics = 70;
    EXPECT_EQ(Send(KeyDown(kKey)), 1);
    EXPECT_EQ(game_key_down[kKey], 0);
    // The motion that ends the hold is not lost: the same event clears the notice and still leaves
    // its 4 in mouse_x. The key sent next is then kept as held again.
    EXPECT_EQ(Send(Mouse(0, 4, 0)), 1);
    EXPECT_EQ(players[0].cheat_notice_tics, 0);
    EXPECT_EQ(mouse_x, 4);
    EXPECT_EQ(Send(KeyDown(kKey)), 1);
    EXPECT_EQ(game_key_down[kKey], 1);
}

// ----------------------------------------------------------------------
// Keys
// ----------------------------------------------------------------------

TEST(VelmoraResponder, KeysAreHeldUntilTheyGoUp)
{
    fixture::ResponderGuard guard;
    EXPECT_EQ(Send(KeyDown(kKey)), 1);
    EXPECT_EQ(game_key_down[kKey], 1);
    // The release clears the held state but returns 0, unlike the press, so the event is not
    // claimed as eaten.
    EXPECT_EQ(Send(KeyUp(kKey)), 0);
    EXPECT_EQ(game_key_down[kKey], 0);
    EXPECT_EQ(Send(KeyDown(300)), 1) << "codes past the table are eaten, not kept";
}

TEST(VelmoraResponder, WeaponKeysAskForTheNextOrPreviousWeapon)
{
    fixture::ResponderGuard guard;
    controls.key_prevweapon = kKey;
    controls.key_nextweapon = kOtherKey;
    Send(KeyDown(kKey));
    // The request is a direction: -1 for the previous weapon and 1 for the next. Nothing is
    // switched here, the responder just leaves the sign in next_weapon.
    EXPECT_EQ(next_weapon, -1);
    Send(KeyDown(kOtherKey));
    EXPECT_EQ(next_weapon, 1);
}

// One press runs through both actions, because a match on the first does not end the search. The
// settings start at opposite values, 0 and 1, so each one's flip is visible by itself.
TEST(VelmoraResponder, AKeyBoundToFlipLevelsAndExtendedHudDoesBoth)
{
    fixture::ResponderGuard guard;
    fixture::CallRecorder calls;
    controls.key_flip_levels = kKey;
    controls.key_widget_enable = kKey;
    system_variables.gp_flip_levels = 0;
    system_variables.widget_enable = 1;
    status_bar.state = 0;
    EXPECT_EQ(Send(KeyDown(kKey)), 1);
    EXPECT_EQ(system_variables.gp_flip_levels, 1);
    EXPECT_EQ(system_variables.widget_enable, 0);
    EXPECT_EQ(Message(), "EXTENDED HUD OFF");
    EXPECT_EQ(status_bar.state, -1) << "the bar is drawn whole again";
    // Two actions ran but one sound is started. It has no origin, so it is not tied to a place in
    // the level.
    ASSERT_EQ(calls.sounds.size(), 1u);
    EXPECT_EQ(calls.sounds[0].origin, nullptr);
    EXPECT_EQ(calls.sounds[0].sound, 102);
    Send(KeyDown(kKey));
    EXPECT_EQ(system_variables.gp_flip_levels, 0);
    EXPECT_EQ(Message(), "EXTENDED HUD ON");
}

TEST(VelmoraResponder, GameSpeedKeysStepTheSpeed)
{
    fixture::ResponderGuard guard;
    controls.key_speed_up = 'u';
    controls.key_speed_down = 'd';
    controls.key_speed_reset = 'r';
    // The speed is saved here and put back at the end by hand, in the variable and in the timer,
    // so that later tests run at the speed this one found.
    const int32_t saved_speed = system_variables.game_speed;
    system_variables.game_speed = 100;
    Send(KeyDown('u'));
    EXPECT_EQ(system_variables.game_speed, 150);
    Send(KeyDown('d'));
    EXPECT_EQ(system_variables.game_speed, 100);
    // The speed is raised to 150 first, so that the reset has something to undo.
    Send(KeyDown('u'));
    Send(KeyDown('r'));
    EXPECT_EQ(system_variables.game_speed, 100);
    EXPECT_EQ(Message(), "GAME SPEED: 100%");
    system_variables.game_speed = saved_speed;
    I_SetGameSpeed(saved_speed);
}

TEST(VelmoraResponder, SpectatorKeyChoosesThePaletteToo)
{
    fixture::ResponderGuard guard;
    controls.key_spectator = kKey;
    flash_palette = 3;
    Send(KeyDown(kKey));
    EXPECT_EQ(spectator_mode, 1);
    EXPECT_EQ(Message(), "SPECTATOR MODE ON");
    Send(KeyDown(kKey));
    EXPECT_EQ(spectator_mode, 0);
    EXPECT_EQ(Message(), "SPECTATOR MODE OFF");
}

struct RefusalCase
{
    const char *what;
    int32_t recording, playback, net;
    const char *message;
};

// The reasons are tested in the order recording, playing, network. The second row sets all three
// and gets the recording text; the third sets playing and network and gets the playing text.
const RefusalCase freeze_refusals[] = {
    {"while recording", 1, 0, 0, "FREEZE NOT AVAILABLE IN DEMO RECORDING"},
    {"recording wins over playing", 1, 1, 1, "FREEZE NOT AVAILABLE IN DEMO RECORDING"},
    {"while playing", 0, 1, 1, "FREEZE NOT AVAILABLE IN DEMO PLAYING"},
    {"in a network game", 0, 0, 1, "FREEZE NOT AVAILABLE IN MULTIPLAYER GAME"},
};

TEST(VelmoraResponder, RefusedFreezeStopsTheLaterHotKeys)
{
    for (const RefusalCase &c : freeze_refusals)
    {
        SCOPED_TRACE(c.what);
        fixture::ResponderGuard guard;
        // Three actions share one key, so a refused freeze can be seen to end the chain: if the
        // search went on, notarget would set a cheat flag and the soundtrack key would change the
        // setting.
        controls.key_freeze = kKey;
        controls.key_notarget = kKey;
        controls.key_switch_ost = kKey;
        // With both sets loaded the soundtrack key would have work to do, so an unchanged setting
        // means that it was not reached.
        remix_music_present = classic_music_present = 1;
        demo_recording = c.recording;
        demo_playback = c.playback;
        net_game = c.net;
        single_demo = 1;  // a lone demo: the title-loop rule keeps out of the way
        current_song = 5;
        EXPECT_EQ(Send(KeyDown(kKey)), 1);
        EXPECT_EQ(freeze_mode, 0);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(players[0].cheats, 0) << "notarget is not tested";
        EXPECT_EQ(system_variables.snd_remaster_ost, 0) << "nor the soundtrack key";
        EXPECT_EQ(current_song, 5) << "the song is neither stopped nor started";
    }
}

TEST(VelmoraResponder, ToggleKeysFlipTheirModes)
{
    fixture::ResponderGuard guard;
    controls.key_freeze = 'f';
    controls.key_notarget = 'n';
    controls.key_buddha = 'b';
    controls.key_shorttics = 's';
    Send(KeyDown('f'));
    EXPECT_EQ(freeze_mode, 1);
    EXPECT_EQ(Message(), "FREEZE MODE ON");
    Send(KeyDown('n'));
    EXPECT_EQ(players[0].cheats, CF_NOTARGET);
    EXPECT_EQ(Message(), "NOTARGET MODE ON");
    // The cheats are single bits in one field, so turning buddha on must leave the notarget bit
    // from the step before in place.
    Send(KeyDown('b'));
    EXPECT_EQ(players[0].cheats, CF_NOTARGET | CF_BUDDHA);
    EXPECT_EQ(Message(), "BUDDHA MODE ON");
    Send(KeyDown('s'));
    EXPECT_EQ(short_tics, 1);
    EXPECT_EQ(low_res_turning, 1) << "the builder sends the turn's high byte only";
    EXPECT_EQ(Message(), "SHORT TICS MODE ON");
    Send(KeyDown('s'));
    EXPECT_EQ(low_res_turning, 0);
    EXPECT_EQ(Message(), "SHORT TICS MODE OFF");
    Send(KeyDown('f'));
    EXPECT_EQ(Message(), "FREEZE MODE OFF");
}

// The message setting silences the text and nothing else: the mode still changes.
TEST(VelmoraResponder, MessagesOffStillActs)
{
    fixture::ResponderGuard guard;
    controls.key_freeze = kKey;
    system_variables.msg_show = 0;
    Send(KeyDown(kKey));
    EXPECT_EQ(freeze_mode, 1);
    EXPECT_EQ(Message(), "");
}

struct SoundtrackCase
{
    const char *what;
    int32_t remix, classic;
    std::vector<int32_t> cycle;  // the setting after each press, from 0
};

// The full cycle is 0, 1, 2 and back to 0, where 1 needs the remix set and 2 the classic one. A
// missing set is stepped over: with the classic set alone, 0 goes straight to 2 and then back to
// 0.
const SoundtrackCase soundtrack_cases[] = {
    {"both sets", 1, 1, {1, 2, 0, 1}},
    {"the classic set only", 0, 1, {2, 0, 2, 0}},
    {"the remix set only", 1, 0, {1, 0, 1}},
};

TEST(VelmoraResponder, SoundtrackKeyCyclesOverTheLoadedSets)
{
    for (const SoundtrackCase &c : soundtrack_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::ResponderGuard guard;
        controls.key_switch_ost = kKey;
        remix_music_present = c.remix;
        classic_music_present = c.classic;
        system_variables.snd_remaster_ost = 0;
        game_episode = 2;
        game_map = 3;
        for (int32_t expected : c.cycle)
        {
            // Set to a song that is not the level's before every press, so the check below proves
            // that this press started the music again.
            current_song = 5;
            EXPECT_EQ(Send(KeyDown(kKey)), 1);
            EXPECT_EQ(system_variables.snd_remaster_ost, expected);
            EXPECT_EQ(Message(), expected == 1   ? "PREFERRED SOUNDTRACK: REMIX"
                                 : expected == 2 ? "PREFERRED SOUNDTRACK: ORIGINAL"
                                                 : "PREFERRED SOUNDTRACK: OFF");
            // Levels count nine to an episode and both numbers start at 1: (2 - 1) x 9 + (3 - 1) =
            // 11, written here as 18 + 3 - 10.
            EXPECT_EQ(current_song, 2 * 9 + 3 - 10);
            EXPECT_EQ(current_song_looping, 1);
        }
    }
}

TEST(VelmoraResponder, SoundtrackKeyRestartsTheSongOfTheScreen)
{
    // Each row is a game_state and the song that belongs to it. Outside a level the episode and
    // map play no part. The song of state 3 is also the one that is started without looping.
    const int32_t songs[3][2] = {{1, 49}, {2, 50}, {3, 48}};
    for (const auto &row : songs)
    {
        fixture::ResponderGuard guard;
        controls.key_switch_ost = kKey;
        remix_music_present = 1;
        game_state = row[0];
        single_demo = 1;  // a lone demo: the title-loop rule keeps out of the way
        Send(KeyDown(kKey));
        EXPECT_EQ(current_song, row[1]);
        EXPECT_EQ(current_song_looping, row[0] != 3);
    }
}

// The key is still eaten, but the setting stays at 0 and the running song is not touched, because
// there is no set to change to.
TEST(VelmoraResponder, SoundtrackKeyWithoutEitherSetSaysSo)
{
    fixture::ResponderGuard guard;
    controls.key_switch_ost = kKey;
    system_variables.snd_remaster_ost = 0;
    current_song = 5;
    EXPECT_EQ(Send(KeyDown(kKey)), 1);
    EXPECT_EQ(Message(), "REMASTERED MUSIC NOT LOADED");
    EXPECT_EQ(system_variables.snd_remaster_ost, 0);
    EXPECT_EQ(current_song, 5);
}

// ----------------------------------------------------------------------
// The inventory bar and the use-artifact key
// ----------------------------------------------------------------------

TEST(VelmoraResponder, InventoryLeftWithTheBarClosedOpensItAndPasses)
{
    fixture::ResponderGuard guard;
    game_controls.key_invleft = kKey;
    // The first press just opens the bar and sets its time. It returns 0 and is not stored as
    // held, unlike an ordinary game key.
    EXPECT_EQ(Send(KeyDown(kKey)), 0);
    EXPECT_EQ(inventory_bar_open, 1);
    EXPECT_EQ(inventory_time, 175);
    EXPECT_EQ(game_key_down[kKey], 0);
}

struct CursorCase
{
    const char *what;
    bool right;
    // The cursor is an index into the player's slots, while the place is where it is drawn on the
    // bar, from 0 to 6. The two move apart when the inventory holds more than the bar can show.
    int32_t slots, cursor, place;
    // What the function returns. It is 1 even where the cursor could not go further, so it says
    // that the call was handled and not that the position changed.
    int32_t moved, cursor_after, place_after;
};

// At either end of the bar the place stays and the slots scroll under it: right from slot 8 at
// place 6 gives slot 9, still at place 6. At the last slot both stay, and with no slots the cursor
// remains 0 and does not become -1.
const CursorCase cursor_cases[] = {
    {"left", false, 5, 3, 2, 1, 2, 1},
    {"left at the last place stays at place 0", false, 9, 4, 0, 1, 3, 0},
    {"left at the first slot", false, 5, 0, 0, 1, 0, 0},
    {"right", true, 5, 1, 1, 1, 2, 2},
    {"right at the seventh place", true, 12, 8, 6, 1, 9, 6},
    {"right at the last slot", true, 3, 2, 2, 1, 2, 2},
    {"right with no slots", true, 0, 0, 0, 1, 0, 0},
};

TEST(VelmoraResponder, InventoryCursorMovesOverTheSevenPlaces)
{
    for (const CursorCase &c : cursor_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::ResponderGuard guard;
        inventory_bar_open = 1;
        players[0].inventory_slots = c.slots;
        inventory_cursor = c.cursor;
        inventory_bar_pos = c.place;
        EXPECT_EQ(c.right ? G_InventoryCursorRight() : G_InventoryCursorLeft(), c.moved);
        EXPECT_EQ(inventory_cursor, c.cursor_after);
        EXPECT_EQ(inventory_bar_pos, c.place_after);
        EXPECT_EQ(inventory_time, 175);
    }
}

// The first pass has the menu open without a demo, the second a demo without the menu. Either one
// keeps the bar closed and the cursor still, but the bar's time is set to 175 all the same.
TEST(VelmoraResponder, InventoryCursorHoldsInTheMenuAndDemos)
{
    for (int demo = 0; demo < 2; ++demo)
    {
        fixture::ResponderGuard guard;
        MenuActive = !demo;
        demo_playback = demo;
        players[0].inventory_slots = 4;
        inventory_cursor = 1;
        EXPECT_EQ(G_InventoryCursorRight(), 0);
        EXPECT_EQ(inventory_bar_open, 0);
        EXPECT_EQ(inventory_cursor, 1);
        EXPECT_EQ(inventory_time, 175);
    }
}

TEST(VelmoraResponder, UseArtifactKeyUpReadiesTheCursorsArtifact)
{
    fixture::ResponderGuard guard;
    game_controls.key_useartifact = kKey;
    players[0].inventory_slots = 2;
    players[0].inventory[0] = {arti_health, 2};
    // The cursor will point at this second slot while the first one is ready, so the change of
    // ready_artifact on release can be seen.
    players[0].inventory[1] = {arti_fly, 1};
    players[0].ready_artifact = arti_health;
    G_ClearInputState();
    EXPECT_EQ(use_artifact_request, 1) << "armed by the input clear of a level's start";
    inventory_cursor = 1;
    use_artifact_request = 0;
    EXPECT_EQ(Send(KeyDown(kKey)), 1);
    EXPECT_EQ(use_artifact_request, 0) << "only the key going up";
    EXPECT_EQ(Send(KeyUp(kKey)), 0);
    EXPECT_EQ(use_artifact_request, 1);
    EXPECT_EQ(players[0].ready_artifact, arti_fly);

    // With the bar open the ready artifact stays (the builder closes it).
    use_artifact_request = 0;
    // The cursor now points at arti_health, so the release would change the ready artifact if it
    // still copied from the cursor. The request itself is raised either way.
    inventory_bar_open = 1;
    inventory_cursor = 0;
    Send(KeyUp(kKey));
    EXPECT_EQ(use_artifact_request, 1);
    EXPECT_EQ(players[0].ready_artifact, arti_fly);
}

// ----------------------------------------------------------------------
// Mouse and gamepad buttons
// ----------------------------------------------------------------------

TEST(VelmoraResponder, GamepadButtonHeldOverEventsActsOnce)
{
    fixture::ResponderGuard guard;
    controls.joybtn_nextweapon = 2;
    game_controls.joybtn_invright = 5;
    players[0].inventory_slots = 4;
    inventory_bar_open = 1;
    // The bindings are button numbers while the event carries a mask: buttons 2 and 5 make 4 + 32
    // = 36. The same event is sent again below to stand for buttons that are kept down.
    const InputEvent held = Gamepad((1 << 2) | (1 << 5));
    EXPECT_EQ(Send(held), 1);
    EXPECT_EQ(next_weapon, 1);
    EXPECT_EQ(inventory_cursor, 1);
    // Cleared so that a repeated action would show as 1 again. The cursor needs no reset, since
    // each further step would count it up.
    next_weapon = 0;
    for (int i = 0; i < 3; ++i)
        Send(held);
    EXPECT_EQ(next_weapon, 0);
    EXPECT_EQ(inventory_cursor, 1);
    // An event without the buttons has to come between. Without it the responder still remembers
    // them as down, and the next mask is no new press.
    Send(Gamepad(0));
    Send(held);
    EXPECT_EQ(next_weapon, 1) << "pressed again";
    EXPECT_EQ(inventory_cursor, 2);
}

TEST(VelmoraResponder, GamepadAxesAreKept)
{
    fixture::ResponderGuard guard;
    // The first 0 is the button mask and the rest are turn, move, strafe and look. The four values
    // differ in size and sign, so a swapped or rescaled axis fails.
    const InputEvent axes{ev_joystick, 0, -65536, 32768, 100, -7};
    EXPECT_EQ(G_HandleEvent(&axes), 1);
    EXPECT_EQ(joy_turn, -65536);
    EXPECT_EQ(joy_move, 32768);
    EXPECT_EQ(joy_strafe, 100);
    EXPECT_EQ(joy_look, -7);
}

TEST(VelmoraResponder, MouseButtonsActWhenPressedAndOnlyWithoutMotion)
{
    fixture::ResponderGuard guard;
    controls.mouseb_prevweapon = 4;
    game_controls.mouseb_useartifact = 2;
    players[0].inventory_slots = 1;
    players[0].inventory[0] = {arti_torch, 1};
    EXPECT_EQ(Send(Mouse(1 << 4, 2, 0)), 1);
    EXPECT_EQ(next_weapon, 0) << "a moving mouse's buttons are not read";
    EXPECT_EQ(mouse_x, 2);
    EXPECT_EQ(control_test_mouse_speed, 2);
    Send(Mouse(1 << 4));
    EXPECT_EQ(next_weapon, -1);
    // The arrays are indexed by button number plus one, so a binding of -1 falls on entry 0 and
    // not before the array.
    EXPECT_EQ(mouse_button_clicked[4 + 1], 1);
    EXPECT_EQ(mouse_button_down[4 + 1], 1);
    next_weapon = 0;
    // Button 4 is still down and button 2 is new, a mask of 16 + 4 = 20. Presses are judged bit by
    // bit, so the new button acts while the held one does not.
    Send(Mouse((1 << 4) | (1 << 2)));
    EXPECT_EQ(next_weapon, 0) << "still held";
    EXPECT_EQ(use_artifact_request, 1);
    EXPECT_EQ(players[0].ready_artifact, arti_torch);
    Send(Mouse(0));
    // Down follows the current mask and goes back to 0 on release. Clicked is a latch that the
    // release does not clear, so a quick press between two commands is not lost.
    EXPECT_EQ(mouse_button_down[4 + 1], 0);
    EXPECT_EQ(mouse_button_clicked[4 + 1], 1) << "the press stays for the builder";
}

TEST(VelmoraResponder, WheelMovesTheFreeCameraWhileSpectating)
{
    fixture::ResponderGuard guard;
    // Button 3 is also bound to a weapon change, so the test can tell which of the two meanings
    // wins.
    controls.mouseb_prevweapon = 3;
    controls.mouseb_nextweapon = -1;
    spectator_mode = 1;
    G_HandleMouseButtons(1 << 3);
    EXPECT_EQ(spectator_camera_z, 32 * FRACUNIT);
    EXPECT_EQ(next_weapon, 0) << "the wheel moves the camera instead";
    // Releases the wheel button, so that the next mask counts as a new press.
    G_HandleMouseButtons(0);
    // Running doubles the step: the camera goes from 32 to -32, which is 64 down, where the first
    // step was 32 up.
    last_run_state = 1;
    G_HandleMouseButtons(1 << 4);
    EXPECT_EQ(spectator_camera_z, -32 * FRACUNIT);
    G_HandleMouseButtons(0);
    // With the menu open the button falls back to its binding: the camera keeps its height and the
    // weapon request appears.
    MenuActive = 1;
    G_HandleMouseButtons(1 << 3);
    EXPECT_EQ(spectator_camera_z, -32 * FRACUNIT) << "not with the menu open";
    EXPECT_EQ(next_weapon, -1);
}

// ----------------------------------------------------------------------
// The per-frame mouse step
// ----------------------------------------------------------------------

TEST(VelmoraResponder, MouseTurnOfAFrame)
{
    fixture::ResponderGuard guard;
    mouse_sensitivity = 5;
    mouse_x = 10;  // 10 x (5 + 5) x 8 / 10 = 80 to the right
    G_ApplyMouseMotion();
    EXPECT_EQ(mouse_x, 0);
    // A turn to the right is negative in the command.
    EXPECT_EQ(frame_command.angle_turn, -80);
    EXPECT_EQ(frame_view_turn, -80 * 65536);
    system_variables.gp_flip_levels = 1;
    mouse_x = 10;
    G_ApplyMouseMotion();
    // The command adds up over frames, -80 and -80. The view turn is worked out from that whole
    // sum and then mirrored, giving 160; adding the mirrored step to the old view turn would give
    // 0.
    EXPECT_EQ(frame_command.angle_turn, -160);
    EXPECT_EQ(frame_view_turn, 160 * 65536);
}

TEST(VelmoraResponder, MouseTurnWaitsWhileStrafing)
{
    fixture::ResponderGuard guard;
    mouse_sensitivity = 5;
    controls.key_strafe = kKey;
    game_key_down[kKey] = 1;
    mouse_x = 10;
    G_ApplyMouseMotion();
    EXPECT_EQ(mouse_x, 10) << "left for the builder's strafe";
    EXPECT_EQ(frame_command.angle_turn, 0);
}

TEST(VelmoraResponder, MouseMotionDroppedInANetworkGameMenu)
{
    fixture::ResponderGuard guard;
    net_game = 1;
    // The motion is thrown away on both axes and not merely left unused, so it cannot turn the
    // view in one jump when the question closes.
    menu_message_active = 1;
    mouse_x = 10;
    mouse_y = 10;
    G_ApplyMouseMotion();
    EXPECT_EQ(mouse_x, 0);
    EXPECT_EQ(mouse_y, 0);
    EXPECT_EQ(frame_command.angle_turn, 0);
}

TEST(VelmoraResponder, MouseLookAddsToTheCommandAndKeepsTheOffsetInRange)
{
    fixture::ResponderGuard guard;
    system_variables.mouse_look = 1;
    mouse_sensitivity_y = 5;
    mouse_y = 10;  // 10 x (5 + 5) x 2 / 10 = 20
    G_ApplyMouseMotion();
    EXPECT_EQ(mouse_y, 0);
    EXPECT_EQ(frame_command.look_delta, 20);
    EXPECT_EQ(frame_command.fine_look_delta, 20);
    EXPECT_EQ(local_pitch, 20);

    // Each step is the rounded amount as a 16-bit value: 30000 gives 60000,
    // which is -5536; -200000 gives -400000, which is -6784.
    const int32_t motions[] = {1000, 30000, -200000, 7, -1, 400000};
    const int32_t offsets[] = {720, -880, -880, -866, -868, 720};
    for (int i = 0; i < 6; ++i)
    {
        mouse_y = motions[i];
        G_ApplyMouseMotion();
        EXPECT_EQ(local_pitch, offsets[i]) << motions[i];
    }
    // Inversion changes the sign of the step: the same motion of 10 that added 20 at the start now
    // takes 720 down to 700.
    mouse_y_invert = 1;
    mouse_y = 10;
    G_ApplyMouseMotion();
    EXPECT_EQ(local_pitch, 700);
}

// The pitch on screen still moves by the same 20, but the command stays at 0, so looking around
// with the free camera does not turn the player's own view.
TEST(VelmoraResponder, MouseLookOfTheFreeCameraStaysOutOfTheCommand)
{
    fixture::ResponderGuard guard;
    system_variables.mouse_look = 1;
    mouse_sensitivity_y = 5;
    spectator_mode = 1;
    mouse_y = 10;
    G_ApplyMouseMotion();
    EXPECT_EQ(frame_command.look_delta, 0);
    EXPECT_EQ(local_pitch, 20);
}

// ----------------------------------------------------------------------
// The free-spot test
// ----------------------------------------------------------------------

struct SpotGuard
{
    // Members are built from top to bottom and destroyed in reverse, so the responder's state is
    // put back first and the world last.
    fixture::WorldGuard world;
    fixture::FlowGuard flow;
    fixture::ResponderGuard responder;
};

TEST(VelmoraResponder, CheckSpotFreeGetsFogAndSound)
{
    SpotGuard guard;
    fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel(
        "E1M1", fixture::RowOfRooms({fixture::Room{8, 128}, fixture::Room{0, 128}}, {}, 128)));
    fixture::CallRecorder calls;
    MapObject *body = P_SpawnMobj(200 * FRACUNIT, 64 * FRACUNIT, ONFLOORZ, 97, false);
    players[0].object = body;
    // Any height but 1 will do here, since a view_z of 1 marks the first frame of a level, which
    // is used further down to silence the sound.
    players[0].view_z = 41 * FRACUNIT;
    const uint32_t flags2 = body->flags2;
    // 90 degrees: fine angle 2048.
    const MapThing spot{64, 64, 90, 1, 7};
    EXPECT_EQ(G_CheckSpot(0, &spot), 1);
    EXPECT_EQ(body->flags2, flags2 | MF2_THINGPASS);
    MapObject *fog = nullptr;
    for (MapObject *mo : fixture::MapObjects())
        if (mo->type == 55)
            fog = mo;
    ASSERT_NE(fog, nullptr);
    // The fog appears 20 units ahead of the spot in the direction it faces, here about (64, 84).
    // The sums use the table entries and not 0 and 1, so they match to the last bit.
    EXPECT_EQ(fog->x, 64 * FRACUNIT + 20 * FineCosine[2048]);
    EXPECT_EQ(fog->y, 64 * FRACUNIT + 20 * FineSine[2048]);
    EXPECT_EQ(fog->z, (8 + 32) * FRACUNIT) << "32 above the spot's floor";
    ASSERT_EQ(calls.sounds.size(), 1u);
    EXPECT_EQ(calls.sounds[0].origin, fog);
    EXPECT_EQ(calls.sounds[0].sound, 97);

    // The first frame of a level is silent.
    players[0].view_z = 1;
    EXPECT_EQ(G_CheckSpot(0, &spot), 1);
    EXPECT_EQ(calls.sounds.size(), 1u);
}

TEST(VelmoraResponder, CheckSpotFogOfEveryDirection)
{
    SpotGuard guard;
    fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel(
        "E1M1", fixture::RowOfRooms({fixture::Room{0, 128}, fixture::Room{0, 128}}, {}, 128)));
    players[0].object = P_SpawnMobj(200 * FRACUNIT, 64 * FRACUNIT, ONFLOORZ, 97, false);
    // Angles in degrees and the eighth of a turn the fog goes to: whole
    // eighths (truncated), the turn wrapping, and a negative angle counted
    // back from east rather than read before the table.
    const int32_t angles[][2] = {{0, 0}, {44, 0}, {135, 3}, {315, 7}, {360, 0}, {405, 1}, {-90, 6}, {-45, 7}};
    for (const auto &row : angles)
    {
        SCOPED_TRACE(row[0]);
        const MapThing spot{64, 64, int16_t(row[0]), 1, 7};
        ASSERT_EQ(G_CheckSpot(0, &spot), 1);
        MapObject *fog = nullptr;
        for (MapObject *mo : fixture::MapObjects())
            if (mo->type == 55)
                fog = mo;
        ASSERT_NE(fog, nullptr);
        // A full turn has 8192 fine angles, so an eighth is 1024. Direction 3, for example, reads
        // entry 3072.
        const int32_t a = row[1] * 1024;
        EXPECT_EQ(fog->x, 64 * FRACUNIT + 20 * FineCosine[a]);
        EXPECT_EQ(fog->y, 64 * FRACUNIT + 20 * FineSine[a]);
        // The fog is taken away before the next row, so that the search there finds the fog of its
        // own call.
        P_RemoveMobj(fog);
    }
}

TEST(VelmoraResponder, CheckSpotBlockedByAThingLeavesNoFog)
{
    SpotGuard guard;
    fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel(
        "E1M1", fixture::RowOfRooms({fixture::Room{0, 128}, fixture::Room{0, 128}}, {}, 128)));
    MapObject *body = P_SpawnMobj(200 * FRACUNIT, 64 * FRACUNIT, ONFLOORZ, 97, false);
    players[0].object = body;
    // Another player's body stands on the spot.
    P_SpawnMobj(70 * FRACUNIT, 64 * FRACUNIT, ONFLOORZ, 97, false);
    const MapThing spot{64, 64, 0, 1, 7};
    EXPECT_EQ(G_CheckSpot(0, &spot), 0);
    // The flag has to be on after a failed test too, not just after a successful one, or the body
    // would be left solid to other things.
    EXPECT_NE(body->flags2 & MF2_THINGPASS, 0u) << "set again after the test";
    for (MapObject *mo : fixture::MapObjects())
        EXPECT_NE(mo->type, 55);
}

}  // namespace
