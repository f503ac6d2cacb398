/*
 * Checks the input layer from the caller's side: made-up SDL key events, button changes and mouse
 * motion go in, and the tests look at the queued events, the button globals or the accelerated
 * motion that come out. Time comes from a fake clock which the tests move by hand, so results that
 * depend on elapsed milliseconds are exact. The queue, the settings and the clock source are
 * global, so the fixture sets them up again around each test. A test that loops over cases empties
 * the queue after each input, so that every check sees only the events of its own case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/input.h"
#include "display/timer.h"
#include "display/video_options.h"

namespace {

// Milliseconds reported to the input code. Time stands still until a test adds to this, and SetUp
// puts it back to 5000.
uint64_t fake_ms = 0;
uint64_t FakeCounter()
{
    return 1;
}
uint64_t FakeFrequency()
{
    return 1000;
}
uint64_t FakeMs()
{
    return fake_ms;
}
// Returns at once and leaves fake_ms alone, so a delay neither slows the tests nor moves their
// clock.
void FakeDelay(uint32_t)
{
}
const CounterSource fake = {FakeCounter, FakeFrequency, FakeMs, FakeDelay};

class InputTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        vanilla_keyboard_mapping = 1;
        // The expected numbers of both acceleration tests are worked out from this threshold of 10
        // and the factor 2 below; changing either means working them out again.
        mouse_threshold = 10;
        mouse_acceleration = 2.0f;
        vid_uncapped_fps = 0;
        fake_ms = 5000;
        I_SetCounterSource(&fake);
        I_ResetInput();
    }
    void TearDown() override
    {
        I_SetCounterSource(nullptr);
        I_ResetInput();
    }

    // Builds a key event with every field not named here zeroed. Only the fields set below can
    // influence the result.
    static SDL_Event Key(uint32_t type, SDL_Scancode code, SDL_Keycode sym = 0, uint16_t mod = 0)
    {
        SDL_Event e;
        memset(&e, 0, sizeof(e));
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
    // Takes events until I_NextEvent gives null and returns copies in queue order, leaving the
    // queue empty for the next step.
    static std::vector<InputEvent> Drain()
    {
        std::vector<InputEvent> out;
        while (InputEvent *e = I_NextEvent())
            out.push_back(*e);
        return out;
    }
};

// Pairs of SDL scancode and expected game key, where 0 means the key has none. Several scancodes
// may share a key: 40 and 88 (Return and keypad Enter) both give 13, and left and right Ctrl, 224
// and 228, both give 157. 511 is the last value below SDL's scancode limit of 512.
TEST_F(InputTest, ScanCodesBecomeGameKeys)
{
    struct Case
    {
        int scancode;
        int32_t key;
    } cases[] = {
        {0, 0},      {3, 0},      {4, 'a'},    {29, 'z'},   {30, '1'},   {38, '9'},   {39, '0'},
        {40, 13},    {41, 27},    {42, 127},   {43, 9},     {44, ' '},   {45, '-'},   {49, '\\'},
        {50, 0},     {51, ';'},   {53, '`'},   {56, '/'},   {57, 186},   {58, 187},   {67, 196},
        {68, 215},   {69, 216},   {70, 217},   {71, 198},   {72, 255},   {73, 210},   {74, 199},
        {75, 201},   {76, 211},   {77, 207},   {78, 209},   {79, 174},   {80, 172},   {81, 175},
        {82, 173},   {83, 197},   {84, 250},   {85, 253},   {86, 252},   {87, 251},   {88, 13},
        {89, 241},   {97, 249},   {98, 240},   {99, 254},   {100, '\\'}, {101, 0},    {102, 0},
        {103, '='},  {104, 0},    {224, 157},  {228, 157},  {225, 182},  {229, 182},  {226, 184},
        {230, 184},  {227, 0},    {231, 0},    {511, 0},
    };
    for (const auto &c : cases)
    {
        // The keycode and modifiers stay zero, so with the vanilla mapping the scancode alone must
        // decide the key.
        SDL_Keysym sym = {};
        sym.scancode = SDL_Scancode(c.scancode);
        EXPECT_EQ(I_TranslateKey(&sym), c.key) << c.scancode;
    }
}

// With the vanilla mapping, Shift changes data3 only: A gives 97, 97 and then 65 instead of 97.
// The shifted characters are not those of a US keyboard throughout; backslash is expected to give
// '!' and grave an apostrophe. Keys that type nothing, such as Up, repeat their game key in all
// three fields.
TEST_F(InputTest, KeyEventsCarryKeyLocalisedKeyAndTypedCharacter)
{
    struct Case
    {
        SDL_Scancode code;
        uint16_t mod;
        int32_t data1, data2, data3;
    } cases[] = {
        {SDL_SCANCODE_A, 0, 97, 97, 97},
        {SDL_SCANCODE_A, KMOD_LSHIFT, 97, 97, 65},
        {SDL_SCANCODE_1, KMOD_RSHIFT, 49, 49, 33},
        {SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, 39, 39, '"'},
        {SDL_SCANCODE_BACKSLASH, KMOD_LSHIFT, 92, 92, '!'},
        {SDL_SCANCODE_GRAVE, KMOD_LSHIFT, 96, 96, '\''},
        {SDL_SCANCODE_UP, KMOD_LSHIFT, 173, 173, 173},
        {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 182, 182, 182},
    };
    for (const auto &c : cases)
    {
        SDL_Event down = Key(SDL_KEYDOWN, c.code, 0, c.mod);
        I_PostKeyEvent(&down);
        auto events = Drain();
        ASSERT_EQ(events.size(), 1u) << c.code;
        EXPECT_EQ(events[0].type, ev_keydown);
        EXPECT_EQ(events[0].data1, c.data1) << c.code;
        EXPECT_EQ(events[0].data2, c.data2) << c.code;
        EXPECT_EQ(events[0].data3, c.data3) << c.code;

        // A release carries the game key alone; the other two fields are 0 whatever the modifiers.
        SDL_Event up = Key(SDL_KEYUP, c.code, 0, c.mod);
        I_PostKeyEvent(&up);
        events = Drain();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, ev_keyup);
        EXPECT_EQ(events[0].data1, c.data1);
        EXPECT_EQ(events[0].data2, 0);
        EXPECT_EQ(events[0].data3, 0);
    }
}

// The left GUI key translates to 0, so neither its press nor its release may reach the queue. An
// event that is not a key event is ignored too.
TEST_F(InputTest, KeysWithoutGameKeyPostNothing)
{
    SDL_Event gui = Key(SDL_KEYDOWN, SDL_SCANCODE_LGUI);
    I_PostKeyEvent(&gui);
    SDL_Event gui_up = Key(SDL_KEYUP, SDL_SCANCODE_LGUI);
    I_PostKeyEvent(&gui_up);
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    I_PostKeyEvent(&motion);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(InputTest, TextEntryOffGivesNoCharacter)
{
    I_EndTextEntry();
    SDL_Event down = Key(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT);
    I_PostKeyEvent(&down);
    auto events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data1, 'q');
    EXPECT_EQ(events[0].data3, 0);
    // Text entry is global state and other tests expect typed characters, so it is switched on
    // again before leaving.
    I_BeginTextEntry();
    EXPECT_EQ(TextEntryActive, 1);
}

// Without the vanilla mapping, data2 follows the SDL keycode and data3 the text-input event
// waiting in SDL's queue. W has no such event and gets 0, while Backspace and Return get their
// character without one. The accented letter gives 0 in both fields: its keycode is outside ASCII
// and its text is longer than one byte.
TEST_F(InputTest, LocalisedMappingReadsSdlKeysAndTextInput)
{
    // Pushing, peeking and flushing below work on SDL's own event queue, which needs this
    // subsystem running.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    vanilla_keyboard_mapping = 0;
    struct Case
    {
        SDL_Scancode code;
        SDL_Keycode sym;
        const char *text;  // the text-input event that follows, or none
        int32_t data2, data3;
    } cases[] = {
        {SDL_SCANCODE_Q, SDLK_q, "q", 'q', 113},
        {SDL_SCANCODE_A, 0x00e9, "\xc3\xa9", 0, 0},  // two UTF-8 bytes
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, nullptr, 8, 127},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr, 13, 13},
        {SDL_SCANCODE_W, SDLK_w, nullptr, 'w', 0},
    };
    for (const auto &c : cases)
    {
        // Handling a key leaves the text event in SDL's queue, so without this flush the next case
        // would find the text of the one before.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (c.text != nullptr)
        {
            SDL_Event text = {};
            text.type = SDL_TEXTINPUT;
            strcpy(text.text.text, c.text);
            // The text has to be queued before the key press is handled, because that is when it
            // is looked for.
            SDL_PushEvent(&text);
        }
        SDL_Event down = Key(SDL_KEYDOWN, c.code, c.sym);
        I_PostKeyEvent(&down);
        auto events = Drain();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].data2, c.data2) << c.code;
        EXPECT_EQ(events[0].data3, c.data3) << c.code;
        // The text-input event is looked at, not taken.
        EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT), c.text ? 1 : 0);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// The steps build on each other, as the mask carries over. Button 2 sets bit 2 (4), button 4 sets
// bit 5 (4 + 32 = 36), button 1 bit 0 (37), button 3 bit 1 (39) and button 8 bit 9 (551). Buttons
// 0 and 9 are out of range and change nothing. Releasing button 2 takes 4 off again (547), and
// also posts an event and updates the last button.
TEST_F(InputTest, MouseButtonsSetTheirBits)
{
    struct Step
    {
        int button, pressed;
        int32_t mask, last;
        bool posted;
    } steps[] = {
        {2, 1, 4, 2, true},  {4, 1, 36, 5, true},  {1, 1, 37, 0, true},  {3, 1, 39, 1, true},
        {8, 1, 551, 9, true}, {9, 1, 551, 9, false}, {0, 1, 551, 9, false}, {2, 0, 547, 2, true},
    };
    for (const auto &s : steps)
    {
        I_HandleMouseButtons(s.button, s.pressed);
        auto events = Drain();
        EXPECT_EQ(MouseButtonMask, s.mask) << s.button;
        EXPECT_EQ(LastMouseButton, s.last) << s.button;
        ASSERT_EQ(events.size(), s.posted ? 1u : 0u) << s.button;
        if (s.posted)
        {
            EXPECT_EQ(events[0].type, ev_mouse);
            EXPECT_EQ(events[0].data1, s.mask);
            EXPECT_EQ(events[0].data2, 0);
            EXPECT_EQ(events[0].data3, 0);
        }
    }
}

// Above the threshold only the excess is multiplied: 15 gives (15 - 10) x 2 + 10 = 20, and -11
// gives -12 by the same sum with the sign put back. Exactly 10 is not above the threshold and
// comes back unchanged.
TEST_F(InputTest, AccelerationWithCappedFrames)
{
    I_AccumulateMouseMotion(15, 3);
    EXPECT_DOUBLE_EQ(I_AccelerateMouse(15), 20.0);
    EXPECT_DOUBLE_EQ(I_AccelerateMouse(-15), -20.0);
    I_AccumulateMouseMotion(10, 0);
    EXPECT_DOUBLE_EQ(I_AccelerateMouse(10), 10.0);
    I_AccumulateMouseMotion(-11, 0);
    EXPECT_DOUBLE_EQ(I_AccelerateMouse(-11), -12.0);
    // The most negative motion has no positive counterpart in 32 bits.
    EXPECT_LT(I_AccelerateMouse(INT32_MIN), -4.0e9);
    EXPECT_DOUBLE_EQ(I_AccelerateMouseY(-7), -7.0);
    mouse_acceleration = 5.0f;
    EXPECT_DOUBLE_EQ(I_AccelerateMouseY(-7), -7.0);
}

// With uncapped frames the motion summed over a short time window is compared with the threshold,
// and the threshold used in the formula is scaled by the time that window covers. The first case
// gives (20 - 1.75) x 2 + 1.75 = 38.25.
TEST_F(InputTest, AccelerationWindowWithUncappedFrames)
{
    vid_uncapped_fps = 1;
    I_AccumulateMouseMotion(20, 0);
    // The clock must move before the next reading is added, since the gap between readings decides
    // whether the window goes on or restarts.
    fake_ms += 5;
    I_AccumulateMouseMotion(20, 0);
    // Scaled threshold 10 x 5 x 35 / 1000 = 1.75; sum 40 is above 10.
    EXPECT_FLOAT_EQ(float(I_AccelerateMouse(20)), (20.0f - 1.75f) * 2.0f + 1.75f);

    // Drops the two readings of 20, which would otherwise count towards the sums below.
    I_ResetInput();
    I_AccumulateMouseMotion(9, 0);
    fake_ms += 40;
    I_AccumulateMouseMotion(9, 0);  // a pause restarts the window: sum 9
    EXPECT_DOUBLE_EQ(I_AccelerateMouse(9), 9.0);
    // 27 ms later both readings are inside the 28 ms window: sum 11 passes
    // the threshold, and the scaled threshold is 10 x 27 x 35 / 1000.
    fake_ms += 27;
    I_AccumulateMouseMotion(2, 0);
    EXPECT_FLOAT_EQ(float(I_AccelerateMouse(2)), (2.0f - 9.45f) * 2.0f + 9.45f);
    // ...while a pause of 29 ms restarts it with the new reading alone.
    fake_ms += 29;
    I_AccumulateMouseMotion(2, 0);
    EXPECT_DOUBLE_EQ(I_AccelerateMouse(2), 2.0);
}

// The queue holds 63 events. Of the values 100 to 163 the last is dropped and the older ones stay,
// in order.
TEST_F(InputTest, FullQueueDropsTheNewestEvent)
{
    for (int i = 0; i < 64; ++i)
    {
        InputEvent e = {ev_keydown, 100 + i, 0, 0, 0, 0};
        I_QueueEvent(&e);
    }
    auto events = Drain();
    ASSERT_EQ(events.size(), 63u);
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(events[i].data1, 100 + i);

    // Room again after a drain; the ring wraps.
    for (int round = 0; round < 3; ++round)
    {
        // Three rounds of 40 make 120 events, more than the queue holds at once, so slots are used
        // again; the count and the last value show that none is lost.
        for (int i = 0; i < 40; ++i)
        {
            InputEvent e = {ev_mouse, i, 0, 0, 0, 0};
            I_QueueEvent(&e);
        }
        events = Drain();
        ASSERT_EQ(events.size(), 40u);
        EXPECT_EQ(events.back().data1, 39);
    }
    // An empty queue gives null, which is what ends the loop in Drain.
    EXPECT_EQ(I_NextEvent(), nullptr);
}

}  // namespace
