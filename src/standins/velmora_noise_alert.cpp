// Stand-in for the monster core's noise alert, which is being built beside
// the weapons: no monster hears anything; a test may watch the alerts.
// Delete (with velmora/play/noise_alert.h) when the monster core lands.
#include "velmora/play/noise_alert.h"

void (*standin_noise_alert_hook)(Player *player) = nullptr;

void P_NoiseAlert(Player *player)
{
    if (standin_noise_alert_hook != nullptr)
        standin_noise_alert_hook(player);
}
