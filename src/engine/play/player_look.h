// Looking up and down from the tic command, the same in both games with a
// look/fly byte: a signed 4-bit look step (-8 centres the view) turned into
// look and fine-look steps, the mouse's look deltas, and the return to level.
#pragma once
#include <cstdint>

// The look direction's range and the fine look's (eighths of it).
constexpr int32_t LOOK_DIR_HIGHEST = 90;
constexpr int32_t LOOK_DIR_LOWEST = -110;
constexpr int32_t FINE_LOOK_DIR_HIGHEST = 720;
constexpr int32_t FINE_LOOK_DIR_LOWEST = -880;

// A signed 4-bit step of the look/fly byte.
inline int32_t P_NibbleStep(int32_t nibble)
{
    nibble &= 15;
    return (nibble & 8) ? nibble - 16 : nibble;
}

struct LookState
{
    int32_t *look;
    int32_t *fine_look;
    int32_t *centering;
};

inline int32_t P_ClampLook(int32_t value, int32_t lowest, int32_t highest)
{
    return value < lowest ? lowest : value > highest ? highest : value;
}

// One tic of looking: the key step (which rewrites the command's fine-look
// delta), the mouse's deltas when they count on this computer, and the
// centring, which ends within a step of level.
inline void P_ApplyLook(const LookState &s, int32_t step, int32_t mouse_look_delta, int32_t *fine_look_delta,
                        bool take_mouse)
{
    if (step == -8)
    {
        *s.centering = 1;
    }
    else if (step != 0)
    {
        *s.look += 5 * step;
        *fine_look_delta = 40 * step;
        if (*s.look > LOOK_DIR_HIGHEST || *s.look < LOOK_DIR_LOWEST)
            *s.look -= 5 * step;
    }
    if (take_mouse)
    {
        *s.look = P_ClampLook(*s.look + mouse_look_delta, LOOK_DIR_LOWEST, LOOK_DIR_HIGHEST);
        *s.fine_look = P_ClampLook(*s.fine_look + *fine_look_delta, FINE_LOOK_DIR_LOWEST, FINE_LOOK_DIR_HIGHEST);
    }
    if (*s.centering)
    {
        if (*s.look > 0)
        {
            *s.look -= 8;
            *s.fine_look -= 64;
        }
        else if (*s.look < 0)
        {
            *s.look += 8;
            *s.fine_look += 64;
        }
        if ((*s.look > -8 && *s.look < 8) || (*s.fine_look > -64 && *s.fine_look < 64))
        {
            *s.look = 0;
            *s.fine_look = 0;
            *s.centering = 0;
        }
    }
}
