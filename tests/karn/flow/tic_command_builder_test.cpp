// The tic-command builder: speeds, carries and rounding, the special
// commands and weapon cycling, checked against numbers worked out by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "karn/flow/input_fixture.h"
#include "support/recorded_calls.h"

using TicCommandBuilderTest = InputTest;

// The press and the release both arrive before a command is built, so the button is already up
// when Build looks. The press has to be remembered until one command has used it, and then
// forgotten.
TEST_F(TicCommandBuilderTest, ClickWithinOneTicStillAttacksOnce)
{
    G_SetMouseButtons(1);  // mouseb_fire is button 0
    G_SetMouseButtons(0);
    EXPECT_EQ(Build().buttons & BT_ATTACK, BT_ATTACK);
    EXPECT_EQ(Build().buttons & BT_ATTACK, 0);
}

// Left turns are positive and right turns negative. The first five commands with a turn key down
// use the slow 320; from the sixth on, the walking or running speed applies. The hold is counted
// for turning as such, not per key, and a single command without a turn key ends it.
TEST_F(TicCommandBuilderTest, HeldTurnKeyStartsSlowThenWalksOrRuns)
{
    struct Case
    {
        int32_t always_run;
        int16_t later;
    };
    for (const Case &c : {Case{0, 640}, Case{1, 1280}})
    {
        // The previous pass ends with the right key still down. The expected 320 needs this reset
        // to release that key as well as clear the hold count.
        G_ResetTicCommandBuilder();
        controls.always_run = c.always_run;
        game_keys[controls.key_left] = 1;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Build().angle_turn, 320) << "command " << i;
        EXPECT_EQ(Build().angle_turn, c.later);
        game_keys[controls.key_left] = 0;
        game_keys[controls.key_right] = 1;
        EXPECT_EQ(Build().angle_turn, -c.later) << "the hold goes on across keys";
        game_keys[controls.key_right] = 0;
        EXPECT_EQ(Build().angle_turn, 0);
        game_keys[controls.key_right] = 1;
        EXPECT_EQ(Build().angle_turn, -320) << "a release starts slow again";
    }
}

TEST_F(TicCommandBuilderTest, ShortTicsCarryMouseTurnsUnderHalfAStep)
{
    short_tics = 1;
    // 5 counts turn 40 units each: -40, -80, -120 stay under 128; -160
    // rounds to -256 and carries +96, so the carry runs 56, 16, -24, -64,
    // -104 and -144 rounds to -256 again.
    const int16_t expected[] = {0, 0, 0, -256, 0, 0, 0, 0, 0, -256};
    // Ten commands ask for 400 units and send 512, so a carry of +112 is left for the next one:
    // rounding delays or advances a turn but does not lose any of it.
    for (int i = 0; i < 10; ++i)
    {
        // Set anew each time, because building a command uses up the motion.
        mouse_x = 5;
        TicCommand cmd = Build();
        EXPECT_EQ(cmd.angle_turn, expected[i]) << "command " << i;
        EXPECT_EQ(cmd.angle_turn % 256, 0);
    }
}

TEST_F(TicCommandBuilderTest, HalfTurnFiresOncePerPress)
{
    // The key stays down for both commands, so only the press may count. A half turn is 32768 of
    // 65536 units, which fits a signed 16-bit field only as the negative value.
    controls.key_180turn = 'q';
    game_keys[int('q')] = 1;
    EXPECT_EQ(Build().angle_turn, -32768);
    EXPECT_EQ(Build().angle_turn, 0);
}

TEST_F(TicCommandBuilderTest, MovementIsClampedAndKeyStrafeUsesSideSpeeds)
{
    struct Case
    {
        int32_t always_run;
        int32_t sr50;
        int8_t side;
    };
    for (const Case &c : {Case{0, 0, 24}, Case{1, 0, 40}, Case{0, 1, 25}, Case{1, 1, 50}})
    {
        G_ResetTicCommandBuilder();
        controls.always_run = c.always_run;
        system_variables.compat_auto_sr50 = c.sr50;
        // The walk and run pair is chosen here, not while building, so this call has to follow
        // every change of the setting.
        G_SelectSideMoveSpeeds();
        game_keys[controls.key_straferight] = 1;
        EXPECT_EQ(Build().side_move, c.side);
    }
    // Key, mouse button, stick and mouse motion now all push the same way, far beyond the limit of
    // 50. Negative joy_move is forward and positive joy_strafe is right. The second half reverses
    // the keys and the stick to check the limit at -50.
    G_ResetTicCommandBuilder();
    controls.always_run = 1;
    game_keys[controls.key_up] = 1;
    game_keys[controls.key_straferight] = 1;
    G_SetMouseButtons(1 << controls.mouseb_forward);
    joy_move = -30000;
    joy_strafe = 30000;
    mouse_y = 100;
    mouse_novert = 0;
    TicCommand cmd = Build();
    EXPECT_EQ(cmd.forward_move, 50);
    EXPECT_EQ(cmd.side_move, 50);
    game_keys[controls.key_up] = game_keys[controls.key_straferight] = 0;
    game_keys[controls.key_down] = game_keys[controls.key_strafeleft] = 1;
    // The forward button must be up here, or it would work against the backward keys.
    G_SetMouseButtons(0);
    joy_move = 30000;
    joy_strafe = -30000;
    cmd = Build();
    EXPECT_EQ(cmd.forward_move, -50);
    EXPECT_EQ(cmd.side_move, -50);
}

TEST_F(TicCommandBuilderTest, PauseAndSaveReplaceTheButtons)
{
    // Held throughout, so that a command carrying a request shows it replaces the attack bit and
    // does not add to it.
    game_keys[controls.key_fire] = 1;
    pause_request = 1;
    EXPECT_EQ(Build().buttons, 0x81);
    // The slot sits two bits up beside the save code 2 and the special bit 0x80: 0x80 + 2 + (5 <<
    // 2) = 0x96. Like the pause, the request is spent by one command, so the next shows the attack
    // again.
    save_request.slot = 5;
    save_request.flags = 1;
    EXPECT_EQ(Build().buttons, 0x96);
    EXPECT_EQ(Build().buttons, BT_ATTACK);
    game_action = 3;  // a pending load keeps the pause out
    pause_request = 1;
    EXPECT_EQ(Build().buttons, BT_ATTACK);
}

TEST_F(TicCommandBuilderTest, WeaponCyclingSkipsWhatIsNotOwned)
{
    // The number is what the command carries, not a weapon index: fist and chainsaw share 0.
    // Stepping up from the pistol without a shotgun passes over it and gives 3. Stepping down from
    // the fist wraps to the far end, 6 with the BFG owned and 3 without it. With a single weapon
    // the search comes full circle to that weapon.
    struct Case
    {
        int32_t ready;
        int32_t direction;
        std::vector<int32_t> owned;
        int32_t number;
    };
    const Case cases[] = {
        {WP_PISTOL, 1, {WP_FIST, WP_PISTOL, WP_CHAINGUN}, 3},
        {WP_FIST, -1, {WP_FIST, WP_PISTOL, WP_CHAINGUN}, 3},
        {WP_FIST, -1, {WP_FIST, WP_PISTOL, WP_CHAINGUN, WP_BFG}, 6},
        {WP_CHAINGUN, 1, {WP_FIST, WP_CHAINSAW, WP_CHAINGUN}, 0},  // the chainsaw's row
        {WP_PISTOL, -1, {WP_FIST, WP_CHAINSAW, WP_PISTOL}, 0},
        {WP_PISTOL, 1, {WP_PISTOL}, 1},  // back at the start
    };
    for (const Case &c : cases)
    {
        Player &p = players[0];
        // Ownership from the previous row would otherwise give the search extra places to stop.
        memset(p.weapon_owned, 0, sizeof(p.weapon_owned));
        for (int32_t w : c.owned)
            p.weapon_owned[w] = 1;
        p.ready_weapon = c.ready;
        next_weapon = c.direction;
        TicCommand cmd = Build();
        EXPECT_EQ(cmd.buttons, BT_CHANGE | (c.number << BT_WEAPONSHIFT)) << c.ready << " " << c.direction;
        // The request is spent by one command; left set, it would change weapon again on the next.
        EXPECT_EQ(next_weapon, 0);
    }
}

TEST_F(TicCommandBuilderTest, CommandCarriesConsistencyAndChatByte)
{
    // The table is used as a ring: 128 + 5 comes round to entry 5 of player 0.
    consistency_table[0][5] = 77;
    CT_QueueChatByte('H');
    TicCommand cmd = Build(128 + 5);
    EXPECT_EQ(cmd.consistency, 77);
    EXPECT_EQ(cmd.chat_char, 'H');
    EXPECT_EQ(cmd.inventory, 0);
    EXPECT_EQ(cmd.look_fly, 0);
    // The queue held one byte, and it goes out once.
    EXPECT_EQ(Build().chat_char, 0);
}

TEST_F(TicCommandBuilderTest, NetworkGameWithMenuOpenSendsOnlyConsistency)
{
    net_game = 1;
    MenuActive = 1;
    consistency_table[0][0] = 9;
    game_keys[controls.key_up] = 1;
    // Motion made while the menu is open has to be thrown away, not kept, or the player would jerk
    // round once the menu closes.
    mouse_x = 50;
    TicCommand cmd = Build();
    TicCommand expected = {};
    expected.consistency = 9;
    EXPECT_EQ(memcmp(&cmd, &expected, sizeof(cmd)), 0);
    EXPECT_EQ(mouse_x, 0);
}

TEST_F(TicCommandBuilderTest, SpectatorMovesTheCameraAndSendsNothing)
{
    spectating = 1;
    controls.always_run = 1;
    game_keys[controls.key_up] = 1;
    TicCommand cmd = Build();
    TicCommand expected = {};
    EXPECT_EQ(memcmp(&cmd, &expected, sizeof(cmd)), 0);
    // Angle 0: forward 50 moves x by 50 << 15 >> 16 of the unit cosine.
    EXPECT_NEAR(spectator_camera.x, 25 * 65536, 64);
    // A small tolerance, 1024 being a 64th of a map unit, leaves room for rounding in the sideways
    // part.
    EXPECT_LT(std::abs(spectator_camera.y), 1024);
    // The pause still goes out while spectating, though the forward key held at the same time does
    // not reach the command.
    pause_request = 1;
    EXPECT_EQ(Build().buttons, 0x81);
}

TEST_F(TicCommandBuilderTest, GameSpeedStepsThroughTheTable)
{
    struct Case
    {
        int32_t from;
        int direction;
        int32_t to;
    };
    // A speed between two steps goes to the nearest step in the given direction: 12 down gives 10
    // and 9500 up gives 10000. The ends hold, a value below the table is brought up to 3, and
    // direction 0 returns to 100.
    const Case cases[] = {{100, 1, 150}, {100, -1, 90}, {10, 1, 15}, {12, -1, 10}, {3, -1, 3},
                          {10000, 1, 10000}, {9500, 1, 10000}, {777, 0, 100}, {2, -1, 3}};
    for (const Case &c : cases)
    {
        system_variables.game_speed = c.from;
        G_StepGameSpeed(c.direction);
        EXPECT_EQ(system_variables.game_speed, c.to) << c.from << " " << c.direction;
    }
    // Depends on the last row, which ends at 3; the refused step below must leave that value
    // alone.
    EXPECT_STREQ(Message(), "GAME SPEED: 3%");
    net_game = 1;
    G_StepGameSpeed(1);
    EXPECT_STREQ(Message(), "GAME SPEED NOT AVAILABLE IN MULTIPLAYER");
    EXPECT_EQ(system_variables.game_speed, 3);
}

TEST_F(TicCommandBuilderTest, ToggleKeysShowTheirMessages)
{
    controls.always_run = 0;
    game_keys[controls.key_autorun] = 1;
    Build();
    EXPECT_EQ(controls.always_run, 1);
    EXPECT_STREQ(Message(), "ALWAYS RUN ON");
    // The builder clears the key itself, so holding it down does not flip the setting with each
    // command.
    EXPECT_EQ(game_keys[controls.key_autorun], 0);
    EXPECT_NE(strstr(recorded_calls, "sound 23"), nullptr);
    controls.key_novert = 'v';
    game_keys[int('v')] = 1;
    // The flag means no vertical motion, so clearing it is what gives the ON message.
    mouse_novert = 1;
    Build();
    EXPECT_STREQ(Message(), "VERTICAL MOUSE MOVEMENT ON");
}

TEST_F(TicCommandBuilderTest, FrameTurnsCarryTheirFractionIntoTheCommand)
{
    // Sensitivity 6 turns 8.8 units a count; taken frame by frame, five
    // commands turn -9, -9, -8, -9, -9: exactly 44 in all.
    mouse_sensitivity = 6;
    // The totals 8.8, 17.6, 26.4, 35.2 and 44 round to 9, 18, 26, 35 and 44, and each command
    // sends the difference from the one before.
    const int16_t expected[] = {-9, -9, -8, -9, -9};
    for (int i = 0; i < 5; ++i)
    {
        mouse_x = 1;
        G_ApplyMouseMotion();
        // The view holds the turn as a 32-bit angle whose upper 16 bits are the command's units,
        // hence the factor 65536.
        EXPECT_EQ(view_turn, expected[i] * 65536) << "command " << i;
        EXPECT_EQ(Build().angle_turn, expected[i]) << "command " << i;
        // Once the command carries the turn the view must drop it, or it would be counted twice.
        EXPECT_EQ(view_turn, 0);
    }
}

TEST_F(TicCommandBuilderTest, VerticalMouseLooksOrMovesForward)
{
    // Vertical sensitivity 5: (5 + 5) x motion x 2 / 10 = 2 units a count.
    struct Frame
    {
        int32_t motion;
        int32_t local_pitch;
    };
    // Frames run in order within one command, and local_pitch is the shown pitch after each. Four
    // frames of 100 ask for 800 while the view stops at 720; inverted, 100 and 400 ask for -1000
    // while it stops at -880. With mouse look off, 10 counts become 20 of forward movement.
    struct Case
    {
        const char *what;
        int32_t look, invert, novert, spectator;
        std::vector<Frame> frames;
        int32_t command_look;
        int8_t forward;
    };
    const Case cases[] = {
        // The shown pitch stops at 720; the command carries the whole look.
        {"look up", 1, 0, 0, 0, {{100, 200}, {100, 400}, {100, 600}, {100, 720}}, 800, 0},
        {"inverted look down", 1, 1, 0, 0, {{100, -200}, {400, -880}}, -1000, 0},
        // A spectator's look turns only the shown pitch.
        {"spectator", 1, 0, 0, 1, {{50, 100}}, 0, 0},
        // Without mouse look the motion waits for the command and moves.
        {"forward", 0, 0, 0, 0, {{10, 0}}, 0, 20},
        {"no vertical motion", 0, 0, 1, 0, {{10, 0}}, 0, 0},
    };
    for (const Case &c : cases)
    {
        G_ResetTicCommandBuilder();
        system_variables.mouse_look = c.look;
        mouse_y_invert = c.invert;
        mouse_novert = c.novert;
        spectating = c.spectator;
        for (const Frame &f : c.frames)
        {
            mouse_y = f.motion;
            G_ApplyMouseMotion();
            EXPECT_EQ(local_pitch, f.local_pitch) << c.what;
        }
        TicCommand cmd = Build();
        EXPECT_EQ(cmd.look, c.command_look) << c.what;
        EXPECT_EQ(cmd.forward_move, c.forward) << c.what;
        // Holds in every case, including those where the motion is ignored, so nothing spills into
        // a later command.
        EXPECT_EQ(mouse_y, 0) << c.what;
    }
    spectating = 0;
}

TEST_F(TicCommandBuilderTest, SidePairFollowsTheDemoAndNetworkState)
{
    struct Case
    {
        int32_t sr50, recording, playing, network, solo;
        int32_t walk, run;
    };
    // With the setting on, recording, playback or a network game brings back 24 and 40. A network
    // game that is also solo gets 25 and 50, even during playback, but solo without the network
    // flag does not help a demo.
    const Case cases[] = {
        {1, 0, 0, 0, 0, 25, 50}, {1, 0, 0, 1, 0, 24, 40}, {1, 0, 0, 1, 1, 25, 50},
        {1, 1, 0, 0, 0, 24, 40}, {1, 0, 1, 0, 1, 24, 40}, {1, 0, 1, 1, 1, 25, 50},
        {1, 1, 0, 1, 0, 24, 40}, {0, 0, 0, 0, 0, 24, 40}, {0, 0, 1, 1, 1, 24, 40},
    };
    for (const Case &c : cases)
    {
        system_variables.compat_auto_sr50 = c.sr50;
        NetGameFlags.demorecording = c.recording;
        NetGameFlags.demoplayback = c.playing;
        net_game = c.network;
        solo_net = c.solo;
        G_SelectSideMoveSpeeds();
        EXPECT_EQ(side_move_speeds[0], c.walk) << c.sr50 << c.recording << c.playing << c.network << c.solo;
        EXPECT_EQ(side_move_speeds[1], c.run) << c.sr50 << c.recording << c.playing << c.network << c.solo;
    }
    NetGameFlags = NetGameFlagsRecord{};
    net_game = 0;
    deathmatch_mode = 0;
    solo_net = 0;
    system_variables.compat_auto_sr50 = 0;
    // The chosen pair is a global of its own, so restoring the flags is not enough: later tests
    // would still move at the last row's speeds.
    G_SelectSideMoveSpeeds();
}

TEST_F(TicCommandBuilderTest, FlippedLevelsMirrorTurnAndStrafe)
{
    system_variables.gp_flip_levels = 1;
    controls.always_run = 0;
    game_keys[controls.key_right] = 1;
    game_keys[controls.key_straferight] = 1;
    TicCommand cmd = Build();
    // The slow key turn -320 and the strafe +24, mirrored.
    EXPECT_EQ(cmd.angle_turn, 320);
    EXPECT_EQ(cmd.side_move, -24);
    // The turn waiting for the view has to be mirrored like the command, or the picture and the
    // player would turn opposite ways.
    EXPECT_EQ(pending_view_turn, 320);
    system_variables.gp_flip_levels = 0;
}

TEST_F(TicCommandBuilderTest, SpectatorCameraRisesAndSinksWithButtonsFourAndFive)
{
    struct Case
    {
        int32_t run;
        int32_t button;
        int32_t z;  // map units
    };
    for (const Case &c : {Case{0, 3, 32}, Case{0, 4, -32}, Case{1, 3, 64}, Case{1, 4, -64}})
    {
        G_ResetTicCommandBuilder();
        spectating = 1;
        // Binds next weapon to the very button that moves the camera, so the check on next_weapon
        // shows which of the two wins.
        controls.mouseb_nextweapon = c.button;
        // No command is built here, so the run state the camera reads is set by hand: 32 units for
        // a walk, 64 for a run. The move happens as soon as the button goes down.
        last_run_state = c.run;
        G_SetMouseButtons(1 << c.button);
        EXPECT_EQ(spectator_camera.z, c.z << 16) << c.run << " " << c.button;
        EXPECT_EQ(next_weapon, 0) << "the camera takes the button";
        G_SetMouseButtons(0);
    }
    spectating = 0;
    G_ResetTicCommandBuilder();
    // Puts back the default binding the loop replaced, then checks that, outside spectating, the
    // button asks for the next weapon again.
    controls.mouseb_nextweapon = Controls{}.mouseb_nextweapon;
    G_SetMouseButtons(1 << controls.mouseb_nextweapon);
    EXPECT_EQ(next_weapon, 1);
}
