// The third game's tic command: its fields at their places, the speeds of
// each class walking and running, the turn speed-up, look and fly steps,
// the pitch limits of mouse look, jumping, suicide and artifacts, the
// weapon step, the special commands, the speed power and the game-speed
// steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/controls.h"
#include "config/game_controls.h"
#include "config/game_variables.h"
#include "config/system_variables.h"
#include "display/game_hooks.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/timer.h"
#include "engine/flow/net_players.h"
#include "net/tic_loop.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/game_responder.h"
#include "sarvo/flow/sarvo_controls.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/play/map_object.h"

namespace {

// Key codes of the default bindings the cases press.
constexpr int kUp = 119, kDown = 115, kLeft = 172, kStrafeRight = 100, kSpeed = 182;
constexpr int kLookUp = 209, kLookDown = 211, kLookCentre = 207;
constexpr int kFlyUp = 201, kFlyDown = 210, kFlyCentre = 199;
constexpr int kJump = 47, kArtiAll = 127, kArtiHealth = 92, kUseArtifact = 13;

constexpr int kTic = 131;  // consistency index 3
constexpr uint8_t kConsistencyByte = 0xA5;

class SarvoTicCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved_controls_ = controls;
        saved_game_controls_ = game_controls;
        saved_sarvo_controls_ = sarvo_controls;
        saved_system_ = system_variables;
        controls = Controls{};
        game_controls = GameControls{};
        sarvo_controls = SarvoControls{};
        controls.always_run = 0;
        key_message_refresh = 0;
        system_variables.mouse_look = 0;
        system_variables.gp_flip_levels = 0;
        system_variables.compat_auto_sr50 = 0;
        mouse_sensitivity = mouse_sensitivity_y = 5;
        mouse_threshold = 1000000;
        mouse_novert = mouse_y_invert = 0;
        use_analog = 0;
        joystick_turn_sensitivity = joystick_move_sensitivity = joystick_look_sensitivity = 10;
        ticdup = 1;
        netgame = solonet = 0;
        demorecording = demoplayback = 0;
        spectating = 0;
        MenuActive = 0;
        gamestate = GS_LEVEL;
        consoleplayer = 0;
        coarse_turning = short_tic_rounding = 0;
        inventory_bar_open = 0;
        inventory_cursor = 0;
        use_artifact_allowed = 1;
        suicide_request = 0;
        next_weapon = 0;
        G_ResetTicCommandBuilder();
        G_SelectSideMoveSpeeds();
        memset(consistency_table, 0, sizeof(consistency_table));
        consistency_table[0][kTic & 127] = kConsistencyByte;
        players[0] = Player{};
        players[0].health = 100;
        players[0].ready_weapon = 1;
        players[0].pending_weapon = WP_NOCHANGE;
        players[0].weapon_owned[0] = players[0].weapon_owned[1] = 1;
    }
    void TearDown() override
    {
        G_ResetTicCommandBuilder();
        players[0] = Player{};
        controls = saved_controls_;
        game_controls = saved_game_controls_;
        sarvo_controls = saved_sarvo_controls_;
        system_variables = saved_system_;
        G_SelectSideMoveSpeeds();
    }

    TicCommand Build()
    {
        TicCommand cmd;
        memset(&cmd, 0xEE, sizeof(cmd));
        G_BuildTicCommand(&cmd, kTic);
        return cmd;
    }
    TicCommand BuildWith(std::initializer_list<int> keys)
    {
        for (int k : keys)
            game_key_down[k] = 1;
        const TicCommand cmd = Build();
        for (int k : keys)
            game_key_down[k] = 0;
        return cmd;
    }

    Controls saved_controls_;
    GameControls saved_game_controls_;
    SarvoControls saved_sarvo_controls_;
    SystemVariables saved_system_;
};

// Each field at its place and of its size: written through the record and
// read back from the bytes, and the other way round.
TEST(SarvoTicCommandLayout, EveryFieldAtItsPlace)
{
    struct Field
    {
        const char *name;
        size_t offset, size;
        int64_t value;
        void (*write)(TicCommand &, int64_t);
        int64_t (*read)(const TicCommand &);
    };
    const Field fields[] = {
        {"forward", 0, 1, -50, [](TicCommand &c, int64_t v) { c.forward_move = int8_t(v); },
         [](const TicCommand &c) { return int64_t(c.forward_move); }},
        {"side", 1, 1, 40, [](TicCommand &c, int64_t v) { c.side_move = int8_t(v); },
         [](const TicCommand &c) { return int64_t(c.side_move); }},
        {"turn", 2, 2, -1280, [](TicCommand &c, int64_t v) { c.angle_turn = int16_t(v); },
         [](const TicCommand &c) { return int64_t(c.angle_turn); }},
        {"chat", 4, 1, 'q', [](TicCommand &c, int64_t v) { c.chat_char = uint8_t(v); },
         [](const TicCommand &c) { return int64_t(c.chat_char); }},
        {"buttons", 5, 1, 0x82 | (5 << 2), [](TicCommand &c, int64_t v) { c.buttons = uint8_t(v); },
         [](const TicCommand &c) { return int64_t(c.buttons); }},
        {"consistency", 6, 1, 0xC3, [](TicCommand &c, int64_t v) { c.consistency = uint8_t(v); },
         [](const TicCommand &c) { return int64_t(c.consistency); }},
        {"spare byte", 7, 1, 0x11, [](TicCommand &c, int64_t v) { c.spare_byte = uint8_t(v); },
         [](const TicCommand &c) { return int64_t(c.spare_byte); }},
        {"spare word", 8, 4, 0x12345678, [](TicCommand &c, int64_t v) { c.spare_word = uint32_t(v); },
         [](const TicCommand &c) { return int64_t(c.spare_word); }},
        {"look/fly", 12, 1, 0xB2, [](TicCommand &c, int64_t v) { c.look_fly = uint8_t(v); },
         [](const TicCommand &c) { return int64_t(c.look_fly); }},
        {"artifact", 13, 1, 0x80 | 33, [](TicCommand &c, int64_t v) { c.artifact = uint8_t(v); },
         [](const TicCommand &c) { return int64_t(c.artifact); }},
        {"look", 16, 4, -70000, [](TicCommand &c, int64_t v) { c.look = int32_t(v); },
         [](const TicCommand &c) { return int64_t(c.look); }},
        {"fine look", 20, 4, 123456, [](TicCommand &c, int64_t v) { c.fine_look = int32_t(v); },
         [](const TicCommand &c) { return int64_t(c.fine_look); }},
    };
    EXPECT_EQ(sizeof(TicCommand), 24u);
    for (const Field &f : fields)
    {
        TicCommand cmd;
        memset(&cmd, 0, sizeof(cmd));
        f.write(cmd, f.value);
        uint8_t bytes[24];
        memcpy(bytes, &cmd, sizeof(bytes));
        // Little-endian on this machine: the value's bytes, low first.
        for (size_t i = 0; i < 24; ++i)
        {
            const bool inside = i >= f.offset && i < f.offset + f.size;
            const uint8_t expected = inside ? uint8_t(uint64_t(f.value) >> (8 * (i - f.offset))) : 0;
            EXPECT_EQ(bytes[i], expected) << f.name << " byte " << i;
        }
        TicCommand back;
        memcpy(&back, bytes, sizeof(back));
        EXPECT_EQ(f.read(back), f.value) << f.name;
    }
}

// Forward, side and the side speeds under the auto-strafe rule, by class,
// walking and running.
TEST_F(SarvoTicCommand, ClassSpeeds)
{
    struct Case
    {
        int32_t player_class;
        int forward_walk, forward_run, side_walk, side_run, auto_walk, auto_run;
    } cases[] = {
        {0, 29, 60, 27, 59, 29, 60},
        {1, 25, 50, 24, 40, 25, 50},
        {2, 22, 45, 21, 37, 22, 45},  // the Mage runs at 46 but is held to 45
        {3, 24, 49, 23, 39, 24, 49},
    };
    for (const Case &c : cases)
    {
        players[0].player_class = c.player_class;
        system_variables.compat_auto_sr50 = 0;
        G_SelectSideMoveSpeeds();
        EXPECT_EQ(BuildWith({kUp}).forward_move, c.forward_walk) << c.player_class;
        EXPECT_EQ(BuildWith({kUp, kSpeed}).forward_move, c.forward_run) << c.player_class;
        EXPECT_EQ(BuildWith({kDown}).forward_move, -c.forward_walk) << c.player_class;
        EXPECT_EQ(BuildWith({kStrafeRight}).side_move, c.side_walk) << c.player_class;
        EXPECT_EQ(BuildWith({kStrafeRight, kSpeed}).side_move, c.side_run) << c.player_class;
        system_variables.compat_auto_sr50 = 1;
        G_SelectSideMoveSpeeds();
        EXPECT_EQ(BuildWith({kStrafeRight}).side_move, c.auto_walk) << c.player_class;
        EXPECT_EQ(BuildWith({kStrafeRight, kSpeed}).side_move, c.auto_run) << c.player_class;
    }
    // A recorded demo of a game of one's own keeps the normal side speeds.
    demorecording = 1;
    G_SelectSideMoveSpeeds();
    players[0].player_class = 0;
    EXPECT_EQ(BuildWith({kStrafeRight}).side_move, 27);
}

TEST_F(SarvoTicCommand, TheCommandCarriesTheConsistencyByteOfItsTic)
{
    const TicCommand cmd = Build();
    EXPECT_EQ(cmd.consistency, kConsistencyByte);
    EXPECT_EQ(cmd.forward_move, 0);
    EXPECT_EQ(cmd.spare_byte, 0);
    EXPECT_EQ(cmd.spare_word, 0u);
    EXPECT_EQ(cmd.buttons, 0);
}

TEST_F(SarvoTicCommand, HeldTurnKeyTurnsSlowlyForFiveTics)
{
    for (int run = 0; run < 2; ++run)
    {
        G_ResetTicCommandBuilder();
        const int expected[8] = {320, 320, 320, 320, 320, run ? 1280 : 640, run ? 1280 : 640, run ? 1280 : 640};
        for (int tic = 0; tic < 8; ++tic)
        {
            const TicCommand cmd = run ? BuildWith({kLeft, kSpeed}) : BuildWith({kLeft});
            EXPECT_EQ(cmd.angle_turn, expected[tic]) << "run " << run << " tic " << tic;
            game_key_down[kLeft] = 1;  // still held for the counter
        }
        game_key_down[kLeft] = 0;
        Build();  // let go
    }
}

// The look/fly byte: look steps 1 then 2 once held, -8 centres; fly 5, -5
// and -8, the fly centre also centring the look; a dead player sends no
// look.
TEST_F(SarvoTicCommand, LookAndFlySteps)
{
    struct Case
    {
        const char *what;
        int key;
        int held_tics;  // commands built before the measured one
        uint8_t look_fly;
    } cases[] = {
        {"look up", kLookUp, 0, 0x01},       {"look up held", kLookUp, 5, 0x02},
        {"look down", kLookDown, 0, 0x0F},   {"look down held", kLookDown, 5, 0x0E},
        {"look centre", kLookCentre, 0, 0x08}, {"fly up", kFlyUp, 0, 0x50},
        {"fly down", kFlyDown, 0, 0xB0},     {"fly centre", kFlyCentre, 0, 0x88},
    };
    for (const Case &c : cases)
    {
        G_ResetTicCommandBuilder();
        Build();
        game_key_down[c.key] = 1;
        for (int i = 0; i < c.held_tics; ++i)
            Build();
        EXPECT_EQ(Build().look_fly, c.look_fly) << c.what;
        game_key_down[c.key] = 0;
    }
    players[0].player_state = 1;
    EXPECT_EQ(BuildWith({kLookUp, kFlyUp}).look_fly, 0x50);
}

// Mouse look tilts the local view within -880..720 eighth steps; the
// command carries the steps in both look fields.
TEST_F(SarvoTicCommand, MouseLookPitchLimits)
{
    system_variables.mouse_look = 1;
    for (int i = 0; i < 40; ++i)
    {
        mouse_y = 1000;
        G_ApplyMouseMotion();
    }
    EXPECT_EQ(local_pitch, 720);
    for (int i = 0; i < 80; ++i)
    {
        mouse_y = -1000;
        G_ApplyMouseMotion();
    }
    EXPECT_EQ(local_pitch, -880);

    G_ResetTicCommandBuilder();
    local_pitch = 0;
    mouse_y = 10;  // (5 + 5) x 10 x 2 / 10 = 20 steps
    G_ApplyMouseMotion();
    const TicCommand cmd = Build();
    EXPECT_EQ(cmd.fine_look, 20);
    EXPECT_EQ(cmd.look, 3);  // 20 / 8, away from zero
    EXPECT_EQ(local_pitch, 20);
}

// While a short-tic demo records, mouse look travels only as a look step
// within -2..2.
TEST_F(SarvoTicCommand, ShortTicLookStaysWithinTwoSteps)
{
    system_variables.mouse_look = 1;
    demorecording = 1;
    mouse_y = 100;  // 200 steps: 200 / 16 = 12, held to 2
    const TicCommand cmd = Build();
    EXPECT_EQ(cmd.look, 0);
    EXPECT_EQ(cmd.look_fly & 0x0F, 2);
}

TEST_F(SarvoTicCommand, JumpSuicideAndArtifacts)
{
    EXPECT_EQ(BuildWith({kJump}).artifact, TC_JUMP);
    suicide_request = 1;
    EXPECT_EQ(Build().artifact, TC_SUICIDE);
    EXPECT_EQ(suicide_request, 0);
    EXPECT_EQ(Build().artifact, 0);

    // The first matching hot key wins and is used up; healing only below
    // full health.
    game_key_down[kArtiAll] = game_key_down[kArtiHealth] = 1;
    EXPECT_EQ(Build().artifact, TC_ALL_ARTIFACTS);
    EXPECT_EQ(game_key_down[kArtiAll], 0);
    EXPECT_EQ(Build().artifact, 0);  // at full health the flask waits
    players[0].health = 60;
    EXPECT_EQ(Build().artifact, 2);
    EXPECT_EQ(game_key_down[kArtiHealth], 0);
    // A jump fills the field first: the hot keys wait for a command without one.
    EXPECT_EQ(BuildWith({kJump, kArtiHealth}).artifact, TC_JUMP);
}

TEST_F(SarvoTicCommand, UseArtifactOncePerPressAndTheOpenBarOnlySelects)
{
    players[0].inventory[0] = {9, 2};
    players[0].inventory[1] = {10, 1};
    players[0].inventory_slot_num = 2;
    game_key_down[kUseArtifact] = 1;
    EXPECT_EQ(Build().artifact, 9);
    EXPECT_EQ(Build().artifact, 0);  // held: the next use needs a release
    game_key_down[kUseArtifact] = 0;
    use_artifact_allowed = 1;  // the responder's release

    inventory_bar_open = 1;
    inventory_cursor = 1;
    EXPECT_EQ(BuildWith({kUseArtifact}).artifact, 0);
    EXPECT_EQ(inventory_bar_open, 0);
    EXPECT_EQ(players[0].ready_artifact, 10);
}

// With only one weapon owned a weapon step selects it again, the change
// bit still set; otherwise the step wraps over the four slots.
TEST_F(SarvoTicCommand, WeaponSteps)
{
    players[0].weapon_owned[0] = 0;
    next_weapon = 1;
    EXPECT_EQ(Build().buttons, BT_CHANGE | (1 << BT_WEAPONSHIFT));
    EXPECT_EQ(next_weapon, 0);
    players[0].weapon_owned[3] = 1;
    next_weapon = 1;
    EXPECT_EQ(Build().buttons, BT_CHANGE | (3 << BT_WEAPONSHIFT));
    players[0].ready_weapon = 3;
    next_weapon = 1;  // wraps past slot 0, which is not owned
    EXPECT_EQ(Build().buttons, BT_CHANGE | (1 << BT_WEAPONSHIFT));
}

TEST_F(SarvoTicCommand, PauseAndSaveReplaceTheButtons)
{
    send_pause = 1;
    EXPECT_EQ(BuildWith({controls.key_fire}).buttons, 0x81);
    EXPECT_EQ(send_pause, 0);
    send_save = 1;
    send_save_slot = 5;
    EXPECT_EQ(Build().buttons, 0x82 | (5 << 2));
    EXPECT_EQ(send_save, 0);
}

// The speed power multiplies by three halves after the class limit.
TEST_F(SarvoTicCommand, SpeedPowerAfterTheClassLimit)
{
    players[0].powers[pw_speed] = 100;
    players[0].player_class = 1;
    EXPECT_EQ(BuildWith({kStrafeRight}).side_move, 36);  // 24 x 3 / 2
    EXPECT_EQ(BuildWith({controls.key_strafeleft, kSpeed}).side_move, -60);  // -40
    players[0].player_class = 2;
    EXPECT_EQ(BuildWith({kUp, kSpeed}).forward_move, 67);  // 46 held to 45
    players[0].player_class = 0;
    EXPECT_EQ(BuildWith({kUp, kSpeed}).forward_move, 90);
    players[0].morph_tics = 10;  // not while morphed
    EXPECT_EQ(BuildWith({kUp, kSpeed}).forward_move, 60);
}

TEST_F(SarvoTicCommand, MouseClickBetweenTicsStillFires)
{
    controls.mouseb_fire = 0;
    mouse_button_clicked[0 + 1] = 1;
    EXPECT_EQ(Build().buttons, BT_ATTACK);
    EXPECT_EQ(Build().buttons, 0);  // the latch is cleared by the command
}

TEST_F(SarvoTicCommand, GameSpeedStepsStopAtTheEnds)
{
    struct Case
    {
        int32_t from;
        int direction;
        int32_t to;
    } cases[] = {{100, 1, 150}, {100, -1, 90}, {10000, 1, 10000}, {3, -1, 3}, {777, 0, 100}, {10, 1, 15}};
    const int32_t saved_speed = GameSpeedPercent;
    for (const Case &c : cases)
    {
        system_variables.game_speed = c.from;
        G_StepGameSpeed(c.direction);
        EXPECT_EQ(system_variables.game_speed, c.to) << c.from << " " << c.direction;
        EXPECT_STREQ(players[0].message, ("GAME SPEED: " + std::to_string(c.to) + "%").c_str());
    }
    netgame = 1;
    system_variables.game_speed = 100;
    G_StepGameSpeed(1);
    EXPECT_EQ(system_variables.game_speed, 100);
    EXPECT_STREQ(players[0].message, "GAME SPEED NOT AVAILABLE IN MULTIPLAYER");
    I_SetGameSpeed(saved_speed);
}

}  // namespace
