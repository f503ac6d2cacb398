#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "karn/play/map_object.h"
#include "karn/play/thinker.h"
#include "core/zone.h"
#include "support/fresh_process.h"

TEST(ThingTypes, FindByEditorNumber)
{
    fixture::EnsureZone();
    // A small local table; rows 145-249 stay 0 as for patch files. The
    // program's own rows are put back afterwards.
    std::vector<MobjInfo> saved(mobjinfo, mobjinfo + NUMMOBJTYPES);
    if (thing_type_lookup != nullptr)
        Z_Free(thing_type_lookup);
    memset(mobjinfo, 0, sizeof(mobjinfo));
    for (int j = 0; j < 145; ++j)
        mobjinfo[j].editor_number = -1;
    mobjinfo[1].editor_number = 3004;
    mobjinfo[5].editor_number = 9;
    mobjinfo[7].editor_number = 9 + 250;  // same slot, another number
    mobjinfo[20].editor_number = 2035;
    mobjinfo[40].editor_number = 2035;    // duplicate: the higher row wins
    mobjinfo[144].editor_number = 14164;
    struct Case { int32_t editor_number; int32_t row; };
    const Case cases[] = {
        {3004, 1}, {9, 5}, {259, 7}, {2035, 40}, {14164, 144},
        {-1, 250},     // never found
        {1, 250}, {3005, 250},
        {0, 249},      // the zero rows answer 0, highest first
    };
    for (const Case &c : cases)
        EXPECT_EQ(P_FindThingType(c.editor_number), c.row) << c.editor_number;

    // A changed row is seen only once the zone purges the table.
    mobjinfo[60].editor_number = 2035;
    EXPECT_EQ(P_FindThingType(2035), 40);
    Z_Free(thing_type_lookup);
    EXPECT_EQ(thing_type_lookup, nullptr);
    EXPECT_EQ(P_FindThingType(2035), 60);

    std::copy(saved.begin(), saved.end(), mobjinfo);
    Z_Free(thing_type_lookup);

    // The built-in rows the simulation names by number.
    const Case builtin[] = {
        {3004, 1}, {64, 3}, {3006, 18}, {2035, 30}, {2013, 55}, {2022, 56}, {2024, 58}, {83, 62},
        {5001, 137}, {5002, 138}, {888, 139}, {2016, 142}, {2017, 143}, {14164, 144}, {-1, 250},
    };
    for (const Case &c : builtin)
        EXPECT_EQ(P_FindThingType(c.editor_number), c.row) << c.editor_number;
    Z_Free(thing_type_lookup);
}

TEST(MapObjects, FlagNamesInTheirOrder)
{
    const char *order[NUM_MOBJ_FLAG_NAMES] = {
        "SPECIAL", "SOLID", "SHOOTABLE", "NOSECTOR", "NOBLOCKMAP", "AMBUSH", "JUSTHIT",
        "JUSTATTACKED", "SPAWNCEILING", "NOGRAVITY", "DROPOFF", "PICKUP", "NOCLIP", "SLIDE",
        "FLOAT", "TELEPORT", "MISSILE", "DROPPED", "SHADOW", "NOBLOOD", "CORPSE", "INFLOAT",
        "COUNTKILL", "COUNTITEM", "SKULLFLY", "NOTDMATCH", "TRANSLUCENT", "BOUNCES",
        "TRANSLATION", "TRANSLATION1", "TRANSLATION2", "UNUSED1", "UNUSED2", "UNUSED3", "UNUSED4",
    };
    uint32_t all = 0;
    for (int i = 0; i < NUM_MOBJ_FLAG_NAMES; ++i)
    {
        EXPECT_STREQ(mobj_flag_names[i].name, order[i]);
        all |= mobj_flag_names[i].value;
        // Each name is one bit.
        EXPECT_EQ(mobj_flag_names[i].value & (mobj_flag_names[i].value - 1), 0u) << order[i];
    }
    EXPECT_EQ(all, 0xFFFFFFFFu);
    // First 26 names are bits 0-25 in order.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(mobj_flag_names[i].value, 1u << i);
}

namespace {
std::vector<int> ran;
struct Counted
{
    Thinker thinker;
    int id;
};
void Think(Thinker *t)
{
    ran.push_back(reinterpret_cast<Counted *>(t)->id);
}
// The walk of the play tic, as far as the ring is concerned.
void Walk()
{
    for (Thinker *t = thinker_ring.next; t != &thinker_ring;)
    {
        Thinker *next = t->next;
        if (P_ThinkerIsRemoved(t))
            P_UnlinkThinker(t);
        else if (t->function)
            t->function(t);
        t = P_ThinkerIsRemoved(t) ? next : t->next;
    }
}
}  // namespace

TEST(Thinkers, RingOrderAndRemovalMark)
{
    P_InitThinkers();
    EXPECT_EQ(thinker_ring.next, &thinker_ring);
    EXPECT_EQ(thinker_ring.previous, &thinker_ring);
    Counted c[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        c[i].id = i;
        c[i].thinker.function = Think;
        P_AddThinker(&c[i].thinker);
    }
    EXPECT_EQ(thinker_ring.previous, &c[3].thinker);
    EXPECT_EQ(c[0].thinker.previous, &thinker_ring);
    ran.clear();
    Walk();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));

    P_RemoveThinker(&c[1].thinker);
    EXPECT_TRUE(P_ThinkerIsRemoved(&c[1].thinker));
    EXPECT_EQ(c[0].thinker.next, &c[1].thinker);  // marking does not unlink
    ran.clear();
    Walk();
    EXPECT_EQ(ran, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(c[0].thinker.next, &c[2].thinker);
    EXPECT_EQ(c[2].thinker.previous, &c[0].thinker);

    P_InitThinkers();
    ran.clear();
    Walk();
    EXPECT_TRUE(ran.empty());
}
