// Stand-in for zone memory until it lands: the calls the first game's world
// code makes, with the zone's tags and owner slots.
#pragma once
#include <cstdint>

void *Z_Malloc(int32_t size, int32_t tag, void **user);
void Z_Free(void *pointer);
