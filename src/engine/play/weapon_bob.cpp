// The improved weapon bob, compiled into each program against its own level
// time and run key.
#include "engine/play/weapon_bob.h"

#include "config/controls.h"
#include "engine/play/play_maths.h"
#include "bob_services.h"

// The smoothed amplitude: one value for all players, 0 at start.
static fixed_t bob_amplitude = 0;

void P_CalcWeaponBob(fixed_t *x, fixed_t *y, bool set_y, fixed_t b)
{
    const bool running = (G_SpeedKeyDown() != 0) != (controls.always_run != 0);
    const fixed_t target = running ? FRACUNIT : FRACUNIT / 2;
    if (bob_amplitude < target)
        bob_amplitude = bob_amplitude + 0x1000 > target ? target : bob_amplitude + 0x1000;
    else if (bob_amplitude > target)
        bob_amplitude = bob_amplitude - 0x1000 < target ? target : bob_amplitude - 0x1000;

    const fixed_t a = FixedMul(bob_amplitude, b);
    const int32_t t = level_time;
    const fixed_t c1 = FineCosine[(128 * t) & FINEMASK];
    const fixed_t c2 = FineCosine[(256 * t) & FINEMASK];
    const fixed_t s2 = FineSine[(256 * t) & FINEMASK];
    *x = FRACUNIT + FixedMul(a >> 3, s2) + FixedMul(a - (a >> 2), c1);
    if (set_y)
        *y = 32 * FRACUNIT + FixedMul((FRACUNIT - c2) >> 1, a) + FixedMul((c1 + FRACUNIT) >> 1, a >> 3);
}
