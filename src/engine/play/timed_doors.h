// The doors that wait in their sector from the level's start: sector special
// 10 closes the door 30 seconds in, special 14 raises it after 5 minutes.
#pragma once
#include <cstdint>

struct Sector;

// Starts the sector's waiting door when its special is 10 or 14, spending
// the special; whether it did.
bool P_SpawnTimedDoor(Sector *sector);
