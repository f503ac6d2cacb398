// The actions of the second game's lines that are walked over: which
// special starts which mover, the light changes done in place, the exits
// and the teleports, and which of them work only once.
#include "velmora/play/collision.h"
#include "velmora/play/play_services.h"
#include "engine/play/active_ceilings.h"
#include "engine/play/lights.h"
#include "velmora/play/ceilings.h"
#include "velmora/play/doors.h"
#include "velmora/play/floors.h"
#include "velmora/play/platforms.h"
#include "velmora/play/teleport.h"

// Turns the crossing of a special line into its action. P_CrossSpecialLine first decides whether
// the mover may trigger the line, then starts a door, floor, ceiling, platform or stairs, changes
// light, ends the level or teleports. The outer switch holds the actions that work once and the
// inner one those that repeat, and the line's special is cleared at the end for the first kind.
// The light helpers here work at once on all sectors with the line's tag, without a thinker,
// except for the strobe.
static constexpr fixed_t DOOR_SPEED = 2 * FRACUNIT;

// The sector across the line from sector, or null for a one-sided line.
static Sector *OtherSide(const Line *line, const Sector *sector)
{
    // Bit 0x4 of the line's flags marks it as two-sided; it is this bit that decides, not whether
    // back_sector is set.
    if (!(line->flags & 0x4))
        return nullptr;
    return line->front_sector == sector ? line->back_sector : line->front_sector;
}

static void SetTaggedLight(const Line *line, int16_t level)
{
    for (int32_t i = 0; i < numsectors; ++i)
        if (sectors[i].tag == line->tag)
            sectors[i].light_level = level;
}

// One running level for all tagged sectors: once a sector's neighbours gave
// a level above 0, the later sectors take it without a search of their own.
static void BrightestNeighbourLight(const Line *line)
{
    int16_t level = 0;
    for (int32_t i = 0; i < numsectors; ++i)
    {
        Sector *sector = &sectors[i];
        if (sector->tag != line->tag)
            continue;
        // With neighbours at 120 and 160 the first tagged sector gets 160, and the next ones get
        // 160 too, whatever lies around them. A result of 0 leaves the search open for the next
        // sector.
        if (level == 0)
        {
            for (int32_t j = 0; j < sector->line_count; ++j)
            {
                const Sector *other = OtherSide(sector->lines[j], sector);
                if (other != nullptr && other->light_level > level)
                    level = other->light_level;
            }
        }
        // The sector's own level takes no part, so a sector at 200 among neighbours at 160 becomes
        // darker.
        sector->light_level = level;
    }
}

static void DimmestNeighbourLight(const Line *line)
{
    for (int32_t i = 0; i < numsectors; ++i)
    {
        Sector *sector = &sectors[i];
        if (sector->tag != line->tag)
            continue;
        // Unlike the brightest search, this starts from the sector's own level, so it can only
        // darken, and it starts anew for each sector. Sectors are changed as the loop goes, so a
        // tagged neighbour with a lower index already counts with its new level.
        int16_t level = sector->light_level;
        for (int32_t j = 0; j < sector->line_count; ++j)
        {
            const Sector *other = OtherSide(sector->lines[j], sector);
            if (other != nullptr && other->light_level < level)
                level = other->light_level;
        }
        sector->light_level = level;
    }
}

static void StrobeTaggedSectors(const Line *line)
{
    // Sectors whose special_data is in use are left out, so the strobe isn't added where another
    // effect holds the sector.
    for (int32_t i = 0; i < numsectors; ++i)
        if (sectors[i].tag == line->tag && sectors[i].special_data == nullptr)
            P_SpawnStrobeFlash(&sectors[i], 35, 0);
}

static void ExitLevel(bool secret)
{
    // This only records the wish to leave; the crossing still runs to its end.
    secret_exit = secret ? 1 : 0;
    game_action = GA_COMPLETED;
}

void P_CrossSpecialLine(Line *line, int side, MapObject *mover)
{
    const int32_t special = line->special;
    // Things that are not players can trigger only the door of special 4 and the teleports 39, 97
    // and 125.
    if (mover->player == nullptr && special != 4 && special != 39 && special != 97 && special != 125)
        return;

    // The specials that act once lose their special after the action.
    bool once = true;
    // A special that should work once belongs in this switch, and a repeatable one in the inner
    // switch, even where the action is the same: 3 and 75 both start door kind 2.
    switch (special)
    {
    case 2: EV_StartDoor(line, 3, DOOR_SPEED); break;
    case 3: EV_StartDoor(line, 2, DOOR_SPEED); break;
    case 4: EV_StartDoor(line, 0, DOOR_SPEED); break;
    case 5: EV_StartFloor(line, 3); break;
    case 6: EV_StartCeiling(line, 4); break;
    case 8: EV_BuildStairSteps(line, 8 * FRACUNIT); break;
    case 10: EV_StartPlatform(line, 1, 0); break;
    case 12: BrightestNeighbourLight(line); break;
    case 13: SetTaggedLight(line, 255); break;
    case 16: EV_StartDoor(line, 1, DOOR_SPEED); break;
    case 17: StrobeTaggedSectors(line); break;
    case 19: EV_StartFloor(line, 0); break;
    case 22: EV_StartPlatform(line, 3, 0); break;
    case 25: EV_StartCeiling(line, 3); break;
    case 30: EV_StartFloor(line, 5); break;
    case 35: SetTaggedLight(line, 35); break;
    case 36: EV_StartFloor(line, 2); break;
    case 37: EV_StartFloor(line, 6); break;
    case 38: EV_StartFloor(line, 1); break;
    case 39: EV_LineTeleport(line, side, mover); break;
    case 40:
        // One special drives two movers, the ceiling and the floor of the tagged sectors.
        EV_StartCeiling(line, 1);
        EV_StartFloor(line, 1);
        break;
    case 44: EV_StartCeiling(line, 2); break;
    case 52: ExitLevel(false); break;
    case 53: EV_StartPlatform(line, 0, 0); break;
    case 54: EV_StopPlatforms(line); break;
    case 56: EV_StartFloor(line, 9); break;
    case 57: P_StopCeilings(line); break;
    case 58: EV_StartFloor(line, 7); break;
    case 59: EV_StartFloor(line, 8); break;
    case 104: DimmestNeighbourLight(line); break;
    case 105: ExitLevel(true); break;
    case 106: EV_BuildStairSteps(line, 16 * FRACUNIT); break;
    case 125:
        // Monsters only: a player passes and the line stays.
        if (mover->player != nullptr)
            return;
        EV_LineTeleport(line, side, mover);
        break;
    case 24640: EV_StartPlatform(line, 4, 0); break;
    case 24720: EV_StartFloor(line, 14); break;
    case 24832: EV_StartFloor(line, 16); break;
    case 28064: EV_StartFloor(line, 17); break;
    default:
        // Also reached by numbers that neither switch knows; they keep their special and do
        // nothing.
        once = false;
        switch (special)
        {
        case 72: EV_StartCeiling(line, 2); break;
        case 73: EV_StartCeiling(line, 3); break;
        case 74: P_StopCeilings(line); break;
        case 75: EV_StartDoor(line, 2, DOOR_SPEED); break;
        case 76: EV_StartDoor(line, 1, DOOR_SPEED); break;
        case 77: EV_StartCeiling(line, 4); break;
        case 79: SetTaggedLight(line, 35); break;
        case 80: BrightestNeighbourLight(line); break;
        case 81: SetTaggedLight(line, 255); break;
        case 82: EV_StartFloor(line, 1); break;
        case 83: EV_StartFloor(line, 0); break;
        case 84: EV_StartFloor(line, 6); break;
        case 86: EV_StartDoor(line, 3, DOOR_SPEED); break;
        case 87: EV_StartPlatform(line, 0, 0); break;
        case 88: EV_StartPlatform(line, 1, 0); break;
        case 89: EV_StopPlatforms(line); break;
        case 90: EV_StartDoor(line, 0, DOOR_SPEED); break;
        case 91: EV_StartFloor(line, 3); break;
        case 92: EV_StartFloor(line, 7); break;
        case 93: EV_StartFloor(line, 8); break;
        case 94: EV_StartFloor(line, 9); break;
        case 95: EV_StartPlatform(line, 3, 0); break;
        case 96: EV_StartFloor(line, 5); break;
        case 97: EV_LineTeleport(line, side, mover); break;
        case 98: EV_StartFloor(line, 2); break;
        // Three times the speed of the other doors here.
        case 100: EV_StartDoor(line, 0, 6 * FRACUNIT); break;
        default: break;
        }
        break;
    }
    // Results of the actions are not looked at: special 39 is used up even when EV_LineTeleport
    // refuses the thing. Cleared only now, because the actions are handed the line and may still
    // read it.
    if (once)
        line->special = 0;
}
