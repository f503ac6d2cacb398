// The game responder: demo keys, the menu during demos, the spy key,
// refusals, rewind, and the mouse and key state it records.
#include <gtest/gtest.h>

#include "karn/play/map_object.h"
#include "karn/flow/sound_control.h"

#include <string>

#include "karn/flow/cheats.h"
#include "karn/flow/finale.h"
#include "karn/flow/input_fixture.h"
#include "karn/flow/sound_fixture.h"
#include "karn/flow/status_face.h"
#include "display/colour_tables.h"
#include "karn/play/info.h"
#include "support/recorded_calls.h"

using GameResponderTest = InputTest;

// Each row sets up playback afresh, feeds one event to G_HandleEvent and checks two results:
// whether the event was eaten and whether the menu opened. The first and last rows send the same
// 'w' press and differ only in single_demo, so they show that single-demo playback keeps the menu
// closed.
TEST_F(GameResponderTest, DemoPlaybackOpensTheMenuExceptForPauseAndDemoSpeed)
{
    controls.key_demospeed = 'z';
    struct Case
    {
        int32_t single;
        InputEvent event;
        int eaten;
        int menu;
    };
    const Case cases[] = {
        {0, {ev_keydown, 'w', 0, 0, 0, 0}, 1, 1},
        {0, {ev_mouse, 1, 0, 0, 0, 0}, 1, 1},
        {0, {ev_mouse, 1, 5, 0, 0, 0}, 1, 0},  // motion goes on to the mouse state
        {0, {ev_joystick, 2, 0, 0, 0, 0}, 1, 1},
        {0, {ev_keyup, 'w', 0, 0, 0, 0}, 0, 0},
        {0, {ev_keydown, 255, 0, 0, 0, 0}, 1, 0},  // pause
        {0, {ev_keydown, 'z', 0, 0, 0, 0}, 1, 0},  // demo speed
        {1, {ev_keydown, 'w', 0, 0, 0, 0}, 1, 0},  // single-demo playback: a game key
    };
    for (const Case &c : cases)
    {
        // A row that opens the menu would leave MenuActive set, and the pause row changes paused,
        // so both are cleared before the next event.
        MenuActive = 0;
        NetGameFlags.demoplayback = 1;
        NetGameFlags.paused = 0;
        single_demo = c.single;
        InputEvent event = c.event;
        if (c.menu)
            EXPECT_EQ(G_HandleEvent(&event), c.eaten) << event.type << " " << event.data1;
        else if (c.event.type == ev_mouse)
            EXPECT_EQ(G_HandleEvent(&event), 0) << "motion during playback is not eaten";
        else
            EXPECT_EQ(G_HandleEvent(&event), c.eaten) << event.type << " " << event.data1;
        EXPECT_EQ(MenuActive != 0, c.menu != 0) << event.type << " " << event.data1;
    }
    // Nothing in the loop resets single_tic_mode, so the effect of the 'z' row can still be read
    // after the last row.
    EXPECT_EQ(single_tic_mode, 1);
}

// During playback the pause key acts on the spot: it switches paused between 0 and 2 and makes no
// request. Outside playback the same key leaves paused alone and only sets pause_request.
TEST_F(GameResponderTest, PauseDuringPlaybackPausesLocally)
{
    NetGameFlags.demoplayback = 1;
    // A song is playing; the pause holds it and the second press lets it go.
    MusicInfo *const saved_song = playing_song;
    playing_song = &music_table[1];
    music_paused = 0;
    EXPECT_EQ(Key(ev_keydown, controls.key_pause), 1);
    // The local pause is stored as 2, which keeps it apart from the 1 that a pause command in a
    // tic produces.
    EXPECT_EQ(NetGameFlags.paused, 2);
    EXPECT_EQ(pause_request, 0);
    EXPECT_EQ(music_paused, 1);
    EXPECT_EQ(Key(ev_keydown, controls.key_pause), 1);
    EXPECT_EQ(NetGameFlags.paused, 0);
    EXPECT_EQ(music_paused, 0);
    // playing_song is a global that outlives this test, so the earlier pointer goes back before
    // the in-game half begins.
    playing_song = saved_song;
    NetGameFlags.demoplayback = 0;
    Key(ev_keydown, controls.key_pause);
    EXPECT_EQ(NetGameFlags.paused, 0);
    EXPECT_EQ(pause_request, 1) << "in a game the pause travels in the command";
}

// The key moves display_player to the next player in the game. In deathmatch it does nothing
// unless a single demo is playing, hence 0 in the second row and 1 in the third.
TEST_F(GameResponderTest, SpyKeyInDeathmatchOnlyForSingleDemo)
{
    // Slot 2 joins so that the last walk can start there, with the empty slot 3 between it and the
    // wrap to slot 0.
    player_in_game[2] = 1;
    struct Case
    {
        int32_t deathmatch;
        int32_t single;
        int32_t display;
    };
    for (const Case &c : {Case{0, 0, 1}, Case{1, 0, 0}, Case{1, 1, 1}})
    {
        // Starting each row from slot 0 makes the expected slot independent of where the row
        // before it ended.
        display_player = 0;
        deathmatch_mode = c.deathmatch;
        single_demo = c.single;
        Key(ev_keydown, controls.key_spy);
        EXPECT_EQ(display_player, c.display) << c.deathmatch << " " << c.single;
    }
    deathmatch_mode = 0;
    display_player = 2;
    Key(ev_keydown, controls.key_spy);
    EXPECT_EQ(display_player, 0) << "slot 3 is skipped, the console player ends the walk";
}

// The spy key moves the ears with the eyes at once: the channels are
// updated for the new displayed player's body, not at the next tic.
TEST_F(GameResponderTest, SpyKeyHearsFromTheNewDisplayedPlayer)
{
    // The callbacks below capture nothing, so the text they append to has to be static. For the
    // same reason it must be cleared before each part that reads it.
    static std::string heard;
    static const SoundModule module = [] {
        SoundModule m = fixture::RecordingSoundModule();
        // The third argument is dropped from the record, so this test fixes the handle and the
        // volume but not that value.
        m.UpdateSoundParams = [](int handle, int volume, int) {
            heard += "params " + std::to_string(handle) + " " + std::to_string(volume) + "\n";
        };
        m.StopSound = [](int handle) { heard += "stop " + std::to_string(handle) + "\n"; };
        return m;
    }();
    // Both bodies start zeroed: player 0 stays at the origin and player 1 stands 3000 units along
    // x. The monster shares player 1's x and is 100 units off in y, so it is near one listener and
    // far from the other.
    MapObject near_zero{}, near_one{};
    near_one.x = 3000 * FRACUNIT;
    players[0].mo = &near_zero;
    players[1].mo = &near_one;
    // A monster beside player 1, far out of player 0's hearing.
    MapObject monster{};
    monster.x = 3000 * FRACUNIT;
    monster.y = 100 * FRACUNIT;
    const SoundModule *saved = sound_module;
    const int32_t saved_volume = sfx_effects_volume;
    sound_module = &module;
    sfx_effects_volume = 96;
    heard.clear();
    // The channel is filled by hand, so no sound has to be started first. Its handle 5 is the
    // number that appears in the recorded lines.
    sound_channels[0] = SoundChannel{&sound_table[36], &monster, 5, 127};

    Key(ev_keydown, controls.key_spy);
    EXPECT_EQ(display_player, 1);
    EXPECT_EQ(heard, "params 5 96\n") << "within 200 units of player 1: full volume";
    // Being heard from a new place changes the volume only; the channel still belongs to the
    // monster. After the second press the channel is emptied instead.
    EXPECT_EQ(sound_channels[0].origin, &monster);

    heard.clear();
    Key(ev_keydown, controls.key_spy);
    EXPECT_EQ(display_player, 0);
    EXPECT_EQ(heard, "stop 5\n") << "3000 units from player 0: out of hearing";
    EXPECT_EQ(sound_channels[0].sound, nullptr);

    // The channels are stopped while the recording module is still installed, so the saved module
    // is not handed a handle it never gave out.
    S_StopAllChannels();
    sound_module = saved;
    sfx_effects_volume = saved_volume;
    players[0].mo = players[1].mo = nullptr;  // the bodies live on this stack
}

// Spectating shows no tint; leaving it shows again the tint the status-bar
// ticker last chose (none while a restart waits for its first tic).
TEST_F(GameResponderTest, LeavingSpectatorModeShowsTheCurrentTintAgain)
{
    controls.key_spectator = 'c';
    DemoWarpTarget = 0;
    system_variables.vis_smooth_palette = 0;
    struct Case
    {
        int32_t last;
        int32_t alpha_after;
    };
    // Damage palettes 1..8 give number x 255 / 9, bonus 9..12 (n x 255 - 2040) / 8.
    for (const Case &c : {Case{4, 113}, Case{10, 63}, Case{0, 0}, Case{-1, 0}})
    {
        // Writing last_palette directly stands in for the status-bar ticker, which does not run
        // here.
        last_palette = c.last;
        spectating = 0;
        Key(ev_keydown, 'c');
        // The key is a toggle, so if the first press failed the second would enter the mode rather
        // than leave it; the assertion stops the test there.
        ASSERT_EQ(spectating, 1);
        EXPECT_EQ(CurrentPaneAlpha, 0) << c.last;
        Key(ev_keydown, 'c');
        ASSERT_EQ(spectating, 0);
        EXPECT_EQ(CurrentPaneAlpha, c.alpha_after) << c.last;
    }
    last_palette = 0;
    I_ApplyPalette(0);
}

// Two actions share the 'f' key to show the order of handling. A refused freeze ends the event
// before notarget is reached, while an accepted freeze lets the same press go on to it.
TEST_F(GameResponderTest, RefusedFreezeWhileRecordingStopsThere)
{
    controls.key_freeze = 'f';
    controls.key_notarget = 'f';
    NetGameFlags.demorecording = 1;
    EXPECT_EQ(Key(ev_keydown, 'f'), 1);
    EXPECT_STREQ(Message(), "FREEZE NOT AVAILABLE IN DEMO RECORDING");
    // A zero here proves that the notarget binding did not run after the refusal.
    EXPECT_EQ(players[0].cheats, 0);
    EXPECT_EQ(freeze_mode, 0);
    NetGameFlags.demorecording = 0;
    Key(ev_keydown, 'f');
    EXPECT_EQ(freeze_mode, 1);
    // Now both bindings have acted on one press, and the notarget message is the one left showing.
    EXPECT_EQ(players[0].cheats, 8);
    EXPECT_STREQ(Message(), "NOTARGET MODE ON");
    struct Case
    {
        int32_t recording, playing, netgame;
        const char *text;
    };
    // Notarget and freeze are unbound so that 'f' reaches the short-tics toggle alone.
    controls.key_notarget = 0;
    controls.key_shorttics = 'f';
    controls.key_freeze = 0;
    // The first row is both a demo and a net game and gets the demo text, so playback is tested
    // before multiplayer.
    for (const Case &c : {Case{0, 1, 1, "TOGGLING NOT AVAILABLE IN DEMO PLAYING"},
                          Case{0, 0, 1, "TOGGLING NOT AVAILABLE IN MULTIPLAYER GAME"},
                          Case{0, 0, 0, "SHORT TICS MODE ON"}})
    {
        NetGameFlags.demorecording = c.recording;
        NetGameFlags.demoplayback = c.playing;
        net_game = c.netgame;
        game_state = 0;
        single_demo = 1;  // keeps the playback from opening the menu
        Key(ev_keydown, 'f');
        EXPECT_STREQ(Message(), c.text);
    }
}

// Each of the first three rows breaks one condition: rewind disabled, a net game, or a recording.
// The last row meets them all and requests action 10. The key is eaten either way.
TEST_F(GameResponderTest, RewindOutsideItsConditionsIsRefused)
{
    controls.key_rewind = 'r';
    struct Case
    {
        int32_t enable, netgame, recording, state, action;
    };
    for (const Case &c : {Case{0, 0, 0, 0, 0}, Case{1, 1, 0, 0, 0}, Case{1, 0, 1, 0, 0}, Case{1, 0, 0, 0, 10}})
    {
        game_action = 0;
        system_variables.rewind_enable = c.enable;
        net_game = c.netgame;
        NetGameFlags.demorecording = c.recording;
        // The message is cleared so that a refusal left by an earlier row cannot pass for a new
        // one, and so the accepted row can expect a null message.
        players[0].message = nullptr;
        EXPECT_EQ(Key(ev_keydown, 'r'), 1);
        EXPECT_EQ(game_action, c.action);
        EXPECT_STREQ(Message(), c.action ? nullptr : "REWIND NOT AVAILABLE");
    }
}

// An event without motion sets the buttons, while one with motion updates only the position. Bit 0
// of the event's mask lands in mouse_buttons[1], one place higher than the bit number.
TEST_F(GameResponderTest, MouseMotionNeverChangesTheButtons)
{
    InputEvent press = {ev_mouse, 1, 0, 0, 0, 0};
    InputEvent moving = {ev_mouse, 0, 7, -3, 0, 0};
    EXPECT_EQ(G_HandleEvent(&press), 1);
    EXPECT_EQ(mouse_buttons[1], 1);
    EXPECT_EQ(G_HandleEvent(&moving), 1);
    EXPECT_EQ(mouse_buttons[1], 1);
    EXPECT_EQ(mouse_x, 7);
    EXPECT_EQ(mouse_y, -3);
    // Bit 1 is set here, but the event also carries motion, so button 2 stays up and button 1
    // stays held.
    InputEvent moving_with_button = {ev_mouse, 2, 1, 0, 0, 0};
    G_HandleEvent(&moving_with_button);
    EXPECT_EQ(mouse_buttons[1], 1);
    EXPECT_EQ(mouse_buttons[2], 0);
}

TEST_F(GameResponderTest, KeysAndGamepadBecomeState)
{
    EXPECT_EQ(Key(ev_keydown, 'w'), 1);
    EXPECT_EQ(game_keys[int('w')], 1);
    // A release clears the stored key but returns 0, so it is passed on rather than eaten.
    EXPECT_EQ(Key(ev_keyup, 'w'), 0);
    EXPECT_EQ(game_keys[int('w')], 0);
    EXPECT_EQ(Key(ev_keydown, 300), 1);  // never stored
    // The first value is a button mask and the next three go to turn, move and strafe in that
    // order. Bit n ends up in joy_buttons[n + 1], as with the mouse.
    InputEvent pad = {ev_joystick, 1 << controls.joybtn_nextweapon, -100, 200, 300, 0};
    EXPECT_EQ(G_HandleEvent(&pad), 1);
    EXPECT_EQ(joy_turn, -100);
    EXPECT_EQ(joy_move, 200);
    EXPECT_EQ(joy_strafe, 300);
    EXPECT_EQ(next_weapon, 1);
    EXPECT_EQ(joy_buttons[controls.joybtn_nextweapon + 1], 1);
}

// While input_hold is set, a press is eaten without being stored. Mouse motion drops the hold to 0
// at once, and the next press is stored again.
TEST_F(GameResponderTest, CheatHoldEatsKeysUntilMenuOrMouse)
{
    players[0].input_hold = 3;
    EXPECT_EQ(Key(ev_keydown, 'w'), 1);
    EXPECT_EQ(game_keys[int('w')], 0);
    InputEvent mouse = {ev_mouse, 0, 1, 0, 0, 0};
    G_HandleEvent(&mouse);
    EXPECT_EQ(players[0].input_hold, 0);
    Key(ev_keydown, 'w');
    EXPECT_EQ(game_keys[int('w')], 1);
}

TEST_F(GameResponderTest, GameKeysShowTheirMessages)
{
    controls.key_widget_enable = 'x';
    controls.key_spectator = 'c';
    system_variables.widget_enable = 0;
    Key(ev_keydown, 'x');
    EXPECT_STREQ(Message(), "EXTENDED HUD ON");
    Key(ev_keydown, 'c');
    EXPECT_EQ(spectating, 1);
    EXPECT_STREQ(Message(), "SPECTATOR MODE ON");
    // Spectating is already on when the net game starts, and the refused key leaves it on.
    // net_game also stays 1 for the soundtrack key below, which is not refused for that reason.
    net_game = 1;
    Key(ev_keydown, 'c');
    EXPECT_EQ(spectating, 1);
    EXPECT_STREQ(Message(), "SPECTATING NOT AVAILABLE IN MULTIPLAYER GAME");
    controls.key_switch_ost = 'o';
    alt_music_sets = 0;
    Key(ev_keydown, 'o');
    EXPECT_STREQ(Message(), "EXTRAS.WAD NOT LOADED");
}

TEST_F(GameResponderTest, LevelEventsGoToTheCheatsAfterChat)
{
    net_game = 0;
    for (const char *c = "qzmox"; *c != '\0'; ++c)
    {
        // The letter is sent both as the key code and in the second data field.
        InputEvent key = {ev_keydown, *c, *c, 0, 0, 0};
        G_HandleEvent(&key);
    }
    EXPECT_NE(players[0].cheats & CF_GODMODE, 0);
    EXPECT_STREQ(Message(), "Degreelessness Mode On");
    EXPECT_EQ(players[0].input_hold, 1) << "the hold then eats the next key";
    // The hold of 1 is still pending here, so in a level this press would be eaten without being
    // stored.
    game_state = 1;
    EXPECT_EQ(Key(ev_keydown, 'w'), 1);
    EXPECT_EQ(game_keys[int('w')], 1) << "outside a level the hold does not apply";
}

// In the cast call a key press starts the shown member's death: its state, its tics and its sound.
// The starting values differ from the expected ones, such as 7 frames against 0, so the change is
// visible.
TEST_F(GameResponderTest, CastCallKeyStartsTheDeathOnce)
{
    game_state = 2;
    finale.stage = 2;
    finale.cast_number = 1;
    finale.cast_dying = 0;
    finale.cast_frames = 7;
    finale.cast_state = mobjinfo[cast_members[1].type].see_state;
    const MobjInfo &info = mobjinfo[cast_members[1].type];
    ClearRecordedCalls();
    EXPECT_EQ(Key(ev_keydown, 'w'), 1);
    EXPECT_EQ(finale.cast_dying, 1);
    EXPECT_EQ(finale.cast_frames, 0);
    EXPECT_EQ(finale.cast_state, info.death_state);
    EXPECT_EQ(finale.cast_tics, states[info.death_state].tics);
    EXPECT_EQ(std::string(recorded_calls), "sound " + std::to_string(info.death_sound) + "\n");
    // A second key is eaten and changes nothing; other events go on.
    finale.cast_tics = 1;
    ClearRecordedCalls();
    // If this press restarted the death, cast_tics would be loaded again and a second sound
    // recorded.
    EXPECT_EQ(Key(ev_keydown, 'w'), 1);
    EXPECT_EQ(finale.cast_tics, 1);
    EXPECT_STREQ(recorded_calls, "");
    EXPECT_EQ(game_keys[int('w')], 0);
    EXPECT_EQ(Key(ev_keyup, 'w'), 0);
    finale.stage = 0;
}

TEST_F(GameResponderTest, SoundtrackKeyCyclesWhenTheRemasteredMusicIsThere)
{
    controls.key_switch_ost = 'o';
    alt_music_sets = 1;
    system_variables.snd_remaster_ost = 0;
    // Starting from 0 there are three settings, and the fourth press returns to the first text,
    // which proves the wrap.
    for (const char *text : {"PREFERRED SOUNDTRACK: REMIX", "PREFERRED SOUNDTRACK: ORIGINAL",
                             "PREFERRED SOUNDTRACK: OFF", "PREFERRED SOUNDTRACK: REMIX"})
    {
        EXPECT_EQ(Key(ev_keydown, 'o'), 1);
        EXPECT_STREQ(Message(), text);
    }
    alt_music_sets = 0;
    system_variables.snd_remaster_ost = 0;
}
