// Unlike the other games' floors and ceilings: sound sequences instead of
// sounds, speeds and heights from a special's bytes, crush values that are
// damage, stairs that pause and return, and every end wakes the scripts of
// the sector's tag. The plane step, neighbour searches, mover allocation and
// table of active ceilings are the shared ones (engine/play/).
#include "sarvo/play/floors.h"

#include <initializer_list>

#include "core/system.h"
#include "engine/play/plane_movement.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/world.h"

// Speeds from a special's byte are eighths of a map unit per tic.
static fixed_t ByteSpeed(uint8_t value)
{
    return fixed_t(value) * (FRACUNIT / 8);
}

static fixed_t Units(int32_t value)
{
    return value * FRACUNIT;
}

// The search begins after start, so a caller passes -1 first and then its last result to visit the
// tag's sectors in rising order; -1 ends the loop.
int32_t P_FindSectorFromTag(int32_t tag, int32_t start)
{
    for (int32_t i = start + 1; i < numsectors; ++i)
        if (sectors[i].tag == tag)
            return i;
    return -1;
}

void P_StartPlatformSequence(Sector *sector)
{
    SN_StartSequence(&sector->sound_origin, sector_extras[sector - sectors].sequence_type);
}

void P_StartDoorSequence(Sector *sector)
{
    // Door sequences lie 10 above the platform ones of the same sequence type.
    SN_StartSequence(&sector->sound_origin, 10 + sector_extras[sector - sectors].sequence_type);
}

void P_StopSectorSequence(Sector *sector)
{
    SN_StopSequence(&sector->sound_origin);
}

// Only the first 20 higher neighbours are candidates, as the old search
// kept them; the rest are passed over. With none the floor aims at 0.
static constexpr int32_t MAX_HIGHER_CANDIDATES = 20;

int32_t P_FindNextHighestFloor(Sector *sector, int32_t height)
{
    int32_t candidates = 0;
    fixed_t lowest = 0;
    for (int32_t i = 0; i < sector->line_count && candidates < MAX_HIGHER_CANDIDATES; ++i)
    {
        // A line with no sector across it and a neighbour no higher than height are skipped
        // without using up one of the 20 places. With neighbours at 8, 24 and 40 a floor at 8 gets
        // 24.
        const Sector *other = P_NeighbourAcross(sector->lines[i], sector);
        if (other == nullptr || other->floor_height <= height)
            continue;
        if (candidates == 0 || other->floor_height < lowest)
            lowest = other->floor_height;
        ++candidates;
    }
    return lowest;
}

// The end of a sector mover: the sector is free, the tag's scripts go on
// and the record goes with the next play tic.
static void FinishSectorMover(Thinker *thinker, Sector *sector)
{
    sector->special_data = nullptr;
    P_TagFinished(sector->tag);
    P_RemoveThinker(thinker);
}

/* -------------------------------------------------------------------------
 * Floors
 * ------------------------------------------------------------------------- */

void P_FloorThinker(Thinker *thinker)
{
    // Each tic runs the reset countdown first, then a pause if one is on, and only then the move.
    // The countdown goes on during pauses and after a step has arrived, which is how waiting
    // stairs come back.
    FloorMove *floor = reinterpret_cast<FloorMove *>(thinker);
    Sector *sector = floor->sector;
    if (floor->reset_delay_count > 0 && --floor->reset_delay_count == 0)
    {
        // The step turns back to where it started. Clearing reset_delay lets the next arrival end
        // the mover, and clearing the pause fields lets it return without stops.
        floor->destination = floor->reset_height;
        floor->direction = -floor->direction;
        floor->reset_delay = 0;
        floor->delay_count = 0;
        floor->delay_total = 0;
    }
    if (floor->delay_count > 0)
    {
        if (--floor->delay_count == 0 && floor->texture_change != 0)
            sector->floor_pic = int16_t(sector->floor_pic + floor->texture_change);
        return;
    }
    const int32_t result =
        P_MovePlane(sector, floor->speed, floor->destination, floor->crush, PLANE_FLOOR, floor->direction);
    // A delayed stair pauses after each further step of height. With steps of 8 from 0, the third
    // one pauses at 8 and 16 on its way to 24. Without a delay delay_total is 0, so the count set
    // here stops nothing.
    if (floor->kind == FLEV_STAIR_STEP &&
        ((floor->direction == 1 && sector->floor_height >= floor->step_pause_height) ||
         (floor->direction == -1 && sector->floor_height <= floor->step_pause_height)))
    {
        floor->delay_count = floor->delay_total;
        floor->step_pause_height += floor->step_pause_delta;
    }
    if (result != PLANE_PASTDEST)
        return;
    P_StopSectorSequence(sector);
    floor->delay_total = 0;
    // A stair step waits at its top until its reset count runs out.
    if (floor->reset_delay != 0)
        return;
    if (floor->texture_change != 0)
        sector->floor_pic = int16_t(sector->floor_pic - floor->texture_change);
    FinishSectorMover(thinker, sector);
}

static FloorMove *NewFloor(Sector *sector, int32_t kind)
{
    FloorMove *floor = P_NewSectorMover<FloorMove>(sector, P_FloorThinker);
    floor->kind = kind;
    return floor;
}

// Sectors that already have a mover are passed over. The bytes are the tag, the speed and then
// values whose meaning depends on the kind.
bool EV_StartFloor(const uint8_t *args, int32_t kind)
{
    bool result = false;
    Sector *last = nullptr;
    for (int32_t n = -1; (n = P_FindSectorFromTag(args[0], n)) >= 0;)
    {
        Sector *sector = &sectors[n];
        if (sector->special_data != nullptr)
            continue;
        FloorMove *floor = NewFloor(sector, kind);
        result = true;
        last = sector;
        floor->speed = ByteSpeed(args[1]);
        // Fast enough to cover 2000 units in one tic; the speed byte is ignored for these two
        // kinds.
        if (kind == FLEV_LOWER_AT_ONCE || kind == FLEV_RAISE_AT_ONCE)
            floor->speed = Units(2000);
        const fixed_t height = sector->floor_height;
        switch (kind)
        {
        case FLEV_LOWER_TO_HIGHEST:
            floor->direction = -1;
            floor->destination = P_HighestNeighbourFloor(sector);
            break;
        case FLEV_LOWER_TO_LOWEST:
            floor->direction = -1;
            floor->destination = P_LowestNeighbourFloor(sector);
            break;
        case FLEV_LOWER_BY_VALUE:
            floor->direction = -1;
            floor->destination = height - Units(args[2]);
            break;
        case FLEV_RAISE_TO_CEILING:
        {
            floor->direction = 1;
            // The neighbours' lowest ceiling may lie above the sector's own, so the lower of the
            // two is taken and the floor doesn't aim past its ceiling.
            const fixed_t lowest = P_LowestNeighbourCeiling(sector);
            floor->destination = lowest < sector->ceiling_height ? lowest : sector->ceiling_height;
            break;
        }
        case FLEV_RAISE_TO_NEXT:
            floor->direction = 1;
            floor->destination = P_FindNextHighestFloor(sector, height);
            break;
        case FLEV_RAISE_BY_VALUE:
            floor->direction = 1;
            floor->destination = height + Units(args[2]);
            break;
        case FLEV_RAISE_CRUSH:
            floor->direction = 1;
            // The floor stops 8 units short of the ceiling as it stands now. The third byte is the
            // damage here, not a distance.
            floor->destination = sector->ceiling_height - Units(8);
            floor->crush = args[2];
            break;
        case FLEV_RAISE_BY_VALUE_X8:
        case FLEV_RAISE_AT_ONCE:
            floor->direction = 1;
            // The byte counts in steps of 8 units: 4 raises the floor by 32.
            floor->destination = height + Units(args[2] * 8);
            break;
        case FLEV_LOWER_BY_VALUE_X8:
        case FLEV_LOWER_AT_ONCE:
            floor->direction = -1;
            floor->destination = height - Units(args[2] * 8);
            break;
        case FLEV_MOVE_TO_VALUE_X8:
            // This is an absolute height, not a distance. The fourth byte only gives the sign, as
            // a byte can't be negative.
            floor->destination = Units(args[2] * 8);
            if (args[3] != 0)
                floor->destination = -floor->destination;
            if (floor->destination > height)
                floor->direction = 1;
            else if (floor->destination < height)
                floor->direction = -1;
            else
                result = false;  // never moves, never ends: the sector stays busy
            break;
        default:
            break;
        }
    }
    // One sequence plays however many sectors move, at the last one started. result becomes true
    // only together with last, so last isn't null here.
    if (result)
        P_StartPlatformSequence(last);
    return result;
}

bool EV_StopCrushingFloors()
{
    bool stopped = false;
    // Walks the whole thinker ring and stops crushing floors whatever their tag. A removed record
    // goes only with the next play tic, so the step to th->next still works.
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_FloorThinker)
            continue;
        FloorMove *floor = reinterpret_cast<FloorMove *>(th);
        if (floor->kind != FLEV_RAISE_CRUSH)
            continue;
        P_StopSectorSequence(floor->sector);
        FinishSectorMover(th, floor->sector);
        stopped = true;
    }
    return stopped;
}

/* -------------------------------------------------------------------------
 * Stairs
 * ------------------------------------------------------------------------- */

static constexpr int32_t STAIR_QUEUE_SIZE = 32;

// A sector waiting to become a step. type is 0 or 1 and decides which special its followers need;
// height is that of the step before, so the sector itself goes one step_delta further.
struct StairQueueEntry
{
    Sector *sector;
    int32_t type;
    fixed_t height;
};

// A ring shared by BuildStairs and QueueStairSector and emptied at the start of each build. Head
// equal to tail means empty.
static StairQueueEntry stair_queue[STAIR_QUEUE_SIZE];
static int32_t stair_head;
static int32_t stair_tail;

static void QueueStairSector(Sector *sector, int32_t type, fixed_t height)
{
    // One slot stays unused, since a full ring would otherwise look empty. Up to 31 sectors can
    // wait at a time; one more is a fatal error.
    if ((stair_tail + 1) % STAIR_QUEUE_SIZE == stair_head)
        I_Error("BuildStairs:  Too many branches located.\n");
    stair_queue[stair_tail] = {sector, type, height};
    stair_tail = (stair_tail + 1) % STAIR_QUEUE_SIZE;
}

// Sector specials 26 and 27 mark the two alternating kinds of step.
static constexpr int32_t STAIR_SPECIAL_BASE = 26;

// Spreads outward from the tagged sectors, breadth first: a sector taken from the queue gets a
// mover and then queues its fitting neighbours for the next step. direction is 1 or -1 and gives
// step_delta its sign. The result is true even when the tag has no sector.
bool BuildStairs(const uint8_t *args, int32_t direction, int32_t mode)
{
    const fixed_t step_delta = direction * Units(args[2]);
    const fixed_t base_speed = ByteSpeed(args[1]);
    const int32_t step_delay = mode == STAIRS_NORMAL ? args[3] : 0;
    // Outside normal mode there is no step delay, so the reset time moves up to the fourth byte.
    const int32_t reset_time = mode == STAIRS_NORMAL ? args[4] : args[3];
    // A new count makes the earlier visit marks stale at once, without a pass over the sectors.
    ++valid_count;

    // The last tagged sector's flat and height rule every step, busy or not.
    int16_t texture = 0;
    fixed_t start_height = 0;
    stair_head = stair_tail = 0;
    for (int32_t n = -1; (n = P_FindSectorFromTag(args[0], n)) >= 0;)
    {
        Sector *sector = &sectors[n];
        texture = sector->floor_pic;
        start_height = sector->floor_height;
        if (sector->special_data != nullptr)
            continue;
        // The tagged sectors are the first steps: with floors at 0 and steps of 8 they go to 8,
        // their followers to 16 and so on. Clearing the special keeps a start from matching as a
        // later step of the stair.
        QueueStairSector(sector, 0, sector->floor_height);
        sector->special = 0;
    }

    while (stair_head != stair_tail)
    {
        // Copied out, because once the head moves on QueueStairSector may write over the slot.
        const StairQueueEntry entry = stair_queue[stair_head];
        stair_head = (stair_head + 1) % STAIR_QUEUE_SIZE;
        Sector *sector = entry.sector;
        const fixed_t height = entry.height + step_delta;

        FloorMove *floor = NewFloor(sector, FLEV_STAIR_STEP);
        floor->direction = direction;
        floor->destination = height;
        // In normal mode the steps share one speed, so the higher ones arrive later. In the other
        // mode a third step of 8 has 24 to rise and gets three times the base speed.
        if (mode == STAIRS_NORMAL)
        {
            floor->speed = base_speed;
            if (step_delay != 0)
            {
                floor->delay_total = step_delay;
                floor->step_pause_height = sector->floor_height + step_delta;
                floor->step_pause_delta = step_delta;
            }
        }
        else
        {
            // Each step's speed grows with its rise, so all arrive together.
            floor->speed = FixedMul(base_speed, FixedDiv(height - start_height, step_delta));
        }
        // reset_delay tells the thinker that a return is due and reset_delay_count runs down to
        // it. With a time of 0 the step stays where it went and its mover ends on arrival.
        floor->reset_delay = int16_t(reset_time);
        floor->reset_delay_count = int16_t(reset_time);
        floor->reset_height = sector->floor_height;
        P_StartPlatformSequence(sector);

        for (int32_t i = 0; i < sector->line_count; ++i)
        {
            const Line *line = sector->lines[i];
            if (!(line->flags & ML_TWOSIDED))
                continue;
            // The current sector may lie on either side of the line, so both are tried.
            for (Sector *next : {line->front_sector, line->back_sector})
            {
                // A follower needs the same flat, no mover and the special due next: type 0 looks
                // for 26, type 1 for 27. The visit mark stops a sector reached over several lines
                // from being queued twice.
                if (next == nullptr || next->special != STAIR_SPECIAL_BASE + entry.type ||
                    next->special_data != nullptr || next->floor_pic != texture ||
                    next->valid_count == valid_count)
                    continue;
                QueueStairSector(next, entry.type ^ 1, height);
                next->valid_count = valid_count;
            }
        }
    }
    return true;
}

/* -------------------------------------------------------------------------
 * Pillars
 * ------------------------------------------------------------------------- */

void P_PillarThinker(Thinker *thinker)
{
    // One direction drives both planes: 1 closes, with the floor going up and the ceiling down,
    // and -1 opens. The mover ends only on a tic when both planes report their destination, so one
    // that arrives early is asked again until the other is there.
    PillarMove *pillar = reinterpret_cast<PillarMove *>(thinker);
    Sector *sector = pillar->sector;
    const int32_t floor_result = P_MovePlane(sector, pillar->floor_speed, pillar->floor_destination, pillar->crush,
                                             PLANE_FLOOR, pillar->direction);
    const int32_t ceiling_result = P_MovePlane(sector, pillar->ceiling_speed, pillar->ceiling_destination,
                                               pillar->crush, PLANE_CEILING, -pillar->direction);
    if (floor_result == PLANE_PASTDEST && ceiling_result == PLANE_PASTDEST)
    {
        P_StopSectorSequence(sector);
        FinishSectorMover(thinker, sector);
    }
}

bool EV_StartPillar(const uint8_t *args, int32_t crush_flag)
{
    bool result = false;
    for (int32_t n = -1; (n = P_FindSectorFromTag(args[0], n)) >= 0;)
    {
        Sector *sector = &sectors[n];
        if (sector->special_data != nullptr || sector->floor_height == sector->ceiling_height)
            continue;
        result = true;
        const fixed_t floor = sector->floor_height;
        const fixed_t ceiling = sector->ceiling_height;
        // Without a height byte the planes meet halfway; otherwise the floor rises by that many
        // units and the ceiling comes down to it.
        const fixed_t rise = args[2] == 0 ? (ceiling - floor) / 2 : Units(args[2]);
        const fixed_t meet = floor + rise;
        PillarMove *pillar = P_NewSectorMover<PillarMove>(sector, P_PillarThinker);
        const fixed_t speed = ByteSpeed(args[1]);
        if (args[2] == 0)
        {
            pillar->floor_speed = speed;
            pillar->ceiling_speed = speed;
        }
        else if (ceiling - meet < meet - floor)
        {
            // The plane with the longer way gets the full speed and the other a share of it, so
            // both arrive together. A floor at 0 and a ceiling at 128 that meet at 96 travel 96
            // and 32, so the ceiling moves at a third of the speed.
            pillar->floor_speed = speed;
            pillar->ceiling_speed = FixedMul(ceiling - meet, FixedDiv(speed, meet - floor));
        }
        else
        {
            pillar->ceiling_speed = speed;
            pillar->floor_speed = FixedMul(meet - floor, FixedDiv(speed, ceiling - meet));
        }
        pillar->floor_destination = meet;
        pillar->ceiling_destination = meet;
        pillar->direction = 1;
        // A crush_flag of 0 turns the damage byte off, 1 passes it on.
        pillar->crush = crush_flag * args[3];
        P_StartPlatformSequence(sector);
    }
    return result;
}

bool EV_OpenPillar(const uint8_t *args)
{
    bool result = false;
    for (int32_t n = -1; (n = P_FindSectorFromTag(args[0], n)) >= 0;)
    {
        Sector *sector = &sectors[n];
        if (sector->special_data != nullptr || sector->floor_height != sector->ceiling_height)
            continue;
        result = true;
        PillarMove *pillar = P_NewSectorMover<PillarMove>(sector, P_PillarThinker);
        const fixed_t floor = sector->floor_height;
        const fixed_t ceiling = sector->ceiling_height;
        // A zero byte opens to the surroundings, here to the lowest neighbouring floor and below
        // to the highest neighbouring ceiling.
        pillar->floor_destination = args[2] == 0 ? P_LowestNeighbourFloor(sector) : floor - Units(args[2]);
        pillar->ceiling_destination =
            args[3] == 0 ? P_HighestNeighbourCeiling(sector) : ceiling + Units(args[3]);
        const fixed_t speed = ByteSpeed(args[1]);
        if (floor - pillar->floor_destination >= pillar->ceiling_destination - ceiling)
        {
            // Both distances in the share are negative, and their signs cancel. From 64, a floor
            // bound for 0 and a ceiling bound for 96 travel 64 and 32, so the ceiling gets half
            // the speed.
            pillar->floor_speed = speed;
            pillar->ceiling_speed =
                FixedMul(ceiling - pillar->ceiling_destination, FixedDiv(speed, pillar->floor_destination - floor));
        }
        else
        {
            pillar->ceiling_speed = speed;
            pillar->floor_speed =
                FixedMul(pillar->floor_destination - floor, FixedDiv(speed, ceiling - pillar->ceiling_destination));
        }
        pillar->direction = -1;
        pillar->crush = 0;
        P_StartPlatformSequence(sector);
    }
    return result;
}

/* -------------------------------------------------------------------------
 * Waggling floors
 * ------------------------------------------------------------------------- */

enum WaggleState : int32_t
{
    WGLSTATE_EXPAND = 1,
    WGLSTATE_STABLE = 2,
    WGLSTATE_REDUCE = 3,
};

void P_FloorWaggleThinker(Thinker *thinker)
{
    // Each tic first adjusts the scale by state, then moves the phase on and sets the floor to its
    // original height plus the table value times the scale. The scale fades the swing in and out
    // while the phase keeps its pace.
    FloorWaggle *waggle = reinterpret_cast<FloorWaggle *>(thinker);
    Sector *sector = waggle->sector;
    switch (waggle->state)
    {
    case WGLSTATE_EXPAND:
        waggle->scale += waggle->scale_delta;
        if (waggle->scale >= waggle->target_scale)
        {
            waggle->scale = waggle->target_scale;
            waggle->state = WGLSTATE_STABLE;
        }
        break;
    case WGLSTATE_STABLE:
        // A ticker of -1 has no end; any other runs down and then starts the reduction.
        if (waggle->ticker != -1 && --waggle->ticker == 0)
            waggle->state = WGLSTATE_REDUCE;
        break;
    case WGLSTATE_REDUCE:
        waggle->scale -= waggle->scale_delta;
        if (waggle->scale <= 0)
        {
            // The exact starting height is put back, and the return keeps the code below from
            // moving the floor again once the mover is finished.
            sector->floor_height = waggle->original_height;
            P_ChangeSector(sector, 1);
            FinishSectorMover(thinker, sector);
            return;
        }
        break;
    default:
        break;
    }
    // Added as unsigned so that a long-running phase may wrap. The table index uses only the low
    // six bits of the whole part, so the swing goes on without a jump.
    waggle->accumulator = fixed_t(uint32_t(waggle->accumulator) + uint32_t(waggle->accumulator_delta));
    // The floor bobs by the floating things' table; it stays where it went
    // even when something no longer fits.
    sector->floor_height =
        waggle->original_height + FixedMul(FloatBobOffsets[(waggle->accumulator >> FRACBITS) & 63], waggle->scale);
    P_ChangeSector(sector, 1);
}

bool EV_WaggleFloor(int32_t tag, int32_t amplitude, int32_t speed, int32_t phase, int32_t seconds)
{
    bool result = false;
    for (int32_t n = -1; (n = P_FindSectorFromTag(tag, n)) >= 0;)
    {
        Sector *sector = &sectors[n];
        if (sector->special_data != nullptr)
            continue;
        result = true;
        FloorWaggle *waggle = P_NewSectorMover<FloorWaggle>(sector, P_FloorWaggleThinker);
        waggle->original_height = sector->floor_height;
        // phase is the starting place in the 64 table entries, so waggles begun together can be
        // set off against each other.
        waggle->accumulator = phase * FRACUNIT;
        // A speed of 64 moves one table entry a tic, hence 64 tics for a full swing.
        waggle->accumulator_delta = speed << 10;
        waggle->scale = 0;
        // An amplitude of 64 is a scale of 1, the plain table values.
        waggle->target_scale = amplitude << 10;
        // The swing grows over more tics the larger it is: an amplitude of 64 takes 35 + 26 = 61
        // tics, 255 takes 140. The same step shrinks it at the end.
        waggle->scale_delta = waggle->target_scale / (35 + (105 * amplitude) / 255);
        waggle->ticker = seconds != 0 ? seconds * 35 : -1;
        waggle->state = WGLSTATE_EXPAND;
    }
    return result;
}

/* -------------------------------------------------------------------------
 * Ceilings
 * ------------------------------------------------------------------------- */

static void FinishCeiling(CeilingMover *ceiling)
{
    // Read before the removal, so the mover's record isn't needed afterwards.
    Sector *sector = ceiling->sector;
    // A ceiling the full table left out stays at its end, its sector busy.
    if (P_RemoveActiveCeiling(ceiling))
        P_TagFinished(sector->tag);
}

void P_CeilingThinker(Thinker *thinker)
{
    // A ceiling goes one way until the plane step reports its end, then finishes or turns. Rising
    // passes a crush value of 0; sinking passes the mover's own.
    CeilingMover *ceiling = reinterpret_cast<CeilingMover *>(thinker);
    Sector *sector = ceiling->sector;
    if (ceiling->direction == 1)
    {
        if (P_MovePlane(sector, ceiling->speed, ceiling->top_height, 0, PLANE_CEILING, 1) != PLANE_PASTDEST)
            return;
        P_StopSectorSequence(sector);
        // Doubling the speed undoes the halving done at the bottom: a crusher of 1 unit a tic
        // falls at 1, rises at a half and falls at 1 again. This kind has no end of its own and
        // goes on until it is stopped.
        if (ceiling->type == CLEV_CRUSH_AND_RAISE)
        {
            ceiling->speed *= 2;
            ceiling->direction = -1;
        }
        else
            FinishCeiling(ceiling);
    }
    else if (ceiling->direction == -1)
    {
        if (P_MovePlane(sector, ceiling->speed, ceiling->bottom_height, ceiling->crush, PLANE_CEILING, -1) !=
            PLANE_PASTDEST)
            return;
        P_StopSectorSequence(sector);
        // Both kinds turn here, but CLEV_CRUSH_RAISE_AND_STAY finishes when it is back at the top,
        // since only the other one is sent down again.
        if (ceiling->type == CLEV_CRUSH_AND_RAISE || ceiling->type == CLEV_CRUSH_RAISE_AND_STAY)
        {
            ceiling->direction = 1;
            ceiling->speed /= 2;
        }
        else
            FinishCeiling(ceiling);
    }
}

bool EV_StartCeiling(const uint8_t *args, int32_t kind)
{
    bool result = false;
    for (int32_t n = -1; (n = P_FindSectorFromTag(args[0], n)) >= 0;)
    {
        Sector *sector = &sectors[n];
        if (sector->special_data != nullptr)
            continue;
        CeilingMover *ceiling = P_NewSectorMover<CeilingMover>(sector, P_CeilingThinker);
        ceiling->type = kind;
        ceiling->crush = 0;
        ceiling->speed = ByteSpeed(args[1]);
        // EV_StopCrushingCeiling finds the mover by this copy.
        ceiling->tag = sector->tag;
        bool success = true;
        switch (kind)
        {
        case CLEV_LOWER_AND_CRUSH:
            ceiling->direction = -1;
            ceiling->bottom_height = sector->floor_height + Units(8);
            ceiling->crush = args[2];
            break;
        case CLEV_CRUSH_AND_RAISE:
        case CLEV_CRUSH_RAISE_AND_STAY:
            ceiling->direction = -1;
            // The present height is kept as the top, so the crusher returns to where it began.
            ceiling->top_height = sector->ceiling_height;
            ceiling->bottom_height = sector->floor_height + Units(8);
            ceiling->crush = args[2];
            break;
        case CLEV_LOWER_BY_VALUE:
            ceiling->direction = -1;
            ceiling->bottom_height = sector->ceiling_height - Units(args[2]);
            break;
        case CLEV_RAISE_BY_VALUE:
            ceiling->direction = 1;
            ceiling->top_height = sector->ceiling_height + Units(args[2]);
            break;
        case CLEV_MOVE_TO_VALUE_X8:
        {
            fixed_t destination = Units(args[2] * 8);
            if (args[3] != 0)
                destination = -destination;
            // Only the end height for the chosen direction is filled in; the thinker reads no
            // other for this kind.
            if (destination < sector->ceiling_height)
            {
                ceiling->direction = -1;
                ceiling->bottom_height = destination;
            }
            else
            {
                ceiling->direction = 1;
                ceiling->top_height = destination;
            }
            // Aimed at its own height it ends on its first tic.
            success = destination != sector->ceiling_height;
            break;
        }
        default:
            break;
        }
        // The mover has to be in this table for FinishCeiling to wake the tag's scripts and for
        // EV_StopCrushingCeiling to find it.
        P_AddActiveCeiling(ceiling);
        result = success;
        if (success)
            P_StartPlatformSequence(sector);
    }
    return result;
}

bool EV_StopCrushingCeiling(int32_t tag)
{
    // Takes the first active ceiling with the tag, whatever its kind, so one call stops one
    // ceiling.
    for (CeilingMover *ceiling : active_ceilings)
        if (ceiling != nullptr && ceiling->tag == tag)
        {
            P_StopSectorSequence(ceiling->sector);
            FinishCeiling(ceiling);
            return true;
        }
    return false;
}

/* -------------------------------------------------------------------------
 * Floor and ceiling together
 * ------------------------------------------------------------------------- */

bool EV_FloorAndCeilingByValue(const uint8_t *args, bool raise)
{
    // Both calls read the same speed and distance bytes, so floor and ceiling keep their gap while
    // they move freely.
    const bool floor_result = EV_StartFloor(args, raise ? FLEV_RAISE_BY_VALUE : FLEV_LOWER_BY_VALUE);
    // The ceiling takes the sector's mover reference; the floor mover still
    // frees the sector when it ends.
    for (int32_t n = -1; (n = P_FindSectorFromTag(args[0], n)) >= 0;)
        sectors[n].special_data = nullptr;
    const bool ceiling_result = EV_StartCeiling(args, raise ? CLEV_RAISE_BY_VALUE : CLEV_LOWER_BY_VALUE);
    return floor_result || ceiling_result;
}
