// The third game's platforms (lifts) and vertical doors: started on the
// sectors of a tag (a door also by hand from its line), owning the sector
// until they end and then waking the tag's scripts.
#pragma once
#include <cstdint>

#include "engine/play/active_plats.h"
#include "engine/play/door_mover.h"
#include "engine/play/level_data.h"

// Platform kinds, stored in saved games (the shared PlatMover's type).
enum SarvoPlatKind : int32_t
{
    PLAT_SARVO_PERPETUAL = 0,
    PLAT_SARVO_DOWN_WAIT_UP_STAY = 1,
    PLAT_SARVO_DOWN_BY_VALUE_WAIT_UP_STAY = 2,
    PLAT_SARVO_UP_WAIT_DOWN_STAY = 3,
    PLAT_SARVO_UP_BY_VALUE_WAIT_DOWN_STAY = 4,
};

// args are a special's five bytes; args[0] is the sector tag.
bool EV_StartPlat(const uint8_t *args, int32_t kind);
// Ends the first platform of the tag at once; always false.
bool EV_HaltPlat(int32_t tag);

// Door kinds are the shared DoorKind (0 normal to 4 raise after a wait).
bool EV_StartDoor(const uint8_t *args, int32_t kind);
// The door behind the line, opened by its user.
bool EV_ManualDoor(Line *line);
