// Line specials of the third game: whether a thing fires a line's special,
// the one dispatcher from special numbers to world actions, the locks with
// their key messages, switch textures with their button timers, and the
// table of thing types that scripts and specials name by small numbers.
#include "sarvo/play/line_specials.h"

#include <cstdio>
#include <cstring>

#include "core/system.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/floors.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/lights.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/platforms.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/polyobjects.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/surface_animation.h"
#include "sarvo/play/thing_specials.h"
#include "sarvo/play/world.h"

// Turns a line's special number and its five argument bytes into a world action. P_TriggerLine
// decides whether this thing may fire the line in this way, and P_DoLineSpecial runs the action.
// Its result flows back: success clears a one-time special and, for a use or an impact, has
// P_SwapSwitchTexture show the switch's other picture. A repeatable switch also gets a timed entry
// from P_AddButton that remembers the old picture. The line and the activator may be null, so
// cases that need one test for it.
const int32_t TranslateThingType[SCRIPT_THING_TYPES] = {
    0,   283, 284, 288, 350, 352, 315, 316, 303, 302, 2,   334, 335, 81,  52,  15,  17,  21,  76,  322, 361, 186,
    83,  13,  14,  54,  82,  228, 232, 260, 261, 262, 237, 263, 264, 265, 270, 266, 267, 268, 53,  34,  35,  36,
    27,  28,  29,  30,  31,  32,  3,   4,   5,   6,   42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  7,   8,
    11,  12,  330, 331, 332, 333, 77,  74,  84,  336, 57,  58,  59,  60,  61,  62,  63,  64,  65,  337, 338, 339,
    340, 341, 342, 343, 344, 345, 346, 383, 9,   11,  10,  12,  391, 392, 393, 394, 19,  20,  307, 308, 305,
};

// Lock numbers start at 1: lock n has its name at n - 1 and its key in bit n - 1 of the player's
// keys, so lock 3 is the AXE KEY and bit 2.
const char *const LockNames[NUM_LOCKS] = {
    "STEEL KEY",  "CAVE KEY",   "AXE KEY",    "FIRE KEY", "EMERALD KEY", "DUNGEON KEY",
    "SILVER KEY", "RUSTED KEY", "HORN KEY",   "SWAMP KEY", "CASTLE KEY",
};

// ----------------------------------------------------------------------
// Locks
// ----------------------------------------------------------------------

static MapObject *FrontSectorOrigin(const Line *line)
{
    // The sector's sound origin is passed off as a map object. The pointer is fit only for
    // starting sounds, as no whole map object lies behind it.
    return line->front_sector != nullptr ? reinterpret_cast<MapObject *>(&line->front_sector->sound_origin)
                                         : nullptr;
}

// A player holding the lock's key may go on; anyone else is refused, a
// player with the key's message and the locked sound. A lock beyond the
// table has no key to hold: it refuses with the sound alone.
static bool CheckLock(MapObject *activator, int32_t lock)
{
    // This stands before the test for lock 0, so a thing without a player is refused even where no
    // key is asked for.
    if (activator == nullptr || activator->player == nullptr)
        return false;
    if (lock == 0)
        return true;
    Player *player = activator->player;
    // The range test has to come first: a lock byte can be as high as 255, and shifting a 32-bit
    // value that far is undefined.
    if (lock <= NUM_LOCKS && (player->keys & (1u << (lock - 1))) != 0)
        return true;
    if (lock <= NUM_LOCKS)
    {
        char text[80];
        snprintf(text, sizeof(text), "YOU NEED THE %s\n", LockNames[lock - 1]);
        P_SetUltimateMessage(player, text, 140, false);
    }
    S_StartSoundAtVolume(activator, S_GetSoundID("DoorLocked"), 127);
    return false;
}

// ----------------------------------------------------------------------
// The dispatcher
// ----------------------------------------------------------------------

static bool IsDeadPlayer(const MapObject *thing)
{
    // State 1 is the one P_SetupLevel turns into 2, which P_SpawnPlayer revives. A null activator
    // counts as not dead, so the exits still work for a call without one.
    return thing != nullptr && thing->player != nullptr && thing->player->player_state == 1;
}

// The special is stored twice, in the line and in its line_specials record. Both must change
// together, since P_TriggerLine runs the record's copy.
static void SetLineSpecial(Line *line, uint8_t special)
{
    line->special = special;
    line_specials[line - lines].special = special;
}

// The result matters to P_TriggerLine: false leaves a one-time special in place for another try
// and the switch picture as it was. args must hold five bytes, as cases 83 and 138 read the last
// one.
bool P_DoLineSpecial(int32_t special, uint8_t *args, Line *line, int32_t side, MapObject *activator)
{
    switch (special)
    {
    case 2: return EV_RotatePoly(args, 1, false);
    case 3: return EV_RotatePoly(args, -1, false);
    case 4: return EV_MovePoly(args, false, false);
    case 6: return EV_MovePoly(args, true, false);
    case 7: return EV_OpenPolyDoor(args, 2);
    case 8: return EV_OpenPolyDoor(args, 1);
    case 10: return EV_StartDoor(args, 2);
    case 11:
        // A tag of 0 stands for the line's own door, so a call without a line then has nothing to
        // open and fails.
        if (args[0] != 0)
            return EV_StartDoor(args, 3);
        return line != nullptr && EV_ManualDoor(line);
    case 13:
        // The lock is tested before the fall into case 12, so it guards the tagged doors and the
        // line's own door alike.
        if (!CheckLock(activator, args[3]))
            return false;
        [[fallthrough]];
    case 12:
        if (args[0] != 0)
            return EV_StartDoor(args, 0);
        return line != nullptr && EV_ManualDoor(line);
    case 20: return EV_StartFloor(args, 2);
    case 21: return EV_StartFloor(args, 1);
    case 22: return EV_StartFloor(args, 0);
    case 23: return EV_StartFloor(args, 5);
    case 24: return EV_StartFloor(args, 3);
    case 25: return EV_StartFloor(args, 4);
    case 26: return BuildStairs(args, -1, 0);
    case 27: return BuildStairs(args, 1, 0);
    case 28: return EV_StartFloor(args, 6);
    case 29: return EV_StartPillar(args, 0);
    case 30: return EV_OpenPillar(args);
    case 31: return BuildStairs(args, -1, 1);
    case 32: return BuildStairs(args, 1, 1);
    case 35: return EV_StartFloor(args, 8);
    case 36: return EV_StartFloor(args, 9);
    case 40: return EV_StartCeiling(args, 4);
    case 41: return EV_StartCeiling(args, 5);
    case 42: return EV_StartCeiling(args, 3);
    case 43: return EV_StartCeiling(args, 2);
    case 44: return EV_StopCrushingCeiling(args[0]);
    case 45: return EV_StartCeiling(args, 6);
    case 46: return EV_StopCrushingFloors();
    case 60: return EV_StartPlat(args, 0);
    case 61: EV_HaltPlat(args[0]); return false;
    // The result is false even when a plat was halted, so a one-time line keeps this special and
    // its switch picture does not change.
    case 62: return EV_StartPlat(args, 1);
    case 63: return EV_StartPlat(args, 2);
    case 64: return EV_StartPlat(args, 3);
    case 65: return EV_StartPlat(args, 4);
    case 66: return EV_StartFloor(args, 10);
    case 67: return EV_StartFloor(args, 11);
    case 68: return EV_StartFloor(args, 12);
    case 69: return EV_StartCeiling(args, 7);
    case 70:
    case 71: return side == 0 && activator != nullptr && EV_TeleportToSpot(args[0], activator, special == 70);
    case 72:
        // A crossing from the back fails rather than being used up, so a one-time line still works
        // later from the front.
        if (side != 0 || activator == nullptr)
            return false;
        // The angle byte covers the full circle in 256 steps: 64 becomes 0x40000000, a quarter
        // turn. The second byte becomes whole fixed-point units.
        P_ThrustMobj(activator, uint32_t(args[0]) << 24, fixed_t(args[1]) << 16);
        return true;
    case 73:
        if (activator == nullptr)
            return false;
        // A damage byte of 0 does not mean harmless: it deals 10000.
        P_DamageMobj(activator, nullptr, nullptr, args[0] != 0 ? args[0] : 10000);
        return true;
    case 74:
        if (side != 0 || IsDeadPlayer(activator))
            return false;
        G_LeaveLevel(args[0], args[1]);
        return true;
    case 75:
        if (side != 0 || IsDeadPlayer(activator))
            return false;
        if (deathmatch)
            G_LeaveLevel(1, 0);
        else
            G_LeaveLevel(-1, -1);
        return true;
    case 80: return P_StartACS(args[0], args[1], &args[2], activator, line, side);
    case 81: return ACS_SuspendScript(args[0]);
    case 82: return ACS_TerminateScript(args[0]);
    case 83:
    {
        if (!CheckLock(activator, args[4]))
            return false;
        // The fifth byte is taken up by the lock, so the script gets only two arguments from the
        // line and 0 as its third, where case 80 passes three.
        const uint8_t script_args[3] = {args[2], args[3], 0};
        return P_StartACS(args[0], args[1], script_args, activator, line, side);
    }
    case 90: return EV_RotatePoly(args, 1, true);
    case 91: return EV_RotatePoly(args, -1, true);
    case 92: return EV_MovePoly(args, false, true);
    case 93: return EV_MovePoly(args, true, true);
    case 94: return EV_StartPillar(args, args[3]);
    case 95: return EV_FloorAndCeilingByValue(args, false);
    case 96: return EV_FloorAndCeilingByValue(args, true);
    case 109: P_ForceLightning(); return true;
    // From here to case 116 the light kind is the special number less 110, so 113 starts kind 3, a
    // fade.
    case 110: return EV_StartLight(args, 0);
    case 111: return EV_StartLight(args, 1);
    case 112: return EV_StartLight(args, 2);
    case 113: return EV_StartLight(args, 3);
    case 114: return EV_StartLight(args, 4);
    case 115: return EV_StartLight(args, 5);
    case 116: return EV_StartLight(args, 6);
    case 120: return EV_StartQuake(args);
    case 129: return line != nullptr && activator != nullptr && EV_UsePuzzleItem(line, activator);
    case 130: return EV_ThingActivate(args[0]);
    case 131: return EV_ThingDeactivate(args[0]);
    case 132: return EV_ThingRemove(args[0]);
    case 133: return EV_ThingDestroy(args[0]);
    case 134: return EV_LaunchFromThings(args, false);
    case 135: return EV_SpawnAtThings(args, true);
    case 136: return EV_LaunchFromThings(args, true);
    case 137: return EV_SpawnAtThings(args, false);
    case 138: return EV_WaggleFloor(args[0], args[1], args[2], args[3], args[4]);
    case 140:
    {
        // Untagged sectors carry tag 0, so without this test one call would change them all.
        if (args[0] == 0)
            return false;
        bool found = false;
        for (int32_t i = 0; i < numsectors; ++i)
        {
            if (sectors[i].tag != args[0])
                continue;
            sector_extras[i].sequence_type = args[1];
            found = true;
        }
        return found;
    }
    // An unknown number, and the 0 of a line already used up, fails here without any effect.
    default: return false;
    }
}

// ----------------------------------------------------------------------
// Triggering lines, switches and buttons
// ----------------------------------------------------------------------

bool P_TriggerLine(Line *line, MapObject *thing, int32_t side, int32_t activation)
{
    // The line's flags hold a single activation kind as a small number, not a bit for each kind,
    // so a line answers to one way of firing only.
    if ((line->flags & ML_SPAC_MASK) >> ML_SPAC_SHIFT != activation)
        return false;
    // Players and missiles pass on. Any other thing can fire only monster-crossing lines, and not
    // those marked secret.
    if (thing->player == nullptr && (thing->flags & MF_MISSILE) == 0)
    {
        if (activation != SPAC_MCROSS || (line->flags & ML_SECRET) != 0)
            return false;
    }
    const bool repeatable = (line->flags & ML_REPEAT_SPECIAL) != 0;
    LineSpecial *call = &line_specials[line - lines];
    const bool success = P_DoLineSpecial(call->special, call->args, line, side, thing);
    // Clearing waits for success, so a locked door that refused a player without the key can be
    // tried again.
    if (success && !repeatable)
        SetLineSpecial(line, 0);
    if ((activation == SPAC_USE || activation == SPAC_IMPACT) && success)
        P_SwapSwitchTexture(line, repeatable);
    // True means that the line accepted this thing and activation, even if the special itself
    // failed.
    return true;
}

void P_SwapSwitchTexture(Line *line, bool repeatable)
{
    if (line->side_num[0] == NO_SIDE || line->side_num[0] >= numsides)
        return;
    Side *front = &sides[line->side_num[0]];
    int16_t *places[3] = {&front->top_texture, &front->mid_texture, &front->bottom_texture};
    // Pictures stand in pairs, so i ^ 1 is the partner either way (6 gives 7, 7 gives 6) and i / 2
    // is the pair's sound. The list order decides before the place: with entry 5 on top and entry
    // 2 at the bottom, the bottom changes. Only one place changes in a call.
    for (int32_t i = 0; i < 2 * num_switches && switch_list[i] != -1; ++i)
    {
        for (int32_t place = 0; place < 3; ++place)
        {
            if (*places[place] != switch_list[i])
                continue;
            S_StartSoundAtVolume(FrontSectorOrigin(line), switch_sounds[i / 2], 127);
            *places[place] = int16_t(switch_list[i ^ 1]);
            // The button is given the picture from before the swap, the one to go back to.
            if (repeatable)
                P_AddButton(line, place, switch_list[i]);
            return;
        }
    }
}

void P_AddButton(Line *line, int32_t place, int32_t texture)
{
    // A timer of 0 marks a free slot, so finished buttons are reused before the list grows.
    int32_t slot = 0;
    while (slot < max_buttons && button_list[slot].timer != 0)
        ++slot;
    if (slot == max_buttons)
    {
        const int32_t grown = max_buttons > 0 ? max_buttons * 2 : 16;
        // Growing may move the whole list, so no pointer into it may be kept across a call. With
        // 16 slots busy it grows to 32 and slot 16 is the one used.
        button_list = static_cast<Button *>(I_Realloc(button_list, size_t(grown) * sizeof(Button)));
        // The added memory comes with undefined contents, and the search above would read its
        // timers.
        for (int32_t i = max_buttons; i < grown; ++i)
            button_list[i] = Button{-1, 0, 0, 0, 0};
        max_buttons = grown;
    }
    Button *button = &button_list[slot];
    button->line = int32_t(line - lines);
    button->where = place;
    button->texture = texture;
    // This is one second at 35 tics a second.
    button->timer = 35;
    // A sector number is kept rather than a pointer, with -1 for a line that has no front sector.
    button->sound_origin = line->front_sector != nullptr ? int32_t(line->front_sector - sectors) : -1;
}
