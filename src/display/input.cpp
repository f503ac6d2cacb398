// Keyboard and mouse input: SDL events become input events in the queue every
// game drains; scan codes become game keys; the horizontal mouse motion of
// the last tic decides the acceleration.
#include "display/input.h"

#include <cstring>

#include "config/config_table.h"
#include "display/timer.h"
#include "display/video_options.h"

// Key and mouse button events are translated and put into a ring that I_NextEvent empties in
// order, while mouse motion takes a separate path. I_AccumulateMouseMotion keeps a running sum of
// recent horizontal motion and a threshold scaled to the time passed. I_AccelerateMouse reads
// both, so the motion of a frame has to be accumulated before it is accelerated. I_ResetInput
// clears the queue, the button state and the motion window, but leaves the settings alone.
int32_t mouse_sensitivity = 5;
int32_t mouse_sensitivity_y = 5;
float mouse_acceleration = 2.0f;
int32_t mouse_threshold = 10;
int32_t vanilla_keyboard_mapping = 1;
int32_t mouse_novert = 1;
int32_t mouse_y_invert = 0;

int32_t MouseButtonMask = 0;
// Holds the bit number in MouseButtonMask, not SDL's button number, and is set on release as well
// as on press.
int32_t LastMouseButton = 0;
int32_t TextEntryActive = 1;

void I_BindInputSettings()
{
    M_BindConfigVariable("mouse_sensitivity", &mouse_sensitivity);
    M_BindConfigVariable("mouse_sensitivity_y", &mouse_sensitivity_y);
    M_BindConfigVariable("mouse_acceleration", &mouse_acceleration);
    M_BindConfigVariable("mouse_threshold", &mouse_threshold);
    M_BindConfigVariable("vanilla_keyboard_mapping", &vanilla_keyboard_mapping);
    M_BindConfigVariable("mouse_novert", &mouse_novert);
    M_BindConfigVariable("mouse_y_invert", &mouse_y_invert);
}

// ------------------------------------------------------------------------
// Event queue
// ------------------------------------------------------------------------

// A ring of 64 slots; empty when tail == head, so at most 63 events wait.
// Only the main thread touches it.
static InputEvent event_queue[kEventQueueSize];
// Head is the next slot to write and tail the next to read.
static int event_head = 0;
static int event_tail = 0;

void I_QueueEvent(const InputEvent *event)
{
    const int next = (event_head + 1) % kEventQueueSize;
    // Writing into a full ring would make head meet tail and every waiting
    // event would read as gone; dropping the newest keeps them.
    if (next == event_tail)
        return;
    event_queue[event_head] = *event;
    event_head = next;
}

InputEvent *I_NextEvent()
{
    if (event_tail == event_head)
        return nullptr;
    // The event stays in the ring and the caller gets a pointer to it. That slot is now the one
    // I_QueueEvent keeps empty, so it holds until a later call takes another event; copy it to
    // keep it longer.
    InputEvent *event = &event_queue[event_tail];
    event_tail = (event_tail + 1) % kEventQueueSize;
    return event;
}

// ------------------------------------------------------------------------
// Game keys
// ------------------------------------------------------------------------

// Game key of SDL scan codes 0..103.
static const uint8_t scancode_to_key[104] = {
    0,   0,   0,   0,                                                                 // 0-3
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm',                  // 4-16
    'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z',                  // 17-29
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',                                 // 30-39
    13,  27,  127, 9,   ' ', '-', '=', '[', ']', '\\',                                // 40-49
    0,   ';', '\'', '`', ',', '.', '/',                                               // 50-56
    186,                                                                              // 57 Caps Lock
    187, 188, 189, 190, 191, 192, 193, 194, 195, 196,                                 // 58-67 F1-F10
    215, 216,                                                                         // 68-69 F11, F12
    217, 198, 255,                                                                    // 70-72
    210, 199, 201, 211, 207, 209,                                                     // 73-78
    174, 172, 175, 173,                                                               // 79-82 arrows
    197,                                                                              // 83 Num Lock
    250, 253, 252, 251,                                                               // 84-87
    13,                                                                               // 88 keypad Enter
    241, 242, 243, 244, 245, 246, 247, 248, 249,                                      // 89-97 keypad 1-9
    240, 254,                                                                         // 98-99
    '\\', 0,   0,   '=',                                                              // 100-103
};
static_assert(sizeof(scancode_to_key) == 104, "one game key per scan code 0..103");

// Typed character of a key with Shift held, for codes below 128.
static uint8_t shift_table[128];
static bool shift_table_ready = false;

static void BuildShiftTable()
{
    // Every code starts as itself, so a key without an entry below, such as '[', types the same
    // character with Shift.
    for (int c = 0; c < 128; ++c)
        shift_table[c] = uint8_t(c);
    for (int c = 'a'; c <= 'z'; ++c)
        shift_table[c] = uint8_t(c - 'a' + 'A');
    static const char pairs[][2] = {
        {'\'', '"'}, {',', '<'}, {'-', '_'}, {'.', '>'}, {'/', '?'}, {'0', ')'}, {'1', '!'},
        {'2', '@'},  {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '^'}, {'7', '&'}, {'8', '*'},
        {'9', '('},  {';', ':'}, {'=', '+'}, {'\\', '!'}, {'^', '"'}, {'`', '\''},
    };
    for (const auto &p : pairs)
        shift_table[uint8_t(p[0])] = uint8_t(p[1]);
    shift_table_ready = true;
}

int32_t I_TranslateKey(const SDL_Keysym *sym)
{
    const int code = sym->scancode;
    // SDL numbers the modifier keys above 103, outside the table, so they are handled first. Left
    // and right give the same game key, and 0 means the key has none.
    switch (code)
    {
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return 157;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return 182;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return 184;
    default: break;
    }
    if (code >= 0 && code < 104)
        return scancode_to_key[code];
    return 0;
}

static int32_t TypedCharacter(const SDL_Event *event, int32_t key)
{
    if (!TextEntryActive)
        return 0;
    if (vanilla_keyboard_mapping)
    {
        // The table has 128 entries, so the limit on key guards the index; higher game keys are
        // returned as they are.
        if ((event->key.keysym.mod & KMOD_SHIFT) && key < 128)
        {
            if (!shift_table_ready)
                BuildShiftTable();
            return shift_table[key];
        }
        return key;
    }
    const SDL_Keycode sym = event->key.keysym.sym;
    // Backspace and Return produce no text-input event, so their characters are given here.
    if (sym == SDLK_BACKSPACE)
        return 127;
    if (sym == SDLK_RETURN)
        return 13;
    // The character comes with the text-input event that follows the key;
    // it is looked at, not taken, and the pump later drops it.
    SDL_Event next;
    // Only the event at the front of SDL's queue is looked at. If anything else stands there, the
    // key types nothing.
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT)
    {
        const unsigned char *text = reinterpret_cast<const unsigned char *>(next.text.text);
        // Accepts exactly one ASCII byte. An accented letter takes two or more bytes in UTF-8 and
        // gives 0.
        if (text[0] != 0 && text[1] == 0 && text[0] < 128)
            return text[0];
    }
    return 0;
}

void I_PostKeyEvent(const SDL_Event *event)
{
    if (event->type == SDL_KEYDOWN)
    {
        InputEvent ev = {ev_keydown, 0, 0, 0, 0, 0};
        ev.data1 = I_TranslateKey(&event->key.keysym);
        // data1 follows the key's position, while data2 can follow the keyboard layout: on a
        // French layout the key at the US Q position gives 'q' in data1 and 'a' in data2.
        if (vanilla_keyboard_mapping)
            ev.data2 = ev.data1;
        else
            ev.data2 = event->key.keysym.sym >= 0 && event->key.keysym.sym <= 127 ? event->key.keysym.sym : 0;
        ev.data3 = TypedCharacter(event, ev.data1);
        // A key without a game key is dropped whole, together with any character it typed.
        if (ev.data1 != 0)
            I_QueueEvent(&ev);
    }
    else if (event->type == SDL_KEYUP)
    {
        InputEvent ev = {ev_keyup, I_TranslateKey(&event->key.keysym), 0, 0, 0, 0};
        if (ev.data1 != 0)
            I_QueueEvent(&ev);
    }
}

void I_BeginTextEntry()
{
    TextEntryActive = 1;
    // With the vanilla mapping characters are derived from the key itself, so SDL's text events
    // are not needed.
    if (!vanilla_keyboard_mapping)
        SDL_StartTextInput();
}

void I_EndTextEntry()
{
    TextEntryActive = 0;
    if (!vanilla_keyboard_mapping)
        SDL_StopTextInput();
}

// ------------------------------------------------------------------------
// Mouse buttons
// ------------------------------------------------------------------------

void I_HandleMouseButtons(int32_t button, int32_t pressed)
{
    int bit;
    // SDL counts left, middle, right as 1, 2, 3, but the mask has right in bit 1 and middle in bit
    // 2. Buttons 4 to 8 go to bits 5 to 9, and other buttons are ignored.
    switch (button)
    {
    case 1: bit = 0; break;
    case 2: bit = 2; break;
    case 3: bit = 1; break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: bit = button + 1; break;
    default: return;
    }
    LastMouseButton = bit;
    if (pressed)
        MouseButtonMask |= 1 << bit;
    else
        MouseButtonMask &= ~(1 << bit);
    // The event carries the whole mask: pressing left while right is held sends 3, and releasing
    // left then sends 2.
    InputEvent ev = {ev_mouse, MouseButtonMask, 0, 0, 0, 0};
    I_QueueEvent(&ev);
}

// ------------------------------------------------------------------------
// Mouse acceleration
// ------------------------------------------------------------------------

// The horizontal motion of the last 28 ms in a window of 1 ms slots: count
// live slots (1..28) from tail + 1 to head, and their running sum.
static constexpr int kWindowSlots = 32;
// The span must stay below the number of slots, so that the slot at tail, which is no longer live,
// remains distinct from those in use.
static constexpr int kWindowSpan = 28;
static int32_t motion_slots[kWindowSlots];
static int motion_head = 0;
static int motion_tail = 0;
static int motion_count = 0;
static int32_t motion_sum = 0;
static uint64_t previous_accumulation_ms = 0;
static float scaled_threshold = 10.0f;

void I_ResetInput()
{
    event_head = event_tail = 0;
    MouseButtonMask = 0;
    LastMouseButton = 0;
    TextEntryActive = 1;
    memset(motion_slots, 0, sizeof(motion_slots));
    motion_head = motion_tail = motion_count = 0;
    motion_sum = 0;
    // A zero time normally makes the next motion look long overdue, which restarts the window.
    previous_accumulation_ms = 0;
    scaled_threshold = float(mouse_threshold);
}

void I_AccumulateMouseMotion(int32_t dx, int32_t /*dy*/)
{
    const uint64_t now = I_GetTimeMS();
    const int64_t elapsed = int64_t(now - previous_accumulation_ms);
    previous_accumulation_ms = now;

    if (!vid_uncapped_fps)
    {
        // With the frame rate capped, this call's motion stands for the whole sum and the
        // threshold applies in full.
        motion_sum = dx;
        scaled_threshold = float(mouse_threshold);
        return;
    }
    // After a gap longer than the window, or a clock that went backwards, no old motion counts.
    // Slot 1 becomes the single live one; stale values elsewhere do no harm, as a slot is cleared
    // when head reaches it.
    if (elapsed < 0 || elapsed > kWindowSpan)
    {
        motion_tail = 0;
        motion_head = 1;
        motion_count = 1;
        motion_slots[1] = dx;
        motion_sum = dx;
        scaled_threshold = float(mouse_threshold);
        return;
    }
    // Head moves one slot per elapsed millisecond, 28 at most. Once 28 slots are live, each step
    // first takes the oldest out of the sum: 3 ms after a full window, the three oldest are gone.
    for (int64_t ms = 0; ms < elapsed; ++ms)
    {
        if (motion_count == kWindowSpan)
        {
            motion_tail = (motion_tail + 1) % kWindowSlots;
            motion_sum -= motion_slots[motion_tail];
        }
        else
        {
            ++motion_count;
        }
        motion_head = (motion_head + 1) % kWindowSlots;
        motion_slots[motion_head] = 0;
    }
    // Calls within the same millisecond skip the loop and add to the same slot; slot and sum must
    // change together, or a later subtraction would leave a remainder.
    motion_slots[motion_head] += dx;
    motion_sum += dx;
    // Scales the threshold to the elapsed part of 1/35 second: 10 with 20 ms gives 10 x 20 x 35 /
    // 1000 = 7.
    const uint64_t product = uint64_t(int64_t(mouse_threshold) * elapsed * 35);
    scaled_threshold = float(double(product) / 1000.0);
}

// Works on the 64-bit magnitude so that the most negative motion has a
// positive counterpart.
static double AccelerateMagnitude(int64_t motion)
{
    // The recent sum, not this motion alone, decides whether to accelerate, so a fast movement
    // split over many short frames still passes the threshold.
    const int64_t magnitude = motion_sum < 0 ? -int64_t(motion_sum) : int64_t(motion_sum);
    if (magnitude <= mouse_threshold)
        return double(motion);
    const float t = scaled_threshold;
    // Only the part above the scaled threshold is multiplied: motion 15 with t = 10 and factor 2
    // gives (15 - 10) x 2 + 10 = 20.
    return double((float(motion) - t) * mouse_acceleration + t);
}

double I_AccelerateMouse(int32_t motion)
{
    // Leftward motion is mirrored so that the threshold is subtracted from a positive amount; in
    // the same example -15 gives -20.
    if (motion < 0)
        return -AccelerateMagnitude(-int64_t(motion));
    return AccelerateMagnitude(motion);
}

double I_AccelerateMouseY(int32_t motion)
{
    // Vertical motion is not accelerated; the float step is exact for magnitudes up to 16777216.
    return double(float(motion));
}
