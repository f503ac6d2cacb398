// The third game's map things and level specials: the things of the
// things lump spawned under the game's mode, skill and class rules with the
// player and deathmatch starts they name, the deathmatch set-up, and the
// specials set up at the level start (phased lights and light sequences,
// scrolling and tagged lines, the emptied mover tables).
#include "sarvo/play/map_things.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "core/system.h"
#include "engine/play/level_specials.h"
#include "engine/play/map_lumps.h"
#include "engine/play/map_records.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/floors.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/lights.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/platforms.h"

// Turns each record of a map's things lump into a stored start, a counted spot, a sector setting
// or a live map object, then stops with an error if players in the game lack starts. P_LoadThings
// must run before P_SetUpDeathMatch, which reads the starts it stored. The load adds to the start
// tables and counters without clearing them, so they must be empty beforehand. P_SpawnSpecials
// works on sectors and lines instead, and fills the tagged line list that P_FindLine searches.
SarvoMapThing player_starts_by_position[MAX_START_POSITIONS][MAX_PLAYER_STARTS];
int32_t player_start_present[MAX_START_POSITIONS][MAX_PLAYER_STARTS];
SarvoMapThing deathmatch_starts[MAX_DEATHMATCH_STARTS];
int32_t deathmatch_start_count = 0;
int32_t po_spot_count = 0;
TaggedLine tagged_lines[MAX_TAGGED_LINES];
int32_t tagged_line_count = 0;
int32_t deathmatch_timer = 0;

// ----------------------------------------------------------------------
// Map things
// ----------------------------------------------------------------------

static const uint16_t class_flags[4] = {0x20, 0x40, 0x80, 0};

// Marker types are handled first and return, so the mode, skill and class bits never hide a start,
// a spot or a sequence type. Other records must pass every filter before P_SpawnMobj is called, so
// a rejected one leaves nothing to undo.
void P_SpawnMapThing(const SarvoMapThing *thing)
{
    const int32_t type = thing->type;
    if (type == 11)
    {
        // Starts past the table's end are dropped without an error.
        if (deathmatch_start_count < MAX_DEATHMATCH_STARTS)
            deathmatch_starts[deathmatch_start_count++] = *thing;
        return;
    }
    if (type == 3000)
        return;
    if (type == 3001 || type == 3002)
    {
        ++po_spot_count;
        return;
    }
    // Types 1-4 give players 0-3 and 9100-9103 give 4-7: type 9101 is player 5, whose stored start
    // then carries type 6.
    int32_t player = -1;
    if (type >= 1 && type <= 4)
        player = type - 1;
    else if (type >= 9100 && type <= 9103)
        player = type - 9100 + 4;
    if (player >= 0)
    {
        const int32_t position = thing->args[0];
        if (position < MAX_START_POSITIONS)
        {
            SarvoMapThing start = *thing;
            // The start names its player by its type, 1-8.
            start.type = int16_t(player + 1);
            // A later record for the same position and player replaces the stored start, yet
            // outside deathmatch each one at position 0 is also passed to P_SpawnPlayer as it is
            // read.
            player_starts_by_position[position][player] = start;
            // Marked for the first four players only, the same four whose starts P_LoadThings
            // insists on.
            if (player < 4)
                player_start_present[position][player] = 1;
            if (!deathmatch && position == 0)
                P_SpawnPlayer(&start);
        }
        return;
    }
    if (type >= 1400 && type <= 1409)
    {
        const Subsector *ss = R_SubsectorAtPoint(fixed_t(thing->x) << FRACBITS, fixed_t(thing->y) << FRACBITS);
        sector_extras[ss->sector - sectors].sequence_type = type - 1400;
        return;
    }

    // The netgame test comes first, so deathmatch outside a net game still uses the single-player
    // bit.
    const uint16_t mode_bit = !netgame ? 0x0100 : deathmatch ? 0x0400 : 0x0200;
    if (!(thing->options & mode_bit))
        return;
    const uint16_t skill_bit = gameskill <= 1 ? 0x0001 : gameskill >= 3 ? 0x0004 : 0x0002;
    if (!(thing->options & skill_bit))
        return;
    if (!deathmatch)
    {
        // In a net game the classes of all present players are joined, so a thing spawns if it
        // suits at least one of them. Class 3 adds no bit, and when no bit is wanted the thing is
        // skipped.
        uint16_t wanted = 0;
        if (!netgame)
            wanted = class_flags[PlayerClass[0] & 3];
        else
            for (int32_t i = 0; i < kSarvoPlayerSlots; ++i)
                if (playeringame[i])
                    wanted |= class_flags[PlayerClass[i] & 3];
        if (!(thing->options & wanted))
            return;
    }
    const int32_t mobj_type = P_TypeOfEditorNumber(type);
    if (mobj_type < 0)
    {
        printf("P_SpawnMapThing: Unknown type %i at (%i, %i)\n", type, thing->x, thing->y);
        return;
    }
    const MobjInfo &info = mobjinfo[mobj_type];
    if (deathmatch && (info.flags & int32_t(MF_NOTDMATCH)))
        return;
    if (nomonsters && (info.flags & int32_t(MF_COUNTKILL)))
        return;

    const fixed_t x = fixed_t(thing->x) << FRACBITS;
    const fixed_t y = fixed_t(thing->y) << FRACBITS;
    const fixed_t height = fixed_t(thing->height) << FRACBITS;
    fixed_t z;
    if (info.flags & int32_t(MF_SPAWNCEILING))
        z = ONCEILINGZ;
    else if (info.flags2 & int32_t(MF2_SPAWNFLOAT))
        z = FLOATRANDZ;
    else if (info.flags2 & int32_t(MF2_FLOATBOB))
        z = height;
    else
        z = ONFLOORZ;
    // The extra object stands on the floor at the same spot and takes none of the record's height,
    // thing ID, special or options.
    if (type == 109)
    {
        const int32_t base = P_TypeOfEditorNumber(111);
        if (base >= 0)
            P_SpawnMobj(x, y, ONFLOORZ, base);
    }
    MapObject *mobj = P_SpawnMobj(x, y, z, mobj_type);
    // P_SpawnMobj has replaced the marker value by a real z, so the height can now be applied, up
    // from the floor or down from the ceiling. A random height ignores it.
    if (z == ONFLOORZ)
        mobj->z += height;
    else if (z == ONCEILINGZ)
        mobj->z -= height;
    // Set directly rather than through P_InsertMobjIntoTIDList: P_CreateTIDList gathers the IDs by
    // walking the thinkers, so it must run after the things are spawned.
    mobj->tid = thing->tid;
    mobj->special = thing->special;
    memcpy(mobj->args, thing->args, 5);
    if (mobj->flags2 & MF2_FLOATBOB)
    {
        // P_MobjThinker works out z anew each tic from the floor, special1 and the offset that
        // health selects, so the height must be kept here. The random start keeps bobbing things
        // out of step.
        mobj->health = P_NextRandom();
        mobj->special1 = height;
    }
    // A first state of 8 tics gets 1 to 8, so like things do not animate together. The test also
    // keeps -1 (forever) as it is and avoids a remainder by 0.
    if (mobj->tics > 0)
        mobj->tics = 1 + P_NextRandom() % mobj->tics;
    // Counted monsters face one of eight directions: 100 / 45 is 2, giving 90 degrees. Others keep
    // 256 steps: 100 degrees becomes 71, or just under 100.
    if (mobj->flags & MF_COUNTKILL)
        mobj->angle = uint32_t(thing->angle / 45) * ANG45;
    else
        mobj->angle = uint32_t((thing->angle * 256) / 360) << 24;
    if (thing->options & 0x0008)
        mobj->flags |= MF_AMBUSH;
    if (thing->options & 0x0010)
    {
        mobj->flags2 |= MF2_DORMANT;
        if (type == 8020)
            P_SetMobjState(mobj, 2469);
        // This stops the state countdown in P_AdvanceMobjState. It has to follow the state change
        // above, which loads the new state's own tics.
        mobj->tics = -1;
    }
}

void P_LoadThings(int32_t map)
{
    const LumpBytes data = P_ReadMapLump(map + ML_THINGS);
    // Records are 20 bytes long; a shorter remainder at the end is ignored.
    const size_t count = data.size() / 20;
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t *p = &data[i * 20];
        SarvoMapThing t;
        t.tid = LumpS16(p);
        t.x = LumpS16(p + 2);
        t.y = LumpS16(p + 4);
        t.height = LumpS16(p + 6);
        t.angle = LumpS16(p + 8);
        t.type = LumpS16(p + 10);
        t.options = LumpU16(p + 12);
        t.special = p[14];
        memcpy(t.args, p + 15, 5);
        P_SpawnMapThing(&t);
    }
    if (!deathmatch)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            if (!playeringame[i])
                continue;
            bool found = false;
            // A start at any one position is enough.
            for (int32_t position = 0; position < MAX_START_POSITIONS; ++position)
                found = found || player_start_present[position][i];
            if (!found)
                I_Error("P_LoadThings: Player %d start missing (vanilla crashes here)", i + 1);
        }
    }
    else
    {
        int32_t in_game = 0;
        for (int32_t i = 0; i < kSarvoPlayerSlots; ++i)
            in_game += playeringame[i] != 0;
        if (deathmatch_start_count < in_game)
            I_Error("P_LoadThings: Player count (%d) exceeds deathmatch spots (%d)", in_game,
                    deathmatch_start_count);
    }
}

// ----------------------------------------------------------------------
// Deathmatch
// ----------------------------------------------------------------------

void P_SetUpDeathMatch()
{
    deathmatch_timer = 0;
    if (!deathmatch)
        return;
    for (int32_t i = 0; i < kSarvoPlayerSlots; ++i)
    {
        if (!playeringame[i])
            continue;
        // A stand-in body, so that the placement sees the player in the game.
        const SarvoMapThing &start = player_starts_by_position[0][i];
        MapObject *stand_in =
            P_SpawnMobj(fixed_t(start.x) << FRACBITS, fixed_t(start.y) << FRACBITS, 0, MT_PLAYER_FIGHTER);
        players[i].mo = stand_in;
        G_DeathMatchSpawnPlayer(i);
        P_RemoveMobj(stand_in);
    }
    const int at = M_CheckParmArgs("-timer", 1);
    if (at > 0)
    {
        // A count of minutes too large for the tic counter takes the largest
        // it holds.
        constexpr long kMostMinutes = INT32_MAX / 2100;
        // Text that is not a number gives 0, which leaves the timer at 0; 20 gives 42000 tics.
        const long given = strtol(argument_vector.values[at + 1], nullptr, 10);
        const long minutes = std::clamp(given, -kMostMinutes, kMostMinutes);
        deathmatch_timer = int32_t(minutes) * 2100;
    }
}

// ----------------------------------------------------------------------
// Specials
// ----------------------------------------------------------------------

// The sector on the other side of a two-sided line, or null.
static Sector *OtherSector(const Line *line, const Sector *sector)
{
    if (!(line->flags & ML_TWOSIDED) || line->back_sector == nullptr)
        return nullptr;
    return line->front_sector == sector ? line->back_sector : line->front_sector;
}

// A chain of sectors marked 2 (the start), then 3 and 4 by turns: its lights
// take evenly spaced phases, so the brightness runs along it.
static void SpawnLightSequence(Sector *first)
{
    int32_t count = 1;
    int16_t sought = 3;
    for (Sector *sector = first; sector != nullptr;)
    {
        Sector *next = nullptr;
        // The mark 2 is never sought, so the count cannot turn back to a sector already passed. It
        // also leaves a trail for the second walk.
        sector->special = 2;
        for (int32_t i = 0; i < sector->line_count; ++i)
        {
            Sector *other = OtherSector(sector->lines[i], sector);
            if (other != nullptr && other->special == sought)
            {
                ++count;
                // Changing the sought mark at once keeps a second line to the same neighbour from
                // counting it twice.
                sought = sought == 3 ? 4 : 3;
                next = other;
            }
        }
        sector = next;
    }

    // The 64 phases are shared out over the chain: 4 sectors give a step of 16 and phases 0, 16,
    // 32 and 48. The fraction is carried along, so 3 sectors give 0, 21 and 42.
    const fixed_t step = FixedDiv(64 * FRACUNIT, fixed_t(uint32_t(count) << FRACBITS));
    fixed_t index = 0;
    int32_t base = uint8_t(first->light_level);
    // Each light clears its sector's mark; the bound holds even if one did not.
    Sector *sector = first;
    for (int32_t n = 0; sector != nullptr && n < numsectors; ++n)
    {
        // A sector with light level 0 takes the base of the last lit one before it.
        if (sector->light_level != 0)
            base = uint8_t(sector->light_level);
        P_AddPhasedLight(sector, base, index >> FRACBITS);
        index += step;
        Sector *next = nullptr;
        for (int32_t i = 0; i < sector->line_count; ++i)
        {
            Sector *other = OtherSector(sector->lines[i], sector);
            if (other != nullptr && other->special == 2)
                next = other;
        }
        sector = next;
    }
}

static bool Scrolls(int16_t special)
{
    return special >= 100 && special <= 103;
}

void P_SpawnSpecials()
{
    for (int32_t i = 0; i < numsectors; ++i)
    {
        Sector *sector = &sectors[i];
        if (sector->special == 1)
            P_AddPhasedLight(sector, 80, -1);
        else if (sector->special == 2)
            SpawnLightSequence(sector);
    }

    // Lines past the list's end stay still rather than stop the load.
    P_ListScrollingLines(Scrolls, nullptr);
    tagged_line_count = 0;
    for (int32_t i = 0; i < numlines; ++i)
    {
        if (line_specials[i].special != 121)
            continue;
        // The first argument is the tag P_FindLine looks for; 0 means no tag, and the line is not
        // listed.
        if (line_specials[i].args[0] != 0)
        {
            if (tagged_line_count == MAX_TAGGED_LINES)
                I_Error("P_SpawnSpecials: MAX_TAGGED_LINES (%d) exceeded.", MAX_TAGGED_LINES);
            tagged_lines[tagged_line_count++] = TaggedLine{&lines[i], line_specials[i].args[0]};
        }
        // Cleared in both records, tagged or not, so that 121 does not stay behind as a special to
        // be triggered.
        line_specials[i].special = 0;
        lines[i].special = 0;
    }

    P_ClearActiveCeilings();
    P_ClearActivePlats();
    for (int32_t i = 0; i < max_buttons; ++i)
        button_list[i] = Button{-1, 0, 0, 0, 0};
    P_InitFTAnims();
}

// Start with *search_position at -1 and pass it back unchanged to go on. With tag 7 at entries 2
// and 5, the calls return those two lines, then null with the position back at -1, ready for a new
// search.
Line *P_FindLine(int32_t line_tag, int32_t *search_position)
{
    for (int32_t i = *search_position + 1; i < tagged_line_count; ++i)
    {
        if (tagged_lines[i].tag == line_tag)
        {
            *search_position = i;
            return tagged_lines[i].line;
        }
    }
    *search_position = -1;
    return nullptr;
}
