/*
 * Checks the launcher's zone through its PU_STATIC list: blocks are doubly linked, newest at the
 * head, and a block's header lies directly before the memory handed out.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "launcher/launcher_zone.h"
#include "core/zone.h"

TEST(NetgameZone, ListsRunNewestFirst)
{
    // Other blocks may already be on the list, so the test compares with this head at the end
    // rather than with null.
    NgZoneBlock *before = NG_ZoneListHead(PU_STATIC);
    void *older = NG_ZoneMalloc(16);
    // A request for 0 bytes still gets a block of its own, listed with size 0.
    void *newer = NG_ZoneMalloc(0);
    NgZoneBlock *head = NG_ZoneListHead(PU_STATIC);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(reinterpret_cast<void *>(head + 1), newer);
    EXPECT_EQ(head->id, 0x1d4a11);
    EXPECT_EQ(head->tag, 1);
    EXPECT_EQ(head->size, 0);
    EXPECT_EQ(head->user, nullptr);
    EXPECT_EQ(reinterpret_cast<void *>(head->next + 1), older);
    EXPECT_EQ(head->next->size, 16);

    // Freeing the newest moves the head to the next older block.
    NG_ZoneFree(newer);
    EXPECT_EQ(reinterpret_cast<void *>(NG_ZoneListHead(PU_STATIC) + 1), older);
    EXPECT_EQ(NG_ZoneListHead(PU_STATIC)->prev, nullptr);
    NG_ZoneFree(older);
    EXPECT_EQ(NG_ZoneListHead(PU_STATIC), before) << "the only block gone: the list as it was";
}

TEST(NetgameZone, FreeingAMiddleBlockKeepsTheLinks)
{
    void *a = NG_ZoneMalloc(8);
    void *b = NG_ZoneMalloc(8);
    void *c = NG_ZoneMalloc(8);
    // The list runs c, b, a; without b, c's next must be a and a's prev must be c.
    NG_ZoneFree(b);
    NgZoneBlock *head = NG_ZoneListHead(PU_STATIC);
    EXPECT_EQ(reinterpret_cast<void *>(head + 1), c);
    EXPECT_EQ(reinterpret_cast<void *>(head->next + 1), a);
    EXPECT_EQ(head->next->prev, head);
    NG_ZoneFree(c);
    NG_ZoneFree(a);
}
