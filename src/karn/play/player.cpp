// The four player records.
#include "karn/play/player.h"

Player players[MAXPLAYERS];
