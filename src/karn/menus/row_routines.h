// Row routines of the features, widgets and misc pages, one line each: a
// setting stepped with the sound rule of M_SetWithSound, wrapping or clamped
// at its ends, or flipped (silently, as toggles are). Each defines a static
// routine in the file that uses it.
#pragma once
#include <cstdint>

#include "display/option_rules.h"
#include "karn/menus/features_pages.h"

#define WRAP_ROUTINE(name, variable, low, high)                             \
    static void name(int32_t choice)                                        \
    {                                                                       \
        M_SetWithSound(&(variable), V_StepWrap(variable, choice, low, high)); \
    }
#define CLAMP_ROUTINE(name, variable, low, high)                             \
    static void name(int32_t choice)                                         \
    {                                                                        \
        M_SetWithSound(&(variable), V_StepClamp(variable, choice, low, high)); \
    }
#define TOGGLE_ROUTINE(name, variable) \
    static void name(int32_t)          \
    {                                  \
        variable = V_Toggle(variable); \
    }
