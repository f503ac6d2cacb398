// Stand-in for the second game's tic command builder until it lands: the
// game-speed step (a test may read the last direction), the mouse roundings
// against carried fractions, and the frame's accumulated command.
#include <cmath>

#include "velmora/flow/flow_services.h"

int32_t standin_speed_step = -99;
int32_t last_run_state = 0;
TicCommand frame_command = {};
double frame_turn_total = 0;
int32_t frame_view_turn = 0;
int32_t frame_look_offset = 0;
static double look_carry;

void G_StepGameSpeed(int32_t direction)
{
    standin_speed_step = direction;
}

static int32_t RoundAgainst(double *carry, double amount)
{
    const double v = *carry + amount;
    const double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    *carry = v - r;
    return static_cast<int32_t>(r);
}

// The turn rounds the frames' whole total against the last command's carry
// (none here).
int32_t G_RoundMouseTurn(double amount)
{
    double carry = 0;
    return RoundAgainst(&carry, amount);
}

int32_t G_RoundMouseLook(double amount)
{
    return RoundAgainst(&look_carry, amount);
}
