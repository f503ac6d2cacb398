// The second game's tic command: the bytes of the command for held keys,
// mouse motion, gamepad axes, artifact keys, looking, flying and the weapon
// cycle; the speed-up of held turn keys, the movement limit, reduced
// turning, the analog turn, the game-speed steps and the two random readers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/game_hooks.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/timer.h"
#include "config/game_variables.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "net/tic_loop.h"
#include "velmora/flow/sound_control.h"  // the sound observers
#include "velmora/flow/chat.h"
#include "config/game_controls.h"
#include "velmora/flow/game_input.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/tic_command.h"
#include "velmora/menus/sound_controls_pages.h"
#include "velmora/play/map_object.h"
#include "velmora/play/sound_table.h"


namespace {

// Key codes of the default bindings the cases press.
constexpr int kUp = 119, kDown = 115, kLeft = 172, kRight = 174;
constexpr int kStrafeLeft = 97, kStrafeRight = 100, kSpeed = 182, kStrafe = 184;
constexpr int kFire = 157, kUse = 32, kWeapon2 = 50, kAutorun = 186;
constexpr int kLookUp = 209, kLookDown = 211, kLookCentre = 207;
constexpr int kFlyUp = 201, kFlyDown = 210, kFlyCentre = 199;
constexpr int kUseArtifact = 13, kTome = 127;

// Byte offsets of the command's fields.
constexpr int kForward = 0, kSide = 1, kTurnLow = 2, kTurnHigh = 3, kChat = 4, kButtons = 5, kConsistency = 6;
// kLookFly packs two signed four-bit values: looking in the low half and flying in the high half.
// Look up gives 0x01 and look down 0x0F (-1); fly up gives 0x50 and fly down 0xB0 (-5). kLook and
// kFineLook each begin a 32-bit little-endian number, so a negative value fills four bytes.
constexpr int kLookFly = 10, kArtifact = 11, kLook = 12, kFineLook = 16;

// SetUp stores the expected byte at 130 & 127 = 2, so a command built for this tic must read the
// table with the same wrap to carry kConsistencyByte.
constexpr int kTic = 130;                  // consistency index 2
constexpr uint8_t kConsistencyByte = 0x5A;

using Bytes = std::array<uint8_t, 24>;

// Builds the whole expected command from (offset, value) pairs. Bytes that no pair names stay
// zero, apart from the consistency byte, so a comparison also fails when the builder writes a
// field the case did not expect. Negative values are given as their byte, such as 0xE7 for -25.
Bytes Expect(std::initializer_list<std::pair<int, int>> fields)
{
    Bytes b{};
    b[kConsistency] = kConsistencyByte;
    for (auto [at, value] : fields)
        b[at] = static_cast<uint8_t>(value);
    return b;
}

// The builder reads its inputs and settings from globals, so this fixture saves the ones it
// changes for good, puts them in a known state and gives player 0 a live body. Tests that loop
// over cases call TearDown and SetUp themselves to get the same fresh start for each case.
class VelmoraTicCommand : public ::testing::Test
{
protected:
    // Saves first, then overwrites. Calling it twice without TearDown between would store the
    // test's own values as the originals, and the real ones would be lost.
    void SetUp() override
    {
        saved_controls_ = controls;
        saved_game_controls_ = game_controls;
        saved_system_ = system_variables;
        // The order here is a contract with TearDown, which puts the nine values back by index:
        // key_message_refresh is 0 and ticdup is 8. A new value must be added in both places, and
        // the array made larger.
        saved_ = {key_message_refresh, mouse_sensitivity, mouse_sensitivity_y, mouse_threshold, use_analog,
                  joystick_turn_sensitivity, joystick_move_sensitivity, joystick_look_sensitivity, ticdup};
        // Default-constructed controls supply the bindings that the key codes at the top stand
        // for, so a changed default binding has to be changed there too.
        controls = Controls{};
        game_controls = GameControls{};
        // With always run on, the speed key would mean walking, and the expected 25 for walking
        // and 50 for running would swap.
        controls.always_run = 0;
        key_message_refresh = 0;  // Enter would also refresh the message
        system_variables.mouse_look = 0;
        system_variables.gp_flip_levels = 0;
        system_variables.msg_show = 1;
        system_variables.game_speed = 100;
        // At 5 a mouse count turns by (5 + 5) x 8 / 10 = 8 units, a whole number, so the simple
        // mouse cases leave no fraction behind. MouseTurnsCarryTheirFraction picks 6 to get one.
        mouse_sensitivity = mouse_sensitivity_y = 5;
        mouse_threshold = 1000000;  // no acceleration
        mouse_novert = mouse_y_invert = 0;
        use_analog = 0;
        joystick_turn_sensitivity = joystick_move_sensitivity = joystick_look_sensitivity = 10;
        ticdup = 1;
        net_game = solo_net = 0;
        demo_recording = demo_playback = 0;
        spectator_mode = 0;
        MenuActive = 0;
        message_lock = 0;
        game_state = 0;
        game_action = 0;
        paused = 0;
        console_player = 0;
        ClearInputs();
        chat_queue_head = 0;
        // The builder keeps state from one command to the next, such as how long a turn key has
        // been held and the part of a mouse turn not yet sent. Without a reset the first-tic turns
        // would depend on the test that ran before.
        G_ResetTicCommandBuilder();
        memset(consistency_table, 0, sizeof(consistency_table));
        consistency_table[0][kTic & 127] = kConsistencyByte;
        players[0] = Player{};
        players[0].state = PST_LIVE;
        // The pointer is set before body_ gets its fresh value below. That order is harmless
        // because the assignment changes the object in place and its address stays the same.
        players[0].object = &body_;
        players[0].ready_weapon = wp_goldwand;
        players[0].pending_weapon = wp_nochange;
        // These two weapons are the starting set; WeaponCycle takes them away again before it
        // gives each row its own.
        players[0].weapon_owned[wp_staff] = players[0].weapon_owned[wp_goldwand] = 1;
        body_ = MapObject{};
        body_.health = 100;
        inventory_cursor = 0;
    }
    // Undoes SetUp and can be followed at once by another SetUp, as the looping tests do. It also
    // resets globals that single tests switch on and SetUp does not save, such as net_game and
    // MenuActive, so that a failed test does not leave them set.
    void TearDown() override
    {
        ClearInputs();
        G_ResetTicCommandBuilder();
        // Drops the player's pointer to body_, which is a member of the fixture and is destroyed
        // with it.
        players[0] = Player{};
        controls = saved_controls_;
        game_controls = saved_game_controls_;
        system_variables = saved_system_;
        key_message_refresh = saved_[0];
        mouse_sensitivity = saved_[1];
        mouse_sensitivity_y = saved_[2];
        mouse_threshold = saved_[3];
        use_analog = saved_[4];
        joystick_turn_sensitivity = saved_[5];
        joystick_move_sensitivity = saved_[6];
        joystick_look_sensitivity = saved_[7];
        ticdup = saved_[8];
        mouse_novert = 0;
        net_game = 0;
        MenuActive = 0;
        spectator_mode = 0;
        demo_recording = 0;
        game_action = 0;
        sound_start_observer = nullptr;
    }
    // Releases keys, buttons, mouse and stick, and clears the pending weapon, artifact and
    // reduced-turning flags. Settings and the builder's own memory are left alone, so a test can
    // call it halfway through to change inputs without losing the rest of its setup.
    static void ClearInputs()
    {
        memset(game_key_down, 0, sizeof(game_key_down));
        memset(mouse_button_down, 0, sizeof(mouse_button_down));
        memset(mouse_button_clicked, 0, sizeof(mouse_button_clicked));
        memset(joy_button_down, 0, sizeof(joy_button_down));
        mouse_x = mouse_y = 0;
        joy_turn = joy_move = joy_strafe = joy_look = 0;
        next_weapon = 0;
        inventory_bar_open = 0;
        use_artifact_request = 0;
        short_tics = 0;
    }
    // Runs the builder for console player 0 and returns the raw bytes. The copy relies on
    // TicCommand being exactly as large as Bytes, 24 bytes.
    static Bytes Build(int tic = kTic)
    {
        TicCommand cmd;
        // The command starts as 0xEE throughout, so a byte the builder forgets to write shows up
        // as 0xEE and not as a zero that happens to match.
        memset(&cmd, 0xEE, sizeof(cmd));
        G_BuildTicCommand(&cmd, tic);
        Bytes b;
        memcpy(b.data(), &cmd, sizeof(cmd));
        return b;
    }
    // Joins the two turn bytes, low byte first, and reads them as signed: 0xB0 and 0xFF make
    // 0xFFB0, which is -80, a turn to the right.
    static int16_t Turn(const Bytes &b)
    {
        return static_cast<int16_t>(b[kTurnLow] | (b[kTurnHigh] << 8));
    }
    // Fills the first inventory entry, which is where SetUp's inventory_cursor of 0 points, so the
    // use key acts on this artifact.
    static void Carry(int32_t artifact)
    {
        players[0].inventory[0] = {artifact, 1};
        players[0].inventory_slots = 1;
    }

    MapObject body_{};

private:
    Controls saved_controls_;
    GameControls saved_game_controls_;
    SystemVariables saved_system_;
    std::array<int32_t, 9> saved_{};
};

// One row of the byte table: setup changes the fresh state left by SetUp, and bytes is the
// complete command that must come out.
struct Case
{
    const char *name;
    // The body is passed in because these lambdas capture nothing and so cannot reach the
    // fixture's member, which the health case has to change.
    std::function<void(MapObject *body)> setup;
    Bytes bytes;
};

// Each case compares all 24 bytes, so it shows both what an input sends and that it leaves the
// other fields at zero.
TEST_F(VelmoraTicCommand, BytesOfEachInput)
{
    const std::vector<Case> cases = {
        {"nothing held", [](MapObject *) {}, Expect({})},
        {"forward", [](MapObject *) { game_key_down[kUp] = 1; }, Expect({{kForward, 25}})},
        {"forward running",
         [](MapObject *) { game_key_down[kUp] = game_key_down[kSpeed] = 1; },
         Expect({{kForward, 50}})},
        {"run key with always run walks",
         [](MapObject *) {
             // The speed key inverts the always-run setting and does not add to it: both together
             // give the walking 25, not 50.
             controls.always_run = 1;
             game_key_down[kUp] = game_key_down[kSpeed] = 1;
         },
         Expect({{kForward, 25}})},
        {"backward", [](MapObject *) { game_key_down[kDown] = 1; }, Expect({{kForward, 0xE7}})},
        {"strafe right", [](MapObject *) { game_key_down[kStrafeRight] = 1; }, Expect({{kSide, 24}})},
        {"strafe left running",
         [](MapObject *) { game_key_down[kStrafeLeft] = game_key_down[kSpeed] = 1; },
         Expect({{kSide, 0xD8}})},
        {"turn left, first tic slow", [](MapObject *) { game_key_down[kLeft] = 1; },
         Expect({{kTurnLow, 0x40}, {kTurnHigh, 0x01}})},
        {"turn right, first tic slow", [](MapObject *) { game_key_down[kRight] = 1; },
         Expect({{kTurnLow, 0xC0}, {kTurnHigh, 0xFE}})},
        {"turn key with the strafe modifier strafes",
         [](MapObject *) { game_key_down[kRight] = game_key_down[kStrafe] = 1; },
         Expect({{kSide, 24}})},
        {"half turn", [](MapObject *) { controls.key_180turn = 't'; game_key_down['t'] = 1; },
         Expect({{kTurnHigh, 0x80}})},
        {"fire and use",
         [](MapObject *) { game_key_down[kFire] = game_key_down[kUse] = 1; },
         Expect({{kButtons, 3}})},
        {"weapon key 2", [](MapObject *) { game_key_down[kWeapon2] = 1; }, Expect({{kButtons, 0x0C}})},
        {"look up", [](MapObject *) { game_key_down[kLookUp] = 1; }, Expect({{kLookFly, 0x01}})},
        {"look down wins", [](MapObject *) { game_key_down[kLookUp] = game_key_down[kLookDown] = 1; },
         Expect({{kLookFly, 0x0F}})},
        {"centre the view", [](MapObject *) { game_key_down[kLookCentre] = 1; }, Expect({{kLookFly, 0x08}})},
        {"fly up", [](MapObject *) { game_key_down[kFlyUp] = 1; }, Expect({{kLookFly, 0x50}})},
        {"fly down", [](MapObject *) { game_key_down[kFlyDown] = 1; }, Expect({{kLookFly, 0xB0}})},
        {"stop flying and centre", [](MapObject *) { game_key_down[kFlyCentre] = 1; },
         Expect({{kLookFly, 0x88}})},
        {"fly up from the gamepad",
         [](MapObject *) {
             game_controls.joybtn_flyup = 4;
             // Bindings count from 0 while the button arrays count from 1, so binding 4 is read at
             // index 5. The mouse bindings follow the same rule.
             joy_button_down[5] = 1;
         },
         Expect({{kLookFly, 0x50}})},
        {"tome", [](MapObject *) { game_key_down[kTome] = 1; }, Expect({{kArtifact, 5}})},
        {"tome while its power lasts",
         [](MapObject *) {
             game_key_down[kTome] = 1;
             // An active tome blocks another, so the artifact byte stays 0 although the key is
             // down.
             players[0].powers[pw_weaponlevel2] = 100;
         },
         Expect({})},
        {"quartz below full health",
         [](MapObject *body) {
             game_controls.key_arti_quartz = 'q';
             game_key_down['q'] = 1;
             // 99 is the highest whole health below the 100 that SetUp gives. The next case keeps
             // 100 and must send nothing, so the pair pins the limit from both sides.
             body->health = 99;
         },
         Expect({{kArtifact, 3}})},
        {"quartz at full health", [](MapObject *) {
             game_controls.key_arti_quartz = 'q';
             game_key_down['q'] = 1;
         },
         Expect({})},
        {"urn from its mouse button",
         [](MapObject *) {
             game_controls.mouseb_arti_urn = 3;
             // A click is enough here: the button is not marked as down, only as clicked since the
             // last command. Binding 3 is again read at index 4.
             mouse_button_clicked[4] = 1;
         },
         Expect({{kArtifact, 4}})},
        {"tome key wins over the bomb key",
         [](MapObject *) {
             game_controls.key_arti_bomb = 'b';
             // The command has a single artifact byte, so of two held artifact keys one has to
             // win. The tome, 5, is taken before the bomb, 7.
             game_key_down['b'] = game_key_down[kTome] = 1;
         },
         Expect({{kArtifact, 5}})},
        {"bomb", [](MapObject *) { game_controls.key_arti_bomb = 'b'; game_key_down['b'] = 1; },
         Expect({{kArtifact, 7}})},
        {"ring", [](MapObject *) { game_controls.key_arti_ring = 'r'; game_key_down['r'] = 1; },
         Expect({{kArtifact, 1}})},
        {"chaos device", [](MapObject *) { game_controls.key_arti_chaosdevice = 'c'; game_key_down['c'] = 1; },
         Expect({{kArtifact, 10}})},
        {"shadowsphere", [](MapObject *) { game_controls.key_arti_shadowsphere = 'h'; game_key_down['h'] = 1; },
         Expect({{kArtifact, 2}})},
        {"wings", [](MapObject *) { game_controls.key_arti_wings2 = 'g'; game_key_down['g'] = 1; },
         Expect({{kArtifact, 9}})},
        {"torch", [](MapObject *) { game_controls.key_arti_torch = 'o'; game_key_down['o'] = 1; },
         Expect({{kArtifact, 6}})},
        {"morph ovum", [](MapObject *) { game_controls.key_arti_morph = 'm'; game_key_down['m'] = 1; },
         Expect({{kArtifact, 8}})},
        {"use the artifact under the cursor",
         [](MapObject *) {
             Carry(arti_fly);
             // The request flag has to be set along with the key. The next case holds the key
             // without it and gets nothing.
             use_artifact_request = 1;
             game_key_down[kUseArtifact] = 1;
         },
         Expect({{kArtifact, 9}})},
        {"use key held with no request", [](MapObject *) {
             Carry(arti_fly);
             game_key_down[kUseArtifact] = 1;
         },
         Expect({})},
        {"run key with use skips the artifact",
         [](MapObject *) {
             Carry(arti_fly);
             use_artifact_request = 1;
             // 255 is no artifact number but the value that asks to skip. The run key turns a use
             // into a skip, unless ctrl_noartiskip is set, as in the case that follows.
             game_key_down[kUseArtifact] = game_key_down[kSpeed] = 1;
         },
         Expect({{kArtifact, 255}})},
        {"no skip with the skip switched off",
         [](MapObject *) {
             Carry(arti_fly);
             use_artifact_request = 1;
             game_controls.ctrl_noartiskip = 1;
             game_key_down[kUseArtifact] = game_key_down[kSpeed] = 1;
         },
         Expect({{kArtifact, 9}})},
        {"use with the bar open only chooses", [](MapObject *) {
             Carry(arti_fly);
             use_artifact_request = 1;
             // With the bar open the same press selects the entry, so the byte stays 0.
             // UseWithTheBarOpenChoosesTheCursorsArtifact checks the selection itself.
             inventory_bar_open = 1;
             game_key_down[kUseArtifact] = 1;
         },
         Expect({})},
        {"mouse turn", [](MapObject *) { mouse_x = 10; }, Expect({{kTurnLow, 0xB0}, {kTurnHigh, 0xFF}})},
        {"mouse with the strafe modifier strafes",
         [](MapObject *) {
             // Ten counts give 20 units of sideways movement, two a count, where the same motion
             // without the modifier turns by -80, eight a count.
             mouse_x = 10;
             game_key_down[kStrafe] = 1;
         },
         Expect({{kSide, 20}})},
        {"mouse forward without mouse look", [](MapObject *) { mouse_y = 10; }, Expect({{kForward, 20}})},
        {"no vertical mouse movement", [](MapObject *) { mouse_y = 10; mouse_novert = 1; }, Expect({})},
        {"mouse look",
         [](MapObject *) {
             system_variables.mouse_look = 1;
             mouse_y = 10;
         },
         Expect({{kLook, 3}, {kFineLook, 20}})},
        {"mouse look down",
         [](MapObject *) {
             system_variables.mouse_look = 1;
             // Minus ten counts give a look of -3 and a fine look of -20. As 32-bit numbers these
             // are 0xFFFFFFFD and 0xFFFFFFEC, hence the 0xFF in the upper bytes.
             mouse_y = -10;
         },
         Expect({{kLook, 0xFD}, {kLook + 1, 0xFF}, {kLook + 2, 0xFF}, {kLook + 3, 0xFF},
                 {kFineLook, 0xEC}, {kFineLook + 1, 0xFF}, {kFineLook + 2, 0xFF}, {kFineLook + 3, 0xFF}})},
        {"mouse look while recording a demo becomes a look step",
         [](MapObject *) {
             system_variables.mouse_look = 1;
             // While recording, the coarse look leaves its own field at 0 and goes out as a step
             // of 1 in the look half of kLookFly. The fine look of 20 is still sent.
             demo_recording = 1;
             mouse_y = 10;
         },
         Expect({{kLookFly, 0x01}, {kFineLook, 20}})},
        {"analog full turn",
         [](MapObject *) {
             use_analog = 1;
             joy_turn = 65536;
         },
         Expect({{kTurnLow, 0x00}, {kTurnHigh, 0xFB}})},
        {"analog half turn",
         [](MapObject *) {
             use_analog = 1;
             // Half the axis gives 0xFF60, which is -160, against -1280 for the full axis in the
             // case before. That is one eighth, or the cube of one half, so small movements of the
             // stick turn finely.
             joy_turn = 32768;
         },
         Expect({{kTurnLow, 0x60}, {kTurnHigh, 0xFF}})},
        {"digital turn axis, first tic slow", [](MapObject *) { joy_turn = -100; },
         Expect({{kTurnLow, 0x40}, {kTurnHigh, 0x01}})},
        {"analog forward", [](MapObject *) {
             use_analog = 1;
             // A negative axis means forward here, so a full push gives the same 25 as the walking
             // key.
             joy_move = -65536;
         },
         Expect({{kForward, 25}})},
        {"analog half back", [](MapObject *) {
             use_analog = 1;
             // Half of 25 is 12.5, and the command carries -12 (0xF4): the fraction is dropped
             // towards zero.
             joy_move = 32768;
         },
         Expect({{kForward, 0xF4}})},
        {"analog strafe", [](MapObject *) {
             use_analog = 1;
             joy_strafe = -65536;
         },
         Expect({{kSide, 0xE8}})},
        {"analog turn axis strafes with the modifier",
         [](MapObject *) {
             use_analog = 1;
             // As a strafe the half axis gives 12, exactly half of the walking 24. The response is
             // linear here, unlike the cubed one for turning.
             joy_turn = 32768;
             game_key_down[kStrafe] = 1;
         },
         Expect({{kSide, 12}})},
        {"analog look up", [](MapObject *) {
             use_analog = 1;
             // A full analog push looks by 2, twice the step of the look key. The digital axis in
             // the next case sends a single step however large its value is.
             joy_look = -65536;
         },
         Expect({{kLookFly, 0x02}})},
        {"digital look axis down", [](MapObject *) { joy_look = 5000; }, Expect({{kLookFly, 0x0F}})},
        {"mouse buttons forward and fire",
         [](MapObject *) {
             mouse_button_down[3] = 1;  // button 2: forward
             mouse_button_clicked[1] = 1;  // button 0: fire, pressed and let go since the last command
         },
         Expect({{kForward, 25}, {kButtons, 1}})},
        {"chat character",
         [](MapObject *) {
             chat_queue[0] = 'h';
             chat_queue_head = 1;
         },
         Expect({{kChat, 'h'}})},
        {"save request", [](MapObject *) { G_RequestSaveCommand(3); }, Expect({{kButtons, 0x8E}})},
        {"re-pause request", [](MapObject *) { G_RequestRepause(); }, Expect({{kButtons, 0x81}})},
        {"re-pause while a load waits", [](MapObject *) {
             G_RequestRepause();
             // A waiting load holds back the pause request, so the button byte stays 0 where the
             // case before sends 0x81.
             game_action = GA_LOADGAME;
         },
         Expect({})},
        {"mirrored levels",
         [](MapObject *) {
             system_variables.gp_flip_levels = 1;
             // In mirrored levels both sideways inputs change sign: the left turn of 320 goes out
             // as -320 (0xFEC0) and the strafe of 24 as -24 (0xE8).
             game_key_down[kLeft] = game_key_down[kStrafeRight] = 1;
         },
         Expect({{kSide, 0xE8}, {kTurnLow, 0xC0}, {kTurnHigh, 0xFE}})},
        {"dead: no look step, fly kept",
         [](MapObject *) {
             players[0].state = PST_DEAD;
             // A dead player loses the look step but not the flying: 0x51 for a living one becomes
             // 0x50.
             game_key_down[kLookUp] = game_key_down[kFlyUp] = 1;
         },
         Expect({{kLookFly, 0x50}})},
        {"spectator: the command stays empty",
         [](MapObject *) {
             spectator_mode = 1;
             game_key_down[kUp] = game_key_down[kFire] = 1;
         },
         Expect({})},
        {"spectator with a save request", [](MapObject *) {
             spectator_mode = 1;
             // The request packs as 0x80, the slot shifted left by two, and 2: slot 1 gives 0x80 +
             // 4 + 2 = 0x86, and slot 3 above gives 0x8E. It also lets the spectator's movement
             // through, so the forward 25 is sent where the case before sent nothing.
             G_RequestSaveCommand(1);
             game_key_down[kUp] = 1;
         },
         Expect({{kForward, 25}, {kButtons, 0x86}})},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // SetUp has already run for the test itself, so TearDown has to come first, for the first
        // case as well. This keeps the saved originals right.
        TearDown();
        SetUp();
        c.setup(&body_);
        EXPECT_EQ(Build(), c.bytes);
    }
}

// The weapon cycle: (weapon owned, ready, request) -> the slot sent.
TEST_F(VelmoraTicCommand, WeaponCycle)
{
    // buttons is the expected button byte. pending is a weapon change already under way, and
    // request is the direction of the cycle, 1 or -1.
    struct Row
    {
        const char *name;
        std::vector<int32_t> owned;
        int32_t ready, pending, request;
        bool morphed;
        int buttons;
    };
    // A weapon change is sent as 4 plus the slot shifted left by three: crossbow is 4 + 2 x 8 =
    // 0x14, blaster 0x1C and mace 0x34. Staff and gauntlets share slot 0, so the first three rows
    // all expect 0x04.
    const std::vector<Row> rows = {
        {"staff and gauntlets only, next", {wp_staff, wp_gauntlets}, wp_staff, wp_nochange, 1, false, 0x04},
        {"staff and gauntlets only, previous", {wp_staff, wp_gauntlets}, wp_staff, wp_nochange, -1, false, 0x04},
        {"gauntlets and staff, from the gauntlets", {wp_staff, wp_gauntlets}, wp_gauntlets, wp_nochange, 1, false,
         0x04},
        {"wand to crossbow", {wp_staff, wp_goldwand, wp_crossbow}, wp_goldwand, wp_nochange, 1, false, 0x14},
        {"wand back to staff", {wp_staff, wp_goldwand, wp_crossbow}, wp_goldwand, wp_nochange, -1, false, 0x04},
        {"staff back wraps to the mace", {wp_staff, wp_goldwand, wp_mace}, wp_staff, wp_nochange, -1, false, 0x34},
        {"mace on wraps past the beak", {wp_staff, wp_mace, wp_beak}, wp_mace, wp_nochange, 1, false, 0x04},
        {"from the pending weapon", {wp_staff, wp_goldwand, wp_crossbow, wp_blaster}, wp_goldwand, wp_crossbow, 1,
         false, 0x1C},
        {"a chicken cannot cycle", {wp_staff, wp_goldwand, wp_crossbow}, wp_goldwand, wp_nochange, 1, true, 0x00},
    };
    for (const Row &r : rows)
    {
        SCOPED_TRACE(r.name);
        // Removes the weapons SetUp gave, since a wand left over would be picked in the rows that
        // do not list it.
        players[0].weapon_owned[wp_goldwand] = players[0].weapon_owned[wp_staff] = 0;
        for (int32_t w : r.owned)
            players[0].weapon_owned[w] = 1;
        players[0].ready_weapon = r.ready;
        players[0].pending_weapon = r.pending;
        players[0].morph_tics = r.morphed ? 100 : 0;
        next_weapon = r.request;
        EXPECT_EQ(Build()[kButtons], r.buttons);
        // The request is used up by one command even when nothing comes of it, as in the morphed
        // row. Otherwise it would take effect once the morph ends.
        EXPECT_EQ(next_weapon, 0);
        // Clears the whole set, because a row may own weapons that the two assignments at the top
        // of the loop do not cover.
        for (int w = 0; w < NUMWEAPONS; ++w)
            players[0].weapon_owned[w] = 0;
    }
}

// An artifact input is released by the command that acts on it, so holding a key does not spend
// one artifact a tic. An input that was refused is not released.
TEST_F(VelmoraTicCommand, ArtifactKeysAndSkipsReleaseTheirInputs)
{
    game_controls.mouseb_arti_tome = 1;
    mouse_button_down[2] = 1;
    // The key and the mouse button for the tome are both down. One use has to release the two of
    // them, or the next command would send a second tome.
    game_key_down[kTome] = 1;
    EXPECT_EQ(Build()[kArtifact], arti_tomeofpower);
    EXPECT_EQ(game_key_down[kTome], 0);
    EXPECT_EQ(mouse_button_down[2], 0);
    EXPECT_EQ(Build()[kArtifact], 0) << "one press, one use";

    // The flask key held at full health stays held for when it is needed.
    game_controls.key_arti_quartz = 'q';
    game_key_down['q'] = 1;
    EXPECT_EQ(Build()[kArtifact], 0);
    EXPECT_EQ(game_key_down['q'], 1);
    body_.health = 40;
    EXPECT_EQ(Build()[kArtifact], arti_health);

    Carry(arti_torch);
    // No use_artifact_request is set here, unlike in the table's skip case: the two keys are
    // enough for a skip, while a use also needs the request.
    game_key_down[kUseArtifact] = game_key_down[kSpeed] = 1;
    EXPECT_EQ(Build()[kArtifact], 255);
    EXPECT_EQ(game_key_down[kUseArtifact], 0);
}

TEST_F(VelmoraTicCommand, UseWithTheBarOpenChoosesTheCursorsArtifact)
{
    players[0].inventory[0] = {arti_health, 2};
    players[0].inventory[1] = {arti_fly, 1};
    players[0].inventory_slots = 2;
    // Points at the second entry, so the test can tell the cursor's artifact from the one that
    // happens to come first.
    inventory_cursor = 1;
    inventory_bar_open = 1;
    use_artifact_request = 1;
    game_key_down[kUseArtifact] = 1;
    EXPECT_EQ(Build()[kArtifact], 0);
    EXPECT_EQ(players[0].ready_artifact, arti_fly);
    EXPECT_EQ(inventory_bar_open, 0);
    EXPECT_EQ(use_artifact_request, 0);
}

// The slow phase is counted in commands built: every Build here passes the same tic number, and
// the turn still speeds up at the sixth. SetUp's ticdup of 1 makes one command count as one tic.
TEST_F(VelmoraTicCommand, HeldTurnKeyTurnsSlowlyForFiveTics)
{
    const struct
    {
        bool run;
        // Only the fast turn depends on running. The first five commands turn by 320 whether the
        // speed key is held or not.
        int16_t fast;
    } rows[] = {{false, 640}, {true, 1280}};
    for (const auto &r : rows)
    {
        SCOPED_TRACE(r.run ? "run" : "walk");
        TearDown();
        SetUp();
        game_key_down[kLeft] = 1;
        game_key_down[kSpeed] = r.run;
        std::vector<int16_t> turns;
        for (int i = 0; i < 8; ++i)
            turns.push_back(Turn(Build()));
        EXPECT_EQ(turns, (std::vector<int16_t>{320, 320, 320, 320, 320, r.fast, r.fast, r.fast}));
        game_key_down[kLeft] = 0;
        // A single command built with the key up is enough to end the slow count.
        Build();
        game_key_down[kLeft] = 1;
        EXPECT_EQ(Turn(Build()), 320) << "a new press starts slow again";
    }
}

// Several sources are added together before the limit is applied. The running strafe key gives 40
// by itself, so a result of 50 shows that the stick was added and the sum then cut.
TEST_F(VelmoraTicCommand, MovementIsLimitedToFifty)
{
    use_analog = 1;
    game_key_down[kUp] = game_key_down[kSpeed] = game_key_down[kStrafeRight] = 1;
    mouse_button_down[3] = 1;  // forward button
    joy_move = -65536;
    joy_strafe = 65536;
    Bytes b = Build();
    EXPECT_EQ(static_cast<int8_t>(b[kForward]), 50);
    EXPECT_EQ(static_cast<int8_t>(b[kSide]), 50);

    // Checks the negative limit in the same way. There is no button for moving back here, but the
    // running key and the full stick already pass -50.
    ClearInputs();
    use_analog = 1;
    game_key_down[kDown] = game_key_down[kSpeed] = game_key_down[kStrafeLeft] = 1;
    joy_move = 65536;
    joy_strafe = -65536;
    b = Build();
    EXPECT_EQ(static_cast<int8_t>(b[kForward]), -50);
    EXPECT_EQ(static_cast<int8_t>(b[kSide]), -50);
}

// With short_tics set, turns go out in steps of 256 and the difference is carried over. Slow
// motion would otherwise round to zero every time and never turn the player.
TEST_F(VelmoraTicCommand, ReducedTurningCollectsSlowMouseTurnsIntoWholeSteps)
{
    short_tics = 1;
    std::vector<int16_t> turns;
    for (int i = 0; i < 48; ++i)
    {
        // Each command uses up the motion, so it has to be supplied again for every tic.
        mouse_x = -1;  // 8 units to the left a tic
        turns.push_back(Turn(Build()));
    }
    // A tic that sends 0 still keeps its 8 units. After the send at index 15 the balance is -128,
    // and it takes 256 / 8 = 32 more tics to reach +128, which gives index 47.
    std::vector<int16_t> expected(48, 0);
    expected[15] = 256;  // 16 x 8 = 128: half a step, sent as a whole one
    expected[47] = 256;  // the 128 sent too many were owed first
    EXPECT_EQ(turns, expected);
}

TEST_F(VelmoraTicCommand, ReducedTurningRoundsKeyTurnsToWholeSteps)
{
    short_tics = 1;
    game_key_down[kLeft] = 1;
    std::vector<int16_t> turns;
    // Four commands stay within the five slow ones, so each adds the same 320 and the differences
    // come from the rounding alone.
    for (int i = 0; i < 4; ++i)
        turns.push_back(Turn(Build()));
    // 320 goes as 256 with 64 owed; 384 as 512 with -128; 192 as 256 with -64; 256.
    EXPECT_EQ(turns, (std::vector<int16_t>{256, 512, 256, 256}));
}

TEST_F(VelmoraTicCommand, MouseTurnsCarryTheirFraction)
{
    mouse_sensitivity = 6;  // (6 + 5) x 8 / 10 = 8.8 units a count
    int sum = 0;
    for (int i = 0; i < 10; ++i)
    {
        mouse_x = 1;
        sum += Turn(Build());
    }
    // The ten tics come to exactly 88, so no fraction is left over and the frames below start from
    // zero.
    EXPECT_EQ(sum, -88) << "rounding each tic alone would give -90";

    // Frames between two tics add up before the command rounds them once.
    for (int frame = 0; frame < 3; ++frame)
    {
        mouse_x = 1;
        // Takes the waiting motion into the frame command and empties mouse_x, as a drawn frame
        // would do between tics. Three counts make 26.4 units.
        G_TakeMouseMotion();
    }
    EXPECT_EQ(frame_command.angle_turn, -26);  // -26.4
    EXPECT_EQ(Turn(Build()), -26);
    // The new count adds to the 0.4 kept from the last command: 9.2 is sent as 9.
    mouse_x = 1;
    EXPECT_EQ(Turn(Build()), -9) << "-0.4 left over, -8.8 more";
}

TEST_F(VelmoraTicCommand, KeyTurnOverTheMouseTurnIsLeftToInterpolate)
{
    mouse_x = 10;  // -80
    game_key_down[kLeft] = 1;  // +320
    EXPECT_EQ(Turn(Build()), 240);
    // The command carries the sum, 320 - 80 = 240, but pending_turn holds just the part from the
    // key. A change that stored the whole turn there would count the mouse part as still to be
    // shown.
    EXPECT_EQ(local_view_angle.pending_turn, 320);
}

TEST_F(VelmoraTicCommand, ToggleKeysFlipTheirSettingOnce)
{
    std::vector<int32_t> sounds;
    // The lambda below captures nothing, so it reaches the local vector through this static
    // pointer. The pointer is assigned in a statement of its own because a static initialiser
    // would run once and keep an old address when the test is repeated.
    static std::vector<int32_t> *seen;
    seen = &sounds;
    sound_start_observer = [](void *, int32_t sound) { seen->push_back(sound); };
    game_key_down[kAutorun] = 1;
    Build();
    EXPECT_EQ(controls.always_run, 1);
    EXPECT_STREQ(players[0].message, "ALWAYS RUN ON");
    // The command releases the key after the toggle, which is why the second Build leaves the
    // setting alone.
    EXPECT_EQ(game_key_down[kAutorun], 0);
    Build();
    EXPECT_EQ(controls.always_run, 1) << "a held key toggles once";

    controls.key_mouse_look = 'l';
    system_variables.mouse_look = 1;
    // A pitch other than zero makes the centring visible: the same command that sends 0x08 saves
    // 300 in hud_old_pitch and sets local_pitch to -8.
    local_pitch = 300;
    game_key_down['l'] = 1;
    EXPECT_EQ(Build()[kLookFly], 0x08);
    EXPECT_EQ(system_variables.mouse_look, 0);
    EXPECT_EQ(hud_old_pitch, 300);
    EXPECT_EQ(local_pitch, -8);
    EXPECT_STREQ(players[0].message, "MOUSE LOOK OFF");

    controls.key_novert = 'v';
    game_key_down['v'] = 1;
    Build();
    EXPECT_EQ(mouse_novert, 1);
    EXPECT_STREQ(players[0].message, "VERTICAL MOUSE MOVEMENT OFF");
    mouse_novert = 0;
    // Three switches give three sounds. The extra Build after the first one adds none, so a sound
    // belongs to a change and not to a key that is down.
    EXPECT_EQ(sounds, (std::vector<int32_t>{sfx_switch, sfx_switch, sfx_switch}));
}

// The menu's switch re-centres through the command, as the key does, so that
// a demo or the other nodes see it: the player's state is left to the ticker.
TEST_F(VelmoraTicCommand, MouseLookSwitchedOffInTheMenuCentresThroughTheNextCommand)
{
    system_variables.mouse_look = 1;
    local_pitch = 300;
    players[0].centering = 0;
    net_game = 1;
    // A menu open in a network game makes the builder send a nearly empty command. The request to
    // centre must survive that command and wait for the next full one.
    MenuActive = 1;
    MN_MouseLookItem(0);
    EXPECT_EQ(system_variables.mouse_look, 0);
    EXPECT_EQ(players[0].centering, 0);
    EXPECT_EQ(Build()[kLookFly], 0) << "a network command built under the menu carries no look";
    EXPECT_EQ(local_pitch, 300);
    MenuActive = 0;
    EXPECT_EQ(Build()[kLookFly], 0x08);
    EXPECT_EQ(hud_old_pitch, 300);
    EXPECT_EQ(local_pitch, -8);
    EXPECT_EQ(Build()[kLookFly], 0) << "once";
    net_game = 0;

    // The setting is off at this point, so this call switches it on, and no centring may follow.
    MN_MouseLookItem(0);
    EXPECT_EQ(system_variables.mouse_look, 1);
    EXPECT_EQ(Build()[kLookFly], 0) << "switching it on asks nothing";
}

TEST_F(VelmoraTicCommand, MessageRefreshShowsTheLastMessageAgain)
{
    // SetUp sets this binding to 0, which leaves it unbound in the other tests, so the test gives
    // it a key of its own.
    key_message_refresh = 'z';
    game_key_down['z'] = 1;
    Build();
    EXPECT_EQ(players[0].message_tics, 140);
}

TEST_F(VelmoraTicCommand, DoubleClickOnTheForwardButtonUses)
{
    // Each press and each release lasts three commands. The use comes with the third command of
    // the second press, index 8, and not as soon as the button goes down.
    const int held[] = {1, 1, 1, 0, 0, 0, 1, 1, 1, 0};
    std::vector<int> uses;
    for (int h : held)
    {
        mouse_button_down[3] = h;  // button 2: forward
        // Bit 1 is fire and bit 2 is use, so the mask leaves out whatever else shares the byte.
        uses.push_back((Build()[kButtons] & 2) != 0);
    }
    EXPECT_EQ(uses, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
}

// A spectator's input goes into a command that is not sent, and that command moves free_camera.
// The table's spectator case shows the sent one staying empty.
TEST_F(VelmoraTicCommand, SpectatorCameraMovesByTheScratchCommand)
{
    spectator_mode = 1;
    game_key_down[kUp] = 1;
    Build();
    // The table's first entries: the cosine just under 1, the sine of half a
    // fine step.
    ASSERT_EQ(FineCosine[0], 65535);
    // The camera starts at angle 0, so these first table entries decide the figures below. The
    // checks stop the test here if the tables differ, before the sums give a misleading failure.
    ASSERT_EQ(FineSine[0], 25);
    EXPECT_EQ(free_camera.angle, 0u);
    EXPECT_EQ(free_camera.x, 819187);  // 25 x 65535 / 2
    EXPECT_EQ(free_camera.y, 312);     // 25 x 25 / 2

    // Releases the forward key, so the second command turns the camera without moving it as well.
    ClearInputs();
    game_key_down[kLeft] = 1;
    Build();
    // A turn unit is 1/65536 of a circle, and the camera's angle uses the full 32 bits, hence the
    // shift by 16.
    EXPECT_EQ(free_camera.angle, 320u << 16);
}

TEST_F(VelmoraTicCommand, MenuInANetworkGameSendsOnlyTheFrameCommand)
{
    net_game = 1;
    MenuActive = 1;
    game_key_down[kUp] = game_key_down[kFire] = 1;
    // This motion has not been taken by a frame yet. It must not reach the command either, which
    // has to come out with nothing but its consistency byte.
    mouse_x = 10;
    EXPECT_EQ(Build(), Expect({}));
    MenuActive = 0;
    net_game = 0;
}

// The function takes two bindings and accepts a button that is held or was clicked. -1 stands for
// no binding.
TEST_F(VelmoraTicCommand, MouseButtonsDownHeldOrClicked)
{
    EXPECT_FALSE(G_MouseButtonsDown(-1, 7));
    // Binding 7 is read at index 8, the last button there is, so the check for binding 8 below
    // must not read past it.
    mouse_button_clicked[8] = 1;
    EXPECT_TRUE(G_MouseButtonsDown(-1, 7));
    EXPECT_FALSE(G_MouseButtonsDown(-1, 8)) << "no ninth button";
    Build();
    EXPECT_FALSE(G_MouseButtonsDown(-1, 7)) << "clicks last until the next command";
    mouse_button_down[1] = 1;
    EXPECT_TRUE(G_MouseButtonsDown(0, -1));
}

// Each source is released before the next is tried, which shows that a key, a second mouse binding
// or a gamepad button is enough alone.
TEST_F(VelmoraTicCommand, SpeedKeyDown)
{
    EXPECT_FALSE(G_SpeedKeyDown());
    game_key_down[kSpeed] = 1;
    EXPECT_TRUE(G_SpeedKeyDown());
    game_key_down[kSpeed] = 0;
    controls.mouseb_speed2 = 5;
    mouse_button_clicked[6] = 1;
    EXPECT_TRUE(G_SpeedKeyDown());
    mouse_button_clicked[6] = 0;
    controls.joybtn_speed = 19;
    joy_button_down[20] = 1;
    EXPECT_TRUE(G_SpeedKeyDown());
}

TEST_F(VelmoraTicCommand, GameSpeedSteps)
{
    // Steps go to the next table value in the given direction, also from a value between two
    // entries: 12 goes up to 15 and down to 10. The ends, 3 and 10000, stay where they are, and
    // direction 0 returns to 100.
    const struct
    {
        int32_t from;
        int direction;
        int32_t to;
    } rows[] = {
        {100, 1, 150},   {100, -1, 90},   {10000, 1, 10000}, {3, -1, 3},    {3, 1, 4},
        {10, 1, 15},     {50, 1, 60},     {500, 1, 600},     {1000, 1, 1500}, {5000, 1, 6000},
        {9000, 1, 10000}, {12, 1, 15},    {12, -1, 10},      {777, 0, 100}, {150, -1, 100},
    };
    for (const auto &r : rows)
    {
        SCOPED_TRACE(std::to_string(r.from) + " by " + std::to_string(r.direction));
        system_variables.game_speed = r.from;
        G_StepGameSpeed(r.direction);
        EXPECT_EQ(system_variables.game_speed, r.to);
        // The setting and the timer's percentage have to change together, or the menu would show
        // one speed while the game runs at another.
        EXPECT_EQ(GameSpeedPercent, r.to);
        EXPECT_EQ(std::string(players[0].message), "GAME SPEED: " + std::to_string(r.to) + "%");
        EXPECT_EQ(players[0].message_tics, 140);
    }
    // In a network game the step is refused with a message and the setting stays as it was.
    net_game = 1;
    system_variables.game_speed = 100;
    G_StepGameSpeed(1);
    EXPECT_EQ(system_variables.game_speed, 100);
    EXPECT_STREQ(players[0].message, "GAME SPEED NOT AVAILABLE IN MULTIPLAYER");
    net_game = 0;
    // TearDown restores system_variables but not the timer's percentage, so the test puts that
    // back itself.
    I_SetGameSpeed(100);
}

TEST_F(VelmoraTicCommand, GameSpeedWalksTheWholeTable)
{
    // 3 to 10 by 1, 15 to 50 by 5, 60 to 100 by 10, 150 to 500 by 50, 600 to
    // 1000 by 100, 1500 to 5000 by 500, 6000 to 10000 by 1000.
    const int ranges[][3] = {{3, 10, 1},    {15, 50, 5},     {60, 100, 10},    {150, 500, 50},
                             {600, 1000, 100}, {1500, 5000, 500}, {6000, 10000, 1000}};
    std::vector<int32_t> table;
    for (const auto &r : ranges)
        for (int v = r[0]; v <= r[1]; v += r[2])
            table.push_back(v);
    // The seven ranges hold 8 + 8 + 5 + 8 + 5 + 8 + 5 = 47 values. This guards the table built
    // here before it is used to judge the steps.
    ASSERT_EQ(table.size(), 47u);

    system_variables.game_speed = 3;
    std::vector<int32_t> up = {3};
    // The size limit ends the loop if a step ever stops moving, so such a failure shows as a wrong
    // list and not as a test that hangs.
    while (system_variables.game_speed < 10000 && up.size() < 100)
    {
        G_StepGameSpeed(1);
        up.push_back(system_variables.game_speed);
    }
    EXPECT_EQ(up, table);
    // Starts from the value the upward walk reached, so the way down has to visit the same entries
    // in reverse.
    std::vector<int32_t> down = {system_variables.game_speed};
    while (system_variables.game_speed > 3 && down.size() < 100)
    {
        G_StepGameSpeed(-1);
        down.push_back(system_variables.game_speed);
    }
    EXPECT_EQ(down, std::vector<int32_t>(table.rbegin(), table.rend()));
    I_SetGameSpeed(100);
}

TEST_F(VelmoraTicCommand, TheTwoRandomReadersKeepTheirOwnIndexes)
{
    // Sets the indexes to 0. A reader moves its index before it reads, so the first value is entry
    // 1 and not entry 0.
    M_ClearRandom();
    EXPECT_EQ(M_NextRandom(), random_table[1]);
    EXPECT_EQ(M_NextRandom(), random_table[2]);
    EXPECT_EQ(P_NextRandom(), random_table[1]) << "the play index did not move";
    // Two reads are done, so these 253 more bring the index to 255, and the next one must wrap to
    // entry 0.
    for (int i = 3; i < 256; ++i)
        M_NextRandom();
    EXPECT_EQ(M_NextRandom(), random_table[0]) << "the index wraps after 255";
    M_ClearRandom();
}

}  // namespace
