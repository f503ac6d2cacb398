// The Misc values with their built-in settings.
#include "karn/play/misc_values.h"

MiscValues misc_values = {
    100,  // initial health
    50,   // initial bullets
    200,  // max health
    200,  // max armour
    1,    // green armour class
    2,    // blue armour class
    200,  // max soulsphere
    100,  // soulsphere health
    200,  // megasphere health
    100,  // god mode health
    200,  // full-arsenal cheat armour
    2,    // its class
    200,  // full-arsenal-and-keys cheat armour
    2,    // its class
    40,   // cells per big shot
    0,    // monsters do not infight
};
