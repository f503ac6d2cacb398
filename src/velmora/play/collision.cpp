// Kept apart from the first game's (karn/play/movement.cpp): things stand on things, rip and
// push; missiles keep the wall they hit; the special-line list never overflows.
// The second game's position checks, move attempts, telefrag moves and the
// check for the thing an object stands on. Kept apart from the first game's:
// its things pass over and under each other, rippers fly through, pushables
// move, and its special-line list has no overflow to emulate.
#include "velmora/play/collision.h"

#include <cstdio>
#include <cstdlib>

#include "engine/play/block_links.h"
#include "engine/play/thing_contact.h"
#include "engine/play/line_geometry.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "core/system.h"
#include "velmora/play/damage.h"
#include "velmora/play/line_activation.h"
#include "velmora/play/map_utilities.h"
#include "velmora/play/pickups.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"

// Decides whether a thing may occupy a position, carries out ordinary and telefrag moves, and
// finds a solid thing that another one stands on. BeginCheck resets the shared collision record
// and the special-line list, the visitors for things and lines then fill them, and the move code
// reads the outcome. These results last only until the next check, whichever thing it is for.
// Visitors return true to continue and false to block, and some of them deal damage or pick things
// up on the way.
CollisionState collision;
// special_lines holds special_line_room entries, the first
// special_line_count of them the lines of the last check.
Line **special_lines;
int32_t special_line_count;
int32_t special_line_room;

// The same limit serves for the highest step a thing climbs and for the deepest drop it will stand
// over.
static constexpr fixed_t MAXSTEP = 24 * FRACUNIT;
// The largest radius a thing's origin cell can hide.
static constexpr fixed_t MAXRADIUS = 32 * FRACUNIT;

// ----------------------------------------------------------------------
// The special-line list
// ----------------------------------------------------------------------

static void AddSpecialLine(Line *line)
{
    if (special_line_count == special_line_room)
    {
        // The room goes 8, 16, 32 and so on, so the ninth line of one check brings it to 16.
        // Growing may move the array, so no pointer into it may be kept across an add.
        const int32_t room = special_line_room == 0 ? 8 : special_line_room * 2;
        special_lines = static_cast<Line **>(I_Realloc(special_lines, static_cast<size_t>(room) * sizeof(Line *)));
        special_line_room = room;
        // The room only grows, so this is said once a run.
        if (room == 16)
            fprintf(stderr, "PIT_CheckLine: Hit SPECHIT limit!\n");
    }
    special_lines[special_line_count++] = line;
}

// ----------------------------------------------------------------------
// Position checks
// ----------------------------------------------------------------------

static void BeginCheck(MapObject *thing, fixed_t x, fixed_t y)
{
    collision.thing = thing;
    // A snapshot: the no-clip and pickup tests use these flags even if the mover's own change
    // during the check.
    collision.flags = thing->flags;
    collision.x = x;
    collision.y = y;
    collision.box[BOXTOP] = y + thing->radius;
    collision.box[BOXBOTTOM] = y - thing->radius;
    collision.box[BOXRIGHT] = x + thing->radius;
    collision.box[BOXLEFT] = x - thing->radius;
    collision.ceiling_line = nullptr;
    const Subsector *ss = R_SubsectorAtPoint(x, y);
    // A new count marks every line as not yet visited, so a line listed in several cells is tested
    // once per check.
    ++valid_count;
    special_line_count = 0;
    // The room starts as that of the sector under the centre; lines the box crosses narrow it
    // afterwards.
    collision.floor_z = collision.drop_off_z = ss->sector->floor_height;
    collision.ceiling_z = ss->sector->ceiling_height;
}

// The mover itself, a thing that neither blocks nor can be touched, and a
// thing out of reach pass with no effect.
static inline bool OutOfReach(const MapObject *thing)
{
    const MapObject *mover = collision.thing;
    if (!(thing->flags & (MF_SOLID | MF_SPECIAL | MF_SHOOTABLE)))
        return true;
    // Bodies are square, and touching edges do not count as contact: radii 20 and 16 meet at 35
    // units apart on both axes but not at 36 on either.
    const fixed_t block_distance = thing->radius + mover->radius;
    if (std::abs(thing->x - collision.x) >= block_distance || std::abs(thing->y - collision.y) >= block_distance)
        return true;
    return thing == mover;
}

static bool NoHeightOverlap(const MapObject *a, const MapObject *b)
{
    // Both comparisons are strict, so a thing whose feet are exactly at another's top still
    // overlaps it. P_FindThingBelow depends on this to find what a thing rests on.
    return b->z + b->height < a->z || a->z + a->height < b->z;
}

// True lets the missile fly on, false makes this thing stop it. The order matters: ghosts, height
// and the shooter's kind are settled before any damage.
static bool MissileHitsThing(MapObject *missile, MapObject *thing)
{
    if ((thing->flags & MF_SHADOW) && (missile->flags2 & MF2_GHOSTPASS))
        return true;
    if (NoHeightOverlap(missile, thing))
        return true;
    MapObject *shooter = missile->target;
    if (shooter != nullptr && shooter->type == thing->type)
    {
        // A missile starts inside its shooter's own box and must be able to leave it.
        if (thing == shooter)
            return true;
        // Monsters of a kind never hurt each other; players do.
        if (thing->type != MT_PLAYER)
            return false;
    }
    // Something that cannot be shot stops the missile if solid, without damage, and otherwise lets
    // it through.
    if (!(thing->flags & MF_SHOOTABLE))
        return !(thing->flags & MF_SOLID);

    if (missile->flags2 & MF2_RIPPER)
    {
        if (!(thing->flags & MF_NOBLOOD))
        {
            // Separate statements fix the order of the three draws. A difference of 16 shifts the
            // blood by one unit.
            const int dx = P_RandomDifference();
            const int dy = P_RandomDifference();
            const int dz = P_RandomDifference();
            MapObject *blood = P_SpawnMobj(missile->x + (dx << 12), missile->y + (dy << 12),
                                           missile->z + (dz << 12), MT_BLOOD, false);
            blood->flags |= MF_NOGRAVITY;
            blood->momentum_x = missile->momentum_x >> 1;
            blood->momentum_y = missile->momentum_y >> 1;
            const int draw = P_NextRandom();
            // Adds 0 to 3 tics, so that drops spawned together do not all change state at the same
            // moment.
            blood->tics += draw & 3;
        }
        S_StartObjectSound(missile, sfx_ripslop);
        P_DamageMobj(thing, missile, missile->target, P_DamageDice(3, 2, missile->damage));
        P_PushThing(thing, missile, MF2_NOPUSHING);
        // A ripper flies on and triggers no impact lines.
        special_line_count = 0;
        return true;
    }

    const int32_t damage = P_DamageDice(7, 1, missile->damage);
    // A roll of 0 still stops the missile, but with no blood, no further draw and no call to
    // P_DamageMobj.
    if (damage == 0)
        return false;
    if (!(thing->flags & MF_NOBLOOD))
    {
        const int draw = P_NextRandom();
        if (draw < 192)
        {
            MapObject *blood = P_SpawnMobj(missile->x, missile->y, missile->z, MT_BLOOD_SPLATTER, false);
            blood->target = thing;
            const int mx = P_RandomDifference();
            blood->momentum_x = mx << 9;
            const int my = P_RandomDifference();
            blood->momentum_y = my << 9;
            blood->momentum_z = 2 * FRACUNIT;
        }
    }
    // The missile is what struck, and its target field, which holds the shooter, names who is to
    // blame.
    P_DamageMobj(thing, missile, missile->target, damage);
    return false;
}

static bool PIT_CheckThingOverlap(MapObject *thing)
{
    if (OutOfReach(thing))
        return true;
    MapObject *mover = collision.thing;

    if (mover->flags2 & MF2_THINGPASS)
    {
        const auto flier = [](const MapObject *mo) {
            return mo->type == MT_DISCIPLE || mo->type == MT_GARGOYLE;
        };
        // Two of these fliers block each other at any height, because this comes before the height
        // test.
        if (flier(mover) && flier(thing))
            return false;
        // Pickups are left out of the height test, so they go on to P_SpecialThing below.
        if (!(thing->flags & MF_SPECIAL) &&
            (thing->z + thing->height < mover->z || mover->z + mover->height < thing->z))
            return true;
    }

    // A charging mover ends its charge at the first thing in reach. The flag and all momentum are
    // cleared before its see state is set, so it does not fly on.
    if (mover->flags & MF_SKULLFLY)
    {
        P_DamageMobj(thing, mover, mover, P_DamageDice(7, 1, mover->damage));
        mover->flags &= ~MF_SKULLFLY;
        mover->momentum_x = mover->momentum_y = mover->momentum_z = 0;
        P_SetMobjState(mover, mover->info->see_state);
        return false;
    }

    // Missiles leave here, so they neither push things by the call below nor pick anything up.
    if (mover->flags & MF_MISSILE)
        return MissileHitsThing(mover, thing);

    P_PushThing(thing, mover, MF2_NOPUSHING);
    // Read before P_SpecialThing, which may remove the thing.
    const bool solid = (thing->flags & MF_SOLID) != 0;
    if ((thing->flags & MF_SPECIAL) && (collision.flags & MF_PICKUP))
        P_SpecialThing(thing, mover);
    return !solid;
}

static bool PIT_CheckLine(Line *line)
{
    const fixed_t *box = collision.box;
    // A box that only touches the edge of the line's bounds does not cross it, so a thing can
    // stand flush against a wall.
    if (box[BOXRIGHT] <= line->bbox[BOXLEFT] || box[BOXLEFT] >= line->bbox[BOXRIGHT] ||
        box[BOXTOP] <= line->bbox[BOXBOTTOM] || box[BOXBOTTOM] >= line->bbox[BOXTOP])
        return true;
    if (P_BoxOnOneSideOfLine(box, line))
        return true;

    MapObject *mover = collision.thing;
    if (line->back_sector == nullptr)
    {
        // A missile remembers the wall it hit, for a player's shot to
        // activate.
        if ((mover->flags & MF_MISSILE) && line->special != 0)
            AddSpecialLine(line);
        return false;
    }
    // Missiles skip both blocking flags; for them a two-sided line matters by its heights alone.
    if (!(mover->flags & MF_MISSILE))
    {
        if (line->flags & 0x1)
            return false;
        // This flag holds back neither players nor pods, only the other things that are not
        // missiles.
        if ((line->flags & 0x2) && mover->player == nullptr && mover->type != MT_POD)
            return false;
    }

    // Heights do not refuse anything here; the narrowed room is judged later in P_AttemptMove.
    P_NarrowRoomByLine(&collision, line);

    // The line is merely touched at this point. Whether it was crossed is settled after the move.
    if (line->special != 0)
        AddSpecialLine(line);
    return true;
}

// Even a bare check has effects: rippers and missiles do damage, chargers stop and pickups are
// taken. Call it for a position the thing really tries to occupy.
bool P_CheckPosition(MapObject *thing, fixed_t x, fixed_t y)
{
    BeginCheck(thing, x, y);
    // The return comes after BeginCheck, so a no-clip thing still gets the floor and ceiling under
    // its centre and an empty line list.
    if (collision.flags & MF_NOCLIP)
        return true;
    // The visits inlined: this check runs for every step of every monster.
    if (!P_WalkBoxCells(collision.box, MAXRADIUS, [](int32_t bx, int32_t by) {
            // Most things are out of reach: they are passed here, without
            // the call.
            return P_IterateBlockThingsWith(
                bx, by, [](MapObject *thing) { return OutOfReach(thing) || PIT_CheckThingOverlap(thing); }, true);
        }))
        return false;
    // Lines need no margin, as they are listed in every cell they cross, while a thing is listed
    // by its origin and needs MAXRADIUS. Things go first, so one that blocks leaves the line list
    // empty.
    return P_WalkBoxCells(collision.box, 0, [](int32_t bx, int32_t by) {
        return P_IterateBlockLinesWith(bx, by, [](Line *line) { return PIT_CheckLine(line); });
    });
}

bool PIT_CheckStandOn(MapObject *thing)
{
    if (OutOfReach(thing))
        return true;
    // A thing exactly at the other's top counts as overlapping, so standing on it is detected.
    if (NoHeightOverlap(collision.thing, thing))
        return true;
    if (thing->flags & MF_SOLID)
    {
        collision.thing_below = thing;
        return false;
    }
    return true;
}

// Returns the first solid thing met in block order, or null, as for a no-clip thing. It overwrites
// the collision record and the special-line list, so use the results of an earlier check before
// calling it.
MapObject *P_FindThingBelow(MapObject *thing)
{
    BeginCheck(thing, thing->x, thing->y);
    collision.thing_below = nullptr;
    if (!(thing->flags & MF_NOCLIP))
        P_WalkBoxCells(collision.box, MAXRADIUS,
                       [](int32_t bx, int32_t by) { return P_IterateBlockThings(bx, by, PIT_CheckStandOn); });
    return collision.thing_below;
}

// ----------------------------------------------------------------------
// Moves
// ----------------------------------------------------------------------

void P_MissileHitLines(MapObject *missile)
{
    // Only a player's missile activates what it hit, and the player rather than the missile is
    // passed as the one who fired.
    if (special_line_count <= 0 || !(missile->flags & MF_MISSILE) || missile->target == nullptr ||
        missile->target->player == nullptr)
        return;
    for (int32_t i = special_line_count - 1; i >= 0; --i)
        P_ActivateShotLine(missile->target, special_lines[i]);
}

bool P_AttemptMove(MapObject *thing, fixed_t x, fixed_t y)
{
    // If the move fails with float_ok true, the opening is tall enough for the thing and a later
    // test refused it.
    collision.float_ok = false;
    if (!P_CheckPosition(thing, x, y))
    {
        P_MissileHitLines(thing);
        return false;
    }

    if (!(thing->flags & MF_NOCLIP))
    {
        // A gap from 16 to 64 is 48 high, so a thing 56 tall is refused at whatever height it is.
        if (collision.ceiling_z - collision.floor_z < thing->height)
        {
            P_MissileHitLines(thing);
            return false;
        }
        collision.float_ok = true;
        const bool flying = (thing->flags2 & MF2_FLYING) != 0;
        // The opening may be tall enough while the thing is too high to enter it. Flying things
        // are handled below, where they are also steered.
        if (!(thing->flags & MF_TELEPORT) && collision.ceiling_z - thing->z < thing->height && !flying)
        {
            P_MissileHitLines(thing);
            return false;
        }
        if (flying)
        {
            if (thing->z + thing->height > collision.ceiling_z)
            {
                // The move is refused, but the downward speed lets a flying thing get under the
                // ceiling in later tics; the floor case below mirrors this.
                thing->momentum_z = -8 * FRACUNIT;
                return false;
            }
            if (thing->z < collision.floor_z && collision.floor_z - collision.drop_off_z > MAXSTEP)
            {
                thing->momentum_z = 8 * FRACUNIT;
                return false;
            }
        }
        // From height 0 a floor at 24 can be climbed and one at 25 cannot.
        if (!(thing->flags & MF_TELEPORT) && thing->type != MT_FLOOR_FIRE &&
            collision.floor_z - thing->z > MAXSTEP)
        {
            P_MissileHitLines(thing);
            return false;
        }
        // A missile below a floor within step height still activates the lines, but this test does
        // not refuse the move.
        if ((thing->flags & MF_MISSILE) && thing->z < collision.floor_z)
            P_MissileHitLines(thing);
        // With the floor at 64 and the lowest ground under the box at 32, the drop is 32 and a
        // walking thing stays back from the edge.
        if (!(thing->flags & (MF_DROPOFF | MF_FLOAT)) && collision.floor_z - collision.drop_off_z > MAXSTEP)
            return false;
    }

    // Unlinking must come before x and y change, because the links belong to the old position.
    P_UnlinkThing(thing);
    const fixed_t old_x = thing->x;
    const fixed_t old_y = thing->y;
    thing->floor_z = collision.floor_z;
    thing->ceiling_z = collision.ceiling_z;
    thing->x = x;
    thing->y = y;
    P_LinkThing(thing);

    // The subsector is read after relinking, so the terrain is that of the new position.
    if ((thing->flags2 & MF2_FOOTCLIPS) && P_FlatTerrain(thing->subsector->sector->floor_pic) != TERRAIN_SOLID)
        thing->flags2 |= MF2_FEETCLIPPED;
    else
        thing->flags2 &= ~MF2_FEETCLIPPED;

    if (thing->flags & (MF_NOCLIP | MF_TELEPORT))
        return true;

    // The old position is compared with the new one to tell crossed lines from those merely
    // touched. The thing is already linked at its new place when a special runs.
    P_CrossTouchedLines(special_lines, &special_line_count, thing, old_x, old_y, P_CrossSpecialLine);
    return true;
}

// ----------------------------------------------------------------------
// Telefrag moves
// ----------------------------------------------------------------------

static bool PIT_Telefrag(MapObject *thing)
{
    if (!(thing->flags & MF_SHOOTABLE))
        return true;
    MapObject *mover = collision.thing;
    // Height is not compared, so a shootable thing far above or below the destination is hit or
    // blocks as well.
    const fixed_t block_distance = thing->radius + mover->radius;
    if (std::abs(thing->x - collision.x) >= block_distance || std::abs(thing->y - collision.y) >= block_distance)
        return true;
    if (thing == mover)
        return true;
    // Without this flag the first shootable thing in the way refuses the move. With it nothing
    // does, so no move damages something and then fails.
    if (!(mover->flags2 & MF2_TELEFRAGS))
        return false;
    P_DamageMobj(thing, mover, mover, 10000);
    return true;
}

bool P_TeleportMove(MapObject *thing, fixed_t x, fixed_t y)
{
    // Lines are not visited, so floor and ceiling come from the sector at the destination's centre
    // alone, and nothing here tests whether the thing fits between them.
    BeginCheck(thing, x, y);
    if (!P_WalkBoxCells(collision.box, MAXRADIUS,
                        [](int32_t bx, int32_t by) { return P_IterateBlockThings(bx, by, PIT_Telefrag); }))
        return false;
    P_UnlinkThing(thing);
    thing->floor_z = collision.floor_z;
    thing->ceiling_z = collision.ceiling_z;
    thing->x = x;
    thing->y = y;
    thing->interp_state = 0;
    P_LinkThing(thing);
    return true;
}
