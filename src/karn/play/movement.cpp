// Kept apart from the second game's (velmora/play/collision.cpp, aiming.cpp): no thing here
// stands on another, rips or is pushed, and the special-line list emulates an overflow.
// Position checks, move attempts, teleport moves and the sector
// refit of the first game, with the emulated overflow of the old executables'
// eight-entry special-line list that recorded demos depend on.
#include "karn/play/movement.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "config/system_variables.h"
#include "karn/play/play_services.h"
#include "engine/play/blockmap_builder.h"
#include "karn/play/damage.h"
#include "karn/play/line_specials.h"
#include "karn/play/map_utilities.h"
#include "karn/play/misc_values.h"
#include "karn/play/mobj_life.h"
#include "karn/play/pickups.h"
#include "karn/play/play_tic.h"
#include "engine/play/random.h"
#include "engine/play/play_maths.h"
#include "engine/play/thing_refit.h"
#include "core/fixed_math.h"
#include "core/system.h"

CollisionState collision;
Line **special_lines;
int32_t special_line_count;
static int32_t special_line_room;
uint32_t spechit_base;

// ----------------------------------------------------------------------
// Position checks
// ----------------------------------------------------------------------

// The mover itself, a thing that neither blocks nor can be touched, and a
// thing too far away: each passes the collision check with no effect.
static inline bool ThingPassesUntouched(const MapObject *thing)
{
    const MapObject *mover = collision.thing;
    if (thing == mover || !(thing->flags & (MF_SOLID | MF_SPECIAL | MF_SHOOTABLE)))
        return true;
    const fixed_t block_distance = thing->radius + mover->radius;
    return std::abs(thing->x - collision.x) >= block_distance || std::abs(thing->y - collision.y) >= block_distance;
}

bool PIT_ThingCollision(MapObject *thing)
{
    MapObject *mover = collision.thing;
    if (ThingPassesUntouched(thing))
        return true;

    if (mover->flags & MF_SKULLFLY)
    {
        const int draw = P_NextRandom();
        const int32_t damage = ((draw & 7) + 1) * mover->info->damage;
        P_DamageMobj(thing, mover, mover, damage);
        mover->flags &= ~MF_SKULLFLY;
        mover->momentum_x = mover->momentum_y = mover->momentum_z = 0;
        P_SetMobjState(mover, mover->info->spawn_state);
        return false;
    }

    if (mover->flags & MF_MISSILE)
    {
        if (mover->z > thing->z + thing->height)
            return true;
        if (mover->z + mover->height < thing->z)
            return true;
        MapObject *source = mover->target;
        if (source != nullptr &&
            (source->type == thing->type || (source->type == MT_KNIGHT && thing->type == MT_BARON) ||
             (source->type == MT_BARON && thing->type == MT_KNIGHT)))
        {
            if (thing == source)
                return true;
            if (thing->type != MT_PLAYER && !misc_values.monsters_infight)
                return false;
        }
        if (!(thing->flags & MF_SHOOTABLE))
            return !(thing->flags & MF_SOLID);
        const int draw = P_NextRandom();
        const int32_t damage = ((draw & 7) + 1) * mover->info->damage;
        P_DamageMobj(thing, mover, mover->target, damage);
        return false;
    }

    const bool solid = (thing->flags & MF_SOLID) != 0;
    if ((thing->flags & MF_SPECIAL) && (collision.flags & MF_PICKUP))
        P_SpecialThing(thing, mover);
    return !solid;
}

static uint32_t SpechitBase()
{
    if (spechit_base != 0)
        return spechit_base;
    const int p = M_CheckParmArgs("-spechit", 1);
    if (p > 0)
    {
        const char *text = argument_vector.values[p + 1];
        unsigned value = 0;
        if (sscanf(text, " 0x%x", &value) == 1 || sscanf(text, " 0X%x", &value) == 1 ||
            sscanf(text, " 0%o", &value) == 1 || sscanf(text, " %u", &value) == 1)
            spechit_base = value;
    }
    else
    {
        spechit_base = 0x01C09C98u;
    }
    return spechit_base;
}

// The old list held eight entries; the next ones overwrote the thing box,
// the crush change and the no-fit flag, in this order.
static void SpechitOverrun(const Line *line)
{
    if (special_line_count == 9)
        fprintf(stderr, "PIT_CheckLine: Triggered SPECHITS overflow!\n");
    const uint32_t address = SpechitBase() + static_cast<uint32_t>(line - lines) * 62u;
    switch (special_line_count)
    {
    case 9:
    case 10:
    case 11:
    case 12:
        collision.box[special_line_count - 9] = static_cast<fixed_t>(address);
        break;
    case 13:
        collision.crush_change = static_cast<int32_t>(address);
        break;
    case 14:
        collision.no_fit = static_cast<int32_t>(address);
        break;
    default:
        fprintf(stderr, "SpechitOverrun: Warning: unable to emulatean overrun where numspechit=%i\n",
                special_line_count);
        break;
    }
}

// Set while a step's check walks the lines before the things.
static bool things_pending;
static bool WalkPendingThings();

bool PIT_CheckLine(Line *line)
{
    const fixed_t *box = collision.box;
    if (box[BOXRIGHT] <= line->bbox[BOXLEFT] || box[BOXLEFT] >= line->bbox[BOXRIGHT] ||
        box[BOXTOP] <= line->bbox[BOXBOTTOM] || box[BOXBOTTOM] >= line->bbox[BOXTOP])
        return true;
    if (P_BoxOnOneSideOfLine(box, line))
        return true;

    if (line->back_sector == nullptr)
        return false;
    if (!(collision.thing->flags & MF_MISSILE))
    {
        if (line->flags & 1)
            return false;
        if ((line->flags & 2) && collision.thing->player == nullptr)
            return false;
    }

    P_NarrowRoomByLine(&collision, line);

    if (line->special != 0)
    {
        // A check that walks the lines first walks the things before the
        // first special line is kept (see P_CheckStepPosition).
        if (things_pending && !WalkPendingThings())
            return false;
        if (special_line_count == special_line_room)
        {
            const int32_t room = special_line_room == 0 ? 20 : special_line_room * 2;
            special_lines = static_cast<Line **>(I_Realloc(special_lines, static_cast<size_t>(room) * sizeof(Line *)));
            special_line_room = room;
        }
        special_lines[special_line_count++] = line;
        if (special_line_count > 8)
            SpechitOverrun(line);
    }
    return true;
}

// A refit checks each thing under a moving plane once for every sector whose
// cells it touches, each time at the same point; within one play tic the
// subsector of a point is remembered.
struct PointMemo
{
    fixed_t x, y;
    uint32_t serial;
    const Subsector *subsector;
};
static PointMemo point_memo[256];

static const Subsector *SubsectorAt(fixed_t x, fixed_t y)
{
    // A tree of a few nodes is walked faster than the memo is read.
    if (!(play_tic_serial & 1) || numnodes < 4)
        return R_SubsectorAtPoint(x, y);
    // The top bits of a multiplicative hash of both coordinates.
    const uint32_t key = (uint32_t(x) * 0x9E3779B1u) ^ (uint32_t(y) * 0x85EBCA77u);
    PointMemo &memo = point_memo[(key * 0xC2B2AE3Du) >> 24];
    if (memo.serial != play_tic_serial || memo.x != x || memo.y != y)
        memo = {x, y, play_tic_serial, R_SubsectorAtPoint(x, y)};
    return memo.subsector;
}

__attribute__((always_inline)) static inline void BeginCheck(MapObject *thing, fixed_t x, fixed_t y)
{
    collision.thing = thing;
    collision.flags = thing->flags;
    collision.x = x;
    collision.y = y;
    collision.box[BOXTOP] = y + thing->radius;
    collision.box[BOXBOTTOM] = y - thing->radius;
    collision.box[BOXRIGHT] = x + thing->radius;
    collision.box[BOXLEFT] = x - thing->radius;
    // A level without nodes is one subsector, as R_SubsectorAtPoint finds.
    const Subsector *ss = numnodes <= 0 ? subsectors : SubsectorAt(x, y);
    collision.ceiling_line = nullptr;
    collision.floor_z = collision.drop_off_z = ss->sector->floor_height;
    collision.ceiling_z = ss->sector->ceiling_height;
    ++valid_count;
    special_line_count = 0;
}

// What the walk over the lump leaves after visiting every line listed from
// the first cell up to the given word of the given cell: each one stamped.
static void StampWalkedLines(int32_t left, int32_t bottom, int32_t top, int32_t stop_column, int32_t stop_row,
                             int32_t stop_word)
{
    for (int32_t bx = left; bx <= stop_column; ++bx)
    {
        for (int32_t by = bottom; by <= top; ++by)
        {
            const bool last = bx == stop_column && by == stop_row;
            int32_t cell;
            if (P_BlockCellIndex(bx, by, &cell))
            {
                const BlockCell &list = block_line_boxes.cells[cell];
                for (int32_t word = list.first; word < list.first + list.count; ++word)
                {
                    if (last && word > stop_word)
                        break;
                    const int32_t number = blockmap_lump[word];
                    if (number >= 0 && number < numlines)
                        lines[number].valid_count = valid_count;
                }
            }
            if (last)
                return;
        }
    }
}

// The mover's box in the whole units of the kept line boxes: a kept edge
// that these pass is surely passed by the exact box (see CheckLinesByBox).
struct CoarseBox
{
    int32_t right_less, left, top_less, bottom;
};

static CoarseBox CoarseBoxOf(const fixed_t *box)
{
    return {int32_t((int64_t(box[BOXRIGHT]) - 1) >> FRACBITS), box[BOXLEFT] >> FRACBITS,
            int32_t((int64_t(box[BOXTOP]) - 1) >> FRACBITS), box[BOXBOTTOM] >> FRACBITS};
}

// The line walk of a position check over the boxes beside the blockmap. A
// line whose kept box the mover's box surely misses is neither read nor
// stamped, and that changes nothing: PIT_CheckLine would pass it without an
// effect, and when a later cell lists it again the same box misses it
// again, so the lines visited, their order and their first visits are those
// of the walk over the lump. A kept edge is the exact one rounded down, so
// with R the mover's right edge and L a line's left one, floor((R-1)/unit) <
// floor(L/unit) gives R <= L, and floor(left/unit) > floor(right/unit) gives
// left > right; the same holds for the vertical edges. A cell whose clear
// box holds the coarse box is passed whole: each of its lines would be
// missed. Only the spechit overrun rewrites the box during a walk; then
// every line walked so far gets the stamp that walk would have given.
__attribute__((always_inline)) static inline bool CheckLinesByBox(int32_t left, int32_t right, int32_t bottom,
                                                                int32_t top)
{
    const BlockLineBox *boxes = block_line_boxes.boxes;
    fixed_t box[4];
    memcpy(box, collision.box, sizeof(box));
    CoarseBox coarse = CoarseBoxOf(box);
    const auto misses = [](const CoarseBox &near, const BlockLineBox &entry) {
        return near.right_less < entry.box[BOXLEFT] || near.left > entry.box[BOXRIGHT] ||
               near.top_less < entry.box[BOXBOTTOM] || near.bottom > entry.box[BOXTOP];
    };
    // False when the line blocks the move; may move the coarse box.
    const auto visit = [&](int32_t word, int32_t bx, int32_t by) {
        const int32_t number = blockmap_lump[word];
        if (number < 0 || number >= numlines)
            return true;
        Line *line = &lines[number];
        if (line->valid_count == valid_count)
            return true;
        line->valid_count = valid_count;
        if (!PIT_CheckLine(line))
            return false;
        if (memcmp(box, collision.box, sizeof(box)) != 0)
        {
            StampWalkedLines(left, bottom, top, bx, by, word);
            memcpy(box, collision.box, sizeof(box));
            coarse = CoarseBoxOf(box);
        }
        return true;
    };
    // The entries are tested against a copy of the coarse box that only a
    // visit can change, so the copy stays in registers between visits.
    const auto cell_lines = [&](int32_t cell, int32_t bx, int32_t by) __attribute__((always_inline)) {
        const BlockCell &list = block_line_boxes.cells[cell];
        CoarseBox near = coarse;
        if (near.left > list.clear.left_less && near.bottom > list.clear.bottom_less &&
            near.right_less <= list.clear.right && near.top_less <= list.clear.top)
            return true;
        const int32_t kept = list.count < BLOCK_CELL_BOXES ? list.count : BLOCK_CELL_BOXES;
        for (int32_t i = 0; i < kept; ++i)
        {
            if (misses(near, list.boxes[i]))
                continue;
            if (!visit(list.first + i, bx, by))
                return false;
            near = coarse;
        }
        for (int32_t word = list.first + kept; word < list.first + list.count; ++word)
        {
            if (misses(near, boxes[word]))
                continue;
            if (!visit(word, bx, by))
                return false;
            near = coarse;
        }
        return true;
    };
    return P_WalkBlockRect(left, right, bottom, top, cell_lines);
}

// The things the mover's box may meet, found through the cells of the box
// widened by the largest radius a linked thing is taken to have.
__attribute__((always_inline)) static inline bool CheckThings()
{
    const fixed_t *box = collision.box;
    const int32_t left = (box[BOXLEFT] - bmap_origin_x - MAXRADIUS) >> MAPBLOCKSHIFT;
    const int32_t right = (box[BOXRIGHT] - bmap_origin_x + MAXRADIUS) >> MAPBLOCKSHIFT;
    const int32_t bottom = (box[BOXBOTTOM] - bmap_origin_y - MAXRADIUS) >> MAPBLOCKSHIFT;
    const int32_t top = (box[BOXTOP] - bmap_origin_y + MAXRADIUS) >> MAPBLOCKSHIFT;
    // Most things met (the mover itself most often) pass untouched; the
    // inlined test spares them the call.
    const auto visit = [](MapObject *thing) { return ThingPassesUntouched(thing) || PIT_ThingCollision(thing); };
    if (compat_blockmap_fix && P_PrivateGame())
    {
        for (int32_t bx = left; bx <= right; ++bx)
            for (int32_t by = bottom; by <= top; ++by)
                if (!P_IterateBlockThingsWith(bx, by, visit, true))
                    return false;
        return true;
    }
    // Each cell's own things only: the cells clipped once, not each
    // one looked up on its own.
    const auto cell_things = [&visit](int32_t cell, int32_t, int32_t) {
        for (MapObject *other = block_links[cell]; other != nullptr; other = other->block_next)
            if (!visit(other))
                return false;
        return true;
    };
    return P_WalkBlockRect(left, right, bottom, top, cell_things);
}

// The lines of the cells the mover's box touches, once P_BoxMissesEveryLine
// has not passed them over.
__attribute__((always_inline)) static inline bool CheckLines()
{
    const fixed_t *box = collision.box;
    const int32_t left = (box[BOXLEFT] - bmap_origin_x) >> MAPBLOCKSHIFT;
    const int32_t right = (box[BOXRIGHT] - bmap_origin_x) >> MAPBLOCKSHIFT;
    const int32_t bottom = (box[BOXBOTTOM] - bmap_origin_y) >> MAPBLOCKSHIFT;
    const int32_t top = (box[BOXTOP] - bmap_origin_y) >> MAPBLOCKSHIFT;
    if (P_BlockLineBoxesValid())
        return CheckLinesByBox(left, right, bottom, top);
    for (int32_t bx = left; bx <= right; ++bx)
        for (int32_t by = bottom; by <= top; ++by)
            if (!P_IterateBlockLinesWith(bx, by, [](Line *line) { return PIT_CheckLine(line); }))
                return false;
    return true;
}

bool P_CheckPosition(MapObject *thing, fixed_t x, fixed_t y)
{
    BeginCheck(thing, x, y);
    if (collision.flags & MF_NOCLIP)
        return true;
    if (!CheckThings())
        return false;
    // A box in the clear of every line's box: each line the walk would
    // visit it passes without an effect (see P_BoxMissesEveryLine).
    if (P_BoxMissesEveryLine(collision.box))
        return true;
    return CheckLines();
}

// The walks of a step's check, out of line: the position check keeps its
// own inlined.
__attribute__((noinline)) static bool StepThings()
{
    return CheckThings();
}

__attribute__((noinline)) static bool StepLines()
{
    return CheckLines();
}

static bool WalkPendingThings()
{
    things_pending = false;
    return StepThings();
}

// A mover that neither picks up, flies as a skull nor is a missile meets a
// thing with no effect but the answer: the things' walk tells only whether
// one blocks, the same before the lines or after them, since it reads
// nothing the lines' walk writes (the mover, its flags and place; the
// overrun may rewrite the box only past the eighth special line). So the
// lines go first, and the things are walked only when the answer can still
// change: before the first special line is kept (a thing that blocks then
// leaves no special lines, as when the things go first), or once the lines
// let the mover through. A line that blocks before any special line ends
// the check as false with no special lines, whatever the things are; the
// heights, the blocking line and the opening it leaves then differ from
// those the things' walk first would leave, and no one reads them after a
// false check of a step (the step reads the special lines alone).
bool P_CheckStepPosition(MapObject *thing, fixed_t x, fixed_t y)
{
    if (thing->flags & (MF_SKULLFLY | MF_MISSILE | MF_PICKUP | MF_NOCLIP))
        return P_CheckPosition(thing, x, y);
    BeginCheck(thing, x, y);
    if (P_BoxMissesEveryLine(collision.box))
        return StepThings();
    things_pending = true;
    const bool lines_pass = StepLines();
    const bool pending = things_pending;
    things_pending = false;
    if (!pending || !lines_pass)
        return lines_pass;
    return StepThings();
}

// ----------------------------------------------------------------------
// Moves
// ----------------------------------------------------------------------

// The move after a check that let the mover's box through.
__attribute__((always_inline)) static inline bool MoveAfterCheck(MapObject *thing, fixed_t x, fixed_t y)
{
    if (!(thing->flags & MF_NOCLIP))
    {
        if (collision.ceiling_z - collision.floor_z < thing->height)
            return false;
        collision.float_ok = true;
        if (!(thing->flags & MF_TELEPORT))
        {
            if (collision.ceiling_z - thing->z < thing->height)
                return false;
            if (collision.floor_z - thing->z > MAXSTEP)
                return false;
        }
        if (!(thing->flags & (MF_DROPOFF | MF_FLOAT)) && collision.floor_z - collision.drop_off_z > MAXSTEP)
            return false;
    }

    const fixed_t old_x = thing->x;
    const fixed_t old_y = thing->y;
    thing->floor_z = collision.floor_z;
    thing->ceiling_z = collision.ceiling_z;
    P_MoveThingLinks(thing, x, y);

    if (!(thing->flags & (MF_TELEPORT | MF_NOCLIP)))
    {
        P_CrossTouchedLines(special_lines, &special_line_count, thing, old_x, old_y, P_CrossLineSpecial);
    }
    return true;
}

bool P_AttemptMove(MapObject *thing, fixed_t x, fixed_t y)
{
    collision.float_ok = false;
    if (!P_CheckPosition(thing, x, y))
        return false;
    return MoveAfterCheck(thing, x, y);
}

bool P_AttemptStep(MapObject *thing, fixed_t x, fixed_t y)
{
    collision.float_ok = false;
    if (!P_CheckStepPosition(thing, x, y))
        return false;
    return MoveAfterCheck(thing, x, y);
}

// ----------------------------------------------------------------------
// Teleport moves
// ----------------------------------------------------------------------

bool PIT_TelefragThing(MapObject *thing)
{
    MapObject *mover = collision.thing;
    if (!(thing->flags & MF_SHOOTABLE))
        return true;
    const fixed_t block_distance = thing->radius + mover->radius;
    if (std::abs(thing->x - collision.x) >= block_distance || std::abs(thing->y - collision.y) >= block_distance)
        return true;
    if (thing == mover)
        return true;
    // Monsters telefrag only on the level with the boss spawner.
    if (mover->player == nullptr && game_map != 30)
        return false;
    P_DamageMobj(thing, mover, mover, 10000);
    return true;
}

bool P_TeleportMove(MapObject *thing, fixed_t x, fixed_t y)
{
    BeginCheck(thing, x, y);
    if (!P_WalkBoxCells(collision.box, MAXRADIUS,
                        [](int32_t bx, int32_t by) { return P_IterateBlockThings(bx, by, PIT_TelefragThing); }))
        return false;

    P_UnlinkThing(thing);
    thing->x = x;
    thing->interp_state = 0;
    thing->floor_z = collision.floor_z;
    thing->ceiling_z = collision.ceiling_z;
    thing->y = y;
    P_LinkThing(thing);
    return true;
}

// ----------------------------------------------------------------------
// Sector refit and crushing
// ----------------------------------------------------------------------

bool PIT_SectorCrush(MapObject *thing)
{
    const bool player_body = thing->player != nullptr && thing->player->mo == thing;
    if (P_RefitThing(thing, !player_body, level_time, [](MapObject *t) {
            P_CheckPosition(t, t->x, t->y);
            t->floor_z = collision.floor_z;
            t->ceiling_z = collision.ceiling_z;
        }))
        return true;

    if (thing->health <= 0)
    {
        P_SetMobjState(thing, 895);
        if (thing->flags & MF_NOBLOOD)
            thing->sprite = 138;
        if (game_version > version_1_2)
            thing->flags &= ~MF_SOLID;
        thing->radius = 0;
        thing->height = 0;
        if (system_variables.aud_crushed_corpse && thing->type != 30)
            S_StartObjectSound(thing, sfx_slop);
        thing->target = thing;
        return true;
    }
    if (thing->flags & MF_DROPPED)
    {
        P_RemoveMobj(thing);
        return true;
    }
    if (!(thing->flags & MF_SHOOTABLE))
        return true;

    collision.no_fit = 1;
    if (collision.crush_change && !(level_time & 3))
    {
        P_DamageMobj(thing, nullptr, nullptr, 10);
        const bool puff = (thing->flags & MF_NOBLOOD) ||
                          (system_variables.vis_colored_blood == 2 && thing->type == MT_SKULL);
        MapObject *blood = P_SpawnMobj(thing->x, thing->y, thing->z + thing->height / 2,
                                       puff ? MT_PUFF : MT_BLOOD, false);
        const int spread_x = P_RandomDifference();
        blood->momentum_x = spread_x << 12;
        const int spread_y = P_RandomDifference();
        blood->momentum_y = spread_y << 12;
        blood->target = thing;
        if (system_variables.vis_colored_blood == 2)
            blood->flags |= thing->flags & MF_SHADOW;
    }
    return true;
}

bool P_SectorHeightChanged(Sector *sector, bool crush_change)
{
    collision.no_fit = 0;
    collision.crush_change = crush_change;
    for (int32_t bx = sector->block_box[BOXLEFT]; bx <= sector->block_box[BOXRIGHT]; ++bx)
        for (int32_t by = sector->block_box[BOXBOTTOM]; by <= sector->block_box[BOXTOP]; ++by)
            P_IterateBlockThings(bx, by, PIT_SectorCrush);
    return collision.no_fit != 0;
}
