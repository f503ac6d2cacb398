// Stand-in for the player think's push (currents under the player) until
// the player think lands: nothing moves; a test may watch the pushes.
// Delete when P_PushPlayer lands.
#include "velmora/play/player_body.h"

void (*standin_push_hook)(Player *player, uint32_t angle, fixed_t amount) = nullptr;

void P_PushPlayer(Player *player, uint32_t angle, fixed_t amount)
{
    if (standin_push_hook != nullptr)
        standin_push_hook(player, angle, amount);
}
