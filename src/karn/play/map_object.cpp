// Map-object flag names and the thing-type lookup by editor number.
#include "karn/play/map_object.h"

#include "core/zone.h"

// Two lookups live here: a constant table pairing flag names with bits, and a search from an
// editor number to a thing-type row. The search uses a chained hash over mobjinfo that the first
// call builds. Since the zone may purge that table, its pointer is tested on every call.
const MobjFlagName mobj_flag_names[NUM_MOBJ_FLAG_NAMES] = {
    {"SPECIAL", 0x1},
    {"SOLID", 0x2},
    {"SHOOTABLE", 0x4},
    {"NOSECTOR", 0x8},
    {"NOBLOCKMAP", 0x10},
    {"AMBUSH", 0x20},
    {"JUSTHIT", 0x40},
    {"JUSTATTACKED", 0x80},
    {"SPAWNCEILING", 0x100},
    {"NOGRAVITY", 0x200},
    {"DROPOFF", 0x400},
    {"PICKUP", 0x800},
    {"NOCLIP", 0x1000},
    {"SLIDE", 0x2000},
    {"FLOAT", 0x4000},
    {"TELEPORT", 0x8000},
    {"MISSILE", 0x10000},
    {"DROPPED", 0x20000},
    {"SHADOW", 0x40000},
    {"NOBLOOD", 0x80000},
    {"CORPSE", 0x100000},
    {"INFLOAT", 0x200000},
    {"COUNTKILL", 0x400000},
    {"COUNTITEM", 0x800000},
    {"SKULLFLY", 0x1000000},
    {"NOTDMATCH", 0x2000000},
    {"TRANSLUCENT", 0x80000000},
    {"BOUNCES", 0x20000000},
    {"TRANSLATION", 0x4000000},
    {"TRANSLATION1", 0x4000000},
    {"TRANSLATION2", 0x8000000},
    {"UNUSED1", 0x8000000},
    {"UNUSED2", 0x10000000},
    {"UNUSED3", 0x20000000},
    {"UNUSED4", 0x40000000},
};

// ----------------------------------------------------------------------
// Thing type by editor number
// ----------------------------------------------------------------------

// Chained hash of the thing types by editor number modulo the table size.
ThingTypeSlot *thing_type_lookup = nullptr;
constexpr int32_t PU_CACHE_TAG = 8;

static void BuildThingTypeLookup()
{
    // The zone stores the block's address through the owner pointer, so the return value is not
    // needed.
    Z_Malloc(NUMMOBJTYPES * sizeof(ThingTypeSlot), PU_CACHE_TAG,
             reinterpret_cast<void **>(&thing_type_lookup));
    // NUMMOBJTYPES is no valid row, so it marks the end of a chain.
    for (int32_t j = 0; j < NUMMOBJTYPES; ++j)
        thing_type_lookup[j].first = NUMMOBJTYPES;
    // Later rows go in front, so a duplicated number finds the highest row.
    for (int32_t j = 0; j < NUMMOBJTYPES; ++j)
    {
        // Skipped rows keep an unset next, which is harmless because no chain leads to them.
        if (mobjinfo[j].editor_number == -1)
            continue;
        // One array serves two uses: first is indexed by hash slot, next by row.
        const uint32_t slot = static_cast<uint32_t>(mobjinfo[j].editor_number) % NUMMOBJTYPES;
        thing_type_lookup[j].next = thing_type_lookup[slot].first;
        thing_type_lookup[slot].first = j;
    }
}

int32_t P_FindThingType(int32_t editor_number)
{
    if (thing_type_lookup == nullptr)
        BuildThingTypeLookup();
    int32_t row = thing_type_lookup[static_cast<uint32_t>(editor_number) % NUMMOBJTYPES].first;
    // The range test must come first, as the end mark would index past mobjinfo. Different numbers
    // can share a slot, hence the comparison.
    while (row < NUMMOBJTYPES && mobjinfo[row].editor_number != editor_number)
        row = thing_type_lookup[row].next;
    // The end mark doubles as the "none" result.
    return row;
}
