// Stand-in for the second game's sector effects on a player until the
// specials core exists: a sector under the player does nothing; a test may
// watch the calls. Delete when the specials core lands.
#include "velmora/play/sector_specials.h"

void (*standin_special_sector_hook)(Player *player) = nullptr;

void P_PlayerInSpecialSector(Player *player)
{
    if (standin_special_sector_hook != nullptr)
        standin_special_sector_hook(player);
}
