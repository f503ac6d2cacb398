// The inventory bar's cursor keys and the soundtrack key, the same in both
// games with an inventory: a closed bar only opens, the cursor stops at the
// first and the last occupied slot and its box in the seven-box bar follows
// it; the preferred soundtrack steps through the sets that are loaded.
#pragma once
#include <cstdint>

constexpr int32_t INVENTORY_BAR_BOXES = 7;
constexpr int32_t INVENTORY_BAR_SHOW_TICS = 175;

struct InventoryBar
{
    int32_t *open;
    int32_t *cursor;    // the slot under the cursor
    int32_t *position;  // its box, 0-6
    int32_t *timer;     // tics until the open bar closes
};

// Whether the cursor may move: the bar shows for another 175 tics either
// way; not with the menu open or a demo playing; a closed bar opens instead.
inline bool G_InventoryBarMayMove(const InventoryBar &bar, bool menu_or_demo)
{
    *bar.timer = INVENTORY_BAR_SHOW_TICS;
    if (menu_or_demo)
        return false;
    if (!*bar.open)
    {
        *bar.open = 1;
        return false;
    }
    return true;
}

// 1 when the key was the cursor's (even at slot 0, where nothing moves).
inline int32_t G_StepInventoryLeft(const InventoryBar &bar, bool menu_or_demo)
{
    if (!G_InventoryBarMayMove(bar, menu_or_demo))
        return 0;
    if (--*bar.cursor < 0)
        *bar.cursor = 0;
    else if (--*bar.position < 0)
        *bar.position = 0;
    return 1;
}

inline int32_t G_StepInventoryRight(const InventoryBar &bar, bool menu_or_demo, int32_t occupied_slots)
{
    if (!G_InventoryBarMayMove(bar, menu_or_demo))
        return 0;
    if (*bar.cursor + 1 < occupied_slots)
    {
        ++*bar.cursor;
        if (++*bar.position > INVENTORY_BAR_BOXES - 1)
            *bar.position = INVENTORY_BAR_BOXES - 1;
    }
    else if (*bar.cursor < 0)
    {
        *bar.cursor = 0;
    }
    return 1;
}

// The preferred soundtrack after its key: 0 off, 1 remix, 2 original, each
// set skipped when it is not loaded (the caller refuses when neither is).
inline int32_t G_NextSoundtrack(int32_t current, bool remix_present, bool original_present)
{
    if (current == 0)
        return remix_present ? 1 : 2;
    if (current == 1)
        return original_present ? 2 : 0;
    return 0;
}

// The message naming the soundtrack now preferred.
inline const char *G_SoundtrackMessage(int32_t soundtrack)
{
    return soundtrack == 1 ? "PREFERRED SOUNDTRACK: REMIX"
           : soundtrack == 2 ? "PREFERRED SOUNDTRACK: ORIGINAL"
                             : "PREFERRED SOUNDTRACK: OFF";
}
