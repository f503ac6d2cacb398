// The third game's responder: the inventory bar's cursor keys and box, the
// use-artifact key's release, spying on other players, the cheat key
// hold-off, key releases left to other listeners, the refusals of the
// toggles and their order, and the free camera's wheel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/controls.h"
#include "config/game_controls.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "engine/flow/game_states.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/game_responder.h"
#include "sarvo/flow/game_ticker.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/player.h"

namespace {

// SetUp binds these codes itself, so the tests do not depend on the default bindings or on a
// configuration file.
constexpr int32_t kLeft = 91;
constexpr int32_t kRight = 93;
constexpr int32_t kUse = 13;
constexpr int32_t kFreeze = 'f';
constexpr int32_t kSpy = 'y';

// The responder works on global state, so each test starts from the same single-player level with
// the bar closed and no key held. A test that changes a global which neither SetUp nor TearDown
// resets has to put it back itself.
class SarvoResponder : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both binding structures are copied before the lines below overwrite them; TearDown
        // writes the copies back for later tests.
        saved_controls = controls;
        saved_game_controls = game_controls;
        game_controls.key_invleft = kLeft;
        game_controls.key_invright = kRight;
        game_controls.key_useartifact = kUse;
        controls.key_freeze = kFreeze;
        controls.key_spy = kSpy;
        gamestate = GS_LEVEL;
        gameaction = GA_NOTHING;
        demoplayback = demorecording = netgame = deathmatch = 0;
        MenuActive = 0;
        consoleplayer = displayplayer = 0;
        for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
        {
            players[i] = Player{};
            // Only player 0 is in the game; a test that needs another player adds it.
            playeringame[i] = i == 0;
        }
        inventory_bar_open = 0;
        inventory_bar_timer = 0;
        inventory_cursor = 0;
        inventory_bar_pos = 0;
        freeze_mode = 0;
        spectating = 0;
        use_artifact_allowed = 0;
        // Held keys and buttons outlive a test, so one left down earlier would otherwise still
        // count here.
        memset(game_key_down, 0, sizeof(game_key_down));
        memset(mouse_button_down, 0, sizeof(mouse_button_down));
    }
    void TearDown() override
    {
        controls = saved_controls;
        game_controls = saved_game_controls;
        gamestate = GS_TITLE;
        demoplayback = demorecording = netgame = deathmatch = 0;
        freeze_mode = 0;
        spectating = 0;
        for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
            playeringame[i] = 0;
    }
    // Sends one zeroed event carrying just a type and a key, and returns the responder's answer: 1
    // when the event was consumed, 0 when it is left to other listeners.
    static int Key(int32_t type, int32_t key)
    {
        InputEvent e{};
        e.type = type;
        e.data1 = key;
        return G_HandleEvent(&e);
    }
    static int Down(int32_t key) { return Key(ev_keydown, key); }
    static int Up(int32_t key) { return Key(ev_keyup, key); }

    Controls saved_controls;
    GameControls saved_game_controls;
};

TEST_F(SarvoResponder, AClosedBarOnlyOpensAndTheLeftKeyStopsAtTheFirstSlot)
{
    players[0].inventory_slot_num = 3;
    EXPECT_EQ(Down(kLeft), 0);  // not consumed: the bar only opened
    EXPECT_EQ(inventory_bar_open, 1);
    EXPECT_EQ(inventory_bar_timer, 175);
    // Lowered so that the 175 expected below can only come from the second press restarting the
    // timer. That press is consumed although the cursor cannot move.
    inventory_bar_timer = 3;
    EXPECT_EQ(Down(kLeft), 1);
    EXPECT_EQ(inventory_cursor, 0);
    EXPECT_EQ(inventory_bar_pos, 0);
    EXPECT_EQ(inventory_bar_timer, 175);
}

TEST_F(SarvoResponder, TheRightKeyStopsAtTheLastOccupiedSlotAndTheBoxAtTheSeventh)
{
    struct Step
    {
        int32_t cursor, position;
    };
    players[0].inventory_slot_num = 9;
    inventory_bar_open = 1;
    // Nine slots make 8 the last cursor value. The box follows the cursor up to 6, so the seventh
    // press gives 7 and 6, and the ninth changes nothing but is still consumed.
    const Step steps[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 6}, {8, 6}, {8, 6}};
    for (const Step &s : steps)
    {
        EXPECT_EQ(Down(kRight), 1);
        EXPECT_EQ(inventory_cursor, s.cursor);
        EXPECT_EQ(inventory_bar_pos, s.position);
    }
    // Back left: the box moves only while the cursor does.
    EXPECT_EQ(Down(kLeft), 1);
    EXPECT_EQ(inventory_cursor, 7);
    EXPECT_EQ(inventory_bar_pos, 5);

    // A demo playing or the menu keep the bar where it is.
    demoplayback = 1;
    // Called directly because a key sent during a demo can be taken for the menu before it reaches
    // the bar.
    EXPECT_EQ(G_InventoryCursorRight(), 0);
    demoplayback = 0;
    MenuActive = 1;
    EXPECT_EQ(G_InventoryCursorLeft(), 0);
    MenuActive = 0;
    EXPECT_EQ(inventory_cursor, 7);
}

TEST_F(SarvoResponder, ReleasingTheUseKeyReadiesTheArtifactUnderTheCursorAndIsNotConsumed)
{
    players[0].inventory_slot_num = 2;
    players[0].inventory[0] = {3, 1};
    players[0].inventory[1] = {8, 2};
    inventory_cursor = 1;
    EXPECT_EQ(Up(kUse), 0);
    // The cursor is on slot 1, whose entry is {8, 2}, so its first value becomes the ready
    // artifact.
    EXPECT_EQ(players[0].ready_artifact, 8);
    EXPECT_EQ(use_artifact_allowed, 1);
    // With the bar open, the release only allows use again.
    inventory_bar_open = 1;
    // Slot 0 holds artifact 3, so a ready artifact still at 8 shows that the open bar kept the
    // release from choosing. The flag is cleared next so that this release has to set it again.
    inventory_cursor = 0;
    use_artifact_allowed = 0;
    EXPECT_EQ(Up(kUse), 0);
    EXPECT_EQ(players[0].ready_artifact, 8);
    EXPECT_EQ(use_artifact_allowed, 1);
}

TEST_F(SarvoResponder, KeysAreHeldUntilReleasedAndReleasesAreNeverConsumed)
{
    EXPECT_EQ(Down('w'), 1);
    EXPECT_EQ(game_key_down['w'], 1);
    EXPECT_EQ(Up('w'), 0);
    EXPECT_EQ(game_key_down['w'], 0);
}

TEST_F(SarvoResponder, SpyingTogglesBetweenThePlayersInTheGameAndNotInDeathmatch)
{
    // Players 1 and 2 are out of the game, so the view steps from 0 straight to 3 and then wraps
    // back to 0.
    playeringame[3] = 1;
    EXPECT_EQ(Down(kSpy), 1);
    EXPECT_EQ(displayplayer, 3);
    EXPECT_EQ(Down(kSpy), 1);
    EXPECT_EQ(displayplayer, 0);
    deathmatch = 1;
    // Outside deathmatch this press would move the view to player 3. Only the view is checked, not
    // whether the key is consumed.
    Down(kSpy);
    EXPECT_EQ(displayplayer, 0);
}

TEST_F(SarvoResponder, AMouseEventClearsTheCheatHoldOff)
{
    players[0].cheat_hold_tics = 10;
    EXPECT_EQ(Down('w'), 1);
    EXPECT_EQ(game_key_down['w'], 0);  // held off: eaten before it counts
    InputEvent motion{};
    motion.type = ev_mouse;
    motion.data2 = 4;
    EXPECT_EQ(G_HandleEvent(&motion), 1);
    EXPECT_EQ(players[0].cheat_hold_tics, 0);
    EXPECT_EQ(mouse_x, 4);
    EXPECT_EQ(mouse_speed_readout, 4);
    EXPECT_EQ(Down('w'), 1);
    EXPECT_EQ(game_key_down['w'], 1);
    // The fixture does not reset the mouse movement, so it is cleared here for the tests that
    // follow.
    mouse_x = 0;
}

struct RefusalCase
{
    // Becomes the end of the test's name, so it must be unique and use only letters, digits or
    // underscores.
    const char *name;
    int32_t recording, playing, network;
    const char *message;
    int32_t freeze_after;
};

// Tested in the order recording, playing, network game.
const RefusalCase refusal_cases[] = {
    {"Alone", 0, 0, 0, "FREEZE MODE ON", 1},
    {"RecordingInANetGame", 1, 0, 1, "FREEZE NOT AVAILABLE IN DEMO RECORDING", 0},
    {"Playing", 0, 1, 0, "FREEZE NOT AVAILABLE IN DEMO PLAYING", 0},
    {"NetGame", 0, 0, 1, "FREEZE NOT AVAILABLE IN MULTIPLAYER GAME", 0},
};

class SarvoResponderFreeze : public SarvoResponder, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(SarvoResponderFreeze, RefusalsInOrder)
{
    const RefusalCase &c = GetParam();
    demorecording = c.recording;
    netgame = c.network;
    // A playing demo takes keys for the menu; the refusal is the toggle's own.
    if (c.playing)
    {
        demoplayback = 1;
        // With an action pending as well, the key gets past the menu check and reaches the freeze
        // toggle, whose message is the one expected.
        gameaction = 1;
    }
    // The key is consumed whether the toggle works or refuses.
    EXPECT_EQ(Down(kFreeze), 1);
    EXPECT_STREQ(players[0].message, c.message);
    EXPECT_EQ(freeze_mode, c.freeze_after);
    gameaction = GA_NOTHING;
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoResponderFreeze, testing::ValuesIn(refusal_cases),
                         [](const testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST_F(SarvoResponder, TheWheelMovesTheFreeCameraWhileSpectating)
{
    spectating = 1;
    free_camera.z = 0;
    last_run_state = 0;
    G_MouseButtonEvent(1 << 3);
    EXPECT_EQ(free_camera.z, 32 * FRACUNIT);
    G_MouseButtonEvent(0);
    last_run_state = 1;
    // Wheel down while running moves twice as far: from 32 units down by 64 to -32. Bit 4 of the
    // button mask is recorded as a click in entry 5.
    G_MouseButtonEvent(1 << 4);
    EXPECT_EQ(free_camera.z, -32 * FRACUNIT);
    EXPECT_EQ(mouse_button_clicked[5], 1);
    G_MouseButtonEvent(0);
    // Neither SetUp nor TearDown touches the run state or the recorded clicks, so the test clears
    // them itself.
    last_run_state = 0;
    memset(mouse_button_clicked, 0, sizeof(mouse_button_clicked));
}

}  // namespace
