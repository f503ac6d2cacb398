// The renderer's colour settings put back to their defaults, whatever earlier
// tests of the same process left, for tests that compare light tables.
#pragma once

#include "config/system_variables.h"

namespace fixture {

inline void DefaultColourSettings()
{
    SystemVariables &v = system_variables;
    v.vid_gamma = 10;
    v.vid_saturation = 100;
    v.vid_contrast = 1.0f;
    v.vid_r_intensity = v.vid_g_intensity = v.vid_b_intensity = 1.0f;
    v.a11y_colorblind = 0;
    v.a11y_invul = 0;
}

}  // namespace fixture
