// Stand-in for the second game's pickups until they exist: touching an item
// gives nothing and leaves it lying, and health is given only as a test
// says; a test may watch the touches and the health asked for. Delete
// when pickups land.
#include "velmora/play/pickups.h"

void (*standin_pickup_hook)(MapObject *item, MapObject *toucher) = nullptr;

void P_SpecialThing(MapObject *item, MapObject *toucher)
{
    if (standin_pickup_hook != nullptr)
        standin_pickup_hook(item, toucher);
}

// Answers P_AddHealth when set; without it nothing is given.
int32_t (*standin_add_health_hook)(Player *player, int32_t amount) = nullptr;

int32_t P_AddHealth(Player *player, int32_t amount)
{
    return standin_add_health_hook != nullptr ? standin_add_health_hook(player, amount) : 0;
}
